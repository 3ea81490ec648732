// SPDX-License-Identifier: MIT
// Correctly rounded sine and cosine of a float, and the cotangent step of
// perspective, computed only with IEEE double +, -, *, /, integer operations
// and table lookups: no libm, no long double, no fused multiply-add (the
// library is compiled with -ffp-contract=off). The results are therefore the
// same bits on every platform with FLT_EVAL_METHOD 0.
//
// Outline. For |x| up to about 6.3 (all of [-2 pi, 2 pi]), the sine, the
// cosine and the pair (crSin, crCos, crSinCos) take the grid path:
// x kPhase64Hi = k + u exactly, and row k of a table holds the coefficients
// of a polynomial in u for sin x and for cos x (no phase error at all).
// Beyond, up to 2^21, x is reduced to x =
// k pi/64 + r, |r| <= pi/128, by a two- or three-part Cody-Waite step; a
// short polynomial in r and a table of sin(j pi/64) give sin x, cos x or
// both. Each fast path has an error bound and a rounding test. Beyond, and
// for the cotangent, the integer significand is multiplied by a window of
// the bits of 1/pi in 32-bit limbs
// (exact for every input), to x = k pi/32 + r for the sine and cosine (the
// pair's earlier fast path, sinCosOfPhase) or k pi/64 + r for the tangent.
// If a double is too close to the midpoint of two floats for its bound, an
// accurate path in double-double arithmetic (about 100 correct bits)
// decides instead. Every float input has been checked against MPFR by
// tools/trig_check (--full); the current sine and cosine also against that
// checked code, kept in the tool (--oracle).
//
// With TARN_VECTOR_UTILS_SYSTEM_LIBM defined (CMake option of the same name)
// the builders' sinCos and perspectiveF use the platform's own std::sin,
// std::cos and std::tan instead: faster on some systems, but the bits then
// depend on the C library. crSinCos, behind tarn::cr::sin and cos, is the
// library's own code in every configuration.
#include "trig.h"

// The tools and tests that compile this file on its own (for the internal
// functions of trig.h) leave out the public forms at its end.
#if defined(TARN_VECTOR_UTILS_BUILDING)
#include "tarn_vector_utils.h"
#include "tarn_vector_utils/detail/cr_grid.h"
#endif

#include "fp.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

#ifdef TARN_VECTOR_UTILS_SYSTEM_LIBM
#include <cmath>
#endif

// The fast paths of the sine and cosine are inlined into every entry point:
// the public tarn::cr::sin, cos and sinCos are these functions themselves
// (defined at the end of this file), not calls that jump to them.
#if defined(__GNUC__)
#define TARN_TRIG_BODY inline __attribute__((always_inline))
#else
#define TARN_TRIG_BODY inline
#endif

namespace tarn {
namespace detail {

#ifdef TARN_VECTOR_UTILS_SYSTEM_LIBM

void sinCos(float x, float* s, float* c) {
    *s = std::sin(x);
    *c = std::cos(x);
}

float perspectiveF(float fovy) {
    double const x = (3.141592653589793 * static_cast<double>(fovy)) / 360.0;
    return static_cast<float>(1.0 / std::tan(x));
}

#endif

namespace {

#include "trig_tables.inc"

using namespace fp;

// The float nearest to hi + lo (hi + lo in the normal float range or above).
float roundToFloat(DD v) {
    float f = static_cast<float>(v.hi);
    std::uint64_t const b = bitsOf(v.hi);
    if ((b & 0x1fffffffu) == 0x10000000u && v.lo != 0.0) {
        // hi is a float midpoint itself: lo says on which side the value is.
        float const below = static_cast<float>(doubleOf(b & ~std::uint64_t{0x1fffffff}));
        bool const away = (v.lo > 0.0) == (v.hi > 0.0);
        f = away ? floatOf(bitsOf(below) + 1u) : below;
    }
    return f;
}

// ---------------------------------------------------------- exact reduction
// For x = m 2^e (m = m1 2^32 + m0 an integer below 2^53), writes F with
// x 2^sh / pi = 64 n + k + F for an integer n, |F| <= 1/2, and returns k in
// 0..63. F is exact to about 2^-200 absolute and returned rounded to 106 bits.
//
// Bits of 1/pi of weight 2^-i with i <= s - 6 (s = e + sh) contribute
// multiples of 64 and are skipped: with Q the 256 bits of 1/pi from index
// s - 5 on, x 2^sh / pi = 64 frac(m Q) (mod 64). m Q is formed exactly in
// 32-bit limbs (only 32 x 32 -> 64-bit products), keeping its fraction.
int reduceExact(std::uint32_t m1, std::uint32_t m0, int e, int sh, DD* F) {
    int const p0 = e + sh - 5 + 95;  // bit position in kInvPiBits of index s - 5
    int const w = p0 >> 5, b = p0 & 31;
    std::uint32_t q[8];
    for (int j = 0; j < 8; ++j)
        q[j] = b ? (kInvPiBits[w + j] << b) | (kInvPiBits[w + j + 1] >> (32 - b)) : kInvPiBits[w + j];
    std::uint64_t A[8], B[8];
    for (int j = 0; j < 8; ++j) {
        A[j] = static_cast<std::uint64_t>(m0) * q[j];
        B[j] = static_cast<std::uint64_t>(m1) * q[j];
    }
    // Fraction digit d (weight 2^-32d, d = 1..8) gathers the low half of
    // m0 q[d-1], the high half of m0 q[d], the low half of m1 q[d] and the
    // high half of m1 q[d+1], plus the carry from digit d + 1.
    std::uint32_t R[8];
    std::uint64_t carry = 0;
    for (int d = 8; d >= 1; --d) {
        std::uint64_t sum = carry + (A[d - 1] & 0xffffffffu);
        if (d <= 7) sum += (A[d] >> 32) + (B[d] & 0xffffffffu);
        if (d <= 6) sum += B[d + 1] >> 32;
        R[d - 1] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    // 64 frac(m Q) = k0 + G with G the fraction after the top six bits.
    int k = static_cast<int>(R[0] >> 26);
    std::uint32_t G[8];
    for (int j = 0; j < 7; ++j) G[j] = (R[j] << 6) | (R[j + 1] >> 26);
    G[7] = R[7] << 6;
    bool const negative = (G[0] >> 31) != 0;
    if (negative) {  // F = G - 1: take the magnitude 2^256 - G
        k += 1;
        std::uint64_t c = 1;
        for (int j = 7; j >= 0; --j) {
            std::uint64_t const t = static_cast<std::uint64_t>(static_cast<std::uint32_t>(~G[j])) + c;
            G[j] = static_cast<std::uint32_t>(t);
            c = t >> 32;
        }
    }
    int first = 0;
    while (first < 8 && G[first] == 0) ++first;
    if (first == 8) {
        *F = {0.0, 0.0};
        return k & 63;
    }
    int lz = 0;
    while (!(G[first] & (0x80000000u >> lz))) ++lz;
    int const pos = 32 * first + lz;  // the leading one has weight 2^-(pos + 1)
    // 128 bits from the leading one on.
    auto digit = [&G](int i) -> std::uint64_t { return i < 8 ? G[i] : 0u; };
    auto bits64 = [&digit](int p) -> std::uint64_t {
        int const i = p >> 5, s = p & 31;
        std::uint64_t const hi = (digit(i) << 32) | digit(i + 1);
        return s ? (hi << s) | (digit(i + 2) >> (32 - s)) : hi;
    };
    std::uint64_t const top = bits64(pos), next = bits64(pos + 64);
    double const h = static_cast<double>(top >> 11) * pow2(-(pos + 53));
    double const l = static_cast<double>(((top & 0x7ffu) << 42) | (next >> 22)) * pow2(-(pos + 106));
    DD f = fastTwoSum(h, l);
    if (negative) f = neg(f);
    *F = f;
    return k & 63;
}

// ------------------------------------------------------------- sine, cosine
// Accurate path for 2^-12 <= |x| < inf: reduction to 106 bits, Taylor series
// of sin r and cos r - 1 to degree 17 and 16 in double-double (truncation
// below 2^-114 for |r| <= pi/64), and the table entries in double-double.
// Total relative error below 2^-100, far below the distance of sin or cos of
// any float from a float midpoint (checked exhaustively).
[[gnu::noinline]] void sinCosAccurate(float xf, float* s, float* c) {
    std::uint32_t const ix = bitsOf(xf);
    std::uint32_t const ax = ix & 0x7fffffffu;
    std::uint32_t const m = (ax & 0x7fffffu) | 0x800000u;
    int const e = static_cast<int>(ax >> 23) - 150;
    DD F;
    int const j = reduceExact(0u, m, e, 5, &F);
    DD const r = mul(F, DD{kPiOver32Hi, kPiOver32Lo});
    DD const u = mul(r, r);
    DD ps = dd(kSinTaylor[7]);
    for (int n = 6; n >= 0; --n) ps = add(mul(ps, u), dd(kSinTaylor[n]));
    DD const sr = add(r, mul(mul(r, u), ps));  // sin r
    DD pc = dd(kCosTaylor[7]);
    for (int n = 6; n >= 0; --n) pc = add(mul(pc, u), dd(kCosTaylor[n]));
    DD const cm = mul(u, pc);  // cos r - 1
    DD const S = dd(kSinTable[j]), C = dd(kSinTable[(j + 16) & 63]);
    DD const sinx = add(S, add(mul(C, sr), mul(S, cm)));
    DD const cosx = add(C, sub(mul(C, cm), mul(S, sr)));
    float const sv = roundToFloat(sinx);
    *s = (ix >> 31) ? -sv : sv;
    *c = roundToFloat(cosx);
}

// The pair's earlier fast path, in the phase of steps of pi/32: x 32/pi =
// k + phi, r = phi pi/32; used here for |x| >= 2^21 after the exact
// reduction (|phi| <= 1/2), and by the array twins (cr_sincos_*.h) for
// 2^-12 <= |x| < 2^21 with phi = (t - k) + x kPhaseLo2 (|x| < 16) or
// ((t - k) + x kPhaseMid) + x kPhaseLo, t = x kPhaseHi exact, k = t rounded
// to an integer: within 2^-53 |phi| + 2^-73 of the exact phase, |phi| <= 1/2
// + |x (kPhaseMid + kPhaseLo)| < 0.55; the twins hand |phi| < 2^-16 to the
// scalar function, so phi is within 2^-52.9 relative. With S = sin(j pi/32),
// C = cos(j pi/32), j = k mod 64, w = phi^2, and the table holding S, C,
// Ca = C pi/32 and -Sa = -S pi/32 (so that the two results are the two lanes
// of one pair of doubles):
//   sin x = (S + Ca phi) + ((Ca phi w) qs(w) + (S w) qc(w)),
//   cos x = (C - Sa phi) + ((C w) qc(w) - (Sa phi w) qs(w)),
// sin r = a phi (1 + w qs(w)) to 2^-58.2 relative and cos r - 1 = w qc(w) to
// 2^-55.1 absolute for |phi| <= 1/2 (see the tables), 2^-55.1 and 2^-52.0 for
// |phi| <= 0.55. Error bound (|x| >= 2^-12): if S = 0 the sine is +-sin r
// from a few roundings (if C = 0, the cosine likewise): under 6 units in the
// last place. Otherwise |result| >= sin(pi/64) > 0.049 and S + Ca phi is
// within 0.0015 of it; the errors of Ca, phi and the products (below
// 2^-55.4), the roundings of the sums (2^-53 times the result and times
// S + Ca phi) and the polynomials (twice 2^-52.0 relative at most) stay
// below 2^-48.9 relative: 17 units in the last place. The rounding test
// allows 32.
//
// The polynomial step of that path, from the phase phi and j:
// the sine in lane 0, the cosine in lane 1, with the table entry {S, C, Ca,
// -Sa}: lane by lane (S + Ca phi) + ((Ca phi w) qs + (S w) qc) and
// (C + (-Sa phi)) + (((-Sa phi) w) qs + (C w) qc), the same sums as the
// formulas below (negation and the order of two addends are exact).
#if defined(__GNUC__)
typedef double Pair __attribute__((vector_size(16)));
typedef std::uint64_t PairBits __attribute__((vector_size(16)));
// (No function takes or returns a Pair: on targets without SSE that would
// be an ABI question, and the arithmetic is all there is.)
inline void sinCosOfPhase(float xf, double phi, int j, float* s, float* c) {
    double const w = phi * phi;
    double const w2 = w * w;
    Pair const wv = {w, w};
    Pair const q = (Pair{kSinPhase[0], kCosPhase[0]} + wv * Pair{kSinPhase[1], kCosPhase[1]}) +
                   Pair{w2, w2} * Pair{kSinPhase[2], kCosPhase[2]};
    Pair T, A;
    std::memcpy(&T, kSinCosTable[j], sizeof T);
    std::memcpy(&A, kSinCosTable[j] + 2, sizeof A);
    Pair const aPhi = A * Pair{phi, phi};
    Pair const r = (T + aPhi) + ((aPhi * wv) * Pair{q[0], q[0]} + (T * wv) * Pair{q[1], q[1]});
    PairBits b;
    std::memcpy(&b, &r, sizeof b);
    // The rounding test of both lanes (see roundsSafely).
    b = (b + (32 - 0x10000000u)) & 0x1fffffffu;
    if (b[0] <= 64 || b[1] <= 64) {
        sinCosAccurate(xf, s, c);
        return;
    }
    *s = static_cast<float>(r[0]);
    *c = static_cast<float>(r[1]);
}
#else
inline void sinCosOfPhase(float xf, double phi, int j, float* s, float* c) {
    double const w = phi * phi;
    double const w2 = w * w;
    double const qs = (kSinPhase[0] + w * kSinPhase[1]) + w2 * kSinPhase[2];
    double const qc = (kCosPhase[0] + w * kCosPhase[1]) + w2 * kCosPhase[2];
    double const* const T = kSinCosTable[j];
    double const caPhi = T[2] * phi, nsaPhi = T[3] * phi;
    double const sinx = (T[0] + caPhi) + ((caPhi * w) * qs + (T[0] * w) * qc);
    double const cosx = (T[1] + nsaPhi) + ((nsaPhi * w) * qs + (T[1] * w) * qc);
    if (!roundsSafely(sinx) || !roundsSafely(cosx)) {
        sinCosAccurate(xf, s, c);
        return;
    }
    *s = static_cast<float>(sinx);
    *c = static_cast<float>(cosx);
}
#endif

// A huge x, out of line (as the accurate paths) so that the fast paths need
// no stack frame: the exact reduction, rounded to double, then the step
// above.
[[gnu::noinline]] void sinCosHuge(float xf, float* s, float* c) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    std::uint32_t const m = (ax & 0x7fffffu) | 0x800000u;
    DD F;
    int k = reduceExact(0u, m, static_cast<int>(ax >> 23) - 150, 5, &F);
    double phi = F.hi;
    if (xf < 0.0f) {
        phi = -phi;
        k = -k;
    }
    sinCosOfPhase(xf, phi, k & 63, s, c);
}

}  // namespace

#ifdef TARN_VECTOR_UTILS_TEST_FAULT_SINE_ULP
// Test-only fault (CMake TARN_VECTOR_UTILS_TEST_FAULT=sine-ulp, never
// installed): the sine one unit in the last place off for 100 < x < 1000, so
// that CI can show the cross-target digest catches it.
void sinCosCorrect(float xf, float* s, float* c);
void sinCos(float xf, float* s, float* c) {
    sinCosCorrect(xf, s, c);
    std::uint32_t b;
    std::memcpy(&b, s, sizeof b);
    if (xf > 100.0f && xf < 1000.0f) ++b;
    std::memcpy(s, &b, sizeof b);
}
#define sinCos sinCosCorrect
#endif
namespace {

// Every input the fast paths below do not take: a failed rounding test,
// |x| >= 2^21, inf and NaN (and |x| < 2^-12, which the grid path sends here
// only for the cosine just below 2^-12, where cos x is near the midpoint
// 1 - 2^-25).
[[gnu::noinline]] void sinCosSlow(float xf, float* s, float* c) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    if (ax >= 0x7f800000u) {
        *s = *c = quietNaN();
    } else if (ax < 0x39800000u) {  // |x| < 2^-12: sin x rounds to x, cos x to 1
        *s = xf;
        *c = 1.0f;
    } else if (ax >= 0x4a000000u) {
        sinCosHuge(xf, s, c);
    } else {
        sinCosAccurate(xf, s, c);
    }
}
// The sine or cosine alone, from x = xf as a double: the fast paths need
// not keep the float once they have converted it.
[[gnu::noinline]] float sinSlow(double x) {
    float s, c;
    sinCosSlow(static_cast<float>(x), &s, &c);
    return s;
}
[[gnu::noinline]] float cosSlow(double x) {
    float s, c;
    sinCosSlow(static_cast<float>(x), &s, &c);
    return c;
}

// The fast paths' rounding test, in units in the last place of the double
// (see the error bound below).
constexpr std::uint64_t kFastUlps = 2048;

// The rounding test in one masked test: false when the low 29 bits of y lie
// in [2^28 - kUlps, 2^28 + kUlps), that is when a float midpoint is within
// kUlps - 1 units in the last place of y (see roundsSafely, whose window
// holds 2^28 + kUlps as well; kUlps a power of two).
template <std::uint64_t kUlps>
inline bool roundsSafelyMasked(double y) {
    static_assert((kUlps & (kUlps - 1)) == 0, "a power of two");
    return ((bitsOf(y) + (kUlps - 0x10000000u)) & (0x1fffffffu & ~(2 * kUlps - 1))) != 0;
}

enum class Path { fast, tiny, slow };

// The phase of the fast paths: x 64/pi = k + phi, with k mod 128 in the low
// bits of *k. For |x| < 16, t = x kPhase64Hi is exact (a float times 29
// bits), k is t rounded to an integer, t - k is exact and phi = (t - k) +
// x kPhase64Lo2: within 2^-73 + 2^-53 |phi| of the exact phase, and |phi| <=
// 1/2 + |x kPhase64Lo2| < 1/2 (1 + 2^-19). For 16 <= |x| < 2^21, k is the
// rounded product x k64OverPi rounded to an integer (within 2^-27 of the
// exact phase, so |phi| <= 1/2 + 2^-27), t - k is exact (t a multiple of
// 2^-43 below 1 in size) and phi = ((t - k) + x kPhase64Mid) + x kPhase64Lo
// (x kPhase64Mid exact) is within 2^-84 + 2^-52 |phi| of the exact phase.
// Where the sine of the row is 0 (k = 0 mod 64 for the sine, 32 mod 64 for
// the cosine), no float has |phi| below 2^-22 for |x| < 16 or below 2^-23.5
// beyond (trig_check --phases goes through them all), so phi is within
// 2^-50.7 relative in those rows.
inline Path phase64(float xf, double* phi, std::uint64_t* k) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    double const x = xf;
    double const t = x * kPhase64Hi;
    if (ax - 0x39800000u < 0x41800000u - 0x39800000u) {  // 2^-12 <= |x| < 16
        double const shifted = t + kShifter;
        *phi = (t - (shifted - kShifter)) + x * kPhase64Lo2;
        *k = bitsOf(shifted);
    } else if (ax < 0x39800000u) {  // |x| < 2^-12: sin x rounds to x, cos x to 1
        return Path::tiny;
    } else if (ax >= 0x4a000000u) {  // |x| >= 2^21, inf, NaN
        return Path::slow;
    } else {
        double const shifted = x * k64OverPi + kShifter;
        *phi = ((t - (shifted - kShifter)) + x * kPhase64Mid) + x * kPhase64Lo;
        *k = bitsOf(shifted);
    }
    return Path::fast;
}

// sin(j pi/64 + r), r = phi pi/64, from the table row T = {S, Ca, Sc0, Sc1}
// of j (S = sin(j pi/64), Ca = cos(j pi/64) pi/64, Sc0 and Sc1 the products
// of S with the cosine polynomial's c0 and c1), w = phi^2 and the sine
// polynomial qs = s0 + s1 w:
//   (S + Ca phi) + w ((Ca phi) qs + (Sc0 + Sc1 w))
// ~ S (1 + w (c0 + c1 w)) + Ca phi (1 + w qs) ~ S cos r + C sin r.
// The cosine is the sine of row j + 32.
inline double sinOfPhase(double const* T, double phi, double w, double qs) {
    double const aPhi = T[1] * phi;
    return (T[0] + aPhi) + w * (aPhi * qs + (T[2] + w * T[3]));
}

}  // namespace

namespace {

// ------------------------------------------------------ beyond the grid
// The periodic path of the sine and the cosine alone, for |x| from the
// grid's end (about 6.31) to about 1.6 10^6, in steps of pi/64 (kSinFast; the
// cosine is the sine of row k + 32). From x and t = x kPhase64Hi (the grid's
// first step): k is x k64OverPi rounded to an integer (within 2^-27 of the
// exact phase, so |phi| <= 1/2 + 2^-27), t - k is exact (t a multiple of
// 2^-45 below 1 in size, as |x| >= 4), and phi = ((t - k) + x kPhase64Mid) +
// x kPhase64Lo (x kPhase64Mid exact) is within 2^-84 + 2^-52 |phi| of the
// exact phase, as phase64's for |x| >= 16, which holds from 4 on (|k| <
// 2^25 here). Where the
// row's sine is 0, |phi| >= 2^-22 (phase64), so phi is within 2^-51.9
// relative there. The bound of the rows' step (below, 2^-43.4) applies: under
// 780 units in the last place of the double, test of kFastUlps.
//
// Error bound of that step (2^-12 <= |x| < 2^21, for the pair's periodic
// path as well). With delta_s = 2^-47.4 the relative error of the sine
// polynomial and delta_c = 2^-44.6 the absolute error of cos r - 1 (see the
// tables), S and Ca rounded (2^-53 relative each), and |Ca phi| <= 0.0246:
// - S = 0 (the row of 0 or pi): the result is Ca phi (1 + w qs), within
//   delta_s + 2^-50.7 + 4 2^-53 (phi; Ca, the product, the last sum and the
//   tiny correction's own roundings) of sin x: below 2^-47.1 relative;
// - S != 0: |sin x| >= sin(pi/128) and |S| <= 2 |sin x| (the worst row is
//   j = 1 at r = -pi/128); the error is at most |S| delta_c + |Ca phi|
//   delta_s, plus Ca times the phase's error (under 2^-72 + 2^-52 |Ca phi|),
//   plus 2^-53 (|S| + 3 |Ca phi| + |S + Ca phi| + |result|), plus the
//   roundings inside w (..), which is below 2^-11.7 in size, those of Sc0
//   and Sc1 included (under 2^-62 absolute): in all below 2^-43.4 relative.
// A relative error e is below e 2^53 units in the last place of the double:
// here 2^9.6 < 780, and the rounding test allows kFastUlps = 2048.
//
// a2 is twice the bits of x (the sign shifted out): the step takes |x| <
// kBeyondEnd = 1.5 2^20, the slow path the rest, inf and NaN. The periodic
// row is k + kRow (mod 128), the sine's or with kRow = 32 the cosine's,
// straight from the low bits of the shifted sum.
constexpr std::uint32_t kBeyondEnd = 0x49c00000u;  // 1.5 2^20
template <int kRow>
inline bool beyondPhase(double x, double t, std::uint32_t a2, double* phi, std::uint64_t* row) {
    constexpr double kShift = kShifter + kRow;
    double const shifted = x * k64OverPi + kShift;
    *row = bitsOf(shifted);
    *phi = ((t - (shifted - kShift)) + x * kPhase64Mid) + x * kPhase64Lo;
    return a2 < 2 * kBeyondEnd;
}

// The sine (Cos false) or the cosine beyond the grid: the periodic row of
// the sine, or 32 rows on for the cosine.
template <bool Cos>
inline float beyond(double x, double t, std::uint32_t a2) {
    double phi;
    std::uint64_t k;
    if (TARN_FP_RARELY(!beyondPhase<Cos ? 32 : 0>(x, t, a2, &phi, &k))) return Cos ? cosSlow(x) : sinSlow(x);
    double const w = phi * phi;
    double const qs = kSinFastPoly[0] + w * kSinFastPoly[1];
    double const y = sinOfPhase(kSinFast[k & 127u], phi, w, qs);
    if (TARN_FP_RARELY(!roundsSafelyMasked<kFastUlps>(y))) return Cos ? cosSlow(x) : sinSlow(x);
    return static_cast<float>(y);
}

TARN_TRIG_BODY void sinCosPeriodic(float xf, float* s, float* c) {
    double phi;
    std::uint64_t k;
    Path const p = phase64(xf, &phi, &k);
    if (p == Path::tiny) {
        *s = xf;
        *c = 1.0f;
        return;
    }
    if (p == Path::slow) {
        sinCosSlow(xf, s, c);
        return;
    }
    double const w = phi * phi;
    double const qs = kSinFastPoly[0] + w * kSinFastPoly[1];
#if defined(__GNUC__)
    // sinOfPhase of rows k and k + 32 as the two lanes of one pair of
    // doubles (kSinCosFast holds the two rows interleaved): the same
    // operations lane by lane.
    double const* const T = kSinCosFast[k & 127u];
    Pair S, Ca, Sc0, Sc1;
    std::memcpy(&S, T, sizeof S);
    std::memcpy(&Ca, T + 2, sizeof Ca);
    std::memcpy(&Sc0, T + 4, sizeof Sc0);
    std::memcpy(&Sc1, T + 6, sizeof Sc1);
    Pair const phiv = {phi, phi}, wv = {w, w}, qsv = {qs, qs};
    Pair const aPhi = Ca * phiv;
    Pair const y = (S + aPhi) + wv * (aPhi * qsv + (Sc0 + wv * Sc1));
#if defined(__SSE2__)
    // The rounding test of both lanes (see roundsSafely) on the low 32 bits
    // of each (only the low 29 matter, and what is compared is below 2^29),
    // and both conversions at once. Lanes 1 and 3 of the constants are
    // arbitrary, unlike lanes 0 and 2, so that the compiler loads them from
    // memory rather than broadcasting them from a general register.
    constexpr int kAdd = static_cast<int>(static_cast<std::uint32_t>(kFastUlps - 0x10000000u));
    constexpr int kTwice = static_cast<int>(2 * kFastUlps);
    __m128i const v = _mm_castpd_si128(_mm_loadu_pd(reinterpret_cast<double const*>(&y)));
    __m128i const low = _mm_and_si128(_mm_add_epi32(v, _mm_setr_epi32(kAdd, 0, kAdd, 1)),
                                      _mm_setr_epi32(0x1fffffff, 0, 0x1fffffff, 1));
    int const pass = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(low, _mm_setr_epi32(kTwice, 0, kTwice, 1))));
    if ((pass & 5) != 5) {
        sinCosSlow(xf, s, c);
        return;
    }
    __m128 const f = _mm_cvtpd_ps(_mm_castsi128_pd(v));
    _mm_store_ss(s, f);
    _mm_store_ss(c, _mm_shuffle_ps(f, f, 1));
#else
    PairBits b;
    std::memcpy(&b, &y, sizeof b);
    // The rounding test of both lanes (see roundsSafely).
    b = (b + (kFastUlps - 0x10000000u)) & 0x1fffffffu;
    if (b[0] <= 2 * kFastUlps || b[1] <= 2 * kFastUlps) {
        sinCosSlow(xf, s, c);
        return;
    }
    *s = static_cast<float>(y[0]);
    *c = static_cast<float>(y[1]);
#endif
#else
    double const ys = sinOfPhase(kSinFast[k & 127u], phi, w, qs);
    double const yc = sinOfPhase(kSinFast[(k + 32u) & 127u], phi, w, qs);
    if (!roundsSafely<kFastUlps>(ys) || !roundsSafely<kFastUlps>(yc)) {
        sinCosSlow(xf, s, c);
        return;
    }
    *s = static_cast<float>(ys);
    *c = static_cast<float>(yc);
#endif
}


// ------------------------------------------------------- the usual range
// The grid path, for |x| <= kGridEnd (about 6.3078, so all of [-2 pi,
// 2 pi]): t = x H with H = kPhase64Hi is exact (a float times 29
// bits), k is t rounded to an integer (t + kGridShifter, whose low bits hold
// k + kGridK), and u = t - k is exact with |u| <= 1/2. Then x = (k + u) / H
// exactly: the row of k holds sin and cos of k a, a = 1/H, folded into the
// coefficients of the polynomial in u (see kGrid), and there is no phase
// error at all, so no second part of the phase, no period and no row
// without a nonzero sine or cosine to guard (k a is never a multiple of pi/2
// for k != 0). x = +-0 and tiny x fall into row 0, whose sine has -0 for its
// even coefficients: u (A1 + ..) + (-0 + w (-0 + w (-0))) keeps the sign of
// zero, and for |x| < 2^-12 the result is within 3 2^-53 of x (1 - x^2/6),
// which rounds to x itself as the true sine does (subnormal x included).
// |x| <= kGridEnd (0x40c9d8ea, the largest float with x H <= kGridK + 1/2)
// keeps k in [-kGridK, kGridK], so the low 32 bits of the shifted sum are
// the row's index; the bits of x decide that first, and anything else (inf
// and NaN included) takes the periodic path.
//
// Error bound, relative, with f the sine or cosine of the row, A0 the row's
// S (sine) or C (cosine), E = A0 + w (A2 + w A4) and O = u (A1 + w (A3 + w
// A5)): |A0| <= 2 |f(x)| and |A1 u| <= 3.01 |f(x)| over the floats of every
// row (kGrid). The polynomials: |A0| 2^-44.6 + |A1 u| 2^-47.4, below
// (2 2^-44.6 + 3.01 2^-47.4) |f| < 2^-43.3 |f|. The rounded coefficients:
// 2^-53 (|A0| + |A1 u|) and below 2^-64 |f| for the rest (|w A2| <= 2^-12
// |A0|, |w A3| <= 2^-13 |A1|). The operations: w = u^2 and the inner sums
// and products of E below 2^-53 2^-11 |A0|, E itself 2^-53 |E|, A1 + w (..)
// and its product with u 2 2^-53 |A1 u|, the last sum 2^-53 |f|; with the
// coefficients, below 2^-53 (2 |A0| + 3 |A1 u| + |f|) (1 + 2^-10) < 14
// 2^-53 |f|. In all below 2^-43.2 |f|, that is under 920 units in the last
// place of the double; the rounding test (roundsSafelyMasked) sends on every
// double within kGridUlps - 1 = 2047 units of a float midpoint.
constexpr std::uint64_t kGridUlps = 2048;

// u (A1 + w (A3 + w A5)) + (A0 + w (A2 + w A4)) for the coefficients T of
// one function, row j.
inline double gridPoly(double const (&T)[6][2 * kGridK + 1], std::uint32_t j, double u) {
    double const w = u * u;
    return u * (T[1][j] + w * (T[3][j] + w * T[5][j])) + (T[0][j] + w * (T[2][j] + w * T[4][j]));
}

// The sine (Cos false) or the cosine of one float: the grid, or beyond it
// the periodic path.
template <bool Cos>
TARN_TRIG_BODY float gridBody(float xf) {
    double const x = xf;
    double const t = x * kPhase64Hi;
    std::uint32_t const a2 = bitsOf(xf) * 2u;  // |x|'s bits, doubled
    if (TARN_FP_RARELY(a2 > 2 * kGridEnd)) return beyond<Cos>(x, t, a2);
    double const shifted = t + kGridShifter;
    std::uint32_t const j = static_cast<std::uint32_t>(bitsOf(shifted));  // k + kGridK
    double const y = gridPoly(Cos ? kGrid.cos : kGrid.sin, j, t - (shifted - kGridShifter));
    if (TARN_FP_RARELY(!roundsSafelyMasked<kGridUlps>(y))) return Cos ? cosSlow(xf) : sinSlow(xf);
    return static_cast<float>(y);
}
TARN_TRIG_BODY float sinBody(float xf) { return gridBody<false>(xf); }
TARN_TRIG_BODY float cosBody(float xf) { return gridBody<true>(xf); }

// The grid's coefficients of the sine and of the cosine side by side, for
// the pair: row j holds {sine A_c, cosine A_c} for c = 0..5, so that one row
// gives both polynomials as the two lanes of pairs of doubles. Built from
// kGrid at compile time. The inline forms read the same rows (crGridRows).
struct GridPairs {
    double row[2 * kGridK + 1][12];
};
constexpr GridPairs makeGridPairs() {
    GridPairs g{};
    for (int j = 0; j < 2 * kGridK + 1; ++j)
        for (int c = 0; c < 6; ++c) {
            g.row[j][2 * c] = kGrid.sin[c][j];
            g.row[j][2 * c + 1] = kGrid.cos[c][j];
        }
    return g;
}
alignas(64) constexpr GridPairs kGridPairs = makeGridPairs();

// The pair: on the grid, gridPoly of the sine and of the cosine in the two
// lanes of pairs of doubles (the same operations lane by lane, so each lane
// holds the double of sinBody or cosBody and the grid's bound holds); beyond
// it, the periodic path.
TARN_TRIG_BODY void sinCosBody(float xf, float* s, float* c) {
#if defined(__GNUC__)
    double const x = xf;
    double t = x * kPhase64Hi;
    std::uint32_t const a2 = bitsOf(xf) * 2u;  // |x|'s bits, doubled
    if (TARN_FP_RARELY(a2 > 2 * kGridEnd)) {
        sinCosPeriodic(xf, s, c);
        return;
    }
#if defined(__SSE2__)
    // Keeps the grid's first sum after the test: otherwise the compiler
    // starts it before, and the periodic path pays for it.
    __asm__("" : "+x"(t));
#endif
    double const shifted = t + kGridShifter;
    std::uint32_t const j = static_cast<std::uint32_t>(bitsOf(shifted));  // k + kGridK
    double const u = t - (shifted - kGridShifter);
    double const* const R = kGridPairs.row[j];
    Pair A[6];
    std::memcpy(A, R, sizeof A);
    Pair uv = {u, u};
#if defined(__SSE2__)
    // w = u u squared in both lanes at once (one broadcast, of u); without
    // the barrier the compiler squares u first and broadcasts both.
    __asm__("" : "+x"(uv));
#endif
    Pair const wv = uv * uv;
    Pair const y = uv * (A[1] + wv * (A[3] + wv * A[5])) + (A[0] + wv * (A[2] + wv * A[4]));
#if defined(__SSE2__)
    // roundsSafelyMasked of both lanes on the low 32 bits of each (lanes 0
    // and 2; the odd lanes' constants are arbitrary and unlike the even
    // ones', so that the compiler loads each constant from memory rather
    // than broadcasting it from a general register), and both conversions at
    // once.
    constexpr int kAdd = static_cast<int>(static_cast<std::uint32_t>(kGridUlps - 0x10000000u));
    constexpr int kMask = static_cast<int>(0x1fffffffu & ~static_cast<std::uint32_t>(2 * kGridUlps - 1));
    __m128i const v = _mm_castpd_si128(_mm_loadu_pd(reinterpret_cast<double const*>(&y)));
    __m128i const low =
        _mm_and_si128(_mm_add_epi32(v, _mm_setr_epi32(kAdd, 0, kAdd, 1)), _mm_setr_epi32(kMask, 0, kMask, 1));
    int const fail = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(low, _mm_setzero_si128())));
    if (TARN_FP_RARELY(fail & 5)) {
        sinCosSlow(xf, s, c);
        return;
    }
    __m128 const f = _mm_cvtpd_ps(_mm_castsi128_pd(v));
    _mm_store_ss(s, f);
    _mm_store_ss(c, _mm_shuffle_ps(f, f, 1));
#else
    if (TARN_FP_RARELY(!roundsSafelyMasked<kGridUlps>(y[0]) || !roundsSafelyMasked<kGridUlps>(y[1]))) {
        sinCosSlow(xf, s, c);
        return;
    }
    *s = static_cast<float>(y[0]);
    *c = static_cast<float>(y[1]);
#endif
#else
    sinCosPeriodic(xf, s, c);
#endif
}

}  // namespace

float crSin(float xf) { return sinBody(xf); }
float crCos(float xf) { return cosBody(xf); }

void crSinCos(float xf, float* s, float* c) { sinCosBody(xf, s, c); }

#if defined(TARN_VECTOR_UTILS_BUILDING)
// For the inline forms (tarn_vector_utils/detail/cr_grid.h): the pair's
// rows, and the rest of sinBody, cosBody and sinCosBody after their grid
// path (beyond the grid, or the rounding test failed).
static_assert(kCrGridH == kPhase64Hi && kCrGridShifter == kGridShifter && kCrGridEnd == kGridEnd &&
                  kCrGridUlps == kGridUlps && 2 * kGridK + 1 == 257,
              "the inline forms' constants are the grid's");
double const (&crGridRows)[257][12] = kGridPairs.row;

float crSinRare(float xf) {
    double const x = xf;
    std::uint32_t const a2 = bitsOf(xf) * 2u;
    if (a2 > 2 * kGridEnd) return beyond<false>(x, x * kPhase64Hi, a2);
    return sinSlow(xf);
}
float crCosRare(float xf) {
    double const x = xf;
    std::uint32_t const a2 = bitsOf(xf) * 2u;
    if (a2 > 2 * kGridEnd) return beyond<true>(x, x * kPhase64Hi, a2);
    return cosSlow(xf);
}
void crSinCosRare(float xf, float* s, float* c) {
    if (bitsOf(xf) * 2u > 2 * kGridEnd) {
        sinCosPeriodic(xf, s, c);
        return;
    }
    sinCosSlow(xf, s, c);
}
#endif

bool fastPhase(float xf, double* phi, unsigned* k) {
    std::uint64_t kb = 0;
    if (phase64(xf, phi, &kb) != Path::fast) return false;
    *k = static_cast<unsigned>(kb & 127u);
    return true;
}

#ifndef TARN_VECTOR_UTILS_SYSTEM_LIBM

void sinCos(float x, float* s, float* c) { sinCosBody(x, s, c); }

namespace {

// ------------------------------------------------------ perspective's f
// The literal last two steps from a candidate tangent.
inline float fromTangent(double t) { return static_cast<float>(1.0 / t); }

// Accurate path for 2^-26 <= |x| < inf (x a double): tan x to about 2^-98
// relative in double-double (exact reduction, Taylor series of tan r to
// degree 19 for |r| <= pi/128, truncation below 2^-118), then T = the double
// nearest to it and the literal chain. When tan x lies too close to the
// midpoint of two doubles to name T, both candidates are tried: they give
// the same f unless a float midpoint falls between their reciprocals too
// (no float fovy does that; checked exhaustively).
[[gnu::noinline]] float perspectiveAccurate(double x) {
    std::uint64_t const bx = bitsOf(x) & 0x7fffffffffffffffull;
    std::uint64_t const m = (bx & 0xfffffffffffffull) | 0x10000000000000ull;
    int const e = static_cast<int>(bx >> 52) - 1075;
    DD F;
    int const j = reduceExact(static_cast<std::uint32_t>(m >> 32), static_cast<std::uint32_t>(m), e, 6, &F);
    DD const r = mul(F, DD{kPiOver64Hi, kPiOver64Lo});
    DD const u = mul(r, r);
    DD p = dd(kTanTaylor[8]);
    for (int n = 7; n >= 0; --n) p = add(mul(p, u), dd(kTanTaylor[n]));
    DD const t = add(r, mul(mul(r, u), p));  // tan r
    DD const V = dd(kTanTable[j]);
    DD const one{1.0, 0.0};
    DD tanx = (j >= 16 && j < 48) ? div(add(one, mul(V, t)), sub(V, t))  // V = cot(j pi/64)
                                  : div(add(V, t), sub(one, mul(V, t)));  // V = tan(j pi/64)
    if (x < 0.0) tanx = neg(tanx);
    double const h = tanx.hi;
    float const f = fromTangent(h);
    if (tanx.lo == 0.0) return f;
    // The neighbour of h on the side of lo, and half the gap to it.
    std::uint64_t const bh = bitsOf(h);
    bool const up = (tanx.lo > 0.0) == (h > 0.0);
    double const n = doubleOf(up ? bh + 1 : bh - 1);
    double const halfGap = 0.5 * absd(n - h);
    double const err = absd(h) * 0x1p-97;
    double const d = absd(tanx.lo);
    if (d < halfGap - err) return f;
    float const g = fromTangent(n);
    if (d > halfGap + err || g != f) return d > halfGap ? g : f;
    return f;
}

}  // namespace

// Fast path for 2^-26 <= |x| < 2^20: x = k pi/64 + r by Cody-Waite as for the
// sine (two parts for |x| < 16, where k comes from the product
// 3.141592653589793 fovy so that it need not wait for the division; three
// parts beyond), t = tan r by the polynomial, and with V = tan(j pi/64) or
// cot(j pi/64), j = k mod 64:
//   cot x = (1 - V t) / (V + t)   (j < 16 or j >= 48, |V| <= 1),
//   cot x = (V - t) / (1 + V t)   (16 <= j < 48, |V| <= 1).
// x - k C1 is exact (|x| >= pi/128 when k != 0, so ulp(x) >= 2^-58). The
// error: t relative 1.5 2^-52; numerator and denominator each at most
// 6 2^-53 relative (|V| >= tan(pi/64) > 2 |t| unless V = 0); the division
// 2^-53; in all below 9 2^-53. The literal chain itself (two double
// roundings) is within 2 2^-53 of cot x. Both together stay below 22 units
// in the last place of the double; the rounding test allows 32. |cot x|
// stays far above the float subnormals for every x reachable here; smaller
// values would be sent to the accurate path.
float perspectiveF(float fovy) {
    std::uint32_t const af = bitsOf(fovy) & 0x7fffffffu;
    if (af - 0x36800000u < 0x42e00000u - 0x36800000u) {  // 2^-18 <= |fovy| < 112
        // Short path: 2^-25 < |x| < 0.98, and x is within two roundings of
        // X = fovy pid / 360 (pid = 3.141592653589793): |x - X| <= 2^-52 |x|.
        // So neither x nor its division is needed: cot X is computed from the
        // phase X 64/pi = fovy (kCotPhaseHi + kCotPhaseLo) = k + phi, with
        // fovy kCotPhaseHi exact, and the rounding test covers the distance
        // to cot x. With t = tan(phi pi/64) = (phi pi/64)(1 + w q(w)),
        // w = phi^2, and the table entry {a, b, A = a pi/64, B = b pi/64}:
        //   cot X = (a - b t) / (b + a t)
        //         = ((a - B phi) - (B phi w) q) / ((b + A phi) + (A phi w) q).
        // The error, relative: cot x against cot X, 2^-52 |x| (1 + cot^2 x) /
        // |cot x| <= 2^-52 2|x| / sin 2|x| < 4.6 2^-53; the phase, rounded
        // once at |X 64/pi| < 20 (2^-53 20 pi/64 < |x| 2^-53 absolute in r),
        // in all < 2.2 2^-53 relative in cot X as above; q (2^-53.3 relative
        // in t, times |tan r| / |sin x cos x| < 1.001) and the products and sums
        // of numerator and denominator (|b| <= 1, |a t| <= 0.025 and, unless
        // b = 0, |a t| <= |b| / 2: each under 6 2^-53), the division 2^-53,
        // and the literal chain within 2 2^-53 of cot x: below 27 2^-53, that
        // is 27 units in the last place of the double, for a test of 64.
        // |cot x| > 0.66 here, far from the float subnormals.
        double const v = fovy;
        double const th = v * kCotPhaseHi;
        double const shifted = th + kShifter;
        double const phase = th + v * kCotPhaseLo;
        double const phi = phase - (shifted - kShifter);  // exact
        double const* const T = kCotTable[bitsOf(shifted) & 63u];
        double const w = phi * phi;
        double const w2 = w * w;
        double const q = (kCotPhase[0] + w * kCotPhase[1]) + w2 * kCotPhase[2];
        double const bPhi = T[3] * phi, aPhi = T[2] * phi;
        double const num = (T[0] - bPhi) - (bPhi * w) * q;
        double const den = (T[1] + aPhi) + (aPhi * w) * q;
        double const cot = num / den;
        if (roundsSafely<64>(cot)) return static_cast<float>(cot);
        return perspectiveAccurate((3.141592653589793 * v) / 360.0);
    }
    double const p = 3.141592653589793 * static_cast<double>(fovy);
    double const x = p / 360.0;
    std::uint64_t const bx = bitsOf(x) & 0x7fffffffffffffffull;
    if (bx < 0x3e50000000000000ull) {
        // |x| < 2^-26, including +-0: tan x rounds to x itself.
        return fromTangent(x);
    }
    if (bx >= 0x7ff0000000000000ull) return quietNaN();
    double r, kd;
    if (bx < 0x4030000000000000ull) {  // |x| < 16
        // p / 360 * 64 / pi to within 2^-43 of its exact value: k is the
        // nearest integer or, near a tie, the other one, |r| <= pi/128 (1 + 2^-42).
        kd = (p * k8Over45Pi + kShifter) - kShifter;
        r = (x - kd * kCw64s1) - kd * kCw64s2;
    } else if (bx < 0x4130000000000000ull) {  // |x| < 2^20
        kd = (x * k64OverPi + kShifter) - kShifter;
        r = ((x - kd * kCw641) - kd * kCw642) - kd * kCw643;
    } else {
        return perspectiveAccurate(x);
    }
    // Also sends 2^-26 <= |x| < 2^-20 there (k = 0): no harm, just slower.
    if (absd(r) < 0x1p-20) return perspectiveAccurate(x);
    int const j = static_cast<int>(static_cast<std::int32_t>(kd)) & 63;
    double const u = r * r;
    double const u2 = u * u;
    double const t = r + (r * u) * ((kTanPoly[0] + u * kTanPoly[1]) + u2 * (kTanPoly[2] + u * kTanPoly[3]));
    double const V = kTanTable[j][0];
    double const cot = (j >= 16 && j < 48) ? (V - t) / (1.0 + V * t) : (1.0 - V * t) / (V + t);
    if (!roundsSafely(cot) || absd(cot) < 0x1p-120) return perspectiveAccurate(x);
    return static_cast<float>(cot);
}

#endif  // TARN_VECTOR_UTILS_SYSTEM_LIBM

}  // namespace detail

#if defined(TARN_VECTOR_UTILS_BUILDING)
#ifdef TARN_VECTOR_UTILS_TEST_FAULT_SINE_ULP
#undef sinCos
#endif
namespace cr {

float sin(float x) { return detail::sinBody(x); }
float cos(float x) { return detail::cosBody(x); }
void sinCos(float x, float* s, float* c) { detail::sinCosBody(x, s, c); }

}  // namespace cr
#endif
}  // namespace tarn
