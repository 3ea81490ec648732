// SPDX-License-Identifier: MIT
// Exhaustive proof of the correctly rounded one-argument functions in
// tarn::cr: each result compared bit for bit with MPFR's correctly rounded
// value (round to nearest, binary32 exponent range with subnormals).
//
//   cr_check --full          every float: 2^32 inputs per function
//   cr_check --sample        the CI form: the inputs in the hard list of each
//                            function, both signs, and random bit patterns
//   cr_check --range LO HI   the bit patterns LO..HI (hexadecimal, inclusive)
//                            and the same with the sign bit set
//   cr_check --random N      N random bit patterns (special values included)
//   --only NAME[,NAME...]    check these functions only (default: all)
//   --seed S                 seed of the random bit patterns
//   --threads N              worker threads (default: all cores)
//
// Each function is evaluated at 64 bits first; rounding that to 24 bits is
// the correct rounding unless it is itself a float midpoint, or the result
// lies outside the normal float range, and then MPFR settles it at 24 bits
// with the binary32 range directly. Inputs whose exact result lies within
// 2^-26 float ulps of a midpoint are printed as "hard": they belong in the
// function's hard list.
// A NaN result must be the quiet NaN 0x7fc00000. Exit status 0 only if
// nothing is wrong.
#include <tarn_vector_utils.h>

#include <mpfr.h>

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

namespace {

float floatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

constexpr std::uint32_t kNaN = 0x7fc00000u;

using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

float sinOfPair(float x) {
    float s, c;
    tarn::cr::sinCos(x, &s, &c);
    return s;
}
float cosOfPair(float x) {
    float s, c;
    tarn::cr::sinCos(x, &s, &c);
    return c;
}

struct Function {
    char const* name;
    float (*ours)(float);
    MpfrFn mpfr;
    // Inputs (positive bit patterns; both signs are checked) always in the
    // sample: the hard cases the full run prints, and path boundaries.
    std::vector<std::uint32_t> hard;
};

// Sine and cosine: the inputs trig_check --full found closest to a float
// midpoint, arguments of the fast range whose rounding test fails for one of
// the two (0x46199998: the fast sine would round the wrong way), the path
// boundaries 2^-12, 16 and 2^21, and every input of 2^-12 <= x < 2^21 whose
// double from the fast path in steps of pi/64 rounds to the wrong float sine
// or cosine (the rounding test must catch each; the grid path of |x| <=
// 0x40c9d8ea misrounds a subset of them), and the grid's last float and the
// first beyond it.
std::vector<std::uint32_t> const kSinCosHard = {
#include "../trig_check/hard_inputs.inc"
    0x3ca025c6u, 0x4215bfe0u, 0x417fffffu, 0x41800000u,
    0x3caebcc6u, 0x3ce3983cu, 0x3cfcfbffu, 0x3da4d031u, 0x3dac4fc0u, 0x3e5c11edu, 0x3ef32001u,
    0x3f44a58au, 0x3f69b541u, 0x3fe5d7cdu, 0x40471c9bu, 0x407d1661u, 0x415b6f31u, 0x42378db8u,
    0x42a96399u, 0x42b7a68fu, 0x4371ade3u, 0x4384f128u, 0x43b168e5u, 0x43ea6e81u, 0x444e8d38u,
    0x45a8abb3u, 0x45c6116du, 0x4692d5b2u, 0x46a48a3du, 0x46f85a22u, 0x47077f85u, 0x474d265cu,
    0x47a0e238u, 0x47d7c67eu, 0x47d9b652u, 0x4847462bu, 0x4856487cu, 0x495b1fa5u, 0x40c9d8eau, 0x40c9d8ebu,
};

// One line per function.
std::vector<Function> const kFunctions = {
    {"sin", tarn::cr::sin, mpfr_sin, kSinCosHard},
    {"cos", tarn::cr::cos, mpfr_cos, kSinCosHard},
    {"sinCos.sin", sinOfPair, mpfr_sin, kSinCosHard},
    {"sinCos.cos", cosOfPair, mpfr_cos, kSinCosHard},
    // tan: the hard inputs of the full run, then the path boundaries (2^-12,
    // 16, 2^21) and arguments nearest pi/4, pi/2 and pi.
    {"tan", tarn::cr::tan, mpfr_tan,
     {0x39b89ba2u, 0x3e19205eu, 0x408174ddu, 0x40e67f59u, 0x43b055d2u, 0x451e0885u, 0x453c5846u, 0x48652066u,
      0x4872b9fau, 0x490b32dfu, 0x4ece8446u, 0x575852f8u, 0x5d5873aeu, 0x5dc574a6u, 0x5ffd33a4u, 0x613d28d9u,
      0x68058f5du, 0x6a70270cu, 0x76eb0bdcu, 0x7714b423u, 0x77cda26bu, 0x79c42c65u, 0x7a98d2c2u, 0x7dae7426u,
      0x7e4f5c9cu, 0x397fffffu, 0x39800000u, 0x417fffffu, 0x41800000u, 0x49ffffffu,
      0x4a000000u, 0x3f490fdbu, 0x3fc90fdbu, 0x40490fdbu}},
    {"asin", tarn::cr::asin, mpfr_asin,
     {0x327fffffu, 0x32800000u, 0x39e89768u, 0x39ffffffu, 0x3a7fffffu, 0x3d07959cu, 0x3d09bf86u, 0x3d17817cu,
      0x3de5fa1eu, 0x3eb7f139u, 0x3effffffu, 0x3f000000u, 0x3f083a1au, 0x3f7fffffu, 0x3f800000u, 0x3f800001u,
      0x3bffffffu, 0x3c000000u, 0x3f3fffffu, 0x3f400000u}},
    {"acos", tarn::cr::acos, mpfr_acos,
     {0x00000001u, 0x32800000u, 0x328885a3u, 0x328885a4u, 0x33ddde97u, 0x39826222u, 0x3a66deedu, 0x3a6a490fu,
      0x3a9d5f75u, 0x3b7d281bu, 0x3c406ccdu, 0x3c8a2f9bu, 0x3e668cd1u, 0x3e6dff37u, 0x3effffffu, 0x3f000000u,
      0x3f7ffffeu, 0x3f7fffffu, 0x3f800000u, 0x3f800001u, 0x3bffffffu, 0x3c000000u, 0x3f3fffffu, 0x3f400000u}},
    // atan: the hard inputs of the full run, then the ends of the table
    // (2^-12 and 2^26).
    {"atan", tarn::cr::atan, mpfr_atan,
     {0x3a27ba3bu, 0x3aac434bu, 0x3ad637fau, 0x3b7c1bc9u, 0x3d8d6b23u, 0x3e242361u, 0x3ee06db1u, 0x40357f1du,
      0x48b90f72u, 0x4a2367a3u, 0x4c700516u, 0x4c700517u, 0x4c700518u, 0x4c700519u, 0x397fffffu, 0x39800000u,
      0x4c7fffffu, 0x4c800000u}},
    {"exp", tarn::cr::exp, mpfr_exp,
     {0x33000000u, 0x33800000u, 0x356ffff9u, 0x35f7fff1u, 0x367bffe1u, 0x36fdffc1u, 0x377eff81u, 0x383a3ef1u,
      0x38e69cc1u, 0x39c6be5bu, 0x39e5bb1du, 0x3ae0e25cu, 0x3bf0edf1u, 0x3d1a274eu, 0x4001b249u, 0x40315b33u,
      0x416912cdu, 0x4288942bu, 0x42ae0000u, 0x42aeac4fu, 0x42aeac50u, 0x42b17217u, 0x42b17218u, 0x42b20000u,
      0x42cff1b4u, 0x42cff1b5u, 0x42d00000u}},
    {"log", tarn::cr::log, mpfr_log,
     {0x00000001u, 0x007fffffu, 0x00800000u, 0x022ae487u, 0x064cb44bu, 0x07c060fau, 0x0b265d7bu, 0x0dc8bba4u,
      0x0f61ff63u, 0x111c87f8u, 0x13fcd84au, 0x145cb6d4u, 0x14907055u, 0x158772ebu, 0x16c5ee7au, 0x18b06f2au,
      0x1a8446cbu, 0x1aac80dcu, 0x1b81ab52u, 0x1dc9e7c1u, 0x1f116ab8u, 0x22925ad4u, 0x22f6d580u, 0x2423c085u,
      0x25be734fu, 0x25f12e61u, 0x2758eec4u, 0x27a51454u, 0x28e3fa26u, 0x29e6126bu, 0x29fd22f8u, 0x2c4c24b7u,
      0x2e492984u, 0x2e7a6221u, 0x38dcbe38u, 0x39c31348u, 0x3bf86ef0u, 0x3c413d3au, 0x3e2b3421u, 0x3f337fffu,
      0x3f338000u, 0x3f7f8000u, 0x3f7fffffu, 0x3f800000u, 0x3f800001u, 0x3fd364d7u, 0x41178febu, 0x44bc4360u,
      0x464d5b2bu, 0x4665a9a6u, 0x46ca6c75u, 0x4b77325au, 0x4bf70db3u, 0x4c5d65a5u, 0x4d604ebeu, 0x4e85f412u,
      0x4fe4ab24u, 0x526a304fu, 0x54af989du, 0x5b98e163u, 0x5bf9890bu, 0x5d800341u, 0x5d8b2d5bu, 0x5ee8984eu,
      0x5f64c24au, 0x62b467bau, 0x63b134d9u, 0x64e27fa3u, 0x65d890d3u, 0x66a8c860u, 0x66abbd63u, 0x6914cb96u,
      0x6d1f23ebu, 0x6e7054f2u, 0x6f31a8ecu, 0x736cc271u, 0x7405dee8u, 0x79e7ec37u, 0x7d98b8f4u, 0x7f7fffffu,
      0x3f33bfffu, 0x3f33c000u, 0x3f7fbfffu, 0x3f7fc000u, 0x3f803fffu, 0x3f804000u}},
};

struct Counters {
    std::vector<std::atomic<std::uint64_t>> wrong, checked;
    std::atomic<std::uint64_t> done{0};
    std::mutex printMutex;
    int printed = 0;
    explicit Counters(std::size_t n) : wrong(n), checked(n) {}
};

class Checker {
public:
    explicit Checker(Counters& c) : c_(c) {
        mpfr_init2(x_, 24);
        mpfr_init2(r24_, 24);
        mpfr_init2(r64_, 64);
        mpfr_init2(d_, 64);
    }
    ~Checker() { mpfr_clears(x_, r24_, r64_, d_, static_cast<mpfr_ptr>(nullptr)); }

    // The correctly rounded float of f at x, or kNaN.
    std::uint32_t expected(Function const& f, float x, std::uint32_t in, bool noteHard) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_set_flt(x_, x, MPFR_RNDN);
        f.mpfr(r64_, x_, MPFR_RNDN);
        if (mpfr_nan_p(r64_)) return kNaN;
        if (mpfr_inf_p(r64_) || mpfr_zero_p(r64_)) return bitsOf(mpfr_get_flt(r64_, MPFR_RNDN));
        long const e = mpfr_get_exp(r64_);  // r64 = m 2^e, 0.5 <= |m| < 1
        if (e > -125 && e < 128) {
            mpfr_set(r24_, r64_, MPFR_RNDN);
            mpfr_sub(d_, r64_, r24_, MPFR_RNDN);  // exact
            if (!mpfr_zero_p(d_)) {
                mpfr_mul_2si(d_, d_, 24 - mpfr_get_exp(r24_) + 1, MPFR_RNDN);
                if (mpfr_cmp_si(d_, 1) == 0 || mpfr_cmp_si(d_, -1) == 0) return settle(f);
            }
            if (noteHard) note(f, in);
            return bitsOf(mpfr_get_flt(r24_, MPFR_RNDN));
        }
        return settle(f);
    }

    void check(std::size_t fi, std::uint32_t in) {
        Function const& f = kFunctions[fi];
        float const x = floatOf(in);
        std::uint32_t const got = bitsOf(f.ours(x));
        std::uint32_t const want = expected(f, x, in, true);
        c_.checked[fi]++;
        if (got != want) {
            c_.wrong[fi]++;
            report(f.name, in, got, want);
        }
    }

private:
    // At 24 bits in the binary32 exponent range, subnormals included.
    std::uint32_t settle(Function const& f) {
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        int const t = f.mpfr(r24_, x_, MPFR_RNDN);
        mpfr_subnormalize(r24_, mpfr_check_range(r24_, t, MPFR_RNDN), MPFR_RNDN);
        float const r = mpfr_get_flt(r24_, MPFR_RNDN);
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        return bitsOf(r);
    }
    // r64 within 2^-26 float ulps of a midpoint: |r64 - r24| 2^(24 - e) within
    // 2^-26 of 1/2 (e the exponent of r24).
    void note(Function const& f, std::uint32_t in) {
        mpfr_sub(d_, r64_, r24_, MPFR_RNDN);
        if (mpfr_zero_p(d_)) return;
        mpfr_mul_2si(d_, d_, 24 - mpfr_get_exp(r24_), MPFR_RNDN);
        mpfr_abs(d_, d_, MPFR_RNDN);
        double const off = 0.5 - mpfr_get_d(d_, MPFR_RNDN);
        if (off < 0x1p-26 && off > -0x1p-26) {
            std::lock_guard<std::mutex> lock(c_.printMutex);
            std::printf("hard %s 0x%08" PRIx32 " (%.3g ulp from a midpoint)\n", f.name, in, off);
            std::fflush(stdout);
        }
    }
    void report(char const* what, std::uint32_t in, std::uint32_t got, std::uint32_t want) {
        std::lock_guard<std::mutex> lock(c_.printMutex);
        if (c_.printed++ < 20)
            std::fprintf(stderr,
                         "\nMISMATCH %s(0x%08" PRIx32 " = %.9g): got 0x%08" PRIx32 " (%.9g), want 0x%08" PRIx32
                         " (%.9g)\n",
                         what, in, static_cast<double>(floatOf(in)), got, static_cast<double>(floatOf(got)), want,
                         static_cast<double>(floatOf(want)));
    }

    Counters& c_;
    mpfr_t x_, r24_, r64_, d_;
};

std::uint64_t rng = 0x9e3779b97f4a7c15ull;
std::uint32_t next32() {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return static_cast<std::uint32_t>(rng >> 16);
}

int usage(char const* self) {
    std::fprintf(stderr,
                 "usage: %s --full | --sample | --range LO HI | --random N\n"
                 "       [--only NAME[,NAME...]] [--seed S] [--threads N]\n"
                 "functions:",
                 self);
    for (Function const& f : kFunctions) std::fprintf(stderr, " %s", f.name);
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum { none, full, sample, range, random } mode = none;
    std::uint64_t lo = 0, hi = 0, randomCount = 0;
    unsigned threads = std::thread::hardware_concurrency();
    std::vector<bool> selected(kFunctions.size(), true);
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (mode == none && a == "--full") {
            mode = full;
        } else if (mode == none && a == "--sample") {
            mode = sample;
        } else if (mode == none && a == "--range" && i + 2 < argc) {
            mode = range;
            lo = std::strtoull(argv[++i], nullptr, 16);
            hi = std::strtoull(argv[++i], nullptr, 16);
            if (lo > hi || hi > 0x7fffffffu) return usage(argv[0]);
        } else if (mode == none && a == "--random" && i + 1 < argc) {
            mode = random;
            randomCount = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--only" && i + 1 < argc) {
            std::string const list = std::string(",") + argv[++i] + ",";
            bool any = false;
            for (std::size_t k = 0; k < kFunctions.size(); ++k) {
                selected[k] = list.find(std::string(",") + kFunctions[k].name + ",") != std::string::npos;
                any = any || selected[k];
            }
            if (!any) return usage(argv[0]);
        } else if (a == "--seed" && i + 1 < argc) {
            rng = std::strtoull(argv[++i], nullptr, 0);
            if (rng == 0) rng = 1;
        } else if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else {
            return usage(argv[0]);
        }
    }
    if (mode == none) return usage(argv[0]);
    if (threads == 0) threads = 1;

    // Work items: (function, first bit pattern, end), in chunks of 2^16, or
    // single inputs.
    struct Chunk {
        std::size_t fn;
        std::uint64_t begin, end;
        std::vector<std::uint32_t> const* singles;
    };
    std::vector<std::uint32_t> singlesAll;
    std::vector<std::vector<std::uint32_t>> singlesOf(kFunctions.size());
    std::vector<Chunk> chunks;
    constexpr std::uint64_t kChunk = 1 << 16;
    auto addRange = [&](std::size_t fn, std::uint64_t b, std::uint64_t e) {
        for (std::uint64_t s = b; s < e; s += kChunk) chunks.push_back({fn, s, std::min(e, s + kChunk), nullptr});
    };
    if (mode == random || mode == sample) {
        std::uint64_t const n = mode == random ? randomCount : 2000000;
        for (std::uint64_t i = 0; i < n; ++i) singlesAll.push_back(next32());
        for (std::uint32_t v : {0x00000000u, 0x7f800000u, 0x7fc00000u, 0x7fa00000u, 0x7fffffffu, 0x00800000u,
                                0x007fffffu, 0x00000001u, 0x7f7fffffu, 0x3f800000u}) {
            singlesAll.push_back(v);
            singlesAll.push_back(v | 0x80000000u);
        }
    }
    for (std::size_t k = 0; k < kFunctions.size(); ++k) {
        if (!selected[k]) continue;
        if (mode == full) addRange(k, 0, std::uint64_t{1} << 32);
        if (mode == range) {
            addRange(k, lo, hi + 1);
            addRange(k, lo | 0x80000000u, (hi | 0x80000000u) + 1);
        }
        if (mode == sample) {
            for (std::uint32_t h : kFunctions[k].hard) {
                singlesOf[k].push_back(h);
                singlesOf[k].push_back(h | 0x80000000u);
            }
            for (std::size_t s = 0; s < singlesOf[k].size(); s += kChunk)
                chunks.push_back({k, s, std::min<std::uint64_t>(singlesOf[k].size(), s + kChunk), &singlesOf[k]});
        }
        for (std::size_t s = 0; s < singlesAll.size(); s += kChunk)
            chunks.push_back({k, s, std::min<std::uint64_t>(singlesAll.size(), s + kChunk), &singlesAll});
    }
    std::uint64_t total = 0;
    for (Chunk const& c : chunks) total += c.end - c.begin;

    Counters counters(kFunctions.size());
    std::atomic<std::size_t> cursor{0};
    auto const start = std::chrono::steady_clock::now();
    auto worker = [&]() {
        {
            Checker check(counters);
            for (;;) {
                std::size_t const ci = cursor++;
                if (ci >= chunks.size()) break;
                Chunk const& c = chunks[ci];
                for (std::uint64_t v = c.begin; v < c.end; ++v)
                    check.check(c.fn, c.singles ? (*c.singles)[v] : static_cast<std::uint32_t>(v));
                counters.done += c.end - c.begin;
            }
        }
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    std::atomic<bool> finished{false};
    std::thread progress([&]() {
        int tick = 0;
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (++tick % 25 != 0) continue;
            double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            double const done = static_cast<double>(counters.done.load());
            double const rate = done / (secs > 0 ? secs : 1);
            std::fprintf(stderr, "\r%6.2f%%  %.3g evaluations/s  ETA %.0f s   ", 100.0 * done / static_cast<double>(total),
                         rate, rate > 0 ? (static_cast<double>(total) - done) / rate : 0.0);
            std::fflush(stderr);
        }
    });
    for (std::thread& t : pool) t.join();
    finished = true;
    progress.join();
    double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\n");

    char const* const modeName = mode == full ? "full" : mode == sample ? "sample" : mode == range ? "range" : "random";
    bool ok = true;
    for (std::size_t k = 0; k < kFunctions.size(); ++k) {
        if (!selected[k]) continue;
        std::uint64_t const w = counters.wrong[k].load();
        std::printf("%s: %" PRIu64 " wrong of %" PRIu64 " inputs (%s)\n", kFunctions[k].name, w,
                    counters.checked[k].load(), modeName);
        ok = ok && w == 0;
    }
    std::printf("%.1f s on %u threads\n", secs, threads);
    return ok ? 0 : 1;
}
