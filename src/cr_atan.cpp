// SPDX-License-Identifier: MIT
// Correctly rounded tangent and arc tangents of floats (tarn::cr), computed
// only with IEEE double +, -, *, /, integer operations and table lookups (no
// libm, no long double, no fused multiply-add: the library is compiled with
// -ffp-contract=off), so the same bits on every platform. This file does not
// depend on TARN_VECTOR_UTILS_SYSTEM_LIBM: it is always the library's code.
//
// Each function has a fast path in double with a proven error bound, then a
// rounding test: if the double is too close to the midpoint of two floats for
// that bound, an accurate path in double-double arithmetic (about 100 correct
// bits) decides instead. tan and atan have been checked against MPFR for every
// float input (tools/cr_check); atan2 against MPFR on the families of inputs
// listed in tools/cr_check/atan2_check.cpp. Tables: tools/cr_atan_tables.py.
#include <cstdint>
#include <cstring>

#include "tarn_vector_utils.h"
#include "fp.h"

namespace tarn {
namespace cr {

namespace {

#include "cr_atan_tables.inc"

using namespace detail::fp;

inline float withSign(float f, bool negative) { return negative ? -f : f; }

// a / b for doubles a, b to about 2^-104 relative.
inline DD quotient(double a, double b) {
    double const q1 = a / b;
    DD const p = twoProd(q1, b);
    double const r = (a - p.hi) - p.lo;  // a - p.hi is exact (Sterbenz)
    return fastTwoSum(q1, r / b);
}
using detail::fp::dd;
inline DD dd(double v) { return {v, 0.0}; }

// The float nearest to hi + lo, for |hi + lo| in the normal float range.
float roundToFloat(DD v) {
    float f = static_cast<float>(v.hi);
    std::uint64_t const b = bitsOf(v.hi);
    if ((b & 0x1fffffffu) == 0x10000000u && v.lo != 0.0) {
        // hi is a float midpoint itself: lo tells on which side the value is.
        float const below = static_cast<float>(doubleOf(b & ~std::uint64_t{0x1fffffff}));
        bool const away = (v.lo > 0.0) == (v.hi > 0.0);
        f = away ? floatOf(bitsOf(below) + 1u) : below;
    }
    return f;
}

// ------------------------------------------------------------ arc tangent
// atan z to about 2^-100 relative for 0 < z < 2^26 (a double-double): for
// z >= 2^-12, with c the centre of z's bin in kAtanTable,
//   atan z = atan c + atan u,  u = (z - c) / (1 + z c),  |u| <= 1/63,
// and atan u by its Taylor series to degree 21 (truncation below 2^-132
// relative); below 2^-12 the series of atan z itself.
DD atanDD(DD z) {
    DD u = z, T{0.0, 0.0};
    if (z.hi >= 0x1p-12) {
        double const* const E = kAtanTable[(bitsOf(z.hi) >> 48) - (1011u << 4)];
        u = div(sub(z, dd(E[0])), add(dd(1.0), mul(z, E[0])));
        T = {E[1], E[2]};
    }
    DD const v = mul(u, u);
    DD p = dd(kAtanTaylor[9]);
    for (int n = 8; n >= 0; --n) p = add(mul(p, v), dd(kAtanTaylor[n]));
    return add(T, add(u, mul(mul(u, v), p)));
}

[[gnu::noinline]] float atanAccurate(float xf) {
    float const ax = floatOf(bitsOf(xf) & 0x7fffffffu);
    return withSign(roundToFloat(atanDD(dd(static_cast<double>(ax)))), xf < 0.0f);
}

}  // namespace

// Fast path for 2^-12 <= |x| < 2^26, with c the centre of x's bin (six
// significant bits, |x - c| <= c/32) and T = atan c rounded to double:
//   atan |x| = T + atan u,  u = (|x| - c) / (1 + |x| c),
// atan u = u + u w q(w), w = u^2 (|u| <= (c/32) / (1 + 31 c^2/32) < 1/63;
// truncation below 2^-63 relative). Error bound: |x| - c is exact (same
// binade, a multiple of ulp(x)), so is |x| c (24 + 6 bits); 1 + |x| c and the
// division round once each: u within 2^-52 relative, atan u then within
// 3.01 2^-53 relative (the final sum of the polynomial once more). T is
// within 2^-53 of atan c <= 1.033 atan|x|, and |atan u| <= atan|x| / 31.
// With the last sum: below (1.033 + 3.01/31 + 1 + 2^-10) 2^-53 < 2.2 2^-53
// relative, so under 2.2 units in the last place of the double; the rounding
// test allows 8. Below 2^-12, atan x rounds to x (|x|^3/3 is less than half
// an ulp of x); from 2^26 on, atan |x| = pi/2 - 1/|x| + ... rounds to the
// float nearest pi/2 (which lies 0.73 2^-24 above pi/2).
float atan(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    if (ax - 0x39800000u < 0x4c800000u - 0x39800000u) {
        double const* const E = kAtanTable[(ax - 0x39800000u) >> 19];
        double const x = floatOf(ax);
        double const u = (x - E[0]) / (1.0 + x * E[0]);
        double const w = u * u;
        double const q = (kAtanPoly[0] + w * kAtanPoly[1]) + (w * w) * (kAtanPoly[2] + w * kAtanPoly[3]);
        double const a = E[1] + (u + (u * w) * q);
        if (!roundsSafely<8>(a)) return atanAccurate(xf);
        return withSign(static_cast<float>(a), xf < 0.0f);
    }
    if (ax < 0x39800000u) return xf;           // |x| < 2^-12, signed zeros and subnormals included
    if (ax > 0x7f800000u) return quietNaN();   // NaN
    return withSign(floatOf(0x3fc90fdbu), xf < 0.0f);  // |x| >= 2^26 and +-inf: +-pi/2
}

namespace {

// ---------------------------------------------------------------- tangent
// For |x| = m 2^e (m < 2^24 an integer), writes F with |x| 64/pi = 64 n + k + F
// for an integer n, |F| <= 1/2, to 105 bits relative, and returns k mod 64.
// Bits of 1/pi of weight 2^-i with i <= e contribute multiples of 64 and are
// skipped; with Q the 256 bits of weights 2^-(e + 1) .. 2^-(e + 256) as an
// integer, |x| 64/pi = (m Q mod 2^256) 2^-250 (mod 64), short of less than
// m 2^-250 < 2^-226. m Q is formed exactly in 32-bit limbs.
int reduce(std::uint32_t m, int e, DD* F) {
    int const p0 = e + 64;  // bit position of weight 2^-(e + 1) in kInvPiLimbs
    int const w = p0 >> 5, b = p0 & 31;
    std::uint32_t R[8];
    std::uint64_t carry = 0;
    for (int j = 7; j >= 0; --j) {
        std::uint32_t const q = b ? (kInvPiLimbs[w + j] << b) | (kInvPiLimbs[w + j + 1] >> (32 - b))
                                  : kInvPiLimbs[w + j];
        std::uint64_t const p = static_cast<std::uint64_t>(m) * q + carry;
        R[j] = static_cast<std::uint32_t>(p);
        carry = p >> 32;
    }
    // The top six bits are k; G, the 250 bits after them, the fraction.
    int k = static_cast<int>(R[0] >> 26);
    std::uint32_t G[8];
    for (int j = 0; j < 7; ++j) G[j] = (R[j] << 6) | (R[j + 1] >> 26);
    G[7] = R[7] << 6;
    bool const negative = (G[0] >> 31) != 0;
    if (negative) {  // F = G - 1: its magnitude is 2^256 - G
        k += 1;
        std::uint64_t c = 1;
        for (int j = 7; j >= 0; --j) {
            std::uint64_t const t = static_cast<std::uint64_t>(~G[j]) + c;
            G[j] = static_cast<std::uint32_t>(t);
            c = t >> 32;
        }
    }
    int first = 0;
    while (first < 8 && G[first] == 0) ++first;
    if (first == 8) {  // not reached for a float (x 64/pi is never an integer)
        *F = {0.0, 0.0};
        return k & 63;
    }
    int lz = 0;
    while (!(G[first] & (0x80000000u >> lz))) ++lz;
    int const pos = 32 * first + lz;  // the leading one has weight 2^-(pos + 1)
    auto limb = [&G](int i) -> std::uint64_t { return i < 8 ? G[i] : 0u; };
    auto bits64 = [&limb](int p) -> std::uint64_t {  // 64 bits from bit p on
        int const i = p >> 5, s = p & 31;
        std::uint64_t const hi = (limb(i) << 32) | limb(i + 1);
        return s ? (hi << s) | (limb(i + 2) >> (32 - s)) : hi;
    };
    std::uint64_t const top = bits64(pos), next = bits64(pos + 64);
    double const h = static_cast<double>(top >> 11) * pow2(-(pos + 53));
    double const l = static_cast<double>(((top & 0x7ffu) << 42) | (next >> 22)) * pow2(-(pos + 106));
    DD f = fastTwoSum(h, l);
    if (negative) f = neg(f);
    *F = f;
    return k & 63;
}

// Accurate path for 2^-12 <= |x| < inf: the exact reduction, r = F pi/64 in
// double-double, tan r by its Taylor series to degree 21 (|r| <= pi/128,
// truncation below 2^-130 relative) and the table entry in double-double:
// about 2^-100 relative, far below the distance of tan of any float from a
// float midpoint (checked for every float).
[[gnu::noinline]] float tanAccurate(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    DD F;
    int const j = reduce((ax & 0x7fffffu) | 0x800000u, static_cast<int>(ax >> 23) - 150, &F);
    DD const r = mul(F, DD{kPiOver64Hi, kPiOver64Lo});
    DD const u = mul(r, r);
    DD p = dd(kTanTaylor[9]);
    for (int n = 8; n >= 0; --n) p = add(mul(p, u), dd(kTanTaylor[n]));
    DD const t = add(r, mul(mul(r, u), p));  // tan r
    DD const V = dd(kTanTable[j]);
    DD const one = dd(1.0);
    DD const tanx = (j >= 16 && j < 48) ? div(add(one, mul(V, t)), sub(V, t))  // V = cot(j pi/64)
                                        : div(add(V, t), sub(one, mul(V, t)));  // V = tan(j pi/64)
    return withSign(roundToFloat(tanx), xf < 0.0f);
}

// From the phase phi and j: tan x = (A + B t) / (C - D t), t = tan(phi pi/64).
inline float tanOfPhase(float xf, double phi, int j) {
    double const w = phi * phi;
    double const aPhi = phi * kPiOver64Hi;
    double const t = aPhi + (aPhi * w) * ((kTanPoly[0] + w * kTanPoly[1]) + (w * w) * (kTanPoly[2] + w * kTanPoly[3]));
    double const* const T = kTanFast[j];
    double const y = (T[0] + T[1] * t) / (T[2] - T[3] * t);
    if (!roundsSafely<32>(y)) return tanAccurate(xf);
    return static_cast<float>(y);
}

[[gnu::noinline]] float tanHuge(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    DD F;
    int k = reduce((ax & 0x7fffffu) | 0x800000u, static_cast<int>(ax >> 23) - 150, &F);
    double phi = F.hi;
    if (xf < 0.0f) {
        phi = -phi;
        k = -k;
    }
    if (absd(phi) < 0x1p-16) return tanAccurate(xf);
    return tanOfPhase(xf, phi, k & 63);
}

}  // namespace

// Fast path, in the phase: x 64/pi = k + phi, |phi| <= 1/2 (+ 2^-20), with
// tan x = tan(j pi/64 + r), r = phi pi/64, j = k mod 64 (tan has period pi).
// For |x| < 2^21, h = x kPhaseHi is exact (24 + 29 bits), k is h rounded to
// an integer, h - k is exact, and phi = (h - k) + x kPhaseLo2 (|x| < 16) or
// ((h - k) + x kPhaseMid) + x kPhaseLo (x kPhaseMid exact): within 2^-52 |phi|
// + 2^-73 of the exact phase. |phi| < 2^-16 goes to the accurate path, so phi
// is within 2.01 2^-53 relative. From 2^21 on, the exact reduction rounded
// to double (2^-53). With V = tan(j pi/64) (|V| <= 1) or cot(j pi/64) and
// t = a phi (1 + w q(w)) (a = pi/64 rounded, truncation 2^-60.3):
//   tan x = (V + t) / (1 - V t)  or  (1 + V t) / (V - t).
// Error bound, relative: t within (2.01 + 1 + 1 + 1 + 0.01) 2^-53 (phase, a,
// its product, the final sum, the rest), which moves tan x by at most that
// times 2|r| / |sin 2x| <= 1.0004 (|2x - 2j pi/64| <= pi/64, and sin 2x is
// 2r-like where j pi/64 is a multiple of pi/2, else |sin 2x| >= sin(pi/64)
// >= 2|r|). V's rounding (2^-53 relative) moves tan x by at most
// sin(2 j pi/64) / |sin 2x| <= 2 times that. The numerator, the denominator
// (|V t| < 0.025) and the quotient round once each: 3.03 2^-53. In all below
// 10.1 2^-53: 11 units in the last place of the double; the rounding test
// allows 32. |tan x| for a float x never comes near the float subnormals.
// Below 2^-12, tan x rounds to x (x^3/3 is less than half an ulp of x).
float tan(float xf) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    double const x = xf;
    double const h = x * kPhaseHi;
    double const shifted = h + kShifter;
    double const f = h - (shifted - kShifter);
    double phi;
    if (ax - 0x39800000u < 0x41800000u - 0x39800000u) {  // 2^-12 <= |x| < 16
        phi = f + x * kPhaseLo2;
    } else if (ax < 0x39800000u) {  // |x| < 2^-12, signed zeros and subnormals included
        return xf;
    } else if (ax >= 0x7f800000u) {  // +-inf, NaN
        return quietNaN();
    } else if (ax >= 0x4a000000u) {  // |x| >= 2^21
        return tanHuge(xf);
    } else {
        phi = (f + x * kPhaseMid) + x * kPhaseLo;
    }
    // (With k = 0, |phi| >= 2^-12 64/pi > 2^-8.)
    if (absd(phi) < 0x1p-16) return tanAccurate(xf);
    return tanOfPhase(xf, phi, static_cast<int>(bitsOf(shifted) & 63u));
}

namespace {

// -------------------------------------------------------------- atan2
// The four octant cases of (|x|, |y|), case = 2 [x < 0] + [|y| > |x|]:
// with z = min / max of |x|, |y|, atan2(|y|, x) = B + S atan z.
constexpr double kOctantB[4] = {0.0, kPiOver2Hi, kPiHi, kPiOver2Hi};
constexpr double kOctantS[4] = {1.0, -1.0, -1.0, 1.0};

// Accurate path: z = min / max to 2^-104 as a double-double, atan z by atanDD,
// and B + S atan z with B in double-double: about 2^-100 relative. Unlike
// tan and atan, whose every argument has been checked, the 2^64 pairs cannot
// all be: that no pair lies closer than that to a float midpoint is checked
// on lines and families of pairs (tools/cr_check/atan2_check.cpp), not proven.
[[gnu::noinline]] float atan2Accurate(double ay, double ax, int octant, bool negative) {
    DD const a = atanDD((octant & 1) ? quotient(ax, ay) : quotient(ay, ax));
    DD r = a;
    if (octant == 1) r = sub(DD{kPiOver2Hi, kPiOver2Lo}, a);
    if (octant == 2) r = sub(DD{kPiHi, kPiLo}, a);
    if (octant == 3) r = add(DD{kPiOver2Hi, kPiOver2Lo}, a);
    return withSign(roundToFloat(r), negative);
}

// Either argument zero, infinite or NaN (C Annex F).
[[gnu::noinline]] float atan2Special(std::uint32_t iy, std::uint32_t ix) {
    std::uint32_t const ay = iy & 0x7fffffffu, ax = ix & 0x7fffffffu;
    bool const negative = (iy >> 31) != 0, xNegative = (ix >> 31) != 0;
    float const pi = floatOf(0x40490fdbu), halfPi = floatOf(0x3fc90fdbu);
    if (ay > 0x7f800000u || ax > 0x7f800000u) return quietNaN();
    if (ay == 0) return withSign(xNegative ? pi : 0.0f, negative);  // x = -0 counts as negative
    if (ax == 0) return withSign(halfPi, negative);
    if (ay == 0x7f800000u) {
        if (ax == 0x7f800000u) return withSign(floatOf(xNegative ? 0x4016cbe4u : 0x3f490fdbu), negative);
        return withSign(halfPi, negative);
    }
    return withSign(xNegative ? pi : 0.0f, negative);  // x = +-inf, y finite
}

}  // namespace

// Fast path for finite nonzero x, y: z = min / max of |x|, |y| (one rounding,
// 0 < z <= 1), atan z as in atan above (from the bins of kAtanTable for
// z >= 2^-12, else z + z w (a0 + a1 w), truncation below 2^-74), and
// R = B + S atan z with B in {0, pi/2, pi} rounded to double.
// Error bound, relative to R: z's rounding moves atan z by at most 2^-53 z /
// (1 + z^2), at most 2^-53 atan z and at most 0.64 2^-53 R when B != 0
// (R >= pi/4 then). atan z from the table: z - c is exact (z and c in the same
// binade), z c and 1 + z c round once each (den within 1.51 2^-53, z c < 1.04),
// the division once, the polynomial's final sum once: atan u within 3.52 2^-53,
// and with T (2^-53 of atan c <= 1.033 atan z) and the sum T + atan u, atan z
// within (1.033 + 3.52/31 + 1) 2^-53 < 2.15 2^-53 of its value (below
// 2^-12: 2.01 2^-53). B = 0: R = atan z within 3.2 2^-53. B != 0: |atan z|
// <= pi/4 <= R, B within 2^-53 B <= 2^-52 R, and the last sum: below
// (0.64 + 2.15 + 2 + 1) 2^-53 < 5.8 2^-53. So under 6 units in the last
// place of the double (R >= 2^-30 here, a normal float); the rounding test
// allows 16.
// B = 0 and z < 2^-30: atan z = z (1 - z^2/3 + ...) differs from z by less
// than 2^-61 relative, and z from the exact y/x (y, x floats) by at most
// 2^-53, while y/x is either a float midpoint m itself or at least 2^-49
// relative away from one (y - m x is a nonzero multiple of the last bit of y
// or of m x, a product of 25 and 24 bits), so rounding z to float is
// correct, except when y/x is exactly a midpoint. That happens only between
// subnormals (z 2^150 an odd integer, z < 2^-126; a midpoint of normal floats
// has 25 significant bits, and m x, with an odd significand of at least 25
// bits, cannot be the float y): z is then that midpoint exactly, atan z lies
// just below it and rounds towards zero.
float atan2(float yf, float xf) {
    std::uint32_t const iy = bitsOf(yf), ix = bitsOf(xf);
    std::uint32_t const ay = iy & 0x7fffffffu, ax = ix & 0x7fffffffu;
    if (ay - 1u >= 0x7f7fffffu || ax - 1u >= 0x7f7fffffu) return atan2Special(iy, ix);
    bool const negative = (iy >> 31) != 0;
    double const Y = floatOf(ay), X = floatOf(ax);
    int const octant = static_cast<int>((ix >> 31) << 1) | (ay > ax ? 1 : 0);
    double const z = (octant & 1) ? X / Y : Y / X;
    double a;
    if (z >= 0x1p-12) {
        double const* const E = kAtanTable[(bitsOf(z) >> 48) - (1011u << 4)];
        double const u = (z - E[0]) / (1.0 + z * E[0]);
        double const w = u * u;
        double const q = (kAtanPoly[0] + w * kAtanPoly[1]) + (w * w) * (kAtanPoly[2] + w * kAtanPoly[3]);
        a = E[1] + (u + (u * w) * q);
    } else if (octant != 0 || z >= 0x1p-30) {
        double const w = z * z;
        a = z + (z * w) * (kAtanPoly[0] + w * kAtanPoly[1]);
    } else {
        // Tiny quotient, x > 0: the float of z, but a quotient exactly halfway
        // between two subnormals rounds towards zero.
        if (z < 0x1p-126) {
            double const s = z * 0x1p150;  // exact
            double const n = (s + kShifter) - kShifter;
            if (n == s && (bitsOf(s + kShifter) & 1u)) return withSign(static_cast<float>(z - z * 0x1p-30), negative);
        }
        return withSign(static_cast<float>(z), negative);
    }
    double const r = kOctantB[octant] + kOctantS[octant] * a;
    if (!roundsSafely<16>(r)) return atan2Accurate(Y, X, octant, negative);
    return withSign(static_cast<float>(r), negative);
}

}  // namespace cr
}  // namespace tarn
