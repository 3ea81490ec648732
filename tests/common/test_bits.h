// SPDX-License-Identifier: MIT
// Helpers shared by every test program and fuzz target: float bits, the
// splitmix64 generator, the seeded input generator (ordinary values mixed
// with +-0, subnormals, values near the overflow and underflow limits, +-inf
// and NaN) and the placement of math elements in each storage mode.
//
// Nothing here does floating-point arithmetic: values are made from bits and
// NaN is recognised from bits, so a program that includes this header may be
// compiled with -ffast-math -ffp-contract=fast and still test exact bits.
#ifndef TARN_TEST_BITS_H
#define TARN_TEST_BITS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarn_test {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

inline u32 bitsOf(float f) {
    u32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The volatile read hides the value from the optimiser: a build with
// -ffast-math (no signed zeros) would otherwise fold a constant -0 into +0.
inline float fromBits(u32 u) {
    u32 volatile opaque = u;
    u32 const w = opaque;
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

inline bool isNaNBits(u32 u) { return (u & 0x7fffffffu) > 0x7f800000u; }
inline bool isNaN(float f) { return isNaNBits(bitsOf(f)); }

// Same bits, or both NaN: a NaN's sign and payload follow the order of the
// operands, which only the NaN-ness of a result does not depend on.
inline bool same(float a, float b) {
    return bitsOf(a) == bitsOf(b) || (isNaN(a) && isNaN(b));
}
inline bool same(float const* a, float const* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}
// Exactly the same bits, NaN payloads included.
inline bool sameBits(float const* a, float const* b, std::size_t n) {
    return n == 0 || std::memcmp(a, b, n * sizeof(float)) == 0;
}

// splitmix64: tiny, portable, fully specified.
struct Rng {
    u64 s;
    explicit Rng(u64 seed) : s(seed) {}
    u64 next() {
        u64 z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    u32 below(u32 n) { return static_cast<u32>(next() % n); }
};

// Values at the edges of single precision.
inline constexpr u32 kSpecials[] = {
    0x00000000u, 0x80000000u,  // +-0
    0x00000001u, 0x80000001u,  // smallest subnormals
    0x007fffffu, 0x807fffffu,  // largest subnormals
    0x00800000u, 0x80800000u,  // +-FLT_MIN
    0x7f7fffffu, 0xff7fffffu,  // +-FLT_MAX
    0x7f800000u, 0xff800000u,  // +-inf
    0x7fc00000u, 0xffc00000u,  // quiet NaN, both signs
    0x7fa00001u,               // signalling NaN with a payload
    0x3f800000u, 0xbf800000u,  // +-1
    0x5f800000u, 0xdf800000u,  // +-2^64: squares overflow
    0x1a000000u, 0x9a000000u,  // +-2^-75: squares underflow
};
inline constexpr u32 kSpecialCount = sizeof kSpecials / sizeof kSpecials[0];

// Sign, exponent in [lo, hi] (biased), random mantissa.
inline float withExponent(Rng& r, u32 lo, u32 hi) {
    u32 const sign = static_cast<u32>(r.next() & 1u) << 31;
    u32 const e = lo + r.below(hi - lo + 1);
    u32 const mant = static_cast<u32>(r.next()) & 0x7fffffu;
    return fromBits(sign | (e << 23) | mant);
}

// Magnitudes 2^-6 .. 2^7.
inline float ordinary(Rng& r) { return withExponent(r, 127 - 6, 127 + 6); }

inline float special(Rng& r) {
    switch (r.below(6)) {
        case 0:
        case 1:
            return fromBits(kSpecials[r.below(kSpecialCount)]);
        case 2: {  // subnormal
            u32 const sign = static_cast<u32>(r.next() & 1u) << 31;
            return fromBits(sign | (1u + static_cast<u32>(r.next()) % 0x7fffffu));
        }
        case 3:  // near overflow
            return withExponent(r, 248, 254);
        case 4:  // near underflow
            return withExponent(r, 1, 6);
        default:  // where squares and products leave the range
            return withExponent(r, 127 + 60, 127 + 66);
    }
}

// n floats for case k. The case chooses the mix: k % 4 == 0 ordinary values,
// 1 ordinary values and one special one, 2 a quarter special, 3 any finite
// exponent with an occasional special value.
inline void fill(Rng& r, float* out, int n, int k) {
    int const profile = k % 4;
    for (int i = 0; i < n; ++i) {
        switch (profile) {
            case 0:
            case 1:
                out[i] = ordinary(r);
                break;
            case 2:
                out[i] = r.below(4) == 0 ? special(r) : ordinary(r);
                break;
            default:
                out[i] = r.below(8) == 0 ? special(r) : withExponent(r, 1, 254);
                break;
        }
    }
    if (profile == 1 && n > 0) {
        u32 const at = r.below(static_cast<u32>(n));
        out[at] = special(r);
    }
}

// Flat index of math element (r, c) of an n x n matrix: column-major n*c + r,
// row-major n*r + c.
inline unsigned flatIndex(unsigned n, bool columnMajor, unsigned r, unsigned c) {
    return columnMajor ? n * c + r : n * r + c;
}

// flat[] holds the math matrix rows[] (written row by row) placed for a mode.
inline void placeMath(unsigned n, bool columnMajor, float const* rows, float* flat) {
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c) flat[flatIndex(n, columnMajor, r, c)] = rows[n * r + c];
}
// rows[] is the math matrix that flat[] holds in a mode, row by row.
inline void readMath(unsigned n, bool columnMajor, float const* flat, float* rows) {
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c) rows[n * r + c] = flat[flatIndex(n, columnMajor, r, c)];
}

}  // namespace tarn_test

#endif  // TARN_TEST_BITS_H
