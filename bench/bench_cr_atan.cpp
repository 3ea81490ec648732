// SPDX-License-Identifier: MIT
// The correctly rounded tan, atan and atan2 (tarn::cr) against the C
// library's tanf, atanf and atan2f (glibc here: not correctly rounded for
// every argument).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <tarn_vector_utils.h>

#include "bench_common.h"

namespace bench {
namespace {

// tan on [-2 pi, 2 pi] and [-1e6, 1e6]; atan of slopes in [-10, 10];
// atan2 of points in [-100, 100]^2.
std::vector<float> const gTanSmall = spreadFloats(-6.2831855f, 6.2831855f, 11);
std::vector<float> const gTanWide = spreadFloats(-1.0e6f, 1.0e6f, 12);
std::vector<float> const gSlope = spreadFloats(-10.0f, 10.0f, 13);
std::vector<float> const gPointY = spreadFloats(-100.0f, 100.0f, 14);
std::vector<float> const gPointX = spreadFloats(-100.0f, 100.0f, 15);

template <float (*F)(float), std::vector<float> const& in, class S>
void one(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = F(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

template <float (*F)(float, float), class S>
void two(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = F(gPointY[i], gPointX[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

// Wrappers give the C functions a plain signature that serves as a template argument for the loops
// above.
float libcTan(float x) { return ::tanf(x); }
float libcAtan(float x) { return ::atanf(x); }
float libcAtan2(float y, float x) { return ::atan2f(y, x); }

}  // namespace

void registerCrAtan(std::vector<Case>& c) {
    add(c, "cr_tan_2pi", "tarn", &one<tarn::cr::tan, gTanSmall, benchmark::State>,
        &one<tarn::cr::tan, gTanSmall, Block>);
    add(c, "cr_tan_2pi", "libc", &one<libcTan, gTanSmall, benchmark::State>, &one<libcTan, gTanSmall, Block>);
    add(c, "cr_tan_1e6", "tarn", &one<tarn::cr::tan, gTanWide, benchmark::State>,
        &one<tarn::cr::tan, gTanWide, Block>);
    add(c, "cr_tan_1e6", "libc", &one<libcTan, gTanWide, benchmark::State>, &one<libcTan, gTanWide, Block>);
    add(c, "cr_atan_10", "tarn", &one<tarn::cr::atan, gSlope, benchmark::State>, &one<tarn::cr::atan, gSlope, Block>);
    add(c, "cr_atan_10", "libc", &one<libcAtan, gSlope, benchmark::State>, &one<libcAtan, gSlope, Block>);
    add(c, "cr_atan2_100", "tarn", &two<tarn::cr::atan2, benchmark::State>, &two<tarn::cr::atan2, Block>);
    add(c, "cr_atan2_100", "libc", &two<libcAtan2, benchmark::State>, &two<libcAtan2, Block>);
}

}  // namespace bench
