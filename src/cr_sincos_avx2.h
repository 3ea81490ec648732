// SPDX-License-Identifier: MIT
// AVX2 twin (256-bit registers, no FMA) of the array sine and cosine: four
// double lanes per register, each repeating the scalar crSin, crCos and
// crSinCos of src/trig.cpp (steps of pi/64; error bound below), then the
// rounding test. Lanes the test cannot decide, and inputs outside the fast
// path (|x| >= 2^21, inf, NaN), go to the scalar function; below 2^-12 the
// results are x and 1, as there. Compiled with a target attribute into every
// x86-64 build and chosen at run time (isa.h).
//
// Per lane: phi as in trig.cpp's phase64 (within 2^-73 + 2^-52 |phi| of the
// exact phase), then with qs = s0 + s1 w, qc = c0 + c1 w (kSinFastPoly,
// kCosFastPoly) and the columns {S, Ca} of row k (sine) or k + 32 (cosine)
// of kSinFast (for the pair, both from one row of kSinCosFast):
//   (S + Ca phi) + w ((Ca phi) qs + S qc),
// the same sums as crSin's with S qc in place of the rows' Sc0 + Sc1 w (a
// product rounded once instead of two: well within the term of the bound
// that covers the roundings inside w (..)), so trig.cpp's bound of 2^-43.4
// relative (below 780 units in the last place) holds, and the test allows
// 2048 as there.
//
// The loop is software-pipelined: the reduction and table lookup of one block
// of eight run next to the polynomial, test and store of the block before.
// The fast path is one long chain of dependent operations (about 50 cycles),
// and the core's float schedulers, not its ports, limited how many blocks
// overlapped; with the two halves of the chain in separate iterations fewer
// operations wait at a time.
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

// Four lanes after the reduction: the phase phi, w = phi^2 and the table
// entries (T, A) = (S, Ca) of the sine's row k and of the cosine's row
// k + 32.
struct Reduced4 {
    __m256d phi, w, sT, sA, cT, cA;
};

// A block of eight after the reduction, and its inputs.
struct Reduced8 {
    __m256 xf;
    Reduced4 lo, hi;
    unsigned tiny, huge;  // lane bits
};

// The phase of trig.cpp's phase64 (big: the lanes with |x| >= 16, 64-bit
// masks) and the columns {S, Ca} of the rows W needs (any lane gives row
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
    r->w = _mm256_mul_pd(phi, phi);
    __m256i k = _mm256_castpd_si256(shifted);
    if (W == kCos) k = _mm256_add_epi64(k, _mm256_set1_epi64x(32));
    alignas(32) std::uint64_t kb[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(kb), _mm256_and_si256(k, _mm256_set1_epi64x(127)));
    if (W == kBoth) {
        // The pair: the first four columns {S, C, Ca, -Sa} of the rows of
        // kSinCosFast (rows k and k + 32 of kSinFast), transposed.
        __m256d const r0 = _mm256_load_pd(kSinCosFast[kb[0]]);
        __m256d const r1 = _mm256_load_pd(kSinCosFast[kb[1]]);
        __m256d const r2 = _mm256_load_pd(kSinCosFast[kb[2]]);
        __m256d const r3 = _mm256_load_pd(kSinCosFast[kb[3]]);
        __m256d const l01 = _mm256_unpacklo_pd(r0, r1), l23 = _mm256_unpacklo_pd(r2, r3);
        __m256d const h01 = _mm256_unpackhi_pd(r0, r1), h23 = _mm256_unpackhi_pd(r2, r3);
        r->sT = _mm256_permute2f128_pd(l01, l23, 0x20);
        r->cT = _mm256_permute2f128_pd(h01, h23, 0x20);
        r->sA = _mm256_permute2f128_pd(l01, l23, 0x31);
        r->cA = _mm256_permute2f128_pd(h01, h23, 0x31);
        return;
    }
    // Rows 0 and 2, 1 and 3 side by side: the unpacks give lanes 0..3 in order.
    __m256d const a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(kSinFast[kb[0]])), _mm_load_pd(kSinFast[kb[2]]), 1);
    __m256d const b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_load_pd(kSinFast[kb[1]])), _mm_load_pd(kSinFast[kb[3]]), 1);
    __m256d* const T = W == kSin ? &r->sT : &r->cT;
    __m256d* const A = W == kSin ? &r->sA : &r->cA;
    *T = _mm256_unpacklo_pd(a, b);
    *A = _mm256_unpackhi_pd(a, b);
}

// The rounding test of trig.cpp, allowing kUlps units: lanes (all ones)
// that pass.
template <std::uint32_t kUlps>
TARN_CR_AVX2_INLINE inline __m256i passes(__m256d v) {
    __m256i const b = _mm256_and_si256(
        _mm256_add_epi64(_mm256_castpd_si256(v), _mm256_set1_epi64x(static_cast<std::uint32_t>(kUlps - 0x10000000u))),
        _mm256_set1_epi64x(kTestMask));
    return _mm256_cmpgt_epi64(b, _mm256_set1_epi64x(2 * kUlps));
}

// trig.cpp's sinOfPhase, with S qc for Sc0 + Sc1 w (see above).
TARN_CR_AVX2_INLINE inline __m256d sinOfPhase(__m256d T, __m256d A, __m256d phi, __m256d w, __m256d qs, __m256d qc) {
    __m256d const aPhi = _mm256_mul_pd(A, phi);
    return _mm256_add_pd(_mm256_add_pd(T, aPhi), _mm256_mul_pd(w, _mm256_add_pd(_mm256_mul_pd(aPhi, qs), _mm256_mul_pd(T, qc))));
}

// The sines and cosines W asks for; returns the lanes (bits 0..3) that
// failed the rounding test.
template <int W>
TARN_CR_AVX2_INLINE inline unsigned finish4(Reduced4 const& r, __m256d* sOut, __m256d* cOut) {
    __m256d const w = r.w;
    __m256d const qs = _mm256_add_pd(_mm256_set1_pd(kSinFastPoly[0]), _mm256_mul_pd(w, _mm256_set1_pd(kSinFastPoly[1])));
    __m256d const qc = _mm256_add_pd(_mm256_set1_pd(kCosFastPoly[0]), _mm256_mul_pd(w, _mm256_set1_pd(kCosFastPoly[1])));
    __m256i good = _mm256_set1_epi64x(-1);
    if (W & kSin) {
        __m256d const v = sinOfPhase(r.sT, r.sA, r.phi, w, qs, qc);
        good = passes<2048>(v);
        *sOut = v;
    }
    if (W & kCos) {
        __m256d const v = sinOfPhase(r.cT, r.cA, r.phi, w, qs, qc);
        good = _mm256_and_si256(good, passes<2048>(v));
        *cOut = v;
    }
    return ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(good))) & 15u;
}


// The first half of a block of eight: classification and reduction.
template <int W>
TARN_CR_AVX2_INLINE inline void reduce8(float const* in, Reduced8* b) {
    __m256 const xf = _mm256_loadu_ps(in);
    __m256i const ax = _mm256_and_si256(_mm256_castps_si256(xf), _mm256_set1_epi32(0x7fffffff));
    __m256i const tiny = _mm256_cmpgt_epi32(_mm256_set1_epi32(kTinyBits), ax);
    __m256i const huge = _mm256_cmpgt_epi32(ax, _mm256_set1_epi32(kHugeBits - 1));
    __m256i const big = _mm256_cmpgt_epi32(ax, _mm256_set1_epi32(kBigBits - 1));
    bool const anyBig = !_mm256_testz_si256(big, big);
    __m256d const bigLo = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(big)));
    __m256d const bigHi = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm256_extracti128_si256(big, 1)));
    b->xf = xf;
    b->tiny = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(tiny)));
    b->huge = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(huge)));
    reduce4<W>(_mm256_castps256_ps128(xf), bigLo, anyBig, &b->lo);
    reduce4<W>(_mm256_extractf128_ps(xf, 1), bigHi, anyBig, &b->hi);
}

// The second half: polynomial, test, store s[0..7] and/or c[0..7], and the
// lanes the scalar function decides.
template <int W>
TARN_CR_AVX2_INLINE inline void finish8(Reduced8 const& b, float* s, float* c) {
    __m256d sLo, cLo, sHi, cHi;
    unsigned const badLo = finish4<W>(b.lo, &sLo, &cLo);
    unsigned const badHi = finish4<W>(b.hi, &sHi, &cHi);
    unsigned const bad = (badLo | (badHi << 4) | b.huge) & ~b.tiny;
    __m256 const tiny = _mm256_castsi256_ps(
        _mm256_cmpgt_epi32(_mm256_set1_epi32(kTinyBits),
                           _mm256_and_si256(_mm256_castps_si256(b.xf), _mm256_set1_epi32(0x7fffffff))));
    if (W & kSin) {
        __m256 const v = _mm256_set_m128(_mm256_cvtpd_ps(sHi), _mm256_cvtpd_ps(sLo));
        _mm256_storeu_ps(s, b.tiny ? _mm256_blendv_ps(v, b.xf, tiny) : v);
    }
    if (W & kCos) {
        __m256 const v = _mm256_set_m128(_mm256_cvtpd_ps(cHi), _mm256_cvtpd_ps(cLo));
        _mm256_storeu_ps(c, b.tiny ? _mm256_blendv_ps(v, _mm256_set1_ps(1.0f), tiny) : v);
    }
    if (bad) {
        alignas(32) float x[8];
        _mm256_store_ps(x, b.xf);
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
            finish8<W>(a, (W & kSin) ? s + i - 8 : nullptr, (W & kCos) ? c + i - 8 : nullptr);
            reduce8<W>(in + i + 8, &a);
            finish8<W>(b, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr);
        }
        if (i < whole) {
            reduce8<W>(in + i, &b);
            finish8<W>(a, (W & kSin) ? s + i - 8 : nullptr, (W & kCos) ? c + i - 8 : nullptr);
            finish8<W>(b, (W & kSin) ? s + i : nullptr, (W & kCos) ? c + i : nullptr);
        } else {
            finish8<W>(a, (W & kSin) ? s + whole - 8 : nullptr, (W & kCos) ? c + whole - 8 : nullptr);
        }
    }
    std::size_t const rest = n - whole;
    if (rest == 0) return;
    // The tail through the same path, from a padded copy.
    float x[8], ts[8], tc[8];
    for (std::size_t k = 0; k < 8; ++k) x[k] = k < rest ? in[whole + k] : 1.0f;
    Reduced8 b;
    reduce8<W>(x, &b);
    finish8<W>(b, ts, tc);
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
