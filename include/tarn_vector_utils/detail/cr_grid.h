// SPDX-License-Identifier: MIT
// tarn_vector_utils: what the inline forms of tarn::cr::sin, cos and sinCos
// read from the compiled library: its grid rows of the usual range and its
// entry points for the inputs the grid does not finish. inline_trig.h and
// the library's own trig.cpp include this file; not meant for user code.
//
// The grid: t = x H with H = kCrGridH (64/pi cut to 29 bits) is exact for a
// float x; t + kCrGridShifter rounds to an integer whose low 32 bits are
// j = k + 128 (k the integer nearest t, |k| <= 128 for |x| <= the float of
// bits kCrGridEnd), and u = t - ((t + kCrGridShifter) - kCrGridShifter) is
// exact, |u| <= 1/2. Row j holds the coefficients A0..A5 of the sine and of
// the cosine side by side, crGridRows[j][2c] and crGridRows[j][2c + 1], and
// each function is u (A1 + w (A3 + w A5)) + (A0 + w (A2 + w A4)), w = u u,
// in double, rounded to float unless a float midpoint lies within
// kCrGridUlps - 1 units in the last place of the double.
#ifndef TARN_VECTOR_UTILS_DETAIL_CR_GRID_H
#define TARN_VECTOR_UTILS_DETAIL_CR_GRID_H

#include <cstdint>

namespace tarn {
namespace detail {

// (Exact values written without hexadecimal floating literals, which C++11
// lacks: H = 0x145f306d 2^-24, the shifter 1.5 2^52 + 128.)
constexpr double kCrGridH = 341782637.0 / 16777216.0;
constexpr double kCrGridShifter = 6755399441055872.0;
constexpr std::uint32_t kCrGridEnd = 0x40c9d8eau;  // the bits of the largest float on the grid
constexpr std::uint64_t kCrGridUlps = 2048;

// The library's own rows (the very table its sinCos reads), 257 rows of
// 12 doubles, 64-byte aligned.
TARN_VECTOR_UTILS_API extern double const (&crGridRows)[257][12];

// The library's result for an input the grid does not finish: beyond the
// grid (inf and NaN included), or a double that failed the rounding test.
TARN_VECTOR_UTILS_API float crSinRare(float x);
TARN_VECTOR_UTILS_API float crCosRare(float x);
TARN_VECTOR_UTILS_API void crSinCosRare(float x, float* s, float* c);

}  // namespace detail
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_DETAIL_CR_GRID_H
