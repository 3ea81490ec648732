// SPDX-License-Identifier: MIT
// Exhaustive proof of the library's sine, cosine and perspective cotangent:
// compares tarn::detail::sinCos and tarn::detail::perspectiveF with MPFR
// (correct rounding, round to nearest) bit for bit.
//
//   trig_check --full      every float: 2^32 inputs for each function
//   trig_check --sample    the CI form, about a minute on two cores: every
//                          float in [0.5, 2) and every fovy in [30, 90],
//                          the inputs listed in kHard, and random bit
//                          patterns (huge, subnormal and special included)
//   trig_check --range LO HI  the bit patterns LO..HI (hexadecimal, inclusive)
//                          and the same with the sign bit set
//   trig_check --random N  N random bit patterns (any value, special included)
//   trig_check --oracle    no MPFR: every float through crSin, crCos,
//                          crSinCos and the builders' sinCos, compared bit
//                          for bit with the earlier pair, proved correct
//                          against MPFR and kept as an oracle
//                          (sincos_oracle.cpp); --range LO HI narrows it
//   trig_check --phases    the smallest |phi| of the fast paths' phase in
//                          the rows where the sine (k = 0 mod 64) or the
//                          cosine (k = 32 mod 64) of the row is 0, below
//                          and from 16 on (the error bound relies on it)
//   --only sincos | perspective   check one of the two functions only
//   --seed S               seed of the random bit patterns (--sample, --random)
//   --threads N            worker threads (default: all cores)
//
// References: sin and cos at 24 bits with the binary32 exponent range
// (emin -148, emax 128, mpfr_subnormalize); for perspective, tan at 53 bits
// with the binary64 range (emin -1073, emax 1024) of the double
// x = (3.141592653589793 * (double)fovy) / 360.0, then the literal chain
// (float)(1.0 / T). Non-finite inputs must give the quiet NaN 0x7fc00000.
// Exit status 0 only if nothing is wrong.
#include "trig.h"

#include <mpfr.h>

#include "sincos_oracle.h"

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

// Always part of the sample, with both signs (the list says what it holds).
constexpr std::uint32_t kHard[] = {
#include "hard_inputs.inc"
};

struct Counters {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> sinWrong{0}, cosWrong{0}, perspWrong{0};
    std::atomic<std::uint64_t> sinFinite{0}, perspFinite{0}, perspTotal{0};
    std::atomic<std::uint64_t> specialWrong{0};
    std::mutex printMutex;
    int printed = 0;
};

class Checker {
public:
    explicit Checker(Counters& c) : c_(c) {
        mpfr_inits2(24, xs_, s_, co_, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(64, s64_, c64_, d64_, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(xd_, 53);
        mpfr_init2(t_, 53);
    }
    ~Checker() {
        mpfr_clears(xs_, s_, co_, xd_, t_, s64_, c64_, d64_, static_cast<mpfr_ptr>(nullptr));
    }

    void sinCos(std::uint32_t bits) {
        float const x = floatOf(bits);
        float s, c;
        tarn::detail::sinCos(x, &s, &c);
        if ((bits & 0x7f800000u) == 0x7f800000u) {
            if (bitsOf(s) != kNaN || bitsOf(c) != kNaN) {
                c_.specialWrong++;
                report("sin/cos", bits, bitsOf(s), kNaN);
            }
            return;
        }
        c_.sinFinite++;
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        mpfr_set_flt(xs_, x, MPFR_RNDN);
        if ((bits & 0x7f800000u) < 0x0d800000u) {
            // |x| < 2^-100: sin x may be subnormal, round each on its own.
            int const ts = mpfr_sin(s_, xs_, MPFR_RNDN);
            mpfr_subnormalize(s_, ts, MPFR_RNDN);
            int const tc = mpfr_cos(co_, xs_, MPFR_RNDN);
            mpfr_subnormalize(co_, tc, MPFR_RNDN);
        } else {
            // Both results are normal floats here. At 64 bits first, which
            // also tells how close each lies to a float midpoint; rounding
            // that to 24 bits is the correct rounding unless it is a midpoint
            // itself, which is then settled at 24 bits directly.
            mpfr_sin_cos(s64_, c64_, xs_, MPFR_RNDN);
            round24(s_, s64_, xs_, true);
            round24(co_, c64_, xs_, false);
            noteHard("sin", bits, s64_);
            noteHard("cos", bits, c64_);
        }
        float const rs = mpfr_get_flt(s_, MPFR_RNDN), rc = mpfr_get_flt(co_, MPFR_RNDN);
        if (bitsOf(rs) != bitsOf(s)) {
            c_.sinWrong++;
            report("sin", bits, bitsOf(s), bitsOf(rs));
        }
        if (bitsOf(rc) != bitsOf(c)) {
            c_.cosWrong++;
            report("cos", bits, bitsOf(c), bitsOf(rc));
        }
    }

    void perspective(std::uint32_t bits) {
        float const fovy = floatOf(bits);
        float const f = tarn::detail::perspectiveF(fovy);
        double const x = (3.141592653589793 * static_cast<double>(fovy)) / 360.0;
        std::uint32_t expected;
        c_.perspTotal++;
        if (x - x != 0.0) {
            expected = kNaN;
        } else {
            c_.perspFinite++;
            mpfr_set_emin(-1073);
            mpfr_set_emax(1024);
            mpfr_set_d(xd_, x, MPFR_RNDN);
            int tt = mpfr_tan(t_, xd_, MPFR_RNDN);
            tt = mpfr_subnormalize(t_, tt, MPFR_RNDN);
            (void)tt;
            double const T = mpfr_get_d(t_, MPFR_RNDN);
            double const y = 1.0 / T;
            expected = bitsOf(static_cast<float>(y));
            noteHardDouble("perspective", bits, y);
        }
        if (bitsOf(f) != expected) {
            c_.perspWrong++;
            report("perspective f", bits, bitsOf(f), expected);
        }
    }

private:
    // r = v rounded to 24 bits, v being sin x or cos x rounded to 64 bits.
    void round24(mpfr_t r, mpfr_t v, mpfr_t x, bool isSin) {
        mpfr_set(r, v, MPFR_RNDN);
        mpfr_sub(d64_, v, r, MPFR_RNDN);  // exact: both within an ulp of 24 bits
        if (mpfr_zero_p(d64_)) return;
        // A midpoint differs from the rounded value by exactly half an ulp.
        mpfr_mul_2si(d64_, d64_, 24 - mpfr_get_exp(r) + 1, MPFR_RNDN);
        if (mpfr_cmp_si(d64_, 1) == 0 || mpfr_cmp_si(d64_, -1) == 0) {
            if (isSin)
                mpfr_sin(r, x, MPFR_RNDN);
            else
                mpfr_cos(r, x, MPFR_RNDN);
        }
    }
    // Prints inputs whose result lies within 2^-26 float ulps of a midpoint
    // (about a hundred of 2^32 per function): the hardest to round.
    void noteHard(char const* what, std::uint32_t in, mpfr_t v) { noteHardDouble(what, in, mpfr_get_d(v, MPFR_RNDN)); }
    void noteHardDouble(char const* what, std::uint32_t in, double y) {
        std::uint64_t u;
        std::memcpy(&u, &y, sizeof u);
        std::uint64_t const low = u & 0x1fffffffu;
        std::uint64_t const d = low > 0x10000000u ? low - 0x10000000u : 0x10000000u - low;
        if (d <= 8 && (u & 0x7ff0000000000000ull) > 0x3810000000000000ull) {
            std::lock_guard<std::mutex> lock(c_.printMutex);
            std::printf("hard %s 0x%08" PRIx32 " (%d/2^29 ulp from a midpoint)\n", what, in, static_cast<int>(d));
            std::fflush(stdout);
        }
    }

    void report(char const* what, std::uint32_t in, std::uint32_t got, std::uint32_t want) {
        std::lock_guard<std::mutex> lock(c_.printMutex);
        if (c_.printed++ < 20)
            std::fprintf(stderr, "\nMISMATCH %s(0x%08" PRIx32 " = %.9g): got 0x%08" PRIx32 " (%.9g), want 0x%08" PRIx32 " (%.9g)\n",
                         what, in, static_cast<double>(floatOf(in)), got, static_cast<double>(floatOf(got)), want,
                         static_cast<double>(floatOf(want)));
    }

    Counters& c_;
    mpfr_t xs_, s_, co_, xd_, t_, s64_, c64_, d64_;
};

// A task list: ranges of bit patterns, for one or both functions.
struct Range {
    std::uint64_t begin, end;  // bit patterns [begin, end)
    bool sin, persp;
};

std::uint64_t rng = 0x2545f4914f6cdd1dull;
std::uint32_t next32() {
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return static_cast<std::uint32_t>(rng >> 16);
}

}  // namespace

// --oracle: the bit patterns [lo, hi) through every current sine and cosine
// entry point against the oracle. Returns the number of wrong results.
std::uint64_t runOracle(std::uint64_t lo, std::uint64_t hi, unsigned threads) {
    constexpr std::uint64_t kChunk = 1 << 20;
    std::atomic<std::uint64_t> cursor{lo}, wrong{0};
    std::mutex m;
    int shown = 0;
    auto worker = [&]() {
        for (;;) {
            std::uint64_t const b = cursor.fetch_add(kChunk);
            if (b >= hi) break;
            std::uint64_t const e = std::min(hi, b + kChunk);
            std::uint64_t bad = 0;
            for (std::uint64_t v = b; v < e; ++v) {
                float const x = floatOf(static_cast<std::uint32_t>(v));
                float os, oc, ps, pc, bs, bc;
                oracle::sinCosOracle(x, &os, &oc);
                tarn::detail::crSinCos(x, &ps, &pc);
                tarn::detail::sinCos(x, &bs, &bc);
                float const s1 = tarn::detail::crSin(x), c1 = tarn::detail::crCos(x);
                std::uint32_t const so = bitsOf(os), co = bitsOf(oc);
                bool const ok = bitsOf(s1) == so && bitsOf(ps) == so && bitsOf(c1) == co && bitsOf(pc) == co &&
                                bitsOf(bs) == so && bitsOf(bc) == co;
                if (!ok) {
                    ++bad;
                    std::lock_guard<std::mutex> lock(m);
                    if (shown++ < 20)
                        std::fprintf(stderr,
                                     "MISMATCH 0x%08" PRIx64 ": oracle %08" PRIx32 " %08" PRIx32 ", sin %08" PRIx32
                                     " cos %08" PRIx32 ", pair %08" PRIx32 " %08" PRIx32 ", builders %08" PRIx32
                                     " %08" PRIx32 "\n",
                                     v, so, co, bitsOf(s1), bitsOf(c1), bitsOf(ps), bitsOf(pc), bitsOf(bs), bitsOf(bc));
                }
            }
            wrong += bad;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    return wrong.load();
}

// --phases: every positive float the fast paths take (the phase is odd in x).
int runPhases() {
    double least[2][2] = {{1, 1}, {1, 1}};
    std::uint32_t where[2][2] = {{0, 0}, {0, 0}};
    for (std::uint32_t b = 0; b < 0x7f800000u; ++b) {
        double phi;
        unsigned k;
        if (!tarn::detail::fastPhase(floatOf(b), &phi, &k) || (k & 31u) != 0) continue;
        int const far = b >= 0x41800000u ? 1 : 0, cosRow = (k & 63u) == 32u ? 1 : 0;
        double const a = phi < 0 ? -phi : phi;
        if (a < least[far][cosRow]) {
            least[far][cosRow] = a;
            where[far][cosRow] = b;
        }
    }
    for (int far = 0; far < 2; ++far)
        for (int cosRow = 0; cosRow < 2; ++cosRow)
            std::printf("%s, rows with %s = 0: smallest |phi| %a at x = 0x%08" PRIx32 "\n",
                        far ? "16 <= |x|" : "|x| < 16", cosRow ? "cos" : "sin", least[far][cosRow],
                        where[far][cosRow]);
    return 0;
}

int usage(char const* self) {
    std::fprintf(stderr,
                 "usage: %s --full | --sample | --range LO HI | --random N | --oracle [--range LO HI] | --phases\n"
                 "       [--only sincos|perspective] [--seed S] [--threads N]\n",
                 self);
    return 2;
}

int main(int argc, char** argv) {
    bool full = false, sample = false, range = false, oracleMode = false;
    bool doSin = true, doPersp = true;
    std::uint64_t rangeLo = 0, rangeHi = 0, randomCount = 0;
    unsigned threads = std::thread::hardware_concurrency();
    int modes = 0;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (a == "--full") {
            full = true;
            ++modes;
        } else if (a == "--phases") {
            return runPhases();
        } else if (a == "--oracle") {
            oracleMode = true;
        } else if (a == "--sample") {
            sample = true;
            ++modes;
        } else if (a == "--range" && i + 2 < argc) {
            range = true;
            ++modes;
            rangeLo = std::strtoull(argv[++i], nullptr, 16);
            rangeHi = std::strtoull(argv[++i], nullptr, 16);
            if (rangeLo > rangeHi || rangeHi > 0x7fffffffu) return usage(argv[0]);
        } else if (a == "--random" && i + 1 < argc) {
            ++modes;
            randomCount = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--only" && i + 1 < argc) {
            std::string const what = argv[++i];
            if (what == "sincos") {
                doPersp = false;
            } else if (what == "perspective") {
                doSin = false;
            } else {
                return usage(argv[0]);
            }
        } else if (a == "--seed" && i + 1 < argc) {
            rng = std::strtoull(argv[++i], nullptr, 0);
            if (rng == 0) rng = 1;  // xorshift needs a nonzero state
        } else if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else {
            return usage(argv[0]);
        }
    }
    if (threads == 0) threads = 1;
    if (oracleMode) {
        // Every float (or the range, both signs), no MPFR.
        if (modes != 0 && !(modes == 1 && range)) return usage(argv[0]);
        auto const start = std::chrono::steady_clock::now();
        std::uint64_t wrong = 0, total = 0;
        if (range) {
            wrong = runOracle(rangeLo, rangeHi + 1, threads) +
                    runOracle(rangeLo | 0x80000000u, (rangeHi | 0x80000000u) + 1, threads);
            total = 2 * (rangeHi - rangeLo + 1);
        } else {
            wrong = runOracle(0, std::uint64_t{1} << 32, threads);
            total = std::uint64_t{1} << 32;
        }
        double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("oracle: %" PRIu64 " inputs differ of %" PRIu64 " (crSin, crCos, crSinCos, sinCos), %u threads: %.1f s\n",
                    wrong, total, threads, secs);
        return wrong == 0 ? 0 : 1;
    }
    if (modes != 1) return usage(argv[0]);
    char const* const mode = full ? "full" : sample ? "sample" : range ? "range" : "random";

    std::vector<Range> ranges;
    std::vector<std::uint32_t> singles;  // both functions, checked first
    auto bitsOfValue = [](float v) { return static_cast<std::uint64_t>(bitsOf(v)); };
    if (full) {
        ranges.push_back({0, std::uint64_t{1} << 32, doSin, doPersp});
    } else if (range) {
        ranges.push_back({rangeLo, rangeHi + 1, doSin, doPersp});
        ranges.push_back({rangeLo | 0x80000000u, (rangeHi | 0x80000000u) + 1, doSin, doPersp});
    } else if (randomCount > 0) {
        for (std::uint64_t i = 0; i < randomCount; ++i) singles.push_back(next32());
    } else {
        for (std::uint32_t h : kHard) {
            singles.push_back(h);
            singles.push_back(h | 0x80000000u);
        }
        // Specials and the edges of the ranges of each path.
        for (std::uint32_t v : {0x00000000u, 0x7f800000u, 0x7fc00000u, 0x7fa00000u, 0x7fffffffu, 0x00800000u,
                                0x007fffffu, 0x4a000000u, 0x49ffffffu}) {
            singles.push_back(v);
            singles.push_back(v | 0x80000000u);
        }
        for (int i = 0; i < 2000000; ++i) singles.push_back(next32());
        if (doSin) ranges.push_back({bitsOfValue(1.0f), bitsOfValue(2.0f), true, false});
        if (doPersp) ranges.push_back({bitsOfValue(30.0f), bitsOfValue(90.0f) + 1, false, true});
    }
    // Work is counted in "function evaluations": sin and cos count as two.
    unsigned const perSingle = (doSin ? 2u : 0u) + (doPersp ? 1u : 0u);

    Counters counters;
    // Chunks of 2^16 inputs handed out by an atomic cursor over all ranges.
    constexpr std::uint64_t kChunk = 1 << 16;
    std::vector<std::pair<std::size_t, std::uint64_t>> chunks;  // (range index or -1 for singles, start)
    for (std::size_t s = 0; s < singles.size(); s += kChunk) chunks.push_back({static_cast<std::size_t>(-1), s});
    for (std::size_t i = 0; i < ranges.size(); ++i)
        for (std::uint64_t b = ranges[i].begin; b < ranges[i].end; b += kChunk) chunks.push_back({i, b});
    std::atomic<std::size_t> cursor{0};

    auto const start = std::chrono::steady_clock::now();
    auto worker = [&]() {
        Checker check(counters);
        for (;;) {
            std::size_t const ci = cursor++;
            if (ci >= chunks.size()) break;
            auto const [ri, b] = chunks[ci];
            if (ri == static_cast<std::size_t>(-1)) {
                std::size_t const end = std::min<std::size_t>(singles.size(), b + kChunk);
                for (std::size_t k = b; k < end; ++k) {
                    if (doSin) check.sinCos(singles[k]);
                    if (doPersp) check.perspective(singles[k]);
                }
                counters.done += perSingle * (end - b);
            } else {
                Range const& r = ranges[ri];
                std::uint64_t const end = std::min(r.end, b + kChunk);
                for (std::uint64_t v = b; v < end; ++v) {
                    if (r.sin) check.sinCos(static_cast<std::uint32_t>(v));
                    if (r.persp) check.perspective(static_cast<std::uint32_t>(v));
                }
                counters.done += (end - b) * ((r.sin ? 2 : 0) + (r.persp ? 1 : 0));
            }
        }
    };
    auto workerThread = [&]() {
        worker();
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);  // this thread's cached constants
    };
    std::uint64_t total = singles.size() * perSingle;
    for (Range const& r : ranges) total += (r.end - r.begin) * ((r.sin ? 2 : 0) + (r.persp ? 1 : 0));

    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(workerThread);
    std::atomic<bool> finished{false};
    std::thread progress([&]() {
        int tick = 0;
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (++tick % 25 != 0 && !finished) continue;
            double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            double const done = static_cast<double>(counters.done.load());
            double const rate = done / (secs > 0 ? secs : 1);
            double const eta = rate > 0 ? (static_cast<double>(total) - done) / rate : 0;
            std::fprintf(stderr, "\r%6.2f%%  %.3g evaluations/s  ETA %.0f s  wrong so far: sin %" PRIu64 " cos %" PRIu64
                                 " f %" PRIu64 " special %" PRIu64 "   ",
                         100.0 * done / static_cast<double>(total), rate, eta, counters.sinWrong.load(),
                         counters.cosWrong.load(), counters.perspWrong.load(), counters.specialWrong.load());
            std::fflush(stderr);
        }
    });
    for (std::thread& t : pool) t.join();
    finished = true;
    progress.join();
    double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\n");

    if (doSin) {
        std::printf("sin: %" PRIu64 " wrong of %" PRIu64 " finite inputs\n", counters.sinWrong.load(),
                    counters.sinFinite.load());
        std::printf("cos: %" PRIu64 " wrong of %" PRIu64 " finite inputs\n", counters.cosWrong.load(),
                    counters.sinFinite.load());
        std::printf("sin/cos: %" PRIu64 " wrong NaN results for non-finite inputs\n", counters.specialWrong.load());
    }
    if (doPersp)
        std::printf("perspective f: %" PRIu64 " wrong of %" PRIu64 " fovy (%" PRIu64 " with a finite x)\n",
                    counters.perspWrong.load(), counters.perspTotal.load(), counters.perspFinite.load());
    std::printf("%s check%s, %u threads: %.1f s\n", mode,
                doSin && doPersp ? "" : doSin ? " of sin/cos" : " of perspective", threads, secs);
    bool const ok = counters.sinWrong == 0 && counters.cosWrong == 0 && counters.perspWrong == 0 &&
                    counters.specialWrong == 0;
    std::fflush(stdout);
    mpfr_free_cache();
    return ok ? 0 : 1;
}
