// SPDX-License-Identifier: MIT
// The twin test's random inputs, shared with the digest (tests/digest): one
// float from one 64-bit draw, made from bits only, so that any target and any
// compiler flags give the same inputs.
#ifndef TARN_TEST_INPUT_MIX_H
#define TARN_TEST_INPUT_MIX_H

#include <cstdint>
#include <cstring>

#include "test_bits.h"

namespace tarn_test {

// Half ordinary magnitudes, a quarter raw bit patterns (NaN, huge and tiny
// included), the rest the edges: +-0, subnormals, +-inf, NaN, values near
// the overflow and underflow limits and where squares leave the range.
// As bits: a float passed by value may lose a signalling NaN's bit on its way
// (through the x87 stack of 32-bit x86), bits never do.
inline std::uint32_t randomBits(std::uint64_t r) {
    std::uint32_t const low = static_cast<std::uint32_t>(r);
    std::uint32_t const sign = low & 0x80000000u, mant = low & 0x7fffffu;
    std::uint32_t const pick = static_cast<std::uint32_t>(r >> 32);
    std::uint32_t e;
    switch (pick & 15u) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            e = 121u + (pick >> 4) % 13u;  // 2^-6 .. 2^6
            break;
        case 8: case 9: case 10: case 11:
            return low;
        case 12:
            return kSpecials[(pick >> 4) % kSpecialCount];
        case 13:
            return sign | mant;  // subnormal or zero
        case 14:
            e = (pick & 16u) ? 248u + (pick >> 5) % 7u : 1u + (pick >> 5) % 6u;
            break;
        default:
            e = 187u + (pick >> 4) % 7u;  // 2^60 .. 2^66
            break;
    }
    return sign | (e << 23) | mant;
}

inline float randomFloat(std::uint64_t r) { return fromBits(randomBits(r)); }

// Input k: every fourth one only ordinary magnitudes, the others the mix.
inline void makeInputBits(Rng& r, std::uint32_t* in, int n, std::uint64_t k) {
    for (int i = 0; i < n; ++i) {
        std::uint64_t x = r.next();
        if (k % 4 == 0) x &= ~(std::uint64_t{8} << 32);  // never raw bits or edges
        in[i] = randomBits(x);
    }
}
inline void makeInput(Rng& r, float* in, int n, std::uint64_t k) {
    for (int i = 0; i < n; ++i) {
        std::uint64_t x = r.next();
        if (k % 4 == 0) x &= ~(std::uint64_t{8} << 32);
        std::uint32_t const b = randomBits(x);
        std::memcpy(in + i, &b, sizeof b);
    }
}

}  // namespace tarn_test

#endif  // TARN_TEST_INPUT_MIX_H
