// SPDX-License-Identifier: MIT
// AVX-512 twin (AVX-512F only, no FMA) of the array sine and cosine: eight
// double lanes per register, in steps of pi/8 instead of the scalar
// functions' pi/64, so that the whole table (sin and cos of j pi/8, 16 rows,
// src/cr_sincos_tables.inc) sits in four registers and each lookup is one
// two-register permute. The polynomials are longer to make up for it. Lanes
// the rounding test cannot decide, and inputs outside the fast path
// (|x| >= 2^21, inf, NaN), go to the scalar function; below 2^-12 the results
// are x and 1, as there. The bits are the scalar functions' (correctly
// rounded) without repeating their operations: a lane that passes the test
// is correctly rounded by the bound below.
//
// Per lane, with the phase x 8/pi = k + phi (trig.cpp's phase64 with its
// constants divided by 8, an exact scaling: |phi| <= 1/2 (1 + 2^-19), within
// 2^-75 + 2^-52 |phi| of the exact phase), w = phi^2, S and C the rows k mod
// 16 of kArrSin and kArrCos, sp = a0 + w (a1 + w (a2 + w a3)) and
// cp = 1 + w (b1 + w (b2 + w b3)) (kArrSinPoly, kArrCosPoly):
//   sin x = S cp + C (phi sp),   cos x = C cp - S (phi sp).
// Error bound. phi sp is sin r (r = phi pi/8) within delta_s = 2^-44.25
// relative, cp is cos r within delta_c = 2^-39.09 absolute (the tables).
// - The row's S (sine) or C (cosine) is 0 (x near a multiple of pi, or of
//   pi/2 for the cosine; the other entry is +-1): the result is +-phi sp,
//   exactly, with the first product 0. No float has |phi| below 2^-25 there
//   (2^-22 in steps of pi/64, trig_check --phases), so the phase is within
//   2^-50 + 2^-52 relative, and with delta_s and three roundings the result
//   is within 2^-44.2 relative.
// - Otherwise |sin x| (|cos x|) >= sin(pi/16), |S| and |C| are at most twice
//   the result and the other product at most the result (1 + 2^-18) in size.
//   The error is at most 2 delta_c + delta_s (the polynomials), plus
//   pi/8 (2^-75 + 2^-53) / sin(pi/16) < 2^-51.9 (the phase), plus the
//   roundings of the table (2^-53 (2 + 1)), of cp (2^-53 1.1, times 2), of
//   the first product (2^-53 2), of phi sp and the second product
//   (2^-53 3.2) and of the sum (2^-53): 11.4 2^-53 < 2^-49.4, each relative
//   to the result. In all below 2^-38.05.
// A relative error e is below e 2^53 units in the last place of the double:
// here 2^14.95 < 31700, and the test allows kUlps = 65536 (a lane fails
// with probability about 2^-12).
//
// Sixteen inputs per block: one 512-bit load, two halves of eight doubles.
#ifndef TARN_VECTOR_UTILS_CR_SINCOS_AVX512_H
#define TARN_VECTOR_UTILS_CR_SINCOS_AVX512_H

#include <immintrin.h>

#include "cr_sincos_common.h"

#define TARN_CR_AVX512 __attribute__((target("avx2,avx512f")))
#define TARN_CR_AVX512_INLINE __attribute__((target("avx2,avx512f"), always_inline))

// GCC 12's intrinsics fill the unused merge source of the unmasked forms
// with _mm512_undefined_*(), which its own -Wuninitialized then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tarn {
namespace crsc {
namespace avx512 {
namespace {

#include "cr_sincos_tables.inc"

// trig.cpp's phase64 constants over 8 (exact): 8/pi = kHi + kLo2 for
// |x| < 16, kHi + kMid + kLo beyond, and k8OverPi = 8/pi rounded.
constexpr double kHi = kPhase64Hi / 8, kLo2 = kPhase64Lo2 / 8;
constexpr double kMid = kPhase64Mid / 8, kLo = kPhase64Lo / 8, k8OverPi = k64OverPi / 8;
constexpr std::uint64_t kUlps = 65536;

// The four table registers.
struct Table {
    __m512d s0, s1, c0, c1;
};

// The sines and cosines W asks for of eight lanes x, as floats; returns the
// lanes (bits 0..7) that pass the rounding test.
template <int W, bool kBig>
TARN_CR_AVX512_INLINE inline __mmask8 eight(__m256 xf, Table const& tb, __m256* sOut, __m256* cOut) {
    __m512d const x = _mm512_cvtps_pd(xf);
    __m512d const sh = _mm512_set1_pd(kShifter);
    __m512d const t = _mm512_mul_pd(x, _mm512_set1_pd(kHi));
    __m512d shifted, phi;
    if (kBig) {
        shifted = _mm512_add_pd(_mm512_mul_pd(x, _mm512_set1_pd(k8OverPi)), sh);
        phi = _mm512_add_pd(
            _mm512_add_pd(_mm512_sub_pd(t, _mm512_sub_pd(shifted, sh)), _mm512_mul_pd(x, _mm512_set1_pd(kMid))),
            _mm512_mul_pd(x, _mm512_set1_pd(kLo)));
    } else {
        shifted = _mm512_add_pd(t, sh);
        phi = _mm512_add_pd(_mm512_sub_pd(t, _mm512_sub_pd(shifted, sh)), _mm512_mul_pd(x, _mm512_set1_pd(kLo2)));
    }
    // k mod 16 is in the low bits of shifted, the permutes' index.
    __m512i const k = _mm512_castpd_si512(shifted);
    __m512d const S = _mm512_permutex2var_pd(tb.s0, k, tb.s1);
    __m512d const C = _mm512_permutex2var_pd(tb.c0, k, tb.c1);
    __m512d const w = _mm512_mul_pd(phi, phi);
    __m512d sp = _mm512_add_pd(_mm512_set1_pd(kArrSinPoly[2]), _mm512_mul_pd(w, _mm512_set1_pd(kArrSinPoly[3])));
    sp = _mm512_add_pd(_mm512_set1_pd(kArrSinPoly[1]), _mm512_mul_pd(w, sp));
    sp = _mm512_add_pd(_mm512_set1_pd(kArrSinPoly[0]), _mm512_mul_pd(w, sp));
    __m512d cp = _mm512_add_pd(_mm512_set1_pd(kArrCosPoly[1]), _mm512_mul_pd(w, _mm512_set1_pd(kArrCosPoly[2])));
    cp = _mm512_add_pd(_mm512_set1_pd(kArrCosPoly[0]), _mm512_mul_pd(w, cp));
    cp = _mm512_add_pd(_mm512_set1_pd(1.0), _mm512_mul_pd(w, cp));
    __m512d const sr = _mm512_mul_pd(phi, sp);
    // The rounding test: with u the low 29 bits of bits(v) + kUlps - 2^28, a
    // lane passes when u >= 2 kUlps (bits 17..28 of u not all zero), that is
    // when no float midpoint lies closer than kUlps units to v.
    __m512i const add = _mm512_set1_epi64(static_cast<long long>(kUlps - 0x10000000u));
    __m512i const high = _mm512_set1_epi64(static_cast<long long>(kTestMask & ~(2 * kUlps - 1)));
    __mmask8 good = 0xff;
    if (W & kSin) {
        __m512d const v = _mm512_add_pd(_mm512_mul_pd(S, cp), _mm512_mul_pd(C, sr));
        good = _mm512_test_epi64_mask(_mm512_add_epi64(_mm512_castpd_si512(v), add), high);
        *sOut = _mm512_cvtpd_ps(v);
    }
    if (W & kCos) {
        __m512d const v = _mm512_sub_pd(_mm512_mul_pd(C, cp), _mm512_mul_pd(S, sr));
        good = _mm512_mask_test_epi64_mask(good, _mm512_add_epi64(_mm512_castpd_si512(v), add), high);
        *cOut = _mm512_cvtpd_ps(v);
    }
    return good;
}

TARN_CR_AVX512_INLINE inline __m512 join(__m256 lo, __m256 hi) {
    return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(lo)), _mm256_castps_pd(hi), 1));
}

// One block of up to sixteen: the lanes in live (bit i: element i) are read
// and written, the others neither (kMasked; otherwise all sixteen).
template <int W, bool kMasked>
TARN_CR_AVX512_INLINE inline void block(float const* in, float* s, float* c, Table const& tb, __mmask16 live) {
    __m512 const xf = kMasked ? _mm512_maskz_loadu_ps(live, in) : _mm512_loadu_ps(in);
    __m512i const ax = _mm512_and_si512(_mm512_castps_si512(xf), _mm512_set1_epi32(0x7fffffff));
    __mmask16 const tiny = _mm512_cmplt_epu32_mask(ax, _mm512_set1_epi32(kTinyBits));
    __mmask16 const big = _mm512_cmpge_epu32_mask(ax, _mm512_set1_epi32(kBigBits));
    __mmask16 const huge = big ? _mm512_cmpge_epu32_mask(ax, _mm512_set1_epi32(kHugeBits)) : __mmask16{0};
    // The halves loaded again rather than extracted: a load port instead of
    // a float pipe.
    __m256 const xlo = kMasked ? _mm512_castps512_ps256(xf) : _mm256_loadu_ps(in);
    __m256 const xhi = kMasked ? _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(xf), 1)) : _mm256_loadu_ps(in + 8);
    __m256 sLo, sHi, cLo, cHi;
    __mmask8 goodLo, goodHi;
    if (big) {
        goodLo = eight<W, true>(xlo, tb, &sLo, &cLo);
        goodHi = eight<W, true>(xhi, tb, &sHi, &cHi);
    } else {
        goodLo = eight<W, false>(xlo, tb, &sLo, &cLo);
        goodHi = eight<W, false>(xhi, tb, &sHi, &cHi);
    }
    __mmask16 const good = static_cast<__mmask16>(goodLo | (static_cast<unsigned>(goodHi) << 8));
    if (W & kSin) {
        __m512 const v = _mm512_mask_blend_ps(tiny, join(sLo, sHi), xf);
        if (kMasked) {
            _mm512_mask_storeu_ps(s, live, v);
        } else {
            _mm512_storeu_ps(s, v);
        }
    }
    if (W & kCos) {
        __m512 const v = _mm512_mask_blend_ps(tiny, join(cLo, cHi), _mm512_set1_ps(1.0f));
        if (kMasked) {
            _mm512_mask_storeu_ps(c, live, v);
        } else {
            _mm512_storeu_ps(c, v);
        }
    }
    unsigned const bad = (static_cast<unsigned>(static_cast<__mmask16>(~good)) | huge) & ~static_cast<unsigned>(tiny) &
                         static_cast<unsigned>(live);
    if (bad) {
        alignas(64) float x[16];
        _mm512_store_ps(x, xf);
        fixLanes<W>(x, bad, s, c);
    }
}

template <int W>
TARN_CR_AVX512 void run(float const* in, float* s, float* c, std::size_t n) {
    Table tb;
    tb.s0 = _mm512_load_pd(kArrSin);
    tb.s1 = _mm512_load_pd(kArrSin + 8);
    tb.c0 = _mm512_load_pd(kArrCos);
    tb.c1 = _mm512_load_pd(kArrCos + 8);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16)
        block<W, false>(in + i, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr, tb, 0xffff);
    if (i < n) {
        __mmask16 const live = static_cast<__mmask16>((1u << (n - i)) - 1u);
        block<W, true>(in + i, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr, tb, live);
    }
}

}  // namespace
}  // namespace avx512
}  // namespace crsc
}  // namespace tarn

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // TARN_VECTOR_UTILS_CR_SINCOS_AVX512_H
