// SPDX-License-Identifier: MIT
// What the instruction-set twins of the array sine and cosine share: the
// tables and constants of the scalar fast paths (src/trig.cpp: the SSE2 and
// NEON twins repeat one of its fast paths lane by lane, operation for
// operation; the AVX2 twin takes its phase and tables, the AVX-512 twin the
// phase's constants) and the
// scalar fallback for the lanes the twins do not decide. Included by
// src/cr_sincos.cpp only.
#ifndef TARN_VECTOR_UTILS_CR_SINCOS_COMMON_H
#define TARN_VECTOR_UTILS_CR_SINCOS_COMMON_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "trig.h"

namespace tarn {
namespace crsc {
namespace {

#include "trig_tables.inc"

// Rounds to the nearest integer for |v| < 2^51, as in trig.cpp.
constexpr double kShifter = 0x1.8p52;

// What an array call writes: the sine, the cosine or both.
enum Want { kSin = 1, kCos = 2, kBoth = 3 };

// The float bit-pattern bounds of the fast path: below 2^-12 sin x rounds to
// x and cos x to 1; from 16 on the phase takes three parts of 32/pi; from
// 2^21 on (and for inf and NaN) only the scalar function answers.
constexpr std::int32_t kTinyBits = 0x39800000;  // 2^-12
constexpr std::int32_t kBigBits = 0x41800000;   // 16
constexpr std::int32_t kHugeBits = 0x4a000000;  // 2^21
// The rounding test of trig.cpp on the low 32 bits of a double y: a lane
// passes when ((bits(y) + kTestAdd) & kTestMask) > kTestMin, that is when no
// float midpoint lies within 32 units in the last place of y. (Only the low
// 29 bits matter, so the sum may wrap at 32 bits.)
constexpr std::uint32_t kTestAdd = 32u - 0x10000000u;
constexpr std::uint32_t kTestMask = 0x1fffffffu;
constexpr std::uint32_t kTestMin = 64u;

// The lanes of a block marked in mask (bit i: element i) from the scalar
// function. x holds the block's inputs as they were before any output was
// stored (outputs may be the input array).
template <int W>
[[gnu::noinline]] void fixLanes(float const* x, unsigned mask, float* s, float* c) {
    for (unsigned i = 0; mask != 0; ++i, mask >>= 1) {
        if (!(mask & 1u)) continue;
        float sv, cv;
        detail::crSinCos(x[i], &sv, &cv);
        if (W & kSin) s[i] = sv;
        if (W & kCos) c[i] = cv;
    }
}

}  // namespace
}  // namespace crsc
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_CR_SINCOS_COMMON_H
