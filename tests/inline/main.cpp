// SPDX-License-Identifier: MIT
// Holds the inline forms (TARN_VECTOR_UTILS_INLINE) to the library's
// out-of-line functions: every operation of operations.h, compiled in
// inline_side.cpp with the inline forms and in library.cpp without them, run
// on the same seeded inputs (ordinary values mixed with +-0, subnormals,
// values near the overflow and underflow limits, +-inf and NaN) in both
// storage modes. Results must have the same bits; two NaN count as equal
// (their payloads follow operand order).
//
// The operations of one float (the sine and cosine forms) also run over a
// sweep, where the results must have the same bits, NaN included: every
// G-th float of the grid of the usual range (|x| up to the float of bits
// 0x40c9d8ea, about 6.3078) and every B-th float beyond it up to inf, each
// with both signs, and the floats of kSweepFixed (zeros, subnormals, the
// grid's edges, inf, NaN, and the 24 floats of the grid whose double rounds
// to the wrong float, which only the rounding test sends on).
//
//   tarn_vector_utils_inline [--count N] [--seed S] [--grid-step G] [--beyond-step B]
//
// N inputs per operation (default 1000000), each run in both modes; G
// (default 101) and B (default 1009); G = 0 skips the sweep. --grid-step 1
// takes every float of the grid. Exit status 0 when every result matches.
#include "tarn_vector_utils.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "table.h"
#include "test_bits.h"

namespace {

using tarn_inline_test::Operation;

void printFloats(char const* what, float const* f, int n) {
    std::fprintf(stderr, "  %-8s", what);
    for (int i = 0; i < n; ++i) std::fprintf(stderr, " %08" PRIx32, tarn_test::bitsOf(f[i]));
    std::fprintf(stderr, "\n");
}

// Inputs made from the shared generator's values. Drawing every float afresh
// costs more than the checks themselves, so each mix of values is drawn once
// into a pool, and an input takes its floats from random places of the pool
// of its mix: every fourth input only ordinary magnitudes, every fourth one
// ordinary magnitudes with one special value in a random operand float, every
// fourth a quarter special values, and every fourth any finite exponent with
// an occasional special value.
class Inputs {
public:
    explicit Inputs(std::uint64_t seed) : rng_(seed) {
        for (int mix = 0; mix < 4; ++mix) {
            pools_[mix].resize(kPool);
            tarn_test::fill(rng_, pools_[mix].data(), static_cast<int>(kPool), mix == 1 ? 0 : mix);
        }
        specials_.resize(kPool);
        for (float& f : specials_) f = tarn_test::special(rng_);
    }
    // Input k of n floats.
    void make(float* in, int n, std::uint64_t k) {
        std::vector<float> const& pool = pools_[k % 4];
        std::uint64_t r = 0;
        for (int i = 0; i < n; ++i) {
            if (i % 4 == 0) r = rng_.next();
            in[i] = pool[static_cast<std::size_t>(r & kMask)];
            r >>= 16;
        }
        if (k % 4 == 1)
            in[rng_.below(static_cast<tarn_test::u32>(n))] =
                specials_[static_cast<std::size_t>(rng_.next() & kMask)];
    }

private:
    static constexpr std::size_t kPool = std::size_t{1} << 14;
    static constexpr std::uint64_t kMask = kPool - 1;
    tarn_test::Rng rng_;
    std::vector<float> pools_[4], specials_;
};

// Mismatches of one operation over count inputs, in both modes.
std::uint64_t check(Operation const& lib, Operation const& inl, std::uint64_t count,
                    Inputs& inputs) {
    constexpr std::size_t kBlock = 512;
    std::size_t const nIn = static_cast<std::size_t>(lib.nIn);
    std::size_t const nOut = static_cast<std::size_t>(lib.nOut);
    std::vector<float> in(kBlock * nIn), want(kBlock * nOut), got(kBlock * nOut);
    std::uint64_t wrong = 0;
    for (std::uint64_t done = 0; done < count;) {
        std::size_t const n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, count - done));
        for (std::size_t i = 0; i < n; ++i)
            inputs.make(&in[i * nIn], lib.nIn, done + i);
        for (bool columnMajor : {true, false}) {
            tarn::setAutomaticTranspose(columnMajor);
            for (std::size_t i = 0; i < n; ++i) lib.call(&in[i * nIn], &want[i * nOut]);
            for (std::size_t i = 0; i < n; ++i) inl.call(&in[i * nIn], &got[i * nOut]);
            // The same bits throughout is the common case; NaN payloads and
            // faults are looked at input by input.
            if (tarn_test::sameBits(want.data(), got.data(), n * nOut)) continue;
            for (std::size_t i = 0; i < n; ++i) {
                if (tarn_test::same(&want[i * nOut], &got[i * nOut], nOut)) continue;
                if (wrong++ < 3) {
                    std::fprintf(stderr, "MISMATCH %s, %s mode:\n", lib.name,
                                 columnMajor ? "column-major" : "row-major");
                    printFloats("input", &in[i * nIn], lib.nIn);
                    printFloats("library", &want[i * nOut], lib.nOut);
                    printFloats("inline", &got[i * nOut], lib.nOut);
                }
            }
        }
        done += n;
    }
    tarn::setAutomaticTranspose(true);
    return wrong;
}

// Positive bit patterns, taken with both signs. The grid's doubles of the
// sine of 0x3e5c11ed, 0x3ef32001, 0x3f69b541, 0x3fe5d7cd and 0x40471c9b and
// of the cosine of 0x3caebcc6, 0x3ce3983c, 0x3cfcfbff, 0x3da4d031,
// 0x3dac4fc0, 0x3f44a58a and 0x407d1661 round to the wrong float.
constexpr std::uint32_t kSweepFixed[] = {
    0x00000000u, 0x00000001u, 0x00000002u, 0x007fffffu, 0x00800000u, 0x397fffffu, 0x39800000u,
    0x3fc90fdbu, 0x40490fdbu, 0x40c90fdbu, 0x40c9d8e9u, 0x40c9d8eau, 0x40c9d8ebu, 0x41800000u,
    0x49c00000u, 0x4a000000u, 0x7f7fffffu, 0x7f800000u, 0x7f800001u, 0x7fa00000u, 0x7fc00000u,
    0x7fffffffu, 0x3e5c11edu, 0x3ef32001u, 0x3f69b541u, 0x3fe5d7cdu, 0x40471c9bu, 0x3caebcc6u,
    0x3ce3983cu, 0x3cfcfbffu, 0x3da4d031u, 0x3dac4fc0u, 0x3f44a58au, 0x407d1661u,
};
constexpr std::uint32_t kGridEndBits = 0x40c9d8eau;

// The sweep's inputs in order: the fixed floats, then every gridStep-th bit
// pattern of [0, kGridEndBits], then every beyondStep-th of (kGridEndBits,
// inf]; each with both signs.
class Sweep {
public:
    Sweep(std::uint32_t gridStep, std::uint32_t beyondStep) : gridStep_(gridStep), beyondStep_(beyondStep) {}
    // Up to n inputs into in; how many.
    std::size_t next(float* in, std::size_t n) {
        std::size_t k = 0;
        while (k < n && stage_ < 3) {
            if (!negative_) {
                if (!advance()) continue;
                current_ = pattern_;
            }
            std::uint32_t const b = negative_ ? current_ | 0x80000000u : current_;
            std::memcpy(&in[k++], &b, sizeof b);  // (main.cpp has no fast-math: no -0 to lose)
            negative_ = !negative_;
        }
        return k;
    }

private:
    // The next positive pattern into pattern_; false when a stage ends.
    bool advance() {
        if (stage_ == 0) {
            if (fixed_ < sizeof kSweepFixed / sizeof kSweepFixed[0]) {
                pattern_ = kSweepFixed[fixed_++];
                return true;
            }
            stage_ = 1;
            pattern_ = 0;
            first_ = true;
            return false;
        }
        std::uint64_t const step = stage_ == 1 ? gridStep_ : beyondStep_;
        std::uint64_t const last = stage_ == 1 ? kGridEndBits : 0x7f800000u;
        std::uint64_t const p = first_ ? pattern_ : std::uint64_t{pattern_} + step;
        if (p > last) {
            stage_ = stage_ == 1 ? 2 : 3;
            pattern_ = kGridEndBits + 1;
            first_ = true;
            return false;
        }
        first_ = false;
        pattern_ = static_cast<std::uint32_t>(p);
        return true;
    }
    std::uint32_t gridStep_, beyondStep_;
    int stage_ = 0;
    std::size_t fixed_ = 0;
    std::uint32_t pattern_ = 0, current_ = 0;
    bool first_ = true, negative_ = false;
};

// Mismatches of one operation of one float over the sweep; *inputs gets the
// number of inputs.
std::uint64_t sweep(Operation const& lib, Operation const& inl, std::uint32_t gridStep, std::uint32_t beyondStep,
                    std::uint64_t* inputs) {
    constexpr std::size_t kBlock = 4096;
    std::size_t const nOut = static_cast<std::size_t>(lib.nOut);
    std::vector<float> in(kBlock), want(kBlock * nOut), got(kBlock * nOut);
    Sweep s(gridStep, beyondStep);
    std::uint64_t wrong = 0;
    *inputs = 0;
    for (std::size_t n; (n = s.next(in.data(), kBlock)) != 0;) {
        for (std::size_t i = 0; i < n; ++i) lib.call(&in[i], &want[i * nOut]);
        for (std::size_t i = 0; i < n; ++i) inl.call(&in[i], &got[i * nOut]);
        *inputs += n;
        if (tarn_test::sameBits(want.data(), got.data(), n * nOut)) continue;
        for (std::size_t i = 0; i < n; ++i) {
            if (tarn_test::sameBits(&want[i * nOut], &got[i * nOut], nOut)) continue;
            if (wrong++ < 3) {
                std::fprintf(stderr, "MISMATCH %s, sweep:\n", lib.name);
                printFloats("input", &in[i], 1);
                printFloats("library", &want[i * nOut], lib.nOut);
                printFloats("inline", &got[i * nOut], lib.nOut);
            }
        }
    }
    return wrong;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t count = 1000000, seed = 0x1d1e5eedu;
    std::uint32_t gridStep = 101, beyondStep = 1009;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (a == "--count" && i + 1 < argc) {
            count = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else if (a == "--grid-step" && i + 1 < argc) {
            gridStep = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--beyond-step" && i + 1 < argc) {
            beyondStep = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: %s [--count N] [--seed S] [--grid-step G] [--beyond-step B]\n", argv[0]);
            return 2;
        }
    }
    if (!tarn_inline_test::inlineFormsOn()) {
        std::printf("inline forms not available with this compiler or target: nothing to check\n");
        return 0;
    }
    tarn_inline_test::Table const lib = tarn_inline_test::libraryTable();
    tarn_inline_test::Table const inl = tarn_inline_test::inlineTable();
    if (lib.size != inl.size) {
        std::fprintf(stderr, "the two sides list %zu and %zu operations\n", lib.size, inl.size);
        return 1;
    }
    Inputs inputs(seed);
    std::uint64_t wrong = 0;
    for (std::size_t k = 0; k < lib.size; ++k) {
        if (std::strcmp(lib.ops[k].name, inl.ops[k].name) != 0 || lib.ops[k].nIn != inl.ops[k].nIn ||
            lib.ops[k].nOut != inl.ops[k].nOut) {
            std::fprintf(stderr, "operation %zu differs between the sides\n", k);
            return 1;
        }
        std::uint64_t const w = check(lib.ops[k], inl.ops[k], count, inputs);
        if (w) std::fprintf(stderr, "%s: %" PRIu64 " mismatches\n", lib.ops[k].name, w);
        wrong += w;
    }
    // The sweep of the operations of one float.
    std::size_t swept = 0;
    std::uint64_t sweepInputs = 0, sweepWrong = 0;
    for (std::size_t k = 0; gridStep != 0 && beyondStep != 0 && k < lib.size; ++k) {
        if (lib.ops[k].nIn != 1) continue;
        std::uint64_t const w = sweep(lib.ops[k], inl.ops[k], gridStep, beyondStep, &sweepInputs);
        if (w) std::fprintf(stderr, "%s: %" PRIu64 " mismatches in the sweep\n", lib.ops[k].name, w);
        sweepWrong += w;
        ++swept;
    }
    wrong += sweepWrong;
    std::printf("inline forms: %zu operations x %" PRIu64 " inputs x 2 storage modes, then %zu of one float x %" PRIu64
                " sweep inputs (grid step %" PRIu32 ", beyond %" PRIu32 "), %" PRIu64 " mismatches\n",
                lib.size, count, swept, sweepInputs, gridStep, beyondStep, wrong);
    return wrong == 0 ? 0 : 1;
}
