// SPDX-License-Identifier: MIT
// Correctly rounded exponential, logarithm, arc sine and arc cosine of a
// float (tarn::cr), computed only with IEEE double +, -, *, /, sqrt, integer
// operations and table lookups: no libm, no long double, no fused
// multiply-add (the library is compiled with -ffp-contract=off), so the same
// bits on every platform with FLT_EVAL_METHOD 0.
//
// Each function has a fast path in double with an error bound (written at
// the function) and a rounding test: when the double lies too close to the
// midpoint of two floats for that bound, an accurate path in double-double
// arithmetic (relative error below 2^-100) decides instead. Every float input
// has been checked against MPFR by tools/cr_check, and, after the fast paths
// were rewritten, against the versions so checked by
// tools/cr_check/previous_check. The tables and coefficients come from
// tools/cr_explog_tables.py.
#include <cmath>  // std::sqrt only (IEEE, exactly rounded)
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tarn_vector_utils.h"
#include "fp.h"

namespace tarn {
namespace cr {

namespace {

#include "cr_explog_tables.inc"

using namespace detail::fp;

inline float infinity() { return floatOf(0x7f800000u); }
// The smallest normal float.
constexpr double kMinNormal = 0x1p-126;
inline DD twice(DD a) { return {2.0 * a.hi, 2.0 * a.lo}; }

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

// The float nearest to a positive hi + lo that may lie below 2^-126: there
// the float spacing is 2^-149, as in [2^-126, 2^-125), so v + 2^-126 rounds
// the way v must (the sum is exact in double-double) and 2^-126 is taken
// off again exactly.
float roundToFloatLow(DD v) {
    if (v.hi >= kMinNormal) return roundToFloat(v);
    float const f = roundToFloat(add(DD{kMinNormal, 0.0}, v));
    return static_cast<float>(static_cast<double>(f) - kMinNormal);
}

// roundsSafely for a power of two kUlps, with the range test as one bit test:
// false when the low 29 bits of y lie in [2^28 - kUlps, 2^28 + kUlps), that
// is when a float midpoint is within kUlps - 1 units in the last place of y
// (the error bounds below are strict, so kUlps - 1 suffices).
template <std::uint32_t kUlps>
inline bool roundsSafelyBits(double y) {
    static_assert((kUlps & (kUlps - 1)) == 0 && kUlps < 0x10000000u, "a power of two below 2^28");
    return ((bitsOf(y) + (kUlps - 0x10000000u)) & (0x1fffffffu & ~(2 * kUlps - 1))) != 0;
}

// The compiler cannot see through this pointer, so it keeps it in a register
// and reaches every constant and table entry of exp's fast path from it:
// short register-relative loads instead of an address of its own for each
// object (faster with -march=native, the same at plain -O2).
template <class T>
inline T const* opaque(T const* p) {
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+r"(p));
#endif
    return p;
}

// ------------------------------------------------------------------- exp
// Accurate path, for -104 <= x <= 89: the phase x 128/ln2 = k + phi in
// double-double (128/ln2 to 135 bits, x times its first part exact),
// r = phi ln2/128, |r| <= ln2/256 (1 + 2^-16), e^r by its Taylor series to
// degree 11 (truncation below 2^-125), times 2^(j/128) from the table and
// 2^m (k = 128 m + j) exactly: relative error below 2^-100.
[[gnu::noinline]] float expAccurate(float xf) {
    double const x = xf;
    double const t = x * kExpPhaseHi;
    double const shifted = t + kShifter;
    double const kd = shifted - kShifter;
    std::uint64_t const kb = bitsOf(shifted);
    int const j = static_cast<int>(kb & 127u);
    // k - j = 128 m: an exact division.
    int const m = (static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(kb))) - j) / 128;
    DD phi = add(DD{t - kd, 0.0}, twoProd(x, kExpPhaseMid));
    phi = add(phi, DD{x * kExpPhaseLo, 0.0});
    DD const r = mul(phi, DD{kLn2OverNHi, kLn2OverNLo});
    DD p = dd(kInvFactorial[11]);
    for (int n = 10; n >= 0; --n) p = add(mul(p, r), dd(kInvFactorial[n]));
    DD v = mul(dd(kExp2Table[j]), p);
    double const scale = pow2(m);
    v.hi *= scale;
    v.lo *= scale;
    return roundToFloatLow(v);
}

// Fast path's end for a result below 2^-126 (x < -87.33): the subnormal
// floats are 2^-149 apart, as are the floats of [2^-126, 2^-125), so the
// float nearest to y + 2^-126, less 2^-126 (exact), is the float nearest to
// y. The sum has its own units of 2^-178; y's error (below 15500 2^-53 y,
// under 7750 of them) and the rounding of the sum stay below 7751 of them.
[[gnu::noinline]] float expLow(float xf, double y) {
    double const z = y + kMinNormal;
    if (!roundsSafely<8192>(z)) return expAccurate(xf);
    return static_cast<float>(static_cast<double>(static_cast<float>(z)) - kMinNormal);
}

// The fast path's constants and table, in one object.
struct alignas(64) ExpFastData {
    double phase, shifter, poly[3];
    std::uint64_t table[1024];
};
constexpr ExpFastData makeExpFastData() {
    ExpFastData d{};
    d.phase = kExpFastPhase;
    d.shifter = kShifter;
    for (int n = 0; n < 3; ++n) d.poly[n] = kExpPoly[n];
    for (int j = 0; j < 1024; ++j) d.table[j] = kExp2Fast[j];
    return d;
}
constexpr ExpFastData kExpFastData = makeExpFastData();

// Fast path: x = 2^m 2^(j/1024) 2^(phi/1024) with t = x c, c = 1024/ln2
// rounded, k = 1024 m + j the integer nearest t and phi = t - k (exact),
// |phi| <= 1/2. t is within 2^-52 |t| < 2^-34.99 of x 1024/ln2 (|x| < 89):
// 2^-45.5 relative in the result. 2^(phi/1024) by the polynomial (2^-39.1
// relative, coefficients as rounded) evaluated with errors below
// 1.01 2^-53 (its value within 1 +- 0.00034), the table entry 2^-53 (the
// exponent of 2^m is added to its bits exactly), the last product 2^-53: in
// all below 2^-39.1 + 2^-45.5 + 3.1 2^-53 < 15500 2^-53 relative, that is
// 15500 units in the last place of the double; the rounding test allows
// 16384 (about one input in 2^14 takes the accurate path). A result below
// 2^-126 (only with x < -87) goes to expLow when kLow; one at or above 2^128
// rounds to infinity as it should (its midpoint with FLT_MAX is tested like
// any other).
//
// kb = 0x4338000000000000 + k (two's complement) for |t| < 2^51, so kb << 42
// is (m << 52) + (j << 42) modulo 2^64: the table entry, which has j << 42
// taken off, gains the exponent of 2^m.
template <bool kLow>
inline float expFrom(ExpFastData const* D, float xf, double t, double shifted) {
    double const phi = t - (shifted - D->shifter);
    std::uint64_t const kb = bitsOf(shifted);
    double const s = doubleOf(D->table[kb & 1023u] + (kb << 42));
    double const p = D->poly[0] + phi * (D->poly[1] + phi * D->poly[2]);
    double const y = s * p;
    if (kLow && y < kMinNormal) return expLow(xf, y);
    if (TARN_FP_RARELY(!roundsSafelyBits<16384>(y))) return expAccurate(xf);
    return static_cast<float>(y);
}

template <bool kLow>
inline float expFast(float xf) {
    ExpFastData const* const D = opaque(&kExpFastData);
    double const t = static_cast<double>(xf) * D->phase;
    return expFrom<kLow>(D, xf, t, t + D->shifter);
}

// The fast path's k for every result from 2^-126 up: k >= -129023 gives
// t > -129023.5, x > -87.3363 and e^x > 2^-126 (2^(-126 + 1/2048) at the
// least, and the fast path's error is far smaller), and k <= 131480 keeps
// x < 88.9994, within the accurate path's range. For |t| >= 2^51, an
// infinity or a NaN, kb lies outside this window of bit patterns.
constexpr std::uint64_t kExpFastFirst = 0x4338000000000000u - 129023u;
constexpr std::uint64_t kExpFastCount = 129023u + 131480u + 1u;

// Out of line: infinities, NaN, and the x outside the fast path's range of k
// (x < -87.336, with results below 2^-126, and x > 88.999).
[[gnu::noinline]] float expSpecial(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    if ((ix & 0x7fffffffu) > 0x7f800000u) return quietNaN();
    if (ix > 0x42b20000u && ix < 0x80000000u) return infinity();  // x > 89: e^x > 2^128
    if (ix > 0xc2d00000u) return 0.0f;                             // x < -104: e^x < 2^-150
    return expFast<true>(xf);
}

}  // namespace

// The range test is on the bits of t + kShifter, which the fast path needs
// anyway: x's own bits never go to the integer unit.
float exp(float xf) {
    ExpFastData const* const D = opaque(&kExpFastData);
    double const t = static_cast<double>(xf) * D->phase;
    double const shifted = t + D->shifter;
    if (TARN_FP_RARELY(bitsOf(shifted) - kExpFastFirst >= kExpFastCount)) return expSpecial(xf);
    return expFrom<false>(D, xf, t, shifted);
}

namespace {

// --------------------------------------------------------------------- log
// Splits a positive normal float's bits into x = 2^k z with z in
// [0.7012, 1.4023) (the bit pattern 0x3f338000 and up, one binade's worth),
// and the chunk i of z (128 chunks of 2^16 bit patterns; the chunk holding 1
// reaches from 1 - 2^-9 to 1 + 2^-8).
constexpr std::uint32_t kLogOffset = 0x3f338000u;
inline void logSplit(std::uint32_t ix, int* k, int* i, double* z) {
    std::uint32_t const u = ix - kLogOffset;
    *k = static_cast<int>((u >> 23) ^ 0x100u) - 0x100;  // the 9-bit field, signed
    *i = static_cast<int>((u >> 16) & 127u);
    *z = floatOf(ix - (u & 0xff800000u));
}

// Accurate path: log x = k ln2 - log c + log1p(r), r = z c - 1 exact,
// |r| <= 2^-8, log1p by its series to degree 16 (truncation below 2^-128
// relative), ln2 and log c in double-double: relative error below 2^-100.
[[gnu::noinline]] float logAccurate(std::uint32_t ix, int kAdjust) {
    int k, i;
    double z;
    logSplit(ix, &k, &i, &z);
    double const* const T = kLogTable[i];
    double const r = z * T[0] - 1.0;
    DD p = dd(kLog1pSeries[15]);
    for (int n = 14; n >= 0; --n) p = add(mul(p, r), dd(kLog1pSeries[n]));
    DD const s = mul(p, r);
    DD const head = add(mul(DD{kLn2Hi, kLn2Lo}, static_cast<double>(k + kAdjust)), DD{T[1], T[2]});
    return roundToFloat(add(head, s));
}

// Out of line: zeros, negatives, subnormals, infinity, NaN.
[[gnu::noinline]] float logSpecial(float xf);

// Fast path: x = 2^k z, z in [0.7013, 1.4026) (the bit patterns from
// kLogFastOffset on, one binade's worth) in chunk i of kLogFast, with the
// table's c and L = -log c: log x = (k ln2 + L) + log1p(r), r = z c - 1 exact
// (z has 24 bits, c 24; |r| <= 2^-9), log1p(r) = r + rest. z c is x times
// c 2^-k, both products exact (a power of two, and 24 by 24 bits): z never
// leaves the float unit, and the conversion of x starts at once. For a
// subnormal x, logSpecial passes x itself with the bits of x 2^23 and
// kAdjust = -23, so k + kAdjust is x's own exponent.
// Errors: k ln2 (from the table) and L rounded (2^-53 relative each), the sums
// rounded, log1p(r) to 2^-40.3 relative, plus the evaluation of the rest,
// r^2 ((c0 + c1 r) + r^2 c2), at most 2^-19 and within 4 2^-53 of itself; the
// sum is (head + r) + rest with head + r at most 1.01 |log x| (exact in the
// chunk of 1, where head = 0). If k != 0, |log x| >= 0.336 and
// |k ln2| + |L| stays below 2.1 |log x|: in all below 9 2^-53 relative besides
// the polynomial's 2^-40.3 2^-9 / 0.336. If k = 0, L = 0 in the chunk of 1
// (the result is r + rest) and otherwise |L| <= 2.01 |log x| and
// |log1p r| <= 1.01 |log x|: below 6 2^-53 + 1.01 2^-40.3. So under 6700
// units in the last place of the double (|log x| >= 2^-24 for every float
// x != 1); the rounding test allows 8192.
inline float logFast(double x, std::uint32_t ix, int kAdjust) {
    std::uint32_t const u = ix - kLogFastOffset;
    double const* const T = kLogFast + ((u >> 14) & 0x1feu);
    // u as a signed integer is 2^23 k plus the bits of z past the offset;
    // u + (149 + kAdjust) 2^23 does not wrap (-150 < k + kAdjust, k < 129), so
    // its top bits are k + kAdjust + 149, the index of (k + kAdjust) ln2 and of
    // 2^-(k + kAdjust) in their parts of kLogFast.
    std::size_t const k149 = (u + (static_cast<std::uint32_t>(149 + kAdjust) << 23)) >> 23;
    double const r = x * (T[0] * kLogFast[790 + k149]) - 1.0;
    double const r2 = r * r;
    double const rest = r2 * ((kLog1pFastPoly[0] + kLog1pFastPoly[1] * r) + r2 * kLog1pFastPoly[2]);
    double const head = kLogFast[512 + k149] + T[1];
    double const y = (head + r) + rest;
    if (TARN_FP_RARELY(!roundsSafelyBits<8192>(y))) return logAccurate(ix, kAdjust);
    return static_cast<float>(y);
}

}  // namespace

float log(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    if (TARN_FP_RARELY(ix - 0x00800000u >= 0x7f800000u - 0x00800000u)) return logSpecial(xf);
    return logFast(xf, ix, 0);
}

namespace {

[[gnu::noinline]] float logSpecial(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    if ((ix & 0x7fffffffu) == 0) return -infinity();  // log(+-0) = -inf
    if (ix > 0x7f800000u) return quietNaN();          // negative (including -inf), or NaN
    if (ix == 0x7f800000u) return xf;                 // log(+inf) = +inf
    // A subnormal: x 2^23 is normal and exact; k gains -23.
    return logFast(xf, bitsOf(xf * 0x1p23f), -23);
}

// ------------------------------------------------------------ asin, acos
// Q(t) with asin(s) = s + s t Q(t), t = s^2 <= 1/4.
// The two halves a and b, (c0 + c1 t) + t^2 (c2 + c3 t) and the same with
// c4..c7, go through a pair of doubles side by side: each lane does the
// same IEEE operations as the scalar expression would (where there are no
// vector registers the compiler does the lanes one after the other).
typedef double Pair __attribute__((vector_size(16)));
alignas(16) constexpr Pair kAsinPairs[4] = {
    {kAsinPoly[0], kAsinPoly[4]}, {kAsinPoly[1], kAsinPoly[5]},
    {kAsinPoly[2], kAsinPoly[6]}, {kAsinPoly[3], kAsinPoly[7]}};
// 2 Q(t), from the coefficients doubled (exactly): the same operations give
// exactly twice asinQ(t).
alignas(16) constexpr Pair kAsinPairs2[4] = {
    {2 * kAsinPoly[0], 2 * kAsinPoly[4]}, {2 * kAsinPoly[1], 2 * kAsinPoly[5]},
    {2 * kAsinPoly[2], 2 * kAsinPoly[6]}, {2 * kAsinPoly[3], 2 * kAsinPoly[7]}};
template <Pair const (&C)[4]>
inline double asinQOf(double t, double c8) {
    Pair const tt = {t, t};
    Pair const t2 = tt * tt;
    Pair const ab = (C[0] + C[1] * tt) + t2 * (C[2] + C[3] * tt);
    double const t4 = t2[0] * t2[0];
    return ab[0] + t4 * (ab[1] + t4 * c8);
}
inline double asinQ(double t) { return asinQOf<kAsinPairs>(t, kAsinPoly[8]); }
inline double asinQ2(double t) { return asinQOf<kAsinPairs2>(t, 2 * kAsinPoly[8]); }

// asin(s) in double-double for 0 <= s = sh + sl <= 1/2, t = s^2 a double
// (exact): s times its Taylor series in t to degree 55 (truncation below
// 2^-120 relative).
DD asinSeries(DD s, double t) {
    DD p = dd(kAsinSeries[55]);
    for (int n = 54; n >= 0; --n) p = add(mul(p, t), dd(kAsinSeries[n]));
    return mul(s, p);
}

// sqrt(t) in double-double (relative error below 2^-104), t >= 0.
DD sqrtDD(double t) {
    double const h = std::sqrt(t);
    if (h == 0.0) return {0.0, 0.0};
    DD const sq = twoProd(h, h);
    return fastTwoSum(h, ((t - sq.hi) - sq.lo) / (2.0 * h));
}

// Accurate paths: asin|x| or acos x from asinSeries, relative error below
// 2^-100 (the last subtraction loses at most two bits: its result is at
// least half the larger operand).
[[gnu::noinline]] float asinAccurate(float xf) {
    double const a = xf < 0.0f ? -static_cast<double>(xf) : static_cast<double>(xf);
    DD v;
    if (a < 0.5) {
        v = asinSeries(DD{a, 0.0}, a * a);
    } else {
        double const t = (1.0 - a) * 0.5;
        v = sub(DD{kPiOver2Hi, kPiOver2Lo}, twice(asinSeries(sqrtDD(t), t)));
    }
    float const f = roundToFloat(v);
    return xf < 0.0f ? -f : f;
}

[[gnu::noinline]] float acosAccurate(float xf) {
    double const x = xf;
    DD v;
    if (x > -0.5 && x < 0.5) {
        DD const a = asinSeries(DD{x < 0.0 ? -x : x, 0.0}, x * x);
        v = sub(DD{kPiOver2Hi, kPiOver2Lo}, x < 0.0 ? neg(a) : a);
    } else {
        double const t = (1.0 - (x < 0.0 ? -x : x)) * 0.5;
        DD const a = twice(asinSeries(sqrtDD(t), t));
        v = x < 0.0 ? sub(DD{kPiHi, kPiLo}, a) : a;
    }
    return roundToFloat(v);
}

}  // namespace

namespace {

// asin(v) for 2^-7 <= v < 3/4 from v's segment P (kAsinSegments, the segment
// of a float from its bits by segmentOf): d = v - c is exact (v and the
// centre c within a factor 33/31 of each other, Sterbenz) and the polynomial,
// fitted to 2^-45.7 relative below 1/2 and 2^-41 above, is evaluated as
// (p0 + p1 d) + d^2 ((p2 + p3 d) + d^2 (p4 + p5 d)): |p1 d| is at most
// 1.52 |d| <= 0.04 v and the d^2 term below 0.002 v, so only the first and
// the last sum matter, and the value is within 2^-45.7 (or 2^-41) +
// 2.1 2^-53 relative of asin(v).
inline double asinSegment(double const* P, double v) {
    double const d = v - P[0];
    double const d2 = d * d;
    return (P[1] + P[2] * d) + d2 * ((P[3] + P[4] * d) + d2 * (P[5] + P[6] * d));
}
inline double const* segmentOf(std::uint32_t ax) {
    return ax < 0x3f000000u ? kAsinSegments[(ax - 0x3c000000u) >> 19] : kAsinSegments[96 + ((ax - 0x3f000000u) >> 18)];
}

// The rest of asin: |x| < 2^-7, |x| > 1 and NaN. For 2^-26 <= |x| < 2^-7,
// asin x = x + x t Q(t), t = x^2 exact: the term x t Q is below 2^-16.5 |x|,
// so Q's fit (2^-37.5) and the roundings of the products count for less than
// 2^-53 |x|, and with the last sum the error stays under 3 units in the last
// place of the double; the rounding test allows 512. Below 2^-26,
// asin x = x (1 + x^2/6 + ...) rounds to x.
[[gnu::noinline]] float asinOther(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    if (ax >= 0x3c000000u) return quietNaN();  // |x| > 1, infinities, NaN (the rest is not sent here)
    if (ax < 0x32800000u) return xf;
    double const x = xf;
    double const t = x * x;
    double const y = x + (x * t) * asinQ(t);
    if (!roundsSafely<512>(y)) return asinAccurate(xf);
    return static_cast<float>(y);
}

// The same for acos: |x| < 2^-7, |x| > 1 and NaN. For |x| < 2^-7,
// acos x = pi/2 - (x + x t Q(t)), at least 1.56: x t Q is below 2^-23.5,
// pi/2 is in two parts, and the roundings of the two last sums stay below
// 2.1 2^-53 relative: under 3 units in the last place of the double; the
// rounding test allows 512.
[[gnu::noinline]] float acosOther(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    if (ax >= 0x3c000000u) return quietNaN();  // |x| > 1, infinities, NaN
    double const x = xf;
    double const t = x * x;
    double const y = kPiOver2Hi - (x + ((x * t) * asinQ(t) - kPiOver2Lo));
    if (!roundsSafely<512>(y)) return acosAccurate(xf);
    return static_cast<float>(y);
}

// acos below 3/4: pi/2 + B asin|x| by the sign of x.
constexpr double kAcosSmallB[2] = {-1.0, 1.0};
// asin by the sign s of x (index s + 2n): the sign, and pi/2 in two parts
// with that sign.
constexpr double kSigned[6] = {1.0, -1.0, kPiOver2Hi, -kPiOver2Hi, kPiOver2Lo, -kPiOver2Lo};

}  // namespace

// Fast path. 2^-7 <= |x| < 3/4: asin|x| from its segment, within
// 2^-41 + 2.1 2^-53 relative. 3/4 <= |x| <= 1: asin|x| = pi/2 - 2 asin(s)
// with s = sqrt(t), t = (1 - |x|)/2 <= 1/8 exact, and 2 asin(s) = s (2 + u),
// u = t 2Q(t) <= 0.095 (computed while the square root is): s within 2^-53
// relative, u within 2^-37.5 + 4 2^-53 (Q's fit and evaluation, t Q), 2 + u
// and the product rounded once each: 2 asin(s) within
// 3.2 2^-53 + 0.048 2^-37.5 relative. As 2 asin(s) <= pi/3 and the result is
// at least pi/6, that counts at most twice; with pi/2 in two parts and the
// last two roundings: below 2^-40.9 + 9 2^-53 relative. So under 4500 units
// in the last place of the double; the rounding test allows 8192 (about one
// input in 2^15 takes the accurate path). The sign of x multiplies the
// result (exactly): S points to its entries of kSigned.
float asin(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    std::uint32_t const ax = ix & 0x7fffffffu;
    double const* const S = kSigned + (ix >> 31);
    double y;
    if (ax - 0x3c000000u < 0x3f000000u - 0x3c000000u) {  // 2^-7 <= |x| < 1/2
        double const a = floatOf(ax);
        y = asinSegment(kAsinSegments[(ax - 0x3c000000u) >> 19], a) * S[0];
    } else if (ax - 0x3f000000u < 0x3f400000u - 0x3f000000u) {  // 1/2 <= |x| < 3/4
        double const a = floatOf(ax);
        y = asinSegment(kAsinSegments[96 + ((ax - 0x3f000000u) >> 18)], a) * S[0];
    } else if (ax - 0x3f400000u <= 0x3f800000u - 0x3f400000u) {  // 3/4 <= |x| <= 1
        double const t = (1.0 - static_cast<double>(floatOf(ax))) * 0.5;
        double const s = sqrtNonNegative(t);
        double const v = (2.0 + t * asinQ2(t)) * S[0];
        y = (S[2] - s * v) + S[4];
    } else {
        return asinOther(xf);
    }
    if (TARN_FP_RARELY(!roundsSafely<8192>(y))) return asinAccurate(xf);
    return static_cast<float>(y);
}

// Fast path. 2^-7 <= |x| < 3/4: acos x = pi/2 -+ v, v = asin|x| from the
// segments as for asin: below 1/2, acos x >= pi/3 with v <= pi/6 within
// 2^-45.7 + 2.1 2^-53; above, acos x >= 0.722 with v <= 0.849 within
// 2^-41 + 2.1 2^-53 (so at most 1.18 times that relative to acos x); pi/2
// in two parts and two roundings of sums: below 1.18 2^-41 + 4.5 2^-53
// relative. 3/4 <= |x| <= 1, with s, t and u as for asin: x > 0:
// acos x = 2 asin(s) = s (2 + u), within 3.2 2^-53 + 0.048 2^-37.5 <
// 2^-41.9 + 3.2 2^-53 relative; x < 0: acos x = pi - 2 asin(s), at least
// 2 pi/3 with 2 asin(s) at most pi/3: below 2^-42.9 + 3.6 2^-53. So under
// 4900 units in the last place of the double; the rounding test allows 8192.
// (acos x >= 2^-11.5 for every float x < 1; acos 1 = +0.)
float acos(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    std::uint32_t const ax = ix & 0x7fffffffu;
    std::uint32_t const negative = ix >> 31;
    double y;
    if (ax - 0x3c000000u < 0x3f400000u - 0x3c000000u) {  // 2^-7 <= |x| < 3/4
        double const a = floatOf(ax);
        y = (kPiOver2Hi + kAcosSmallB[negative] * asinSegment(segmentOf(ax), a)) + kPiOver2Lo;
    } else if (ax - 0x3f400000u <= 0x3f800000u - 0x3f400000u) {  // 3/4 <= |x| <= 1
        double const t = (1.0 - static_cast<double>(floatOf(ax))) * 0.5;
        double const s = sqrtNonNegative(t);
        double const w = s * (2.0 + t * asinQ2(t));
        y = xf < 0.0f ? (kPiHi - w) + kPiLo : w;
    } else {
        return acosOther(xf);
    }
    if (TARN_FP_RARELY(!roundsSafely<8192>(y))) return acosAccurate(xf);
    return static_cast<float>(y);
}

}  // namespace cr
}  // namespace tarn
