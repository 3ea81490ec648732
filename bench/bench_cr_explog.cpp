// SPDX-License-Identifier: MIT
// The library's correctly rounded exp, log, asin and acos (tarn::cr) against
// the C library's expf, logf, asinf and acosf (glibc here: not correctly
// rounded).
#include <tarn_vector_utils.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_common.h"

namespace bench {
namespace {

std::uint64_t next(std::uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

std::vector<float> uniformIn(float lo, float hi, unsigned seed) {
    std::vector<float> v(kPool);
    std::uint64_t s = 0x9e3779b97f4a7c15ull * seed;
    for (float& f : v) f = lo + (hi - lo) * static_cast<float>((next(s) >> 40) & 0xffffff) / 16777216.0f;
    return v;
}

// Uniform in the bit patterns from lo to hi (both positive): about uniform in
// log x, as the arguments of a logarithm tend to be.
std::vector<float> logUniformIn(float lo, float hi, unsigned seed) {
    std::uint32_t a, b;
    std::memcpy(&a, &lo, sizeof a);
    std::memcpy(&b, &hi, sizeof b);
    std::vector<float> v(kPool);
    std::uint64_t s = 0x9e3779b97f4a7c15ull * seed;
    for (float& f : v) {
        std::uint32_t const u = a + static_cast<std::uint32_t>((next(s) >> 16) % (b - a + 1));
        std::memcpy(&f, &u, sizeof f);
    }
    return v;
}

std::vector<float> const gExpIn = uniformIn(-10.0f, 10.0f, 11);
std::vector<float> const gExpWide = uniformIn(-87.0f, 88.0f, 12);
std::vector<float> const gLogIn = logUniformIn(1.0e-3f, 1.0e3f, 13);
std::vector<float> const gUnit = uniformIn(-1.0f, 1.0f, 14);

template <class S, float (*F)(float), std::vector<float> const& in>
void run(S& st) {
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        float r = F(in[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & kMask;
    }
}

float libcExp(float x) { return ::expf(x); }
float libcLog(float x) { return ::logf(x); }
float libcAsin(float x) { return ::asinf(x); }
float libcAcos(float x) { return ::acosf(x); }

#define CR_ROW(op, ours, theirs, in)                                                                      \
    add(c, op, "tarn", &run<benchmark::State, ours, in>, &run<Block, ours, in>);                          \
    add(c, op, "libc", &run<benchmark::State, theirs, in>, &run<Block, theirs, in>)

}  // namespace

void registerCrExpLog(std::vector<Case>& c) {
    CR_ROW("cr_exp_10", tarn::cr::exp, libcExp, gExpIn);
    CR_ROW("cr_exp_88", tarn::cr::exp, libcExp, gExpWide);
    CR_ROW("cr_log_1e3", tarn::cr::log, libcLog, gLogIn);
    CR_ROW("cr_asin_1", tarn::cr::asin, libcAsin, gUnit);
    CR_ROW("cr_acos_1", tarn::cr::acos, libcAcos, gUnit);
}

}  // namespace bench
