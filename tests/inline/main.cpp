// SPDX-License-Identifier: MIT
// Holds the inline forms (TARN_VECTOR_UTILS_INLINE) to the library's
// out-of-line functions: every operation of operations.h, compiled in
// inline_side.cpp with the inline forms and in library.cpp without them, run
// on the same seeded inputs (ordinary values mixed with +-0, subnormals,
// values near the overflow and underflow limits, +-inf and NaN) in both
// storage modes. Results must have the same bits; two NaN count as equal
// (their payloads follow operand order).
//
//   tarn_vector_utils_inline [--count N] [--seed S]
//
// N inputs per operation (default 1000000), each run in both modes. Exit
// status 0 when every result matches.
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

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t count = 1000000, seed = 0x1d1e5eedu;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (a == "--count" && i + 1 < argc) {
            count = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else {
            std::fprintf(stderr, "usage: %s [--count N] [--seed S]\n", argv[0]);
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
    std::printf("inline forms: %zu operations x %" PRIu64 " inputs x 2 storage modes, %" PRIu64
                " mismatches\n",
                lib.size, count, wrong);
    return wrong == 0 ? 0 : 1;
}
