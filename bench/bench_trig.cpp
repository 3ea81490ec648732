// SPDX-License-Identifier: MIT
// The library's correctly rounded sine-cosine pair and perspective cotangent
// against the C library's sincosf and tan (glibc here: not correctly rounded,
// and its bits differ between its own variants).
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <vector>

#include "bench_common.h"
#include "trig.h"

namespace bench {
namespace {

// Angles in [-2 pi, 2 pi] and in [-1e6, 1e6]; field of view in [30, 90].
std::vector<float> const gSmall = spreadFloats(-6.2831855f, 6.2831855f, 1);
std::vector<float> const gWide = spreadFloats(-1.0e6f, 1.0e6f, 2);
std::vector<float> const gFov = spreadFloats(30.0f, 90.0f, 3);

// Keeps both results in one object, so a single DoNotOptimize holds on to the sine and the cosine.
struct Pair {
    float s, c;
};

// The pool is a template argument, so each instantiation still has the plain one-parameter
// signature that a Case stores. This needs pools with static storage.
template <class S, std::vector<float> const& in>
void tarnSinCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        Pair r;
        tarn::detail::sinCos(in[i], &r.s, &r.c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

template <class S, std::vector<float> const& in>
void libcSinCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        Pair r;
        ::sincosf(in[i], &r.s, &r.c);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

template <class S>
void tarnCot(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = tarn::detail::perspectiveF(gFov[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

template <class S>
void libcCot(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        // Half the field of view in radians: 90 degrees gives pi / 4 and a cotangent of 1, 60
        // gives pi / 6 and about 1.732. The work is in double and narrows to float once, at the
        // end.
        double const x = (3.141592653589793 * static_cast<double>(gFov[i])) / 360.0;
        float r = static_cast<float>(1.0 / std::tan(x));
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

}  // namespace

// The sincos rows spell out both instantiations because they also name a pool: State for Google
// Benchmark first, then Block for the paired runner.
void registerTrig(std::vector<Case>& c) {
    add(c, "sincos_2pi", "tarn", &tarnSinCos<benchmark::State, gSmall>, &tarnSinCos<Block, gSmall>);
    add(c, "sincos_2pi", "libc", &libcSinCos<benchmark::State, gSmall>, &libcSinCos<Block, gSmall>);
    add(c, "sincos_1e6", "tarn", &tarnSinCos<benchmark::State, gWide>, &tarnSinCos<Block, gWide>);
    add(c, "sincos_1e6", "libc", &libcSinCos<benchmark::State, gWide>, &libcSinCos<Block, gWide>);
    add(c, "perspective_f", "tarn", BENCH_CASE(tarnCot));
    add(c, "perspective_f", "libc", BENCH_CASE(libcCot));
}

}  // namespace bench
