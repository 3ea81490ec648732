// SPDX-License-Identifier: MIT
// The array forms tarn::cr::sin, cos and sinCos under every instruction-set
// twin this build and CPU can run, each element compared bit for bit with
// the scalar tarn::cr::sinCos of the same input.
//
//   cr_arrays --full          every float (2^32 inputs per twin)
//   cr_arrays --random N      N random bit patterns, plus the special values
//   cr_arrays --range LO HI   the bit patterns LO..HI (hexadecimal, inclusive)
//                             and the same with the sign bit set
//   --isa NAME[,NAME...]      these twins only (ref, sse2, avx2, avx512, neon;
//                             by default every twin of the build)
//   --threads N               worker threads (default: all cores)
//   --control                 flips the low bit of one element of every
//                             array result before the comparison: the run
//                             must then fail (CI's proof that it can)
//
// The inputs go through in slices of 1 to 37 elements from an odd offset
// (misaligned, with every tail length), the cosine in place, the sine-cosine
// pair with its sines written over the input. Exit status 0 only if every
// element of every twin matches.
#include <tarn_vector_utils.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "isa.h"

namespace {

using tarn::detail::Isa;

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

std::mutex printMutex;
int printed = 0;
bool control = false;

// The control's damage: one element of out[0..len) changed.
void damage(float* out, std::size_t len) {
    if (!control || len == 0) return;
    std::uint32_t u;
    std::memcpy(&u, out + len / 2, sizeof u);
    u ^= 1u;
    std::memcpy(out + len / 2, &u, sizeof u);
}

void report(char const* isa, char const* what, std::uint32_t in, std::uint32_t got, std::uint32_t want) {
    std::lock_guard<std::mutex> lock(printMutex);
    if (printed++ < 20)
        std::fprintf(stderr, "MISMATCH %s %s(0x%08" PRIx32 "): got 0x%08" PRIx32 ", scalar 0x%08" PRIx32 "\n", isa,
                     what, in, got, want);
}

// Checks the inputs x[0..n) (n <= 1 << 16); returns the number of wrong
// elements (each of the four outputs counted).
std::uint64_t checkChunk(char const* isa, std::uint32_t const* bits, std::size_t n) {
    constexpr std::size_t kMax = std::size_t{1} << 16;
    static thread_local std::vector<float> in(kMax + 1), s(kMax + 1), c(kMax + 1), ws(kMax), wc(kMax);
    float* const x = in.data() + 1;  // misaligned for 8-, 16-, 32- and 64-byte loads
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = floatOf(bits[i]);
        tarn::cr::sinCos(x[i], &ws[i], &wc[i]);
    }
    std::uint64_t wrong = 0;
    auto compare = [&](char const* what, float const* got, float const* want, std::size_t b, std::size_t len) {
        for (std::size_t i = b; i < b + len; ++i)
            if (bitsOf(got[i]) != bitsOf(want[i])) {
                ++wrong;
                report(isa, what, bits[i], bitsOf(got[i]), bitsOf(want[i]));
            }
    };
    std::size_t len = 1;
    for (std::size_t b = 0; b < n; b += len, len = len % 37 + 1) {
        if (len > n - b) len = n - b;
        float* const so = s.data() + 1 + b;
        float* const co = c.data() + 1 + b;
        tarn::cr::sin(x + b, so, len);
        damage(so, len);
        compare("sin", s.data() + 1, ws.data(), b, len);
        std::memcpy(co, x + b, len * sizeof(float));
        tarn::cr::cos(co, co, len);  // in place
        damage(co, len);
        compare("cos", c.data() + 1, wc.data(), b, len);
        std::memcpy(so, x + b, len * sizeof(float));
        tarn::cr::sinCos(so, so, co, len);  // sines over the input
        damage(so, len);
        damage(co, len);
        compare("sinCos.sin", s.data() + 1, ws.data(), b, len);
        compare("sinCos.cos", c.data() + 1, wc.data(), b, len);
    }
    return wrong;
}

std::uint64_t rng = 0x9e3779b97f4a7c15ull;
std::uint32_t next32() {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return static_cast<std::uint32_t>(rng >> 16);
}

int usage(char const* self) {
    std::fprintf(stderr, "usage: %s --full | --random N | --range LO HI [--isa NAME[,NAME...]] [--threads N] [--control]\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool full = false;
    std::uint64_t randomCount = 0, lo = 0, hi = 0;
    bool range = false;
    std::string isaList;  // empty: every twin
    unsigned threads = std::thread::hardware_concurrency();
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (a == "--full") {
            full = true;
        } else if (a == "--random" && i + 1 < argc) {
            randomCount = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--range" && i + 2 < argc) {
            range = true;
            lo = std::strtoull(argv[++i], nullptr, 16);
            hi = std::strtoull(argv[++i], nullptr, 16);
            if (lo > hi || hi > 0x7fffffffu) return usage(argv[0]);
        } else if (a == "--isa" && i + 1 < argc) {
            isaList = argv[++i];
        } else if (a == "--control") {
            control = true;
        } else if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else {
            return usage(argv[0]);
        }
    }
    if (!full && !range && randomCount == 0) return usage(argv[0]);
    if (threads == 0) threads = 1;

    std::vector<std::uint32_t> randomBits;
    if (!full && !range) {
        for (std::uint64_t i = 0; i < randomCount; ++i) randomBits.push_back(next32());
        for (std::uint32_t v : {0x00000000u, 0x7f800000u, 0x7fc00000u, 0x7fa00000u, 0x7fffffffu, 0x00800000u,
                                0x007fffffu, 0x00000001u, 0x7f7fffffu, 0x3f800000u, 0x39800000u, 0x397fffffu,
                                0x41800000u, 0x417fffffu, 0x4a000000u, 0x49ffffffu}) {
            randomBits.push_back(v);
            randomBits.push_back(v | 0x80000000u);
        }
    }
    // A range runs each bit pattern and its negative, in pairs.
    std::uint64_t const total = full ? (std::uint64_t{1} << 32) : range ? 2 * (hi - lo + 1) : randomBits.size();
    auto input = [&](std::uint64_t i) -> std::uint32_t {
        if (full) return static_cast<std::uint32_t>(i);
        if (range) return static_cast<std::uint32_t>(lo + i / 2) | (i & 1 ? 0x80000000u : 0u);
        return randomBits[static_cast<std::size_t>(i)];
    };
    constexpr std::uint64_t kChunk = 1 << 16;

    bool ok = true, any = false;
    for (Isa isa : tarn::detail::kIsas) {
        char const* const name = tarn::detail::isaName(isa);
        if (!isaList.empty() &&
            (std::string(",") + isaList + ",").find(std::string(",") + name + ",") == std::string::npos)
            continue;
        if (!tarn::detail::isaAvailable(isa)) {
            std::printf("%s: not available here, skipped\n", name);
            continue;
        }
        if (!tarn::detail::setIsa(isa) || tarn::detail::activeIsa() != isa) {
            std::printf("%s: could not be selected\n", name);
            ok = false;
            continue;
        }
        any = true;
        std::atomic<std::uint64_t> cursor{0}, wrong{0};
        auto const start = std::chrono::steady_clock::now();
        auto worker = [&]() {
            std::vector<std::uint32_t> bits(kChunk);
            for (;;) {
                std::uint64_t const b = cursor.fetch_add(kChunk);
                if (b >= total) break;
                std::size_t const n = static_cast<std::size_t>(std::min(kChunk, total - b));
                for (std::size_t i = 0; i < n; ++i) bits[i] = input(b + i);
                wrong += checkChunk(name, bits.data(), n);
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
        for (std::thread& t : pool) t.join();
        double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %" PRIu64 " wrong of %" PRIu64 " inputs x 4 outputs (%s, %.1f s on %u threads)\n", name,
                    wrong.load(), total, full ? "full" : range ? "range" : "random", secs, threads);
        ok = ok && wrong.load() == 0;
    }
    if (!any) std::printf("no twin checked\n");
    return ok && any ? 0 : 1;
}
