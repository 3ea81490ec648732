// SPDX-License-Identifier: MIT
// The floating-point helpers of the correctly rounded functions (trig.cpp,
// cr_atan.cpp, cr_explog.cpp): bit casts, the rounding test, and
// double-double arithmetic. Internal to the library (not installed).
//
// Everything here needs IEEE double arithmetic with round to nearest and no
// excess precision (no x87), and no fused multiply-add: the library is
// compiled with -ffp-contract=off.
#ifndef TARN_VECTOR_UTILS_FP_H
#define TARN_VECTOR_UTILS_FP_H

#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A condition that almost never holds (the special values, the rounding test
// failing): the compiler lays the common case out as the straight path.
#if defined(__GNUC__) || defined(__clang__)
#define TARN_FP_RARELY(c) __builtin_expect(!!(c), 0)
#else
#define TARN_FP_RARELY(c) (c)
#endif

namespace tarn {
namespace detail {
namespace fp {

inline std::uint64_t bitsOf(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}
inline double doubleOf(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}
inline std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
inline float floatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
inline float quietNaN() { return floatOf(0x7fc00000u); }
// 2^e for -1022 <= e <= 1023.
inline double pow2(int e) { return doubleOf(static_cast<std::uint64_t>(e + 1023) << 52); }
inline double absd(double d) { return doubleOf(bitsOf(d) & 0x7fffffffffffffffull); }

// Adding and subtracting this rounds a double |v| < 2^51 to an integer (ties
// to even); the integer then sits in the low bits of the sum.
constexpr double kShifter = 0x1.8p52;

// Rounding test of a double approximation y of the exact result, whose error
// is below kUlps units in the last place of y: false when a float midpoint
// (the low 29 bits of the double equal to 1 followed by 28 zeros) is within
// that distance, that is when rounding y to float might not round the exact
// value the same way. A y near a power of two is covered too: the midpoints
// of the binade below lie far from it. For |y| >= 2^-126 (normal floats), and
// for y = 0.
template <std::uint64_t kUlps = 32>
inline bool roundsSafely(double y) {
    return ((bitsOf(y) + kUlps - 0x10000000u) & 0x1fffffffu) > 2 * kUlps;
}

// The square root of t >= 0 (IEEE, correctly rounded, so the same bits
// everywhere), without the C library's errno path for t < 0 that std::sqrt
// keeps under the default -fmath-errno (a call and a stack frame on the
// hot path).
inline double sqrtNonNegative(double t) {
#if defined(__SSE2__)
    __m128d const v = _mm_set_sd(t);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
    double r;
    __asm__("fsqrt %d0, %d1" : "=w"(r) : "w"(t));
    return r;
#else
    return std::sqrt(t);
#endif
}

// ---------------------------------------------------------------- double-double
// A value hi + lo with |lo| <= ulp(hi)/2. The error-free transformations need
// round to nearest and no excess precision; products are split, never fused.
struct DD {
    double hi, lo;
};

inline DD twoSum(double a, double b) {
    double const s = a + b;
    double const bb = s - a;
    double const e = (a - (s - bb)) + (b - bb);
    return {s, e};
}
inline DD fastTwoSum(double a, double b) {  // |a| >= |b| or a == 0
    double const s = a + b;
    return {s, b - (s - a)};
}
// Veltkamp splitting into 26 + 27 bits (|a| < 2^995 here).
inline void split(double a, double* h, double* l) {
    double const t = 134217729.0 * a;
    *h = t - (t - a);
    *l = a - *h;
}
inline DD twoProd(double a, double b) {
    double const p = a * b;
    double ah, al, bh, bl;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    double const e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, e};
}
inline DD add(DD a, DD b) {
    DD s = twoSum(a.hi, b.hi);
    DD const t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = fastTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return fastTwoSum(s.hi, s.lo);
}
inline DD neg(DD a) { return {-a.hi, -a.lo}; }
inline DD sub(DD a, DD b) { return add(a, neg(b)); }
inline DD mul(DD a, DD b) {
    DD p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fastTwoSum(p.hi, p.lo);
}
inline DD mul(DD a, double b) {
    DD p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return fastTwoSum(p.hi, p.lo);
}
inline DD div(DD a, DD b) {
    double const q1 = a.hi / b.hi;
    DD r = sub(a, mul(b, q1));
    double const q2 = r.hi / b.hi;
    r = sub(r, mul(b, q2));
    double const q3 = r.hi / b.hi;
    return add(fastTwoSum(q1, q2), DD{q3, 0.0});
}
// A {hi, lo} pair of a table.
inline DD dd(double const (&p)[2]) { return {p[0], p[1]}; }

}  // namespace fp
}  // namespace detail
}  // namespace tarn

#endif
