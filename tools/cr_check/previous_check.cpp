// SPDX-License-Identifier: MIT
// Every float through the library's exp, log, asin and acos (tarn::cr),
// compared bit for bit with the previous versions of their fast paths
// (tarn::cr_previous, cr_explog_previous.cpp), which cr_check --full proved
// correctly rounded against MPFR: 0 differences on all 2^32 inputs carry that
// proof over to the new code. No MPFR needed; a few seconds per function.
//
//   previous_check [--only NAME[,NAME...]] [--threads N] [--first LO --last HI]
//
// --first/--last (hexadecimal bit patterns, inclusive) restrict the sweep,
// for a quick run in CI. Exit status 0 only if nothing differs.
#include <tarn_vector_utils.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tarn {
namespace cr_previous {
float exp(float xf);
float log(float xf);
float asin(float xf);
float acos(float xf);
}  // namespace cr_previous
}  // namespace tarn

namespace {

struct Pair {
    char const* name;
    float (*now)(float);
    float (*before)(float);
};

Pair const kPairs[] = {
    {"exp", tarn::cr::exp, tarn::cr_previous::exp},
    {"log", tarn::cr::log, tarn::cr_previous::log},
    {"asin", tarn::cr::asin, tarn::cr_previous::asin},
    {"acos", tarn::cr::acos, tarn::cr_previous::acos},
};

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float floatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

int usage(char const* self) {
    std::fprintf(stderr, "usage: %s [--only NAME[,NAME...]] [--threads N] [--first LO --last HI]\n", self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threads = std::thread::hardware_concurrency();
    std::string only;
    std::uint64_t first = 0, last = 0xffffffffu;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (a == "--only" && i + 1 < argc) {
            only = std::string(",") + argv[++i] + ",";
        } else if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (a == "--first" && i + 1 < argc) {
            first = std::strtoull(argv[++i], nullptr, 16);
        } else if (a == "--last" && i + 1 < argc) {
            last = std::strtoull(argv[++i], nullptr, 16);
        } else {
            return usage(argv[0]);
        }
    }
    if (threads == 0) threads = 1;
    if (first > last || last > 0xffffffffu) return usage(argv[0]);
    bool ok = true;
    for (Pair const& p : kPairs) {
        if (!only.empty() && only.find(std::string(",") + p.name + ",") == std::string::npos) continue;
        std::atomic<std::uint64_t> cursor{first}, differ{0};
        std::atomic<int> shown{0};
        constexpr std::uint64_t kChunk = 1 << 20;
        auto const start = std::chrono::steady_clock::now();
        auto worker = [&]() {
            for (;;) {
                std::uint64_t const b = cursor.fetch_add(kChunk);
                if (b > last) break;
                std::uint64_t const e = b + kChunk - 1 < last ? b + kChunk - 1 : last;
                for (std::uint64_t v = b; v <= e; ++v) {
                    float const x = floatOf(static_cast<std::uint32_t>(v));
                    std::uint32_t const got = bitsOf(p.now(x)), want = bitsOf(p.before(x));
                    if (got == want) continue;
                    ++differ;
                    if (shown++ < 10)
                        std::printf("%s(0x%08" PRIx32 "): 0x%08" PRIx32 ", previously 0x%08" PRIx32 "\n", p.name,
                                    static_cast<std::uint32_t>(v), got, want);
                }
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
        for (std::thread& t : pool) t.join();
        double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %" PRIu64 " different of %" PRIu64 " inputs, %.1f s on %u threads\n", p.name, differ.load(),
                    last - first + 1, secs, threads);
        ok = ok && differ.load() == 0;
    }
    return ok ? 0 : 1;
}
