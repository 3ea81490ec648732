// SPDX-License-Identifier: MIT
// tarn::cr::sin, cos and sinCos, scalar and array forms, against glibc's
// sinf, cosf and sincosf in the same binary. An array row's iteration is one
// pass over 1024 angles (divide its time by 1024 for the time per element):
// the library's array call against a loop of the C library's scalar calls.
// A scalar row's iteration is one call, rotating through the input pool
// (angles in [-2 pi, 2 pi] or in [-1e6, 1e6]).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <tarn_vector_utils.h>

#include "bench_common.h"

namespace bench {
namespace {

constexpr std::size_t kArray = 1024;

std::vector<float> spread(float lo, float hi, unsigned seed) {
    std::vector<float> v(kArray);
    std::uint64_t s = 0x9e3779b97f4a7c15ull * seed;
    for (float& f : v) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        f = lo + (hi - lo) * static_cast<float>((s >> 40) & 0xffffff) / 16777216.0f;
    }
    return v;
}

// Angles in [-2 pi, 2 pi] and in [-1e6, 1e6].
std::vector<float> const gSmall = spread(-6.2831855f, 6.2831855f, 11);
std::vector<float> const gWide = spread(-1.0e6f, 1.0e6f, 12);
std::vector<float> gOutS(kArray), gOutC(kArray);

template <class S, std::vector<float> const& in>
void tarnSinArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        tarn::cr::sin(in.data(), gOutS.data(), kArray);
        benchmark::ClobberMemory();
    }
}
template <class S, std::vector<float> const& in>
void libcSinArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        for (std::size_t i = 0; i < kArray; ++i) gOutS[i] = ::sinf(in[i]);
        benchmark::ClobberMemory();
    }
}
template <class S, std::vector<float> const& in>
void tarnCosArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        tarn::cr::cos(in.data(), gOutC.data(), kArray);
        benchmark::ClobberMemory();
    }
}
template <class S, std::vector<float> const& in>
void libcCosArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        for (std::size_t i = 0; i < kArray; ++i) gOutC[i] = ::cosf(in[i]);
        benchmark::ClobberMemory();
    }
}
template <class S, std::vector<float> const& in>
void tarnSinCosArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        tarn::cr::sinCos(in.data(), gOutS.data(), gOutC.data(), kArray);
        benchmark::ClobberMemory();
    }
}
template <class S, std::vector<float> const& in>
void libcSinCosArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        for (std::size_t i = 0; i < kArray; ++i) ::sincosf(in[i], &gOutS[i], &gOutC[i]);
        benchmark::ClobberMemory();
    }
}

template <class S, float (*f)(float), std::vector<float> const& in>
void scalar(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = f(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kArray - 1);
    }
}
float libcSin(float x) { return ::sinf(x); }
float libcCos(float x) { return ::cosf(x); }

struct Pair {
    float s, c;
};
template <class S, std::vector<float> const& in>
void tarnSinCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        Pair r;
        tarn::cr::sinCos(in[i], &r.s, &r.c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kArray - 1);
    }
}
template <class S, std::vector<float> const& in>
void libcSinCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        Pair r;
        ::sincosf(in[i], &r.s, &r.c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (kArray - 1);
    }
}

}  // namespace

void registerCrSinCos(std::vector<Case>& c) {
    add(c, "cr_sin_array1024_2pi", "tarn", &tarnSinArray<benchmark::State, gSmall>, &tarnSinArray<Block, gSmall>);
    add(c, "cr_sin_array1024_2pi", "libc", &libcSinArray<benchmark::State, gSmall>, &libcSinArray<Block, gSmall>);
    add(c, "cr_cos_array1024_2pi", "tarn", &tarnCosArray<benchmark::State, gSmall>, &tarnCosArray<Block, gSmall>);
    add(c, "cr_cos_array1024_2pi", "libc", &libcCosArray<benchmark::State, gSmall>, &libcCosArray<Block, gSmall>);
    add(c, "cr_sincos_array1024_2pi", "tarn", &tarnSinCosArray<benchmark::State, gSmall>,
        &tarnSinCosArray<Block, gSmall>);
    add(c, "cr_sincos_array1024_2pi", "libc", &libcSinCosArray<benchmark::State, gSmall>,
        &libcSinCosArray<Block, gSmall>);
    add(c, "cr_sincos_array1024_1e6", "tarn", &tarnSinCosArray<benchmark::State, gWide>,
        &tarnSinCosArray<Block, gWide>);
    add(c, "cr_sincos_array1024_1e6", "libc", &libcSinCosArray<benchmark::State, gWide>,
        &libcSinCosArray<Block, gWide>);
    add(c, "cr_sin_2pi", "tarn", &scalar<benchmark::State, tarn::cr::sin, gSmall>, &scalar<Block, tarn::cr::sin, gSmall>);
    add(c, "cr_sin_2pi", "libc", &scalar<benchmark::State, libcSin, gSmall>, &scalar<Block, libcSin, gSmall>);
    add(c, "cr_cos_2pi", "tarn", &scalar<benchmark::State, tarn::cr::cos, gSmall>, &scalar<Block, tarn::cr::cos, gSmall>);
    add(c, "cr_cos_2pi", "libc", &scalar<benchmark::State, libcCos, gSmall>, &scalar<Block, libcCos, gSmall>);
    add(c, "cr_sincos_2pi", "tarn", &tarnSinCos<benchmark::State, gSmall>, &tarnSinCos<Block, gSmall>);
    add(c, "cr_sincos_2pi", "libc", &libcSinCos<benchmark::State, gSmall>, &libcSinCos<Block, gSmall>);
    add(c, "cr_sin_1e6", "tarn", &scalar<benchmark::State, tarn::cr::sin, gWide>, &scalar<Block, tarn::cr::sin, gWide>);
    add(c, "cr_sin_1e6", "libc", &scalar<benchmark::State, libcSin, gWide>, &scalar<Block, libcSin, gWide>);
    add(c, "cr_cos_1e6", "tarn", &scalar<benchmark::State, tarn::cr::cos, gWide>, &scalar<Block, tarn::cr::cos, gWide>);
    add(c, "cr_cos_1e6", "libc", &scalar<benchmark::State, libcCos, gWide>, &scalar<Block, libcCos, gWide>);
    add(c, "cr_sincos_1e6", "tarn", &tarnSinCos<benchmark::State, gWide>, &tarnSinCos<Block, gWide>);
    add(c, "cr_sincos_1e6", "libc", &libcSinCos<benchmark::State, gWide>, &libcSinCos<Block, gWide>);
}

}  // namespace bench
