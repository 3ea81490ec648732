// SPDX-License-Identifier: MIT
// tarn::cr::sin, cos and sinCos, scalar and array forms, against glibc's
// sinf, cosf and sincosf in the same binary. An array row's iteration is one
// pass over 1024 angles (divide its time by 1024 for the time per element):
// the library's array call against a loop of the C library's scalar calls.
// A scalar row's iteration is one call, rotating through the input pool
// (1024 angles in [-2 pi, 2 pi] or in [-1e6, 1e6]; 64 Ki angles in
// [-2 pi, 2 pi] for the _64k rows).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <tarn_vector_utils.h>

#include "bench_cr_sincos_cases.h"

namespace bench {
namespace {

// Both 1024-angle inputs have this length, and so do the output buffers. An input given to the
// array cases needs at least this many elements, since the loops index it without a bounds check.
constexpr std::size_t kArray = kCrAngles;
// Both columns write the same two buffers, so neither gains from where its output lies in memory.
// They are allocated once, outside the timed loops.
std::vector<float> gOutS(kArray), gOutC(kArray);

template <class S, std::vector<float> const& in>
void tarnSinArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        tarn::cr::sin(in.data(), gOutS.data(), kArray);
        // Nothing reads the output, so this makes the compiler assume that memory is observed.
        // Without it, stores could be dropped or repeated passes merged.
        benchmark::ClobberMemory();
    }
}
template <class S, std::vector<float> const& in>
void libcSinArray(S& st) {
    for ([[maybe_unused]] auto _ : st) {
        // One C library call per element, so this column's time includes 1024 calls and the loop
        // around them.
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
        // One call fills both buffers, so a pass over 1024 angles writes 2048 floats.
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

// The function and the input are template arguments, so each instance has its callee fixed at
// compile time. N must be a power of two no larger than the input, because the index wraps by
// masking: with N = 1024, (1023 + 1) & 1023 is 0.
template <class S, float (*f)(float), std::vector<float> const& in, std::size_t N = kCrAngles>
void scalar(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = f(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (N - 1);
    }
}
// Wrapping the C function gives it a plain float(float) signature that can serve as the template
// argument of scalar.
float libcSin(float x) { return ::sinf(x); }
float libcCos(float x) { return ::cosf(x); }

using Pair = CrPair;
template <class S, std::vector<float> const& in, std::size_t N = kCrAngles>
void libcSinCos(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        Pair r;
        ::sincosf(in[i], &r.s, &r.c);
        // Passing the whole pair keeps both the sine and the cosine alive, as neither is used
        // afterwards.
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (N - 1);
    }
}

}  // namespace

void registerCrSinCosInline(std::vector<Case>& c);  // bench_tarn_inline.cpp

// Each case is passed as two instances, one over benchmark::State and one over Block. The paired
// runner puts cases in one row when their operation names are equal, so the names here must match
// those in addCrScalarCases exactly. The array rows leave batch at false, as their length is
// fixed.
void registerCrSinCos(std::vector<Case>& c) {
    add(c, "cr_sin_array1024_2pi", "tarn", &tarnSinArray<benchmark::State, gCrSmall>, &tarnSinArray<Block, gCrSmall>);
    add(c, "cr_sin_array1024_2pi", "libc", &libcSinArray<benchmark::State, gCrSmall>, &libcSinArray<Block, gCrSmall>);
    add(c, "cr_cos_array1024_2pi", "tarn", &tarnCosArray<benchmark::State, gCrSmall>, &tarnCosArray<Block, gCrSmall>);
    add(c, "cr_cos_array1024_2pi", "libc", &libcCosArray<benchmark::State, gCrSmall>, &libcCosArray<Block, gCrSmall>);
    add(c, "cr_sincos_array1024_2pi", "tarn", &tarnSinCosArray<benchmark::State, gCrSmall>,
        &tarnSinCosArray<Block, gCrSmall>);
    add(c, "cr_sincos_array1024_2pi", "libc", &libcSinCosArray<benchmark::State, gCrSmall>,
        &libcSinCosArray<Block, gCrSmall>);
    add(c, "cr_sincos_array1024_1e6", "tarn", &tarnSinCosArray<benchmark::State, gCrWide>,
        &tarnSinCosArray<Block, gCrWide>);
    add(c, "cr_sincos_array1024_1e6", "libc", &libcSinCosArray<benchmark::State, gCrWide>,
        &libcSinCosArray<Block, gCrWide>);
    addCrScalarCases(c, "tarn");
    registerCrSinCosInline(c);
    add(c, "cr_sin_2pi", "libc", &scalar<benchmark::State, libcSin, gCrSmall>, &scalar<Block, libcSin, gCrSmall>);
    add(c, "cr_cos_2pi", "libc", &scalar<benchmark::State, libcCos, gCrSmall>, &scalar<Block, libcCos, gCrSmall>);
    add(c, "cr_sincos_2pi", "libc", &libcSinCos<benchmark::State, gCrSmall>, &libcSinCos<Block, gCrSmall>);
    add(c, "cr_sin_1e6", "libc", &scalar<benchmark::State, libcSin, gCrWide>, &scalar<Block, libcSin, gCrWide>);
    add(c, "cr_cos_1e6", "libc", &scalar<benchmark::State, libcCos, gCrWide>, &scalar<Block, libcCos, gCrWide>);
    add(c, "cr_sincos_1e6", "libc", &libcSinCos<benchmark::State, gCrWide>, &libcSinCos<Block, gCrWide>);
    // The pool size has to be given along with the larger pool: the default N would rotate through
    // only its first 1024 of 65536 angles.
    add(c, "cr_sin_2pi_64k", "libc", &scalar<benchmark::State, libcSin, gCrSmallPool, kCrPool>,
        &scalar<Block, libcSin, gCrSmallPool, kCrPool>);
    add(c, "cr_cos_2pi_64k", "libc", &scalar<benchmark::State, libcCos, gCrSmallPool, kCrPool>,
        &scalar<Block, libcCos, gCrSmallPool, kCrPool>);
    add(c, "cr_sincos_2pi_64k", "libc", &libcSinCos<benchmark::State, gCrSmallPool, kCrPool>,
        &libcSinCos<Block, gCrSmallPool, kCrPool>);
}

}  // namespace bench
