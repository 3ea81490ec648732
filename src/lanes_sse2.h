// SPDX-License-Identifier: MIT
// SSE2 lane vocabulary: 128-bit registers, one group of four floats. Each
// primitive is one IEEE operation per lane or a pure data movement.
#ifndef TARN_VECTOR_UTILS_LANES_SSE2_H
#define TARN_VECTOR_UTILS_LANES_SSE2_H

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "tarn_vector_utils.h"

// The x86-64 baseline: no target attribute.
#define TARN_VU_SSE2

namespace tarn {
namespace sse2 {

struct Lanes {
    using Reg = __m128;
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return _mm_add_ps(a, b); }
    static Reg sub(Reg a, Reg b) { return _mm_sub_ps(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm_mul_ps(a, b); }
    static Reg div(Reg a, Reg b) { return _mm_div_ps(a, b); }
    // Lane 0 of a op lane 0 of b in lane 0; lanes 1..3 of a kept.
    static Reg addLow(Reg a, Reg b) { return _mm_add_ss(a, b); }
    static Reg subLow(Reg a, Reg b) { return _mm_sub_ss(a, b); }
    static Reg mulLow(Reg a, Reg b) { return _mm_mul_ss(a, b); }
    // The correctly rounded square root of lane 0 in lane 0 (sqrtss); lanes
    // 1..3 kept.
    static Reg sqrtLow(Reg a) { return _mm_sqrt_ss(a); }
    // Lanes (i0, i1, i2, i3) of a.
    template <int i0, int i1, int i2, int i3>
    static Reg shuffle(Reg a) {
        return _mm_shuffle_ps(a, a, _MM_SHUFFLE(i3, i2, i1, i0));
    }
    // Lane 0 as a float.
    static float first(Reg a) { return _mm_cvtss_f32(a); }
    // Lanes (1, 2, 0, 3) of a.
    static Reg yzx(Reg a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)); }
    // Lanes 2, 3 of a in lanes 0, 1 (and again in 2, 3).
    static Reg high(Reg a) { return _mm_movehl_ps(a, a); }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return _mm_shuffle_ps(b, b, k * 0x55);
    }
    // a times lane k of b.
    template <int k>
    static Reg mulLane(Reg a, Reg b) {
        return mul(a, splat<k>(b));
    }
    // s in every lane.
    static Reg splatValue(float s) { return _mm_set1_ps(s); }
    // (a, b, c, d) in lanes 0..3.
    static Reg set4(float a, float b, float c, float d) { return _mm_setr_ps(a, b, c, d); }
    // b0, b1, b2 each in every lane of s0, s1, s2.
    static void splat3(float b0, float b1, float b2, Reg& s0, Reg& s1, Reg& s2) {
        s0 = splatValue(b0);
        s1 = splatValue(b1);
        s2 = splatValue(b2);
    }

    // Three floats into lanes 0..2; lane 3 is +0. Reads exactly three floats.
    static Reg load3(float const* p) {
        double xy;
        std::memcpy(&xy, p, sizeof xy);
        return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_load_ss(p + 2));
    }
    // Lanes 0..2 to p; writes exactly three floats.
    static void store3(float* p, Reg v) {
        double const xy = _mm_cvtsd_f64(_mm_castps_pd(v));
        std::memcpy(p, &xy, sizeof xy);
        _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
    }
    // The three flat triples of a 3x3 array, lane 3 unused. Reads exactly
    // nine floats.
    static void load3x3(float const* A, Reg& a0, Reg& a1, Reg& a2) {
        a0 = _mm_loadu_ps(A);
        a1 = _mm_loadu_ps(A + 3);
        Reg const t = _mm_loadu_ps(A + 5);
        a2 = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 2, 1));
    }
    // Writes exactly nine floats; the overlapping stores run in order.
    static void store3x3(float* R, Reg r0, Reg r1, Reg r2) {
        _mm_storeu_ps(R, r0);
        _mm_storeu_ps(R + 3, r1);
        store3(R + 6, r2);
    }
    // Lanes (i0, i1) of a, then (i2, i3) of b.
    template <int i0, int i1, int i2, int i3>
    static Reg shuffle2(Reg a, Reg b) {
        return _mm_shuffle_ps(a, b, _MM_SHUFFLE(i3, i2, i1, i0));
    }
    // (a0, b0, a1, b1) and (a2, b2, a3, b3).
    static Reg interleaveLow(Reg a, Reg b) { return _mm_unpacklo_ps(a, b); }
    static Reg interleaveHigh(Reg a, Reg b) { return _mm_unpackhi_ps(a, b); }
    // (a0, a1, b0, b1) and (a2, a3, b2, b3).
    static Reg lowHalves(Reg a, Reg b) { return _mm_movelh_ps(a, b); }
    static Reg highHalves(Reg a, Reg b) { return _mm_movehl_ps(b, a); }
    // The sign bits of lanes 1 and 3, or of lanes 0 and 2, flipped.
    static Reg negateOdd(Reg a) {
        return _mm_xor_ps(a, _mm_castsi128_ps(_mm_setr_epi32(0, INT32_MIN, 0, INT32_MIN)));
    }
    static Reg negateEven(Reg a) {
        return _mm_xor_ps(a, _mm_castsi128_ps(_mm_setr_epi32(INT32_MIN, 0, INT32_MIN, 0)));
    }
    // The sign bits of the lanes k with sk = 1 flipped.
    template <int s0, int s1, int s2, int s3>
    static Reg negateLanes(Reg a) {
        return _mm_xor_ps(a, _mm_castsi128_ps(_mm_setr_epi32(s0 ? INT32_MIN : 0, s1 ? INT32_MIN : 0,
                                                             s2 ? INT32_MIN : 0, s3 ? INT32_MIN : 0)));
    }
    static Reg load4(float const* p) { return _mm_loadu_ps(p); }
    // Lane 3 set to +0.
    static Reg clearLane3(Reg a) { return _mm_and_ps(a, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0))); }
    // The sign bit of every lane flipped.
    static Reg negate(Reg a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
    static Reg zero() { return _mm_setzero_ps(); }
    // (0, 0, 0, 1).
    static Reg unitW() { return _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f); }
    // (0, 0, 1, 0).
    static Reg unitZ() { return _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f); }
    // Forced inline: a call through the references would keep the caller
    // from being inlined in turn.
    [[gnu::always_inline]] static void transpose4x4(Reg& r0, Reg& r1, Reg& r2, Reg& r3) {
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    }
    static void store4(float* p, Reg v) { _mm_storeu_ps(p, v); }

    // Nine floats in the flat order of a 3x3 array: floats 0..3 in lo,
    // 4..7 in mid, 8 in lane 0 of last.
    struct Flat9 {
        Reg lo, mid, last;
    };
    // The lanes 0..2 of a, b, c as the columns of a 3x3 array read as rows:
    // (a0, b0, c0, a1, b1, c1, a2, b2, c2).
    static Flat9 flat9Transposed(Reg a, Reg b, Reg c) {
        return Flat9{_mm_shuffle_ps(_mm_unpacklo_ps(a, b), _mm_unpacklo_ps(c, a), _MM_SHUFFLE(3, 0, 1, 0)),
                     _mm_shuffle_ps(_mm_unpacklo_ps(b, c), _mm_unpackhi_ps(a, b), _MM_SHUFFLE(1, 0, 3, 2)),
                     _mm_movehl_ps(c, c)};
    }
    // The sign bits of floats 1, 3, 5 and 7 flipped.
    static Flat9 negateOdd(Flat9 const& x) {
        Reg const odd = _mm_castsi128_ps(_mm_setr_epi32(0, INT32_MIN, 0, INT32_MIN));
        return Flat9{_mm_xor_ps(x.lo, odd), _mm_xor_ps(x.mid, odd), x.last};
    }
    // Each float divided by lane 0 of d.
    static Flat9 div(Flat9 const& x, Reg d) {
        Reg const dd = splat<0>(d);
        return Flat9{_mm_div_ps(x.lo, dd), _mm_div_ps(x.mid, dd), _mm_div_ss(x.last, d)};
    }
    // Writes exactly nine floats.
    static void store9(float* p, Flat9 const& x) {
        _mm_storeu_ps(p, x.lo);
        _mm_storeu_ps(p + 4, x.mid);
        _mm_store_ss(p + 8, x.last);
    }
    // Written so that a vec3 passed in registers (x, y in one, z in the next)
    // is combined with one movlhps, without a trip through the stack. Lane 3
    // is a copy of z: every user ignores it.
    static Reg fromVec3(vec3 const& v) {
        double xy;
        std::memcpy(&xy, &v.x, sizeof xy);
        return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_set1_ps(v.z));
    }
    // Written so that a vec4 passed in registers (x, y in one, z, w in the
    // next) is combined with one unpcklpd, without a trip through the stack.
    static Reg fromVec4(vec4 const& v) {
        double xy, zw;
        std::memcpy(&xy, &v.x, sizeof xy);
        std::memcpy(&zw, &v.z, sizeof zw);
        return _mm_castpd_ps(_mm_unpacklo_pd(_mm_set_sd(xy), _mm_set_sd(zw)));
    }
    static vec4 toVec4(Reg v) {
        float t[4];
        _mm_storeu_ps(t, v);
        return vec4(t[0], t[1], t[2], t[3]);
    }
    // The four lanes as a quat, as the x86-64 calling convention returns it
    // (x, y in xmm0, z, w in xmm1): written this way g++ and clang++ split
    // the register with one shuffle instead of a round trip through the
    // stack.
    [[gnu::always_inline]] static quat toQuat(Reg s) {
        typedef float v2f __attribute__((vector_size(8)));
        typedef float v4f __attribute__((vector_size(16)));
        v4f const l = reinterpret_cast<v4f>(s);
        v2f const lo = {l[0], l[1]}, hi = {l[2], l[3]};
        quat q;
        std::memcpy(&q.x, &lo, sizeof lo);
        std::memcpy(&q.z, &hi, sizeof hi);
        return q;
    }
    // Lanes 0..2 as a vec3.
    static vec3 toVec3(Reg v) {
        float t[4];
        _mm_storeu_ps(t, v);
        return vec3(t[0], t[1], t[2]);
    }

    // The correctly rounded square root of one float: sqrtss (the root
    // taken in double and narrowed is the same float, for every input).
    static float sqrtScalar(float s) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(s))); }
};

// The registers have four lanes: the kernels that fill a mat4 column over
// the reference's Lanes4 take this vocabulary here.
using Lanes4 = Lanes;

}  // namespace sse2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_SSE2_H
