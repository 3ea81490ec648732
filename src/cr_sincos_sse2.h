// SPDX-License-Identifier: MIT
// SSE2 twin of the array sine and cosine: two double lanes per register, each
// doing the operations of the pair's fast path in steps of pi/32 of
// src/trig.cpp (sinCosOfPhase) in its order (the same roundings, so the same
// double), then the same rounding test. Lanes the
// test cannot decide, and inputs outside the fast path (|x| >= 2^21, inf,
// NaN), go to the scalar function; below 2^-12 the results are x and 1, as
// there.
#ifndef TARN_VECTOR_UTILS_CR_SINCOS_SSE2_H
#define TARN_VECTOR_UTILS_CR_SINCOS_SSE2_H

#include <emmintrin.h>

#include "cr_sincos_common.h"

namespace tarn {
namespace crsc {
namespace sse2 {
namespace {

inline __m128d select(__m128d mask, __m128d a, __m128d b) {  // mask ? b : a
    return _mm_or_pd(_mm_andnot_pd(mask, a), _mm_and_pd(mask, b));
}
inline __m128 select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_andnot_ps(mask, a), _mm_and_ps(mask, b));
}

// Rounding test on the low 32 bits of each double lane: bit i set when lane
// i fails.
inline unsigned fails(__m128d v) {
    __m128i const b = _mm_and_si128(_mm_add_epi32(_mm_castpd_si128(v), _mm_set1_epi32(static_cast<int>(kTestAdd))),
                                    _mm_set1_epi32(static_cast<int>(kTestMask)));
    unsigned const m = static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(b, _mm_set1_epi32(static_cast<int>(kTestMin + 1))))));
    return (m & 1u) | ((m >> 1) & 2u);
}

// Two lanes: xf holds them in its low half, big marks those with |x| >= 16
// (64-bit masks). Writes the sines and cosines W asks for and returns the
// lanes (bits 0, 1) that failed the phase or rounding test.
template <int W>
inline unsigned lanes2(__m128 xf, __m128d big, bool anyBig, __m128d* sOut, __m128d* cOut) {
    __m128d const x = _mm_cvtps_pd(xf);
    __m128d const t = _mm_mul_pd(x, _mm_set1_pd(kPhaseHi));
    __m128d const shifted = _mm_add_pd(t, _mm_set1_pd(kShifter));
    __m128d const kd = _mm_sub_pd(shifted, _mm_set1_pd(kShifter));
    __m128d const f = _mm_sub_pd(t, kd);
    __m128d phi = _mm_add_pd(f, _mm_mul_pd(x, _mm_set1_pd(kPhaseLo2)));
    if (anyBig) {
        __m128d const wide =
            _mm_add_pd(_mm_add_pd(f, _mm_mul_pd(x, _mm_set1_pd(kPhaseMid))), _mm_mul_pd(x, _mm_set1_pd(kPhaseLo)));
        phi = select(big, phi, wide);
    }
    // The table rows {S, C}, {Ca, -Sa} of j = k mod 64, k in the low bits of
    // the shifted sum (any lane gives an index in range, NaN included).
    alignas(16) std::uint64_t kb[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(kb), _mm_castpd_si128(shifted));
    double const* const row0 = kSinCosTable[kb[0] & 63u];
    double const* const row1 = kSinCosTable[kb[1] & 63u];

    __m128d const w = _mm_mul_pd(phi, phi);
    __m128d const w2 = _mm_mul_pd(w, w);
    __m128d const qs = _mm_add_pd(_mm_add_pd(_mm_set1_pd(kSinPhase[0]), _mm_mul_pd(w, _mm_set1_pd(kSinPhase[1]))),
                                  _mm_mul_pd(w2, _mm_set1_pd(kSinPhase[2])));
    __m128d const qc = _mm_add_pd(_mm_add_pd(_mm_set1_pd(kCosPhase[0]), _mm_mul_pd(w, _mm_set1_pd(kCosPhase[1]))),
                                  _mm_mul_pd(w2, _mm_set1_pd(kCosPhase[2])));
    __m128d const absPhi = _mm_and_pd(phi, _mm_castsi128_pd(_mm_set_epi32(0x7fffffff, -1, 0x7fffffff, -1)));
    unsigned bad = static_cast<unsigned>(_mm_movemask_pd(_mm_cmplt_pd(absPhi, _mm_set1_pd(0x1p-16))));
    __m128d const T0 = _mm_load_pd(row0), T1 = _mm_load_pd(row1);
    __m128d const A0 = _mm_load_pd(row0 + 2), A1 = _mm_load_pd(row1 + 2);
    // value = (T + A phi) + ((A phi w) qs + (T w) qc) with (T, A) = (S, Ca)
    // for the sine and (C, -Sa) for the cosine.
    if (W & kSin) {
        __m128d const S = _mm_unpacklo_pd(T0, T1), Ca = _mm_unpacklo_pd(A0, A1);
        __m128d const aPhi = _mm_mul_pd(Ca, phi);
        __m128d const v = _mm_add_pd(_mm_add_pd(S, aPhi),
                                     _mm_add_pd(_mm_mul_pd(_mm_mul_pd(aPhi, w), qs), _mm_mul_pd(_mm_mul_pd(S, w), qc)));
        bad |= fails(v);
        *sOut = v;
    }
    if (W & kCos) {
        __m128d const C = _mm_unpackhi_pd(T0, T1), nSa = _mm_unpackhi_pd(A0, A1);
        __m128d const aPhi = _mm_mul_pd(nSa, phi);
        __m128d const v = _mm_add_pd(_mm_add_pd(C, aPhi),
                                     _mm_add_pd(_mm_mul_pd(_mm_mul_pd(aPhi, w), qs), _mm_mul_pd(_mm_mul_pd(C, w), qc)));
        bad |= fails(v);
        *cOut = v;
    }
    return bad;
}

// Four elements: in[0..3] to s[0..3] and/or c[0..3].
template <int W>
inline void block4(float const* in, float* s, float* c) {
    __m128 const xf = _mm_loadu_ps(in);
    __m128i const ax = _mm_and_si128(_mm_castps_si128(xf), _mm_set1_epi32(0x7fffffff));
    __m128i const tiny = _mm_cmplt_epi32(ax, _mm_set1_epi32(kTinyBits));
    __m128i const huge = _mm_cmpgt_epi32(ax, _mm_set1_epi32(kHugeBits - 1));
    __m128i const big = _mm_cmpgt_epi32(ax, _mm_set1_epi32(kBigBits - 1));
    bool const anyBig = _mm_movemask_ps(_mm_castsi128_ps(big)) != 0;
    __m128d const bigLo = _mm_castsi128_pd(_mm_unpacklo_epi32(big, big));
    __m128d const bigHi = _mm_castsi128_pd(_mm_unpackhi_epi32(big, big));
    __m128d sLo, cLo, sHi, cHi;
    unsigned const badLo = lanes2<W>(xf, bigLo, anyBig, &sLo, &cLo);
    unsigned const badHi = lanes2<W>(_mm_movehl_ps(xf, xf), bigHi, anyBig, &sHi, &cHi);
    unsigned const tinyBits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(tiny)));
    unsigned const hugeBits = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(huge)));
    unsigned const bad = (badLo | (badHi << 2) | hugeBits) & ~tinyBits;
    alignas(16) float x[4];
    if (bad) _mm_store_ps(x, xf);
    if (W & kSin) {
        __m128 const v = _mm_movelh_ps(_mm_cvtpd_ps(sLo), _mm_cvtpd_ps(sHi));
        _mm_storeu_ps(s, select(_mm_castsi128_ps(tiny), v, xf));
    }
    if (W & kCos) {
        __m128 const v = _mm_movelh_ps(_mm_cvtpd_ps(cLo), _mm_cvtpd_ps(cHi));
        _mm_storeu_ps(c, select(_mm_castsi128_ps(tiny), v, _mm_set1_ps(1.0f)));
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
}  // namespace sse2
}  // namespace crsc
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_CR_SINCOS_SSE2_H
