// SPDX-License-Identifier: MIT
// The angles of the tarn::cr sine and cosine rows and the scalar cases that
// both of this library's columns time: included by bench_cr_sincos.cpp (calls
// into the library) and by bench_tarn_inline.cpp (the inline forms), each
// after the library's header, so each file compiles them its own way. A
// scalar row's iteration is one call, rotating through the angles (in
// [-2 pi, 2 pi] or in [-1e6, 1e6]).
#ifndef TARN_BENCH_CR_SINCOS_CASES_H
#define TARN_BENCH_CR_SINCOS_CASES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench_common.h"

namespace bench {

constexpr std::size_t kCrAngles = 1024;
// The pool of the _64k rows: 64 Ki angles (256 KB, in L2), a sequence far
// longer than a branch predictor can learn. Over 1024 angles repeating,
// predictors learn a good part of the branches of a function that branches
// on its argument (glibc's sinf, cosf and sincosf), which then runs in one of
// two times depending on the run of the binary; see bench/README.md.
constexpr std::size_t kCrPool = 65536;

// Angles in [-2 pi, 2 pi] and in [-1e6, 1e6], the same for every column.
inline std::vector<float> const gCrSmall = spreadFloats(-6.2831855f, 6.2831855f, 11, kCrAngles);
inline std::vector<float> const gCrWide = spreadFloats(-1.0e6f, 1.0e6f, 12, kCrAngles);
inline std::vector<float> const gCrSmallPool = spreadFloats(-6.2831855f, 6.2831855f, 13, kCrPool);

namespace {

struct CrPair {
    float s, c;
};

template <class S, std::vector<float> const& in, std::size_t N = kCrAngles>
void crSin(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = tarn::cr::sin(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (N - 1);
    }
}
template <class S, std::vector<float> const& in, std::size_t N = kCrAngles>
void crCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = tarn::cr::cos(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (N - 1);
    }
}
template <class S, std::vector<float> const& in, std::size_t N = kCrAngles>
void crSinCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        CrPair r;
        tarn::cr::sinCos(in[i], &r.s, &r.c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (N - 1);
    }
}

// This library's scalar rows under the column's name.
[[maybe_unused]] void addCrScalarCases(std::vector<Case>& c, char const* lib) {
    add(c, "cr_sin_2pi", lib, &crSin<benchmark::State, gCrSmall>, &crSin<Block, gCrSmall>);
    add(c, "cr_cos_2pi", lib, &crCos<benchmark::State, gCrSmall>, &crCos<Block, gCrSmall>);
    add(c, "cr_sincos_2pi", lib, &crSinCos<benchmark::State, gCrSmall>, &crSinCos<Block, gCrSmall>);
    add(c, "cr_sin_1e6", lib, &crSin<benchmark::State, gCrWide>, &crSin<Block, gCrWide>);
    add(c, "cr_cos_1e6", lib, &crCos<benchmark::State, gCrWide>, &crCos<Block, gCrWide>);
    add(c, "cr_sincos_1e6", lib, &crSinCos<benchmark::State, gCrWide>, &crSinCos<Block, gCrWide>);
    add(c, "cr_sin_2pi_64k", lib, &crSin<benchmark::State, gCrSmallPool, kCrPool>,
        &crSin<Block, gCrSmallPool, kCrPool>);
    add(c, "cr_cos_2pi_64k", lib, &crCos<benchmark::State, gCrSmallPool, kCrPool>,
        &crCos<Block, gCrSmallPool, kCrPool>);
    add(c, "cr_sincos_2pi_64k", lib, &crSinCos<benchmark::State, gCrSmallPool, kCrPool>,
        &crSinCos<Block, gCrSmallPool, kCrPool>);
}

}  // namespace
}  // namespace bench

#endif
