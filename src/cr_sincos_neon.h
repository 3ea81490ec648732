// SPDX-License-Identifier: MIT
// NEON twin (AArch64) of the array sine and cosine: two double lanes per
// register, each doing the operations of the pair's fast path in steps of
// pi/32 of src/trig.cpp (sinCosOfPhase) in its order (separate multiplies and
// adds, never fmla), then the same rounding test. Lanes the test cannot decide, and inputs outside the fast
// path (|x| >= 2^21, inf, NaN), go to the scalar function; below 2^-12 the
// results are x and 1, as there.
#ifndef TARN_VECTOR_UTILS_CR_SINCOS_NEON_H
#define TARN_VECTOR_UTILS_CR_SINCOS_NEON_H

#include <arm_neon.h>

#include "cr_sincos_common.h"

namespace tarn {
namespace crsc {
namespace neon {
namespace {

// Rounding test: a lane of the result is all ones when it fails.
inline uint64x2_t fails(float64x2_t v) {
    uint64x2_t const b =
        vandq_u64(vaddq_u64(vreinterpretq_u64_f64(v), vdupq_n_u64(kTestAdd)), vdupq_n_u64(kTestMask));
    return vcleq_u64(b, vdupq_n_u64(kTestMin));
}

inline unsigned laneBits(uint64x2_t m) {
    return static_cast<unsigned>(vgetq_lane_u64(m, 0) & 1u) | static_cast<unsigned>(vgetq_lane_u64(m, 1) & 2u);
}

// Two lanes: x the inputs, big the lanes with |x| >= 16. Writes the sines and
// cosines W asks for and returns the lanes (bits 0, 1) that failed the phase
// or rounding test.
template <int W>
inline unsigned lanes2(float64x2_t x, uint64x2_t big, bool anyBig, float64x2_t* sOut, float64x2_t* cOut) {
    float64x2_t const t = vmulq_f64(x, vdupq_n_f64(kPhaseHi));
    float64x2_t const shifted = vaddq_f64(t, vdupq_n_f64(kShifter));
    float64x2_t const kd = vsubq_f64(shifted, vdupq_n_f64(kShifter));
    float64x2_t const f = vsubq_f64(t, kd);
    float64x2_t phi = vaddq_f64(f, vmulq_f64(x, vdupq_n_f64(kPhaseLo2)));
    if (anyBig) {
        float64x2_t const wide =
            vaddq_f64(vaddq_f64(f, vmulq_f64(x, vdupq_n_f64(kPhaseMid))), vmulq_f64(x, vdupq_n_f64(kPhaseLo)));
        phi = vbslq_f64(big, wide, phi);
    }
    // The table rows {S, C}, {Ca, -Sa} of j = k mod 64, k in the low bits of
    // the shifted sum (any lane gives an index in range, NaN included).
    uint64x2_t const k = vreinterpretq_u64_f64(shifted);
    double const* const row0 = kSinCosTable[vgetq_lane_u64(k, 0) & 63u];
    double const* const row1 = kSinCosTable[vgetq_lane_u64(k, 1) & 63u];

    float64x2_t const w = vmulq_f64(phi, phi);
    float64x2_t const w2 = vmulq_f64(w, w);
    float64x2_t const qs = vaddq_f64(vaddq_f64(vdupq_n_f64(kSinPhase[0]), vmulq_f64(w, vdupq_n_f64(kSinPhase[1]))),
                                     vmulq_f64(w2, vdupq_n_f64(kSinPhase[2])));
    float64x2_t const qc = vaddq_f64(vaddq_f64(vdupq_n_f64(kCosPhase[0]), vmulq_f64(w, vdupq_n_f64(kCosPhase[1]))),
                                     vmulq_f64(w2, vdupq_n_f64(kCosPhase[2])));
    uint64x2_t bad = vcaltq_f64(phi, vdupq_n_f64(0x1p-16));  // |phi| < 2^-16
    float64x2_t const T0 = vld1q_f64(row0), T1 = vld1q_f64(row1);
    float64x2_t const A0 = vld1q_f64(row0 + 2), A1 = vld1q_f64(row1 + 2);
    // value = (T + A phi) + ((A phi w) qs + (T w) qc) with (T, A) = (S, Ca)
    // for the sine and (C, -Sa) for the cosine.
    if (W & kSin) {
        float64x2_t const S = vzip1q_f64(T0, T1), Ca = vzip1q_f64(A0, A1);
        float64x2_t const aPhi = vmulq_f64(Ca, phi);
        float64x2_t const v = vaddq_f64(
            vaddq_f64(S, aPhi), vaddq_f64(vmulq_f64(vmulq_f64(aPhi, w), qs), vmulq_f64(vmulq_f64(S, w), qc)));
        bad = vorrq_u64(bad, fails(v));
        *sOut = v;
    }
    if (W & kCos) {
        float64x2_t const C = vzip2q_f64(T0, T1), nSa = vzip2q_f64(A0, A1);
        float64x2_t const aPhi = vmulq_f64(nSa, phi);
        float64x2_t const v = vaddq_f64(
            vaddq_f64(C, aPhi), vaddq_f64(vmulq_f64(vmulq_f64(aPhi, w), qs), vmulq_f64(vmulq_f64(C, w), qc)));
        bad = vorrq_u64(bad, fails(v));
        *cOut = v;
    }
    return laneBits(bad);
}

inline unsigned laneBits4(uint32x4_t m) {
    return (vgetq_lane_u32(m, 0) & 1u) | (vgetq_lane_u32(m, 1) & 2u) | (vgetq_lane_u32(m, 2) & 4u) |
           (vgetq_lane_u32(m, 3) & 8u);
}

// Four elements: in[0..3] to s[0..3] and/or c[0..3].
template <int W>
inline void block4(float const* in, float* s, float* c) {
    float32x4_t const xf = vld1q_f32(in);
    uint32x4_t const ax = vandq_u32(vreinterpretq_u32_f32(xf), vdupq_n_u32(0x7fffffffu));
    uint32x4_t const tiny = vcltq_u32(ax, vdupq_n_u32(kTinyBits));
    uint32x4_t const huge = vcgeq_u32(ax, vdupq_n_u32(kHugeBits));
    uint32x4_t const big = vcgeq_u32(ax, vdupq_n_u32(kBigBits));
    bool const anyBig = vmaxvq_u32(big) != 0;
    int32x4_t const bigS = vreinterpretq_s32_u32(big);
    uint64x2_t const bigLo = vreinterpretq_u64_s64(vmovl_s32(vget_low_s32(bigS)));
    uint64x2_t const bigHi = vreinterpretq_u64_s64(vmovl_high_s32(bigS));
    float64x2_t sLo, cLo, sHi, cHi;
    unsigned const badLo = lanes2<W>(vcvt_f64_f32(vget_low_f32(xf)), bigLo, anyBig, &sLo, &cLo);
    unsigned const badHi = lanes2<W>(vcvt_high_f64_f32(xf), bigHi, anyBig, &sHi, &cHi);
    unsigned const bad = (badLo | (badHi << 2) | laneBits4(huge)) & ~laneBits4(tiny);
    float x[4];
    if (bad) vst1q_f32(x, xf);
    if (W & kSin) {
        float32x4_t const v = vcvt_high_f32_f64(vcvt_f32_f64(sLo), sHi);
        vst1q_f32(s, vbslq_f32(tiny, xf, v));
    }
    if (W & kCos) {
        float32x4_t const v = vcvt_high_f32_f64(vcvt_f32_f64(cLo), cHi);
        vst1q_f32(c, vbslq_f32(tiny, vdupq_n_f32(1.0f), v));
    }
    if (bad) fixLanes<W>(x, bad, s, c);
}

template <int W>
void run(float const* in, float* s, float* c, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) block4<W>(in + i, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr);
    std::size_t const rest = n - i;
    if (rest == 0) return;
    // The tail through the same path, from a padded copy.
    float x[4], ts[4], tc[4];
    for (std::size_t k = 0; k < 4; ++k) x[k] = k < rest ? in[i + k] : 1.0f;
    block4<W>(x, ts, tc);
    for (std::size_t k = 0; k < rest; ++k) {
        if (W & kSin) s[i + k] = ts[k];
        if (W & kCos) c[i + k] = tc[k];
    }
}

}  // namespace
}  // namespace neon
}  // namespace crsc
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_CR_SINCOS_NEON_H
