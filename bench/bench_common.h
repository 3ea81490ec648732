// SPDX-License-Identifier: MIT
// Shared inputs and registration for the comparison benchmark. Every library
// reads the same floats; each one keeps them in its own types.
#ifndef TARN_BENCH_COMMON_H
#define TARN_BENCH_COMMON_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A small case: evaluates expr, which may use the file's input pool p and the
// index i, into a value of the given type once per iteration, rotating
// through the pool. The type is spelled out so that expression-template
// libraries evaluate in the loop.
#define BENCH_SMALL(name, type, expr)        \
    template <class S>                       \
    void name(S& st) {                       \
        auto const& p = pools();             \
        std::size_t i = 0;                   \
        for ([[maybe_unused]] auto _ : st) { \
            type r = expr;                   \
            benchmark::DoNotOptimize(r);     \
            i = (i + 1) & kMask;             \
        }                                    \
        (void)p;                             \
    }

namespace bench {

// Small cases rotate through this many inputs (a power of two), so nothing is
// constant-folded and the working set stays in L1.
constexpr std::size_t kPool = 256;
constexpr std::size_t kMask = kPool - 1;

// n floats spread over [lo, hi) by a xorshift generator of the given seed:
// the same values on every machine and for every library.
inline std::vector<float> spreadFloats(float lo, float hi, unsigned seed, std::size_t n = kPool) {
    std::vector<float> v(n);
    std::uint64_t s = 0x9e3779b97f4a7c15ull * seed;
    for (float& f : v) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        f = lo + (hi - lo) * static_cast<float>((s >> 40) & 0xffffff) / 16777216.0f;
    }
    return v;
}

// Pools, column-major where a matrix: kPool entries each.
extern float const* const mat4A;   // 16 floats per entry, well conditioned
extern float const* const mat4B;
extern float const* const mat3A;   // 9 floats per entry
extern float const* const mat3B;
extern float const* const vec4s;   // 4 floats per entry
extern float const* const vec3A;   // 3 floats per entry
extern float const* const vec3B;
extern float const* const eyes;    // 3 floats per entry
extern float const* const centers;
extern float const* const ups;
extern float const* const angles;  // radians
extern float const* const fovyDeg; // 30..90 degrees
extern float const* const aspects;
extern float const* const nears;
extern float const* const fars;

// Buffers of the batch cases, shared by all libraries: 64-byte aligned, grown
// to n vec4 (or mat4) on first need and filled once, so a run that skips the
// big sizes never allocates them.
float* batchVec4In(std::size_t n);
float* batchVec4Out(std::size_t n);
float* batchMat4A(std::size_t n);
float* batchMat4B(std::size_t n);
float* batchMat4Out(std::size_t n);
void addBatchSizes(benchmark::internal::Benchmark* b);  // 1 K, 64 K and 4 M entries

// The paired runner's stand-in for benchmark::State: a fixed number of
// iterations of the same loop, with the same countdown, and the batch size.
// Every case is a template over the two, so both time the same code.
class Block {
public:
    Block(std::size_t iterations, std::int64_t arg) : n_(iterations), arg_(arg) {}
    struct Value {};
    struct Iterator {
        std::size_t left;
        Value operator*() const { return {}; }
        Iterator& operator++() {
            --left;
            return *this;
        }
        bool operator!=(Iterator const& o) const { return left != o.left; }
    };
    Iterator begin() const { return {n_}; }
    Iterator end() const { return {0}; }
    std::int64_t range(int) const { return arg_; }
    std::int64_t iterations() const { return static_cast<std::int64_t>(n_); }
    void SetItemsProcessed(std::int64_t) {}

private:
    std::size_t n_;
    std::int64_t arg_;
};

// One case: the operation (row of the report), the library (column), and the
// same loop for Google Benchmark and for the paired runner.
struct Case {
    std::string op;
    std::string lib;
    void (*fn)(benchmark::State&);
    void (*block)(Block&);
    bool batch;
};
void add(std::vector<Case>& cases, char const* op, char const* lib, void (*fn)(benchmark::State&),
         void (*block)(Block&), bool batch = false);
// Both instances of a case template, for add().
#define BENCH_CASE(...) &__VA_ARGS__<benchmark::State>, &__VA_ARGS__<::bench::Block>

// The paired runner (bench_paired.cpp): runs when the command line has
// --paired; returns the exit status.
int runPaired(std::vector<Case> const& cases, int argc, char** argv);

void registerTarn(std::vector<Case>& cases);
void registerGlm(std::vector<Case>& cases);
void registerEigen(std::vector<Case>& cases);
void registerCglm(std::vector<Case>& cases);
void registerTrig(std::vector<Case>& cases);  // sine-cosine and cotangent, against the C library
void registerQuat(std::vector<Case>& cases);  // quaternions: this library, GLM and cglm
void registerCrSinCos(std::vector<Case>& cases);  // tarn::cr sine and cosine, scalar and arrays
void registerCrExpLog(std::vector<Case>& cases);  // tarn::cr exp, log, asin, acos against the C library
void registerCrAtan(std::vector<Case>& cases);  // tarn::cr::tan, atan, atan2 against the C library

}  // namespace bench

#endif
