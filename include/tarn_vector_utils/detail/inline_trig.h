// SPDX-License-Identifier: MIT
// tarn_vector_utils: the bodies of the inline forms of tarn::cr::sin, cos
// and sinCos (the scalar forms), which inline_forms.h includes and defines
// with the other inline forms; not meant to be included on its own.
//
// On the usual range (|x| up to about 6.3078, all of [-2 pi, 2 pi]) they run
// the library's grid path itself, the same IEEE double operations in the
// same order on the library's own rows (cr_grid.h): the range test on the
// float's bits, t = x H, the shifter, the row index, u, the polynomial, the
// rounding test and the conversion. Every floating-point result passes
// through an empty asm barrier (inline_lanes.h), so no flag of the caller
// can fuse, regroup or fold a step, and the bits are the library's. Every
// other input (beyond the grid, inf, NaN, a double the rounding test sends
// on: about one float in a million of the grid) calls the library.
#ifndef TARN_VECTOR_UTILS_DETAIL_INLINE_TRIG_H
#define TARN_VECTOR_UTILS_DETAIL_INLINE_TRIG_H

#if !defined(TARN_VECTOR_UTILS_INLINE_FORMS)
#error "define TARN_VECTOR_UTILS_INLINE and include <tarn_vector_utils.h>, not this file"
#endif

#include <cstdint>
#include <cstring>

#include "cr_grid.h"
#include "inline_lanes.h"

namespace tarn {
namespace detail {

// The calls to the library are the rare side of each form.
__attribute__((cold)) float crSinRare(float x);
__attribute__((cold)) float crCosRare(float x);
__attribute__((cold)) void crSinCosRare(float x, float* s, float* c);

namespace inl {
#if defined(__AVX__)
inline namespace avx {
#else
inline namespace sse2 {
#endif

TARN_VU_INLINE_STEP void opaque(double& a) { __asm__("" : "+x"(a)); }
TARN_VU_INLINE_STEP void opaque(__m128d& a) { __asm__("" : "+x"(a)); }

// One IEEE double operation, its result through a barrier.
TARN_VU_INLINE_STEP double addD(double a, double b) {
    double r = a + b;
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP double subD(double a, double b) {
    double r = a - b;
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP double mulD(double a, double b) {
    double r = a * b;
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP __m128d addP(__m128d a, __m128d b) {
    __m128d r = _mm_add_pd(a, b);
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP __m128d mulP(__m128d a, __m128d b) {
    __m128d r = _mm_mul_pd(a, b);
    opaque(r);
    return r;
}

TARN_VU_INLINE_STEP std::uint32_t bitsOfFloat(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
TARN_VU_INLINE_STEP std::uint64_t bitsOfDouble(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// The grid's first steps for x (a barrier output) on the grid: t = x H,
// shifted = t + shifter, whose low 32 bits are the row's index, and
// u = t - (shifted - shifter). Returns the row.
TARN_VU_INLINE_STEP double const* crGridPhase(float x, double* u) {
    double xd = x;
    opaque(xd);
    double const t = mulD(xd, kCrGridH);
    double const shifted = addD(t, kCrGridShifter);
    *u = subD(t, subD(shifted, kCrGridShifter));
    return crGridRows[static_cast<std::uint32_t>(bitsOfDouble(shifted))];
}

// The sine (kCos 0) or the cosine (kCos 1) of x: the row's coefficients of
// the function at A[2c + kCos], u (A1 + w (A3 + w A5)) + (A0 + w (A2 + w A4))
// with w = u u, the rounding test of the library's grid (false when the low
// 29 bits of the double lie within kCrGridUlps of a float midpoint's), and
// the conversion.
template <int kCos>
TARN_VU_INLINE_STEP float crSinOrCos(float x) {
    opaque(x);
    if (__builtin_expect(bitsOfFloat(x) * 2u > 2u * kCrGridEnd, 0)) return kCos ? crCosRare(x) : crSinRare(x);
    double u;
    double const* const A = crGridPhase(x, &u) + kCos;
    double const w = mulD(u, u);
    double const odd = mulD(u, addD(A[2], mulD(w, addD(A[6], mulD(w, A[10])))));
    double const even = addD(A[0], mulD(w, addD(A[4], mulD(w, A[8]))));
    double const y = addD(odd, even);
    constexpr std::uint64_t kAdd = kCrGridUlps - 0x10000000u;
    constexpr std::uint64_t kMask = 0x1fffffffu & ~(2 * kCrGridUlps - 1);
    if (__builtin_expect(((bitsOfDouble(y) + kAdd) & kMask) == 0, 0)) return kCos ? crCosRare(x) : crSinRare(x);
    float r = static_cast<float>(y);
    opaque(r);
    return r;
}

// Both at once: the same operations on the two lanes of pairs of doubles
// (sine in lane 0, cosine in lane 1, from the row's pairs), the rounding test
// of both lanes, and both conversions.
TARN_VU_INLINE_STEP void crSinCos(float x, float* s, float* c) {
    opaque(x);
    if (__builtin_expect(bitsOfFloat(x) * 2u > 2u * kCrGridEnd, 0)) {
        crSinCosRare(x, s, c);
        return;
    }
    double u;
    double const* const R = crGridPhase(x, &u);
    __m128d uv = _mm_set1_pd(u);
    opaque(uv);
    __m128d const wv = mulP(uv, uv);
    __m128d const odd =
        mulP(uv, addP(_mm_load_pd(R + 2), mulP(wv, addP(_mm_load_pd(R + 6), mulP(wv, _mm_load_pd(R + 10))))));
    __m128d const even = addP(_mm_load_pd(R), mulP(wv, addP(_mm_load_pd(R + 4), mulP(wv, _mm_load_pd(R + 8)))));
    __m128d const y = addP(odd, even);
    // The test on the low 32 bits of each lane in general registers (only the
    // low 29 bits matter): the barrier keeps the compiler from moving it back
    // into vector instructions, which take more of the float pipes.
    std::uint32_t s0 = static_cast<std::uint32_t>(_mm_cvtsi128_si64(_mm_castpd_si128(y)));
    std::uint32_t c0 = static_cast<std::uint32_t>(_mm_cvtsi128_si64(_mm_castpd_si128(_mm_unpackhi_pd(y, y))));
    __asm__("" : "+r"(s0), "+r"(c0));
    constexpr std::uint32_t kAdd = static_cast<std::uint32_t>(kCrGridUlps - 0x10000000u);
    constexpr std::uint32_t kMask = 0x1fffffffu & ~static_cast<std::uint32_t>(2 * kCrGridUlps - 1);
    if (__builtin_expect((((s0 + kAdd) & kMask) == 0) | (((c0 + kAdd) & kMask) == 0), 0)) {
        crSinCosRare(x, s, c);
        return;
    }
    f4 f = _mm_cvtpd_ps(y);
    opaque(f);
    _mm_store_ss(s, f);
    _mm_store_ss(c, _mm_shuffle_ps(f, f, 1));
}

}  // inline namespace avx or sse2
}  // namespace inl
}  // namespace detail

}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_DETAIL_INLINE_TRIG_H
