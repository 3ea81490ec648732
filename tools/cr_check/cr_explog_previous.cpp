// SPDX-License-Identifier: MIT
// The previous fast paths of the correctly rounded exp, log, asin and acos,
// kept unchanged under another namespace (tarn::cr_previous) as the oracle of
// previous_check: they were checked against MPFR for every float input, so a
// new version that agrees with them on all 2^32 inputs is correctly rounded
// too. Only the namespace, the name of the table file and the declarations
// below differ from the source they were taken from.
#include <cmath>  // std::sqrt only (IEEE, exactly rounded)
#include <cstdint>
#include <cstring>

#include "fp.h"

namespace tarn {
namespace cr_previous {

float exp(float xf);
float log(float xf);
float asin(float xf);
float acos(float xf);

namespace {

#include "cr_explog_previous_tables.inc"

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
// y. The sum has its own units of 2^-178; y's error (below 2890 2^-53 y,
// under 1445 of them) and the rounding of the sum stay below 1446 of them.
[[gnu::noinline]] float expLow(float xf, double y) {
    double const z = y + kMinNormal;
    if (!roundsSafely<4096>(z)) return expAccurate(xf);
    return static_cast<float>(static_cast<double>(static_cast<float>(z)) - kMinNormal);
}

// Fast path: x = 2^m 2^(j/128) 2^(phi/128) with t = x c, c = 128/ln2 rounded,
// k = 128 m + j the integer nearest t and phi = t - k (exact), |phi| <= 1/2.
// t is within 2^-52 |t| < 2^-38 of x 128/ln2 (|x| < 87): 2^-45.5 relative in
// the result. 2^(phi/128) by the polynomial (2^-41.6 relative, coefficients
// as rounded) evaluated with errors below 1.1 2^-53 (its value within
// 1 +- 0.003), the table entry 2^-53, the last product 2^-53: in all below
// 2890 2^-53 relative, that is 2890 units in the last place of the double;
// the rounding test allows 4096 (about one input in 2^16 takes the accurate
// path). A result below 2^-126 (only with x < -87) goes to expLow; one at or
// above 2^128 rounds to infinity as it should (its midpoint with FLT_MAX is
// tested like any other).
template <bool kLow>
inline float expFast(float xf) {
    double const x = xf;
    double const t = x * kExpPhase;
    double const shifted = t + kShifter;
    double const phi = t - (shifted - kShifter);
    std::uint64_t const kb = bitsOf(shifted);
    std::uint64_t const j = kb & 127u;
    // kb = 0x4338000000000000 + k (two's complement), so (kb - j) << 45 is
    // m << 52 modulo 2^64: the exponent of 2^m added to the table entry's.
    double const s = doubleOf(bitsOf(kExp2Table[j][0]) + ((kb - j) << 45));
    double const p = (kExpPoly[0] + kExpPoly[1] * phi) + (phi * phi) * (kExpPoly[2] + kExpPoly[3] * phi);
    double const y = s * p;
    if (kLow && y < kMinNormal) return expLow(xf, y);
    if (!roundsSafely<4096>(y)) return expAccurate(xf);
    return static_cast<float>(y);
}

// Out of line: infinities, NaN, and |x| >= 87 (all results below 2^-126).
[[gnu::noinline]] float expSpecial(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    if ((ix & 0x7fffffffu) > 0x7f800000u) return quietNaN();
    if (ix > 0x42b20000u && ix < 0x80000000u) return infinity();  // x > 89: e^x > 2^128
    if (ix > 0xc2d00000u) return 0.0f;                             // x < -104: e^x < 2^-150
    return expFast<true>(xf);
}

}  // namespace

float exp(float xf) {
    if ((bitsOf(xf) & 0x7fffffffu) >= 0x42ae0000u) return expSpecial(xf);  // |x| >= 87, infinities, NaN
    return expFast<false>(xf);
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

}  // namespace

// Fast path: x = 2^k z, z in chunk i with the table's c and L = -log c:
// log x = (k ln2 + L) + log1p(r), r = z c - 1 exact (z has 24 bits, c 24).
// Errors: ln2 and L rounded (2^-53 relative each), k ln2 and the sums
// rounded, log1p(r) to 2^-45.5 relative (|log1p r| <= 2^-8) plus its
// evaluation (r exact, the rest of size r^2/2). If k != 0, |log x| >= 0.338
// and |k ln2| + |L| stays below 2.1 |log x|: in all below 9 2^-53 relative
// besides the polynomial's 2^-45.5 2^-8 / 0.338. If k = 0, L = 0 in the
// chunk of 1 (the result is the polynomial) and otherwise |L| <= 3 |log x|
// and |log1p r| <= |log x|: below 6 2^-53 + 2^-45.5. So under 190 units in
// the last place of the double (|log x| >= 2^-24 for every float x != 1);
// the rounding test allows 512.
float log(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    if (ix - 0x00800000u >= 0x7f800000u - 0x00800000u) return logSpecial(xf);
    int k, i;
    double z;
    logSplit(ix, &k, &i, &z);
    double const* const T = kLogTable[i];
    double const r = z * T[0] - 1.0;
    double const r2 = r * r;
    double const q = (kLog1pPoly[0] + kLog1pPoly[1] * r) + r2 * (kLog1pPoly[2] + kLog1pPoly[3] * r);
    double const head = static_cast<double>(k) * kLn2Hi + T[1];
    double const y = head + (r + r2 * q);
    if (!roundsSafely<512>(y)) return logAccurate(ix, 0);
    return static_cast<float>(y);
}

namespace {

[[gnu::noinline]] float logSpecial(float xf) {
    std::uint32_t const ix = bitsOf(xf);
    if ((ix & 0x7fffffffu) == 0) return -infinity();  // log(+-0) = -inf
    if (ix > 0x7f800000u) return quietNaN();          // negative (including -inf), or NaN
    if (ix == 0x7f800000u) return xf;                 // log(+inf) = +inf
    // A subnormal: x 2^23 is normal and exact; k gains -23.
    std::uint32_t const iy = bitsOf(xf * 0x1p23f);
    int k, i;
    double z;
    logSplit(iy, &k, &i, &z);
    double const* const T = kLogTable[i];
    double const r = z * T[0] - 1.0;
    double const r2 = r * r;
    double const q = (kLog1pPoly[0] + kLog1pPoly[1] * r) + r2 * (kLog1pPoly[2] + kLog1pPoly[3] * r);
    double const head = static_cast<double>(k - 23) * kLn2Hi + T[1];
    double const y = head + (r + r2 * q);
    if (!roundsSafely<512>(y)) return logAccurate(iy, -23);
    return static_cast<float>(y);
}

// ------------------------------------------------------------ asin, acos
// Q(t) with asin(s) = s + s t Q(t), t = s^2 <= 1/4.
inline double asinQ(double t) {
    double const* const c = kAsinPoly;
    double const t2 = t * t;
    double const t4 = t2 * t2;
    double const a = (c[0] + c[1] * t) + t2 * (c[2] + c[3] * t);
    double const b = (c[4] + c[5] * t) + t2 * (c[6] + c[7] * t);
    double const d = c[8] + c[9] * t;
    return a + t4 * (b + t4 * d);
}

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

// Fast path. |x| < 1/2: asin x = x + x t Q(t), t = x^2 exact; the term
// x t Q is at most 0.048 |x| and within 2^-41.5 + 4 2^-53 of itself (Q's
// fit and its evaluation), so with the last sum the error stays below
// 2^-45.9 + 2 2^-53 relative. 1/2 <= |x| <= 1: asin|x| = pi/2 - 2 asin(s),
// s = sqrt(t), t = (1 - |x|)/2 exact; s within 2^-53 relative (2s within
// 2^-53 absolute), the term 2 s t Q(t) <= 0.048 within 2^-45.9 absolute,
// pi/2 split in two parts, and the two last roundings at most
// 2^-53 |pi/2 - 2s| <= 2^-53 1.6 and 2^-53 |asin x|: with |asin x| >= pi/6,
// below 2^-45 + 6 2^-53 relative. So under 270 units in the last place of
// the double; the rounding test allows 512. Below 2^-26,
// asin x = x (1 + x^2/6 + ...) rounds to x.
float asin(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    double const a = floatOf(ax);
    double y;
    if (ax < 0x3f000000u) {  // |x| < 1/2
        if (ax < 0x32800000u) return xf;
        double const t = a * a;
        y = a + (a * t) * asinQ(t);
    } else if (ax <= 0x3f800000u) {  // 1/2 <= |x| <= 1
        double const t = (1.0 - a) * 0.5;
        double const s = std::sqrt(t);
        y = (kPiOver2Hi - 2.0 * s) - (2.0 * ((s * t) * asinQ(t)) - kPiOver2Lo);
    } else {
        return quietNaN();  // |x| > 1, infinities, NaN
    }
    if (!roundsSafely<512>(y)) return asinAccurate(xf);
    float const f = static_cast<float>(y);
    return xf < 0.0f ? -f : f;
}

// Fast path. |x| < 1/2: acos x = pi/2 - asin x = pi/2 - (x + x t Q(t)),
// at least pi/3: x t Q <= 0.024 within 2^-46.9 (as for asin), pi/2 in two
// parts, three roundings of sums at most 2^-53 2.1 each: below
// 2^-47 + 4 2^-53 relative. x >= 1/2: acos x = 2 asin(s) = 2 (s + s t Q(t)),
// s and t as for asin: below 2^-45.9 + 3 2^-53 relative. x <= -1/2:
// acos x = pi - 2 asin(s), the result at least 2 pi/3 and 2 asin(s) at most
// pi/3: below 2^-47 + 4 2^-53. So under 145 units in the last place of the
// double; the rounding test allows 512. (acos x >= 2^-11.5 for every float
// x < 1; acos 1 = +0.)
float acos(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    double const x = xf;
    double y;
    if (ax < 0x3f000000u) {  // |x| < 1/2
        double const t = x * x;
        y = kPiOver2Hi - (x + ((x * t) * asinQ(t) - kPiOver2Lo));
    } else if (ax <= 0x3f800000u) {  // 1/2 <= |x| <= 1
        double const t = (1.0 - floatOf(ax)) * 0.5;
        double const s = std::sqrt(t);
        double const w = 2.0 * s + 2.0 * ((s * t) * asinQ(t));
        y = xf < 0.0f ? (kPiHi - w) + kPiLo : w;
    } else {
        return quietNaN();
    }
    if (!roundsSafely<512>(y)) return acosAccurate(xf);
    return static_cast<float>(y);
}

}  // namespace cr_previous
}  // namespace tarn
