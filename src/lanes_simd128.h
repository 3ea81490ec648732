// SPDX-License-Identifier: MIT
// WebAssembly SIMD128 lane vocabulary: 128-bit registers, one group of four
// floats. Each primitive is one IEEE operation per lane or a pure data
// movement (SIMD128 has no fused multiply-add; its division and square root
// are IEEE's, correctly rounded, and subnormals are kept).
#ifndef TARN_VECTOR_UTILS_LANES_SIMD128_H
#define TARN_VECTOR_UTILS_LANES_SIMD128_H

#include <wasm_simd128.h>

#include <cstdint>

#include "tarn_vector_utils.h"

#define TARN_VU_SIMD128

namespace tarn {
namespace simd128 {

struct Lanes {
    using Reg = v128_t;
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return wasm_f32x4_add(a, b); }
    static Reg sub(Reg a, Reg b) { return wasm_f32x4_sub(a, b); }
    static Reg mul(Reg a, Reg b) { return wasm_f32x4_mul(a, b); }
    static Reg div(Reg a, Reg b) { return wasm_f32x4_div(a, b); }
    // Lane 0 of a op lane 0 of b in lane 0; lanes 1..3 of a kept (one f32
    // addition, its result put back in lane 0).
    static Reg addLow(Reg a, Reg b) {
        return wasm_f32x4_replace_lane(a, 0, wasm_f32x4_extract_lane(a, 0) + wasm_f32x4_extract_lane(b, 0));
    }
    // The correctly rounded square root of lane 0 in lane 0; lanes 1..3 kept
    // (the roots of the other lanes are taken and dropped by the shuffle).
    static Reg sqrtLow(Reg a) { return wasm_i32x4_shuffle(a, wasm_f32x4_sqrt(a), 4, 1, 2, 3); }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return wasm_i32x4_shuffle(b, b, k, k, k, k);
    }
    // a times lane k of each group of b.
    template <int k>
    static Reg mulLane(Reg a, Reg b) {
        return mul(a, splat<k>(b));
    }
    // Lanes (1, 2, 0, 3) of a.
    static Reg yzx(Reg a) { return wasm_i32x4_shuffle(a, a, 1, 2, 0, 3); }
    // Lanes (i0, i1, i2, i3) of a.
    template <int i0, int i1, int i2, int i3>
    static Reg shuffle(Reg a) {
        return wasm_i32x4_shuffle(a, a, i0, i1, i2, i3);
    }
    // The sign bits of the lanes k with sk = 1 flipped (one v128.xor).
    template <int s0, int s1, int s2, int s3>
    static Reg negateLanes(Reg a) {
        return wasm_v128_xor(a, wasm_i32x4_const(s0 ? INT32_MIN : 0, s1 ? INT32_MIN : 0, s2 ? INT32_MIN : 0,
                                                 s3 ? INT32_MIN : 0));
    }
    // Lanes 2, 3 of a in lanes 0, 1 (and again in 2, 3).
    static Reg high(Reg a) { return wasm_i32x4_shuffle(a, a, 2, 3, 2, 3); }
    // s in every lane. The empty asm keeps s a float of its own: clang 14's
    // WebAssembly backend would fold a float just loaded and its splat into
    // v128.load32_splat, an instruction it then moves past later stores (even
    // past a compiler barrier), so that multiplyMat3s with out == b read
    // b's second and third columns after storing the first. f32.load stays
    // in order.
    static Reg splatValue(float s) {
        __asm__("" : "+r"(s));
        return wasm_f32x4_splat(s);
    }
    // (a, b, c, d) in lanes 0..3.
    static Reg set4(float a, float b, float c, float d) { return wasm_f32x4_make(a, b, c, d); }
    // b0, b1, b2 each in every lane of s0, s1, s2.
    static void splat3(float b0, float b1, float b2, Reg& s0, Reg& s1, Reg& s2) {
        s0 = splatValue(b0);
        s1 = splatValue(b1);
        s2 = splatValue(b2);
    }
    // Lane 3 set to +0.
    static Reg clearLane3(Reg a) { return wasm_f32x4_replace_lane(a, 3, 0.0f); }
    static Reg zero() { return wasm_f32x4_const_splat(0.0f); }
    // (0, 0, 0, 1) and (0, 0, 1, 0).
    static Reg unitW() { return wasm_f32x4_const(0.0f, 0.0f, 0.0f, 1.0f); }
    static Reg unitZ() { return wasm_f32x4_const(0.0f, 0.0f, 1.0f, 0.0f); }
    // The float at p in every lane (v128.load32_splat). Only for values whose
    // every use comes before the next store (see splatValue).
    static Reg splatLoad(float const* p) { return wasm_v128_load32_splat(p); }
    // The kernels splat a vector's floats by loads: under node 20 on x86-64
    // about 1.3 times as fast as shuffles of the loaded vector.
    static constexpr bool kSplatsByLoad = true;

    // Three floats into lanes 0..2; lane 3 is +0. Reads exactly three floats.
    static Reg load3(float const* p) { return wasm_v128_load32_lane(p + 2, wasm_v128_load64_zero(p), 2); }
    // Lanes 0..2 to p; writes exactly three floats.
    static void store3(float* p, Reg v) {
        wasm_v128_store64_lane(p, v, 0);
        wasm_v128_store32_lane(p + 2, v, 2);
    }
    static Reg load4(float const* p) { return wasm_v128_load(p); }
    static void store4(float* p, Reg v) { wasm_v128_store(p, v); }
    // The three flat triples of a 3x3 array, lane 3 unused. Reads exactly
    // nine floats.
    static void load3x3(float const* A, Reg& a0, Reg& a1, Reg& a2) {
        a0 = wasm_v128_load(A);
        a1 = wasm_v128_load(A + 3);
        Reg const t = wasm_v128_load(A + 5);
        a2 = wasm_i32x4_shuffle(t, t, 1, 2, 3, 3);
    }
    // Writes exactly nine floats; the overlapping stores run in order.
    static void store3x3(float* R, Reg r0, Reg r1, Reg r2) {
        wasm_v128_store(R, r0);
        wasm_v128_store(R + 3, r1);
        store3(R + 6, r2);
    }
    // Read from memory (a vec3 argument is passed by address in wasm32):
    // two loads in place of a splat and two lane insertions. Lane 3 is +0:
    // every user ignores it.
    static Reg fromVec3(vec3 const& v) { return load3(&v.x); }
    // Lanes 0..2 as a vec3, stored straight into it.
    static vec3 toVec3(Reg v) {
        vec3 r;
        store3(&r.x, v);
        return r;
    }
    // Stored straight into the vec4.
    static vec4 toVec4(Reg v) {
        vec4 r;
        wasm_v128_store(&r.x, v);
        return r;
    }
    static quat toQuat(Reg v) {
        quat r;
        wasm_v128_store(&r.x, v);
        return r;
    }
    // Rows r0..r3 become the columns: pairs interleaved, then halves joined.
    static void transpose4x4(Reg& r0, Reg& r1, Reg& r2, Reg& r3) {
        Reg const t0 = wasm_i32x4_shuffle(r0, r1, 0, 4, 1, 5), t1 = wasm_i32x4_shuffle(r2, r3, 0, 4, 1, 5);
        Reg const t2 = wasm_i32x4_shuffle(r0, r1, 2, 6, 3, 7), t3 = wasm_i32x4_shuffle(r2, r3, 2, 6, 3, 7);
        r0 = wasm_i32x4_shuffle(t0, t1, 0, 1, 4, 5);
        r1 = wasm_i32x4_shuffle(t0, t1, 2, 3, 6, 7);
        r2 = wasm_i32x4_shuffle(t2, t3, 0, 1, 4, 5);
        r3 = wasm_i32x4_shuffle(t2, t3, 2, 3, 6, 7);
    }
};

// The registers have four lanes: the kernels that fill a mat4 column over
// the reference's Lanes4 take this vocabulary here.
using Lanes4 = Lanes;

}  // namespace simd128
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_SIMD128_H
