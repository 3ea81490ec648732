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

inline std::vector<float> crSpread(float lo, float hi, unsigned seed) {
    std::vector<float> v(kCrAngles);
    std::uint64_t s = 0x9e3779b97f4a7c15ull * seed;
    for (float& f : v) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        f = lo + (hi - lo) * static_cast<float>((s >> 40) & 0xffffff) / 16777216.0f;
    }
    return v;
}

// Angles in [-2 pi, 2 pi] and in [-1e6, 1e6], the same for every column.
inline std::vector<float> const gCrSmall = crSpread(-6.2831855f, 6.2831855f, 11);
inline std::vector<float> const gCrWide = crSpread(-1.0e6f, 1.0e6f, 12);

namespace {

struct CrPair {
    float s, c;
};

template <class S, std::vector<float> const& in>
void crSin(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = tarn::cr::sin(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kCrAngles - 1);
    }
}
template <class S, std::vector<float> const& in>
void crCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = tarn::cr::cos(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kCrAngles - 1);
    }
}
template <class S, std::vector<float> const& in>
void crSinCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        CrPair r;
        tarn::cr::sinCos(in[i], &r.s, &r.c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kCrAngles - 1);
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
}

}  // namespace
}  // namespace bench

#endif
