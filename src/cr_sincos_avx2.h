// SPDX-License-Identifier: MIT
// AVX2 twin (256-bit registers, no FMA) of the array sine and cosine: four
// double lanes per register, each doing the scalar fast path's operations of
// src/trig.cpp in its order (the same roundings, so the same double), then
// the same rounding test. Lanes the test cannot decide, and inputs outside
// the fast path (|x| >= 2^21, inf, NaN), go to the scalar function; below
// 2^-12 the results are x and 1, as there. Compiled with a target attribute
// into every x86-64 build and chosen at run time (isa.h).
#ifndef TARN_VECTOR_UTILS_CR_SINCOS_AVX2_H
#define TARN_VECTOR_UTILS_CR_SINCOS_AVX2_H

#include <immintrin.h>

#include "cr_sincos_common.h"

#define TARN_CR_AVX2 __attribute__((target("avx2")))

namespace tarn {
namespace crsc {
namespace avx2 {
namespace {

// Four lanes: x the inputs, big the lanes with |x| >= 16 (64-bit masks),
// anyBig whether there is one. Writes the sines and cosines W asks for and
// returns the lanes (bits 0..3) that failed the phase or rounding test.
template <int W>
TARN_CR_AVX2 inline unsigned lanes4(__m128 xf, __m256d big, bool anyBig, __m256d* sOut, __m256d* cOut) {
    __m256d const x = _mm256_cvtps_pd(xf);
    __m256d const t = _mm256_mul_pd(x, _mm256_set1_pd(kPhaseHi));
    __m256d const shifted = _mm256_add_pd(t, _mm256_set1_pd(kShifter));
    __m256d const kd = _mm256_sub_pd(shifted, _mm256_set1_pd(kShifter));
    __m256d const f = _mm256_sub_pd(t, kd);
    __m256d phi = _mm256_add_pd(f, _mm256_mul_pd(x, _mm256_set1_pd(kPhaseLo2)));
    if (anyBig) {
        __m256d const wide = _mm256_add_pd(_mm256_add_pd(f, _mm256_mul_pd(x, _mm256_set1_pd(kPhaseMid))),
                                           _mm256_mul_pd(x, _mm256_set1_pd(kPhaseLo)));
        phi = _mm256_blendv_pd(phi, wide, big);
    }
    // The table rows {S, C, Ca, -Sa} of j = k mod 64, k in the low bits of
    // the shifted sum (any lane gives an index in range, NaN included).
    alignas(32) std::uint64_t kb[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(kb), _mm256_castpd_si256(shifted));
    __m256d const r0 = _mm256_load_pd(kSinCosTable[kb[0] & 63u]);
    __m256d const r1 = _mm256_load_pd(kSinCosTable[kb[1] & 63u]);
    __m256d const r2 = _mm256_load_pd(kSinCosTable[kb[2] & 63u]);
    __m256d const r3 = _mm256_load_pd(kSinCosTable[kb[3] & 63u]);

    __m256d const w = _mm256_mul_pd(phi, phi);
    __m256d const w2 = _mm256_mul_pd(w, w);
    __m256d const qs =
        _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(kSinPhase[0]), _mm256_mul_pd(w, _mm256_set1_pd(kSinPhase[1]))),
                      _mm256_mul_pd(w2, _mm256_set1_pd(kSinPhase[2])));
    __m256d const qc =
        _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(kCosPhase[0]), _mm256_mul_pd(w, _mm256_set1_pd(kCosPhase[1]))),
                      _mm256_mul_pd(w2, _mm256_set1_pd(kCosPhase[2])));
    __m256d absPhi = _mm256_and_pd(phi, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll)));
    __m256d bad = _mm256_cmp_pd(absPhi, _mm256_set1_pd(0x1p-16), _CMP_LT_OQ);
    __m256i const add = _mm256_set1_epi64x(kTestAdd), mask = _mm256_set1_epi64x(kTestMask);
    __m256i const limit = _mm256_set1_epi64x(kTestMin + 1);
    // value = (T + A phi) + ((A phi w) qs + (T w) qc) with (T, A) = (S, Ca)
    // for the sine and (C, -Sa) for the cosine.
    if (W & kSin) {
        __m256d const a01 = _mm256_unpacklo_pd(r0, r1), a23 = _mm256_unpacklo_pd(r2, r3);
        __m256d const S = _mm256_permute2f128_pd(a01, a23, 0x20), Ca = _mm256_permute2f128_pd(a01, a23, 0x31);
        __m256d const aPhi = _mm256_mul_pd(Ca, phi);
        __m256d const v = _mm256_add_pd(_mm256_add_pd(S, aPhi), _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(aPhi, w), qs),
                                                                              _mm256_mul_pd(_mm256_mul_pd(S, w), qc)));
        __m256i const b = _mm256_and_si256(_mm256_add_epi64(_mm256_castpd_si256(v), add), mask);
        bad = _mm256_or_pd(bad, _mm256_castsi256_pd(_mm256_cmpgt_epi64(limit, b)));
        *sOut = v;
    }
    if (W & kCos) {
        __m256d const a01 = _mm256_unpackhi_pd(r0, r1), a23 = _mm256_unpackhi_pd(r2, r3);
        __m256d const C = _mm256_permute2f128_pd(a01, a23, 0x20), nSa = _mm256_permute2f128_pd(a01, a23, 0x31);
        __m256d const aPhi = _mm256_mul_pd(nSa, phi);
        __m256d const v = _mm256_add_pd(_mm256_add_pd(C, aPhi), _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(aPhi, w), qs),
                                                                              _mm256_mul_pd(_mm256_mul_pd(C, w), qc)));
        __m256i const b = _mm256_and_si256(_mm256_add_epi64(_mm256_castpd_si256(v), add), mask);
        bad = _mm256_or_pd(bad, _mm256_castsi256_pd(_mm256_cmpgt_epi64(limit, b)));
        *cOut = v;
    }
    return static_cast<unsigned>(_mm256_movemask_pd(bad));
}

// Eight elements: in[0..7] to s[0..7] and/or c[0..7].
template <int W>
TARN_CR_AVX2 inline void block8(float const* in, float* s, float* c) {
    __m256 const xf = _mm256_loadu_ps(in);
    __m256i const ax = _mm256_and_si256(_mm256_castps_si256(xf), _mm256_set1_epi32(0x7fffffff));
    __m256i const tiny = _mm256_cmpgt_epi32(_mm256_set1_epi32(kTinyBits), ax);
    __m256i const huge = _mm256_cmpgt_epi32(ax, _mm256_set1_epi32(kHugeBits - 1));
    __m256i const big = _mm256_cmpgt_epi32(ax, _mm256_set1_epi32(kBigBits - 1));
    bool const anyBig = !_mm256_testz_si256(big, big);
    __m256d const bigLo = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(big)));
    __m256d const bigHi = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(big, 1)));
    __m256d sLo, cLo, sHi, cHi;
    unsigned const badLo = lanes4<W>(_mm256_castps256_ps128(xf), bigLo, anyBig, &sLo, &cLo);
    unsigned const badHi = lanes4<W>(_mm256_extractf128_ps(xf, 1), bigHi, anyBig, &sHi, &cHi);
    unsigned const tinyBits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(tiny)));
    unsigned const hugeBits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(huge)));
    unsigned const bad = (badLo | (badHi << 4) | hugeBits) & ~tinyBits;
    alignas(32) float x[8];
    if (bad) _mm256_store_ps(x, xf);
    if (W & kSin) {
        __m256 const v = _mm256_set_m128(_mm256_cvtpd_ps(sHi), _mm256_cvtpd_ps(sLo));
        _mm256_storeu_ps(s, _mm256_blendv_ps(v, xf, _mm256_castsi256_ps(tiny)));
    }
    if (W & kCos) {
        __m256 const v = _mm256_set_m128(_mm256_cvtpd_ps(cHi), _mm256_cvtpd_ps(cLo));
        _mm256_storeu_ps(c, _mm256_blendv_ps(v, _mm256_set1_ps(1.0f), _mm256_castsi256_ps(tiny)));
    }
    if (bad) fixLanes<W>(x, bad, s, c);
}

template <int W>
TARN_CR_AVX2 void run(float const* in, float* s, float* c, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) block8<W>(in + i, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr);
    std::size_t const rest = n - i;
    if (rest == 0) return;
    // The tail through the same path, from a padded copy.
    float x[8], ts[8], tc[8];
    for (std::size_t k = 0; k < 8; ++k) x[k] = k < rest ? in[i + k] : 1.0f;
    block8<W>(x, ts, tc);
    for (std::size_t k = 0; k < rest; ++k) {
        if (W & kSin) s[i + k] = ts[k];
        if (W & kCos) c[i + k] = tc[k];
    }
}

}  // namespace
}  // namespace avx2
}  // namespace crsc
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_CR_SINCOS_AVX2_H
