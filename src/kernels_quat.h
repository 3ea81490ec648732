// SPDX-License-Identifier: MIT
// Quaternion kernels beyond the shared ones (kernels_quat.inc, on the list
// of kernels_set.inc: the product and the rotation of a vec3, on every set):
// the reference's toMat4 and slerp (slerp written once over double pairs,
// kernels_slerp.inc), and on x86 their SSE2 twins (slerp and toMat4 with
// 256-bit forms on AVX2) and the AVX2 instantiation of the shared product. Each twin runs the reference's multiplications and
// additions lane by lane in the same order; a subtraction a - b is formed as
// a + (-b), which IEEE 754 rounds to the same bits (the sign of a zero
// result included), so only a NaN's payload may differ.
#ifndef TARN_VECTOR_UTILS_KERNELS_QUAT_H
#define TARN_VECTOR_UTILS_KERNELS_QUAT_H

#include <cmath>

#include "kernels_ref.h"
#include "tarn_vector_utils.h"

// Included by tarn_vector_utils.cpp after the other kernels, whose
// TARN_VU_X86 / TARN_VU_NEON say which twins exist.
#if defined(TARN_VU_X86)
#include <emmintrin.h>

#include "lanes_sse2.h"

#include <cstring>
#endif

namespace tarn {
namespace ref {

// quatMul, quatRotate and quatToMat4: kernels_quat.inc, on the shared list.

// slerp's weights, in double. With s = |a + b'|^2 and d = |a - b'|^2
// (d <= s after the flip), v = d / s = tan^2(theta / 2), theta the angle
// between a and b' as 4-vectors:
//   atan(sqrt(v)) / sqrt(v) = P(v), so theta / 2 = sqrt(v) P(v), and
//   sin(theta) = 2 sqrt(v) / (1 + v);   sin(2 x) / (2 x) = Q(x^2).
// The weight of t is then sin(t theta) / sin(theta) = t P (1 + v) Q(t^2 v P^2):
// the square roots cancel, so no square root and no angle is formed, and d
// comes from the differences a - b', accurate for nearly equal ends. P is a
// rational function, within 1.8e-12 (relative) of atan(sqrt(v)) / sqrt(v)
// on [0, 1], taken as N(d, s) / M(d, s), numerator and denominator of degree
// 4 in d and s, so that its division is also the only one v needs (both in
// one step); Q is a polynomial of degree 6, within 3.3e-13 of its function
// on [0, pi^2 / 16]. The coefficients are near-minimax fits, rounded to
// double. The operations are in kernels_slerp.inc, written once over pairs
// of doubles.
namespace slerpd {

constexpr double kN[5] = {1.0, 0x1.971e50df9b956p+0, 0x1.7caae7f4a38b0p-1, 0x1.9f5c740565d60p-4,
                          0x1.ea269c36987cbp-10};
constexpr double kM[5] = {1.0, 0x1.ec73a633d3167p+0, 0x1.2f48cdb5564d3p+0, 0x1.048b291b6f65dp-2,
                          0x1.b84f424fc8fe3p-7};
constexpr double kQ[7] = {1.0,
                          -0x1.55555555549cbp-1,
                          0x1.1111110fc0495p-3,
                          -0x1.a01a0011bd436p-7,
                          0x1.71dd8de2f9bb7p-11,
                          -0x1.ae20c4df64cebp-16,
                          0x1.54e75e0ac660ep-21};

}  // namespace slerpd

// Always inlined, so that a set's caller compiles them with its encodings.
#define TARN_VU_PAIR __attribute__((always_inline))

// The pair vocabulary of kernels_slerp.inc in two doubles.
struct PairOfDoubles {
    using V = PairOfDoubles;
    using Mask = bool;
    double lo, hi;
    TARN_VU_PAIR static V set(double l, double h) { return {l, h}; }
    TARN_VU_PAIR static V load(double const* p) { return {p[0], p[1]}; }
    TARN_VU_PAIR static V add(V a, V b) { return {a.lo + b.lo, a.hi + b.hi}; }
    TARN_VU_PAIR static V sub(V a, V b) { return {a.lo - b.lo, a.hi - b.hi}; }
    TARN_VU_PAIR static V mul(V a, V b) { return {a.lo * b.lo, a.hi * b.hi}; }
    TARN_VU_PAIR static V div(V a, V b) { return {a.lo / b.lo, a.hi / b.hi}; }
    TARN_VU_PAIR static V maxLo(V a, V b) { return {a.lo > b.lo ? a.lo : b.lo, a.hi}; }
    TARN_VU_PAIR static V minLo(V a, V b) { return {a.lo < b.lo ? a.lo : b.lo, a.hi}; }
    TARN_VU_PAIR static V unpackLo(V a, V b) { return {a.lo, b.lo}; }
    TARN_VU_PAIR static V unpackHi(V a, V b) { return {a.hi, b.hi}; }
    TARN_VU_PAIR static Mask gtLo(V a, V b) { return a.lo > b.lo; }
    TARN_VU_PAIR static V negHiIf(V a, Mask m) { return {a.lo, m ? -a.hi : a.hi}; }
    TARN_VU_PAIR static double low(V a) { return a.lo; }
    TARN_VU_PAIR static void widen4(float const* p, V& lo, V& hi) {
        lo = {p[0], p[1]};
        hi = {p[2], p[3]};
    }
    TARN_VU_PAIR static quat toQuat(V lo, V hi) { return quat(float(lo.lo), float(lo.hi), float(hi.lo), float(hi.hi)); }
};

}  // namespace ref

#include "kernels_slerp.inc"

namespace ref {

// In order (the header's contract), in double from the widened components:
// m2 = |a - b|^2 and p2 = |a + b|^2, each as (x^2 + y^2) + (z^2 + w^2);
// b' = -b when m2 > p2 (the short way: dot(a, b) < 0, decided without a
// float dot's rounding). t == 0 gives a and t == 1 gives b', exactly.
// s = max(m2, p2), d = min(m2, p2), P = N / M and v = d / s, k = P (1 + v),
// pp = P P, u = 1 - t, t' = -t if b is flipped, else t. For 0 < t < 1:
//   wa = (u k) Q(((u u) v) pp),  wb = (t' k) Q(((t' t') v) pp);
// otherwise (extrapolation, NaN) from the angle, with r = sqrt(v):
//   theta = 2 (r P), sn = (r + r) / (1 + v), wa = cr::sin(float(u theta)) / sn,
//   wb = cr::sin(float(t theta)) / sn, negated with t', or (u, t') when
//   sn == 0. The result is float(wa a + wb b) per component.
// The weights (wa, wb) of the steps above from m2, p2 and t (neither 0 nor
// 1), the sign of b's flip in wb.
struct SlerpWeights {
    double wa, wb;
};
inline SlerpWeights slerpWeights(double m2, double p2, float t) {
    slerpk::Parts<PairOfDoubles> const q = slerpk::slerpParts<PairOfDoubles, true>({m2, p2});
    if (t > 0.0f && t < 1.0f) {
        PairOfDoubles const w = slerpk::slerpWeightsOf(q, double(t));
        return {w.lo, w.hi};
    }
    bool const flip = q.flip;
    double const P = q.P.lo, v = q.v.lo;
    double const u = 1.0 - double(t), tb = flip ? -double(t) : double(t);
    double const r = std::sqrt(v);
    double const theta = 2.0 * (r * P);
    double const sn = (r + r) / (1.0 + v);
    if (sn == 0.0) return {u, tb};
    double const wb = double(cr::sin(float(double(t) * theta))) / sn;
    return {double(cr::sin(float(u * theta))) / sn, flip ? -wb : wb};
}

inline quat quatSlerp(quat const& a, quat const& b, float const& t) {
    float const tt = t;
    slerpk::Ends<PairOfDoubles> const e = slerpk::slerpEnds<PairOfDoubles>(a, b);
    PairOfDoubles const mp = slerpk::slerpSums(e);
    if (tt == 0.0f) return a;
    if (tt == 1.0f) return mp.lo > mp.hi ? quat(-b.x, -b.y, -b.z, -b.w) : b;
    SlerpWeights const w = slerpWeights(mp.lo, mp.hi, tt);
    return slerpk::slerpSum(e, PairOfDoubles{w.wa, w.wb});
}

}  // namespace ref

#if defined(TARN_VU_X86)
namespace sse2q {

template <int X, int Y, int Z, int W>
inline __m128 shuffle(__m128 a) {
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(W, Z, Y, X));
}

// Four floats as a quat, split over xmm0 and xmm1 as the x86-64 calling
// convention returns it (the vocabulary's toQuat).
__attribute__((always_inline)) inline quat fromLanes(__m128 s) { return sse2::Lanes::toQuat(s); }

// The pair vocabulary of kernels_slerp.inc in one __m128d.
struct PairM128d {
    using V = __m128d;
    using Mask = __m128d;
    TARN_VU_PAIR static V set(double l, double h) { return _mm_set_pd(h, l); }
    TARN_VU_PAIR static V load(double const* p) { return _mm_load_pd(p); }
    TARN_VU_PAIR static V add(V a, V b) { return _mm_add_pd(a, b); }
    TARN_VU_PAIR static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    TARN_VU_PAIR static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    TARN_VU_PAIR static V div(V a, V b) { return _mm_div_pd(a, b); }
    TARN_VU_PAIR static V maxLo(V a, V b) { return _mm_max_sd(a, b); }
    TARN_VU_PAIR static V minLo(V a, V b) { return _mm_min_sd(a, b); }
    TARN_VU_PAIR static V unpackLo(V a, V b) { return _mm_unpacklo_pd(a, b); }
    TARN_VU_PAIR static V unpackHi(V a, V b) { return _mm_unpackhi_pd(a, b); }
    TARN_VU_PAIR static Mask gtLo(V a, V b) { return _mm_cmpgt_sd(a, b); }
    TARN_VU_PAIR static V negHiIf(V a, Mask m) {
        alignas(16) static constexpr double kSignHi[2] = {0.0, -0.0};
        return _mm_xor_pd(a, _mm_and_pd(_mm_unpacklo_pd(m, m), _mm_load_pd(kSignHi)));
    }
    TARN_VU_PAIR static double low(V a) { return _mm_cvtsd_f64(a); }
    TARN_VU_PAIR static void widen4(float const* p, V& lo, V& hi) {
        __m128 const f = _mm_loadu_ps(p);
        lo = _mm_cvtps_pd(f);
        hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
    }
    TARN_VU_PAIR static quat toQuat(V lo, V hi) { return fromLanes(_mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi))); }
};

// (wa, wb) from (m2, p2) in range (see inRange) and 0 < t < 1: the
// reference's weights in one pair of lanes.
__attribute__((always_inline)) inline __m128d slerpWeights(__m128d mp, double t) {
    return slerpk::slerpWeightsOf(slerpk::slerpParts<PairM128d, false>(mp), t);
}

// m2 and p2 below 2^255 and one of them at least 2^-250 (so no NaN): the
// reference scales nothing.
__attribute__((always_inline)) inline bool inRange(__m128d mp) {
    double const m2 = _mm_cvtsd_f64(mp), p2 = _mm_cvtsd_f64(_mm_unpackhi_pd(mp, mp));
    return (m2 < 0x1p255 && p2 < 0x1p255) && (m2 >= 0x1p-250 || p2 >= 0x1p-250);
}

// The fast path, 0 < t < 1 and inputs in range; the reference takes the rest.
inline quat quatSlerp(quat const& a, quat const& b, float const& t) {
    float const tt = t;
    if (!(tt > 0.0f && tt < 1.0f)) return ref::quatSlerp(a, b, t);
    slerpk::Ends<PairM128d> const e = slerpk::slerpEnds<PairM128d>(a, b);
    __m128d const mp = slerpk::slerpSums(e);
    if (!inRange(mp)) return ref::quatSlerp(a, b, t);
    return slerpk::slerpSum(e, slerpWeights(mp, double(tt)));
}
}  // namespace sse2q

namespace avx2q {

// A shortcut of AVX2's own: slerp with the four components of a and b in
// one 256-bit register each; (m2, p2) summed as the reference does:
// ((x^2 + y^2) | (z^2 + w^2)) per half, then the halves, and the weighted
// sum in one register. The weights are kernels_slerp.inc's over __m128d,
// compiled here with AVX encodings. The whole shared body in pairs of lanes,
// compiled for AVX2, took 1.03 to 1.04 times as long.
TARN_VU_AVX2 inline quat quatSlerp(quat const& a, quat const& b, float const& t) {
    float const tt = t;
    if (!(tt > 0.0f && tt < 1.0f)) return ref::quatSlerp(a, b, t);
    __m256d const A = _mm256_cvtps_pd(_mm_loadu_ps(&a.x)), B = _mm256_cvtps_pd(_mm_loadu_ps(&b.x));
    __m256d const m = _mm256_sub_pd(A, B), p = _mm256_add_pd(A, B);
    __m256d const sm = _mm256_mul_pd(m, m), sp = _mm256_mul_pd(p, p);
    // (mx^2 + my^2, px^2 + py^2 | mz^2 + mw^2, pz^2 + pw^2)
    __m256d const h = _mm256_add_pd(_mm256_unpacklo_pd(sm, sp), _mm256_unpackhi_pd(sm, sp));
    __m128d const mp = _mm_add_pd(_mm256_castpd256_pd128(h), _mm256_extractf128_pd(h, 1));
    if (!sse2q::inRange(mp)) return ref::quatSlerp(a, b, t);
    __m128d const w = sse2q::slerpWeights(mp, double(tt));
    __m256d const wa = _mm256_broadcastsd_pd(w), wb = _mm256_broadcastsd_pd(_mm_unpackhi_pd(w, w));
    return sse2q::fromLanes(_mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(wa, A), _mm256_mul_pd(wb, B))));
}

// A shortcut of AVX2's own: the shared kernel (kernels_quat.inc) compiled
// for AVX2 took 1.15 to 1.18 times as long. The shared kernel's lanes,
// columns 0 and 1 side by side in one register, q
// broadcast to both halves by the load; column 2 and the last one (0, 0, 0,
// 1) leave in one 256-bit store. Always inlined: toMat4 runs it in its own
// body (see there), the twin below out of line.
__attribute__((target("avx2"), always_inline)) inline mat4 quatToMat4Lanes(quat const& q, bool columnMajor) {
    alignas(32) static constexpr int kPerm[4][8] = {
        {1, 0, 0, 3, 0, 0, 1, 3}, {1, 1, 2, 3, 1, 0, 2, 3},   // U: of v, of v2
        {2, 3, 3, 3, 3, 2, 3, 3}, {2, 2, 1, 3, 2, 2, 0, 3}};  // V: of v, of v2
    alignas(32) static constexpr unsigned kSign[2][8] = {
        {0, 0, 0x80000000u, 0, 0x80000000u, 0, 0, 0},   // the V terms subtracted
        {0x80000000u, 0, 0, 0, 0, 0x80000000u, 0, 0}};  // the diagonal: 1 - sum
    alignas(32) static constexpr float kK[8] = {1.0f, -0.0f, -0.0f, 0.0f, -0.0f, 1.0f, -0.0f, 0.0f};
    alignas(32) static constexpr float kLast[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    alignas(32) static constexpr unsigned kWSign[2][8] = {{0, 0, 0, 0x80000000u, 0, 0, 0, 0x80000000u}, {}};
    __m256 const V = _mm256_xor_ps(_mm256_broadcast_ps(reinterpret_cast<__m128 const*>(&q.x)),
                                   _mm256_load_ps(reinterpret_cast<float const*>(kWSign[columnMajor])));
    __m256 const V2 = _mm256_add_ps(V, V);
    __m256i const* const P = reinterpret_cast<__m256i const*>(kPerm);
    __m256 const s01 = _mm256_add_ps(
        _mm256_mul_ps(_mm256_permutevar_ps(V, _mm256_load_si256(P)), _mm256_permutevar_ps(V2, _mm256_load_si256(P + 1))),
        _mm256_xor_ps(_mm256_mul_ps(_mm256_permutevar_ps(V, _mm256_load_si256(P + 2)),
                                    _mm256_permutevar_ps(V2, _mm256_load_si256(P + 3))),
                      _mm256_load_ps(reinterpret_cast<float const*>(kSign[0]))));
    __m256 const c01 = _mm256_blend_ps(
        _mm256_add_ps(_mm256_load_ps(kK), _mm256_xor_ps(s01, _mm256_load_ps(reinterpret_cast<float const*>(kSign[1])))),
        _mm256_setzero_ps(), 0x88);
    __m128 const v = _mm256_castps256_ps128(V), v2 = _mm256_castps256_ps128(V2);
    __m128 const s2 = _mm_add_ps(_mm_mul_ps(_mm_permute_ps(v, _MM_SHUFFLE(3, 0, 1, 0)), _mm_permute_ps(v2, _MM_SHUFFLE(3, 0, 2, 2))),
                                 _mm_xor_ps(_mm_mul_ps(_mm_permute_ps(v, _MM_SHUFFLE(3, 1, 3, 3)), _mm_permute_ps(v2, _MM_SHUFFLE(3, 1, 0, 1))),
                                            _mm_castsi128_ps(_mm_set_epi32(0, 0, int(0x80000000u), 0))));
    __m128 const c2 = _mm_add_ps(_mm_set_ps(0.0f, 1.0f, -0.0f, -0.0f),
                                 _mm_xor_ps(s2, _mm_castsi128_ps(_mm_set_epi32(0, int(0x80000000u), 0, 0))));
    mat4 m;
    _mm256_storeu_ps(m.data, c01);
    _mm256_storeu_ps(m.data + 8, _mm256_blend_ps(_mm256_castps128_ps256(c2), _mm256_load_ps(kLast), 0xf8));
    return m;
}

TARN_VU_AVX2 inline mat4 quatToMat4(quat const& q, bool columnMajor) { return quatToMat4Lanes(q, columnMajor); }

}  // namespace avx2q

// The SSE2 twins; AVX2 runs its own toMat4 and slerp.
namespace sse2 {
using sse2q::quatSlerp;
}  // namespace sse2
namespace avx2 {
// The shared product compiled for AVX2, q's floats splat by loads
// (vbroadcastss); the rotation is SSE2's.
namespace quatk {
using Lanes4 = avx2::Lanes4SplatsByLoad;
#define TARN_VU_TARGET TARN_VU_AVX2
#include "kernels_quat.inc"
#undef TARN_VU_TARGET
}  // namespace quatk
using quatk::quatMul;
using avx2q::quatSlerp;
using avx2q::quatToMat4;
}  // namespace avx2
#elif defined(TARN_VU_NEON)
// NEON runs the shared product and rotation (kernels_set.inc), the
// reference's toMat4 and slerp.
namespace neon {
using ref::quatSlerp;
}  // namespace neon
#endif

}  // namespace tarn

#undef TARN_VU_PAIR

#endif  // TARN_VECTOR_UTILS_KERNELS_QUAT_H
