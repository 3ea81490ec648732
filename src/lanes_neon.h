// SPDX-License-Identifier: MIT
// NEON lane vocabulary (AArch64): 128-bit registers, one group of four
// floats. Each primitive is one IEEE operation per lane or a pure data
// movement; never a fused multiply-add (fmla), which would change bits.
// AArch64's Advanced SIMD keeps subnormals (unlike ARMv7's NEON) and its
// division and square root are IEEE's, correctly rounded.
#ifndef TARN_VECTOR_UTILS_LANES_NEON_H
#define TARN_VECTOR_UTILS_LANES_NEON_H

#include <arm_neon.h>

#include "tarn_vector_utils.h"

// The AArch64 baseline: no target attribute.
#define TARN_VU_NEON_TARGET

namespace tarn {
namespace neon {

struct Lanes {
    using Reg = float32x4_t;
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return vaddq_f32(a, b); }
    static Reg sub(Reg a, Reg b) { return vsubq_f32(a, b); }
    static Reg mul(Reg a, Reg b) { return vmulq_f32(a, b); }
    static Reg div(Reg a, Reg b) { return vdivq_f32(a, b); }
    // Lane 0 of a op lane 0 of b in lane 0; lanes 1..3 of a kept (one scalar
    // operation, inserted back).
    static Reg addLow(Reg a, Reg b) {
        return vsetq_lane_f32(vgetq_lane_f32(a, 0) + vgetq_lane_f32(b, 0), a, 0);
    }
    // The correctly rounded square root of lane 0 in lane 0; lanes 1..3 kept.
    // (The roots of the other lanes are taken and dropped: fsqrt on the
    // register, then one lane moved.)
    static Reg sqrtLow(Reg a) { return vcopyq_laneq_f32(a, 0, vsqrtq_f32(a), 0); }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return vdupq_laneq_f32(b, k);
    }
    // a times lane k of b: one multiply by element (fmul v.4s, v.s[k]).
    template <int k>
    static Reg mulLane(Reg a, Reg b) {
        return vmulq_laneq_f32(a, b, k);
    }
    // Lanes (1, 2, 0, 3) of a: (1, 2, 3, 0) by one ext, then lanes 0 and 3
    // of a moved into lanes 2 and 3.
    static Reg yzx(Reg a) {
        Reg const r = vcopyq_laneq_f32(vextq_f32(a, a, 1), 2, a, 0);
        return vcopyq_laneq_f32(r, 3, a, 3);
    }
    // Lanes (i0, i1, i2, i3) of a.
    template <int i0, int i1, int i2, int i3>
    static Reg shuffle(Reg a) {
#if defined(__clang__)
        return __builtin_shufflevector(a, a, i0, i1, i2, i3);
#else
        return __builtin_shuffle(a, uint32x4_t{i0, i1, i2, i3});
#endif
    }
    // The sign bits of the lanes k with sk = 1 flipped (one eor).
    template <int s0, int s1, int s2, int s3>
    static Reg negateLanes(Reg a) {
        uint32x4_t const m = {s0 ? 0x80000000u : 0u, s1 ? 0x80000000u : 0u, s2 ? 0x80000000u : 0u,
                              s3 ? 0x80000000u : 0u};
        return vreinterpretq_f32_u32(veorq_u32(vreinterpretq_u32_f32(a), m));
    }
    // Lanes 2, 3 of a in lanes 0, 1 (and again in 2, 3).
    static Reg high(Reg a) { return vcombine_f32(vget_high_f32(a), vget_high_f32(a)); }
    // s in every lane.
    static Reg splatValue(float s) { return vdupq_n_f32(s); }
    // (a, b, c, d) in lanes 0..3.
    static Reg set4(float a, float b, float c, float d) { return float32x4_t{a, b, c, d}; }
    // b0, b1, b2 each in every lane of s0, s1, s2.
    static void splat3(float b0, float b1, float b2, Reg& s0, Reg& s1, Reg& s2) {
        s0 = splatValue(b0);
        s1 = splatValue(b1);
        s2 = splatValue(b2);
    }
    // Lane 3 set to +0.
    static Reg clearLane3(Reg a) { return vsetq_lane_f32(0.0f, a, 3); }
    static Reg zero() { return vdupq_n_f32(0.0f); }
    // (0, 0, 0, 1) and (0, 0, 1, 0).
    static Reg unitW() { return vsetq_lane_f32(1.0f, vdupq_n_f32(0.0f), 3); }
    static Reg unitZ() { return vsetq_lane_f32(1.0f, vdupq_n_f32(0.0f), 2); }

    // Three floats into lanes 0..2; lane 3 is +0. Reads exactly three floats.
    static Reg load3(float const* p) {
        return vcombine_f32(vld1_f32(p), vld1_lane_f32(p + 2, vdup_n_f32(0.0f), 0));
    }
    // Lanes 0..2 to p; writes exactly three floats.
    static void store3(float* p, Reg v) {
        vst1_f32(p, vget_low_f32(v));
        vst1q_lane_f32(p + 2, v, 2);
    }
    static Reg load4(float const* p) { return vld1q_f32(p); }
    static void store4(float* p, Reg v) { vst1q_f32(p, v); }
    // The three flat triples of a 3x3 array, lane 3 unused. Reads exactly
    // nine floats.
    static void load3x3(float const* A, Reg& a0, Reg& a1, Reg& a2) {
        a0 = vld1q_f32(A);
        a1 = vld1q_f32(A + 3);
        Reg const t = vld1q_f32(A + 5);
        a2 = vextq_f32(t, t, 1);
    }
    // Writes exactly nine floats; the overlapping stores run in order.
    static void store3x3(float* R, Reg r0, Reg r1, Reg r2) {
        vst1q_f32(R, r0);
        vst1q_f32(R + 3, r1);
        store3(R + 6, r2);
    }
    // Lane 3 is a copy of z: every user ignores it.
    static Reg fromVec3(vec3 const& v) { return vcombine_f32(vld1_f32(&v.x), vdup_n_f32(v.z)); }
    // Lanes 0..2 as a vec3.
    static vec3 toVec3(Reg v) {
        return vec3(vgetq_lane_f32(v, 0), vgetq_lane_f32(v, 1), vgetq_lane_f32(v, 2));
    }
    static Reg fromVec4(vec4 const& v) { return vld1q_f32(&v.x); }
    static vec4 toVec4(Reg v) {
        vec4 r;
        vst1q_f32(&r.x, v);
        return r;
    }
    static quat toQuat(Reg v) {
        quat r;
        vst1q_f32(&r.x, v);
        return r;
    }
    // Rows r0..r3 become the columns: two rounds of zips.
    static void transpose4x4(Reg& r0, Reg& r1, Reg& r2, Reg& r3) {
        Reg const t0 = vzip1q_f32(r0, r2), t1 = vzip2q_f32(r0, r2);
        Reg const t2 = vzip1q_f32(r1, r3), t3 = vzip2q_f32(r1, r3);
        r0 = vzip1q_f32(t0, t2);
        r1 = vzip2q_f32(t0, t2);
        r2 = vzip1q_f32(t1, t3);
        r3 = vzip2q_f32(t1, t3);
    }
};

// The registers have four lanes: the kernels that fill a mat4 column over
// the reference's Lanes4 take this vocabulary here.
using Lanes4 = Lanes;

}  // namespace neon
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_NEON_H
