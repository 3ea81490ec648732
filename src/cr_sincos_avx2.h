// SPDX-License-Identifier: MIT
// AVX2 twin (256-bit registers, no FMA) of the array sine and cosine: four
// double lanes per register, in the steps of pi/64 of the scalar crSin,
// crCos and crSinCos of src/trig.cpp (their phase and tables, the sums in
// another order; error bound below), then a rounding test. Lanes the test
// cannot decide, and inputs outside the fast path (|x| >= 2^21, inf, NaN),
// go to the scalar function; below 2^-12 the results are x and 1, as there.
// Compiled with a target attribute into every x86-64 build and chosen at
// run time (isa.h).
//
// Per lane: phi as in trig.cpp's phase64 (within 2^-73 + 2^-52 |phi| of the
// exact phase), w = phi^2, qs = s0 + s1 w, qc = c0 + c1 w (kSinFastPoly,
// kCosFastPoly: sin r = (pi/64) phi (1 + w qs) within 2^-47.4 relative and
// cos r = 1 + w qc within 2^-44.6 absolute, r = phi pi/64), Q = 1 + w qc,
// and for the sine or the cosine alone P = phi + (phi w) qs with the columns
// {T, A} = {S, Ca} of row k (sine) or k + 32 (cosine) of kSinFast:
//   T Q + A P;
// for the pair P = r0 + (r0 w) qs, r0 = phi kPiOver64Hi, with S and C, the
// first two columns of row k of kSinCosFast: sin x = S Q + C P and
// cos x = C Q - S P. The table entries enter last, off the chain of
// dependent operations.
// Error bound. Where T (the pair: S for the sine, C for the cosine) is 0 the
// result is A P (C P, -S P), the first product 0: within 2^-47.4 (the
// polynomial) + 2^-50.7 (the phase, as in trig.cpp) + 6 2^-53 (roundings of
// A, P, r0 and the products) < 2^-47.1 relative. Otherwise |T| is at most
// twice the result and |A P| at most the result (1 + 2^-18) in size (the
// worst row is j = 1 at r = -pi/128), and the error is at most 2 2^-44.6 +
// 2^-47.4 (the polynomials) + 2^-52 (the phase: (pi/64)(2^-73 + 2^-53) over
// sin(pi/128)) + 12 2^-53 (the table entries, Q, the products, P, r0 and
// the last sum, relative to the result) + 2^-60 (w, qs and qc) < 2^-43.47
// relative, that is below 740 units in the last place of the double (a
// relative error e is below e 2^53 units); the test allows 2048, as
// trig.cpp's.
//
// The loop is software-pipelined: the reduction and table lookup of one block
// of eight run next to the polynomial, test and store of the block before.
// The fast path is one long chain of dependent operations (about 50 cycles),
// and the core's float schedulers, not its ports, limited how many blocks
// overlapped; with the two halves of the chain in separate iterations fewer
// operations wait at a time. Between the halves only the phase and the
// table entries are kept (AVX2 has 16 registers for two blocks' worth); the
// inputs are read again and w computed in the second half.
#ifndef TARN_VECTOR_UTILS_CR_SINCOS_AVX2_H
#define TARN_VECTOR_UTILS_CR_SINCOS_AVX2_H

#include <immintrin.h>

#include "cr_sincos_common.h"

#define TARN_CR_AVX2 __attribute__((target("avx2")))
#define TARN_CR_AVX2_INLINE __attribute__((target("avx2"), always_inline))

namespace tarn {
namespace crsc {
namespace avx2 {
namespace {

// Rows j + 32 of kSinFast, the cosine's, at j (mod 128): the same entries
// without an index addition.
struct CosRows {
    double r[128][4];
};
constexpr CosRows cosRows() {
    CosRows t{};
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 4; ++i) t.r[j][i] = kSinFast[(j + 32) & 127][i];
    return t;
}
alignas(64) constexpr CosRows kCosRows = cosRows();

// Four lanes after the reduction: the phase phi and the table entries: (T,
// A) = (S, Ca) of the sine's row k in sT, sA or of the cosine's row k + 32
// in cT, cA; for the pair S and C in sT and cT.
struct Reduced4 {
    __m256d phi, sT, sA, cT, cA;
};

// A block of eight after the reduction.
struct Reduced8 {
    Reduced4 lo, hi;
    unsigned tiny, huge;  // lane bits
};

// The phase of trig.cpp's phase64 (big: the lanes with |x| >= 16, 64-bit
// masks) and the table entries W needs (any lane gives row
// indices in range, NaN included).
template <int W>
TARN_CR_AVX2_INLINE inline void reduce4(__m128 xf, __m256d big, bool anyBig, Reduced4* r) {
    __m256d const x = _mm256_cvtps_pd(xf);
    __m256d const sh = _mm256_set1_pd(kShifter);
    __m256d const t = _mm256_mul_pd(x, _mm256_set1_pd(kPhase64Hi));
    __m256d shifted = _mm256_add_pd(t, sh);
    __m256d phi = _mm256_add_pd(_mm256_sub_pd(t, _mm256_sub_pd(shifted, sh)), _mm256_mul_pd(x, _mm256_set1_pd(kPhase64Lo2)));
    if (anyBig) {
        __m256d const shiftedBig = _mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(k64OverPi)), sh);
        __m256d const phiBig = _mm256_add_pd(
            _mm256_add_pd(_mm256_sub_pd(t, _mm256_sub_pd(shiftedBig, sh)), _mm256_mul_pd(x, _mm256_set1_pd(kPhase64Mid))),
            _mm256_mul_pd(x, _mm256_set1_pd(kPhase64Lo)));
        shifted = _mm256_blendv_pd(shifted, shiftedBig, big);
        phi = _mm256_blendv_pd(phi, phiBig, big);
    }
    r->phi = phi;
    __m256i const k = _mm256_castpd_si256(shifted);
    alignas(32) std::uint64_t kb[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(kb),
                       _mm256_slli_epi64(_mm256_and_si256(k, _mm256_set1_epi64x(127)), W == kBoth ? 6 : 5));
    // Through memory: without this the compiler moves each lane to an integer
    // register, which costs more (four loads against eight moves).
    __asm__("" : "+m"(kb));
    // Two columns of four rows, rows 0 and 2, 1 and 3 side by side: the
    // unpacks give lanes 0..3 in order. The pair takes {S, C}, the first two
    // columns of kSinCosFast; sin and cos alone {S, Ca} of kSinFast.
    auto const row = [](std::uint64_t off) {
        return _mm_load_pd(reinterpret_cast<double const*>(
            reinterpret_cast<char const*>(W == kBoth ? &kSinCosFast[0][0] : W == kSin ? &kSinFast[0][0] : &kCosRows.r[0][0]) +
            off));
    };
    __m256d const a = _mm256_insertf128_pd(_mm256_castpd128_pd256(row(kb[0])), row(kb[2]), 1);
    __m256d const b = _mm256_insertf128_pd(_mm256_castpd128_pd256(row(kb[1])), row(kb[3]), 1);
    if (W == kBoth) {
        r->sT = _mm256_unpacklo_pd(a, b);
        r->cT = _mm256_unpackhi_pd(a, b);
        return;
    }
    __m256d* const T = W == kSin ? &r->sT : &r->cT;
    __m256d* const A = W == kSin ? &r->sA : &r->cA;
    *T = _mm256_unpacklo_pd(a, b);
    *A = _mm256_unpackhi_pd(a, b);
}

// The sines and cosines W asks for. The table entries enter last: T Q + A P
// with Q = 1 + w qc and P = phi + (phi w) qs (see above).
template <int W>
TARN_CR_AVX2_INLINE inline void finish4(Reduced4 const& r, __m256d* sOut, __m256d* cOut) {
    __m256d const w = _mm256_mul_pd(r.phi, r.phi);
    __m256d const qs = _mm256_add_pd(_mm256_set1_pd(kSinFastPoly[0]), _mm256_mul_pd(w, _mm256_set1_pd(kSinFastPoly[1])));
    __m256d const qc = _mm256_add_pd(_mm256_set1_pd(kCosFastPoly[0]), _mm256_mul_pd(w, _mm256_set1_pd(kCosFastPoly[1])));
    __m256d const Q = _mm256_add_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(w, qc));
    if (W == kBoth) {
        // P in radians, (pi/64) phi (1 + w qs): sin x = S Q + C P and
        // cos x = C Q - S P.
        __m256d const r0 = _mm256_mul_pd(r.phi, _mm256_set1_pd(kPiOver64Hi));
        __m256d const P = _mm256_add_pd(r0, _mm256_mul_pd(_mm256_mul_pd(r0, w), qs));
        *sOut = _mm256_add_pd(_mm256_mul_pd(r.sT, Q), _mm256_mul_pd(r.cT, P));
        *cOut = _mm256_sub_pd(_mm256_mul_pd(r.cT, Q), _mm256_mul_pd(r.sT, P));
        return;
    }
    __m256d const P = _mm256_add_pd(r.phi, _mm256_mul_pd(_mm256_mul_pd(r.phi, w), qs));
    if (W == kSin) *sOut = _mm256_add_pd(_mm256_mul_pd(r.sT, Q), _mm256_mul_pd(r.sA, P));
    if (W == kCos) *cOut = _mm256_add_pd(_mm256_mul_pd(r.cT, Q), _mm256_mul_pd(r.cA, P));
}

// The rounding test of trig.cpp, allowing 2048 units, on eight doubles at
// once: only the low 32 bits of each matter, and one shuffle gathers them
// from lo and hi as [lo0 lo1 hi0 hi1 | lo2 lo3 hi2 hi3]. Lanes (all ones)
// that pass, in that order.
TARN_CR_AVX2_INLINE inline __m256i passes8(__m256d lo, __m256d hi) {
    constexpr std::uint32_t kUlps = 2048;
    __m256i const low = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castpd_ps(lo), _mm256_castpd_ps(hi), 0x88));
    __m256i const b = _mm256_and_si256(_mm256_add_epi32(low, _mm256_set1_epi32(static_cast<int>(kUlps - 0x10000000u))),
                                       _mm256_set1_epi32(static_cast<int>(kTestMask)));
    return _mm256_cmpgt_epi32(b, _mm256_set1_epi32(static_cast<int>(2 * kUlps)));
}

// Lane bits in passes8's order to element order.
inline unsigned inOrder(unsigned m) { return (m & 0xc3u) | ((m & 0x0cu) << 2) | ((m & 0x30u) >> 2); }

// The first half of a block of eight: classification and reduction.
template <int W>
TARN_CR_AVX2_INLINE inline void reduce8(float const* in, Reduced8* b) {
    __m256 const xf = _mm256_loadu_ps(in);
    __m256i const ax = _mm256_and_si256(_mm256_castps_si256(xf), _mm256_set1_epi32(0x7fffffff));
    __m256i const tiny = _mm256_cmpgt_epi32(_mm256_set1_epi32(kTinyBits), ax);
    __m256i const big = _mm256_cmpgt_epi32(ax, _mm256_set1_epi32(kBigBits - 1));
    bool const anyBig = !_mm256_testz_si256(big, big);
    __m256d const bigLo = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(big)));
    __m256d const bigHi = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(big, 1)));
    b->tiny = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(tiny)));
    // The huge lanes are among the big ones.
    b->huge = anyBig ? static_cast<unsigned>(_mm256_movemask_ps(
                           _mm256_castsi256_ps(_mm256_cmpgt_epi32(ax, _mm256_set1_epi32(kHugeBits - 1)))))
                     : 0u;
    reduce4<W>(_mm256_castps256_ps128(xf), bigLo, anyBig, &b->lo);
    reduce4<W>(_mm256_extractf128_ps(xf, 1), bigHi, anyBig, &b->hi);
}

// The second half: polynomial, test, store s[0..7] and/or c[0..7], and the
// lanes the scalar function decides.
template <int W>
TARN_CR_AVX2_INLINE inline void finish8(Reduced8 const& b, float const* in, float* s, float* c) {
    // The inputs read again (fewer registers live between the halves): an
    // output may be the input array, but only this block's own outputs, stored
    // below, overwrite these.
    __m256 const xf = _mm256_loadu_ps(in);
    __m256d sLo, cLo, sHi, cHi;
    finish4<W>(b.lo, &sLo, &cLo);
    finish4<W>(b.hi, &sHi, &cHi);
    __m256i good = _mm256_set1_epi32(-1);
    if (W & kSin) good = passes8(sLo, sHi);
    if (W & kCos) good = _mm256_and_si256(good, passes8(cLo, cHi));
    unsigned const fails = ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(good))) & 0xffu;
    unsigned const bad = (inOrder(fails) | b.huge) & ~b.tiny;
    // Below 2^-12 the results are x and 1.
    __m256 const tiny = b.tiny ? _mm256_castsi256_ps(_mm256_cmpgt_epi32(
                                     _mm256_set1_epi32(kTinyBits),
                                     _mm256_and_si256(_mm256_castps_si256(xf), _mm256_set1_epi32(0x7fffffff))))
                               : _mm256_setzero_ps();
    if (W & kSin) {
        __m256 const v = _mm256_set_m128(_mm256_cvtpd_ps(sHi), _mm256_cvtpd_ps(sLo));
        _mm256_storeu_ps(s, b.tiny ? _mm256_blendv_ps(v, xf, tiny) : v);
    }
    if (W & kCos) {
        __m256 const v = _mm256_set_m128(_mm256_cvtpd_ps(cHi), _mm256_cvtpd_ps(cLo));
        _mm256_storeu_ps(c, b.tiny ? _mm256_blendv_ps(v, _mm256_set1_ps(1.0f), tiny) : v);
    }
    if (bad) {
        alignas(32) float x[8];
        _mm256_store_ps(x, xf);
        fixLanes<W>(x, bad, s, c);
    }
}

template <int W>
TARN_CR_AVX2 void run(float const* in, float* s, float* c, std::size_t n) {
    std::size_t const whole = n & ~std::size_t{7};
    if (whole != 0) {
        // Block i is reduced while block i - 8 is finished; the input of
        // block i is read before the outputs of block i - 8 are written (an
        // output may be the input array itself). Two variables swap roles:
        // copying one into the other (as a compiler does for "b = next")
        // cost more than the overlap gains, and so did the helpers out of
        // line, hence always_inline.
        Reduced8 a, b;
        reduce8<W>(in, &a);
        std::size_t i = 8;
        for (; i + 8 < whole; i += 16) {
            reduce8<W>(in + i, &b);
            finish8<W>(a, in + i - 8, (W & kSin) ? s + i - 8 : nullptr, (W & kCos) ? c + i - 8 : nullptr);
            reduce8<W>(in + i + 8, &a);
            finish8<W>(b, in + i, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr);
        }
        if (i < whole) {
            reduce8<W>(in + i, &b);
            finish8<W>(a, in + i - 8, (W & kSin) ? s + i - 8 : nullptr, (W & kCos) ? c + i - 8 : nullptr);
            finish8<W>(b, in + i, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr);
        } else {
            finish8<W>(a, in + whole - 8, (W & kSin) ? s + whole - 8 : nullptr, (W & kCos) ? c + whole - 8 : nullptr);
        }
    }
    std::size_t const rest = n - whole;
    if (rest == 0) return;
    // The tail through the same path, from a padded copy.
    float x[8], ts[8], tc[8];
    for (std::size_t k = 0; k < 8; ++k) x[k] = k < rest ? in[whole + k] : 1.0f;
    Reduced8 b;
    reduce8<W>(x, &b);
    finish8<W>(b, x, ts, tc);
    for (std::size_t k = 0; k < rest; ++k) {
        if (W & kSin) s[whole + k] = ts[k];
        if (W & kCos) c[whole + k] = tc[k];
    }
}

}  // namespace
}  // namespace avx2
}  // namespace crsc
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_CR_SINCOS_AVX2_H
