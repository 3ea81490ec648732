// SPDX-License-Identifier: MIT
// Check of tarn::cr::atan2 against MPFR: each result compared bit for bit
// with MPFR's atan2 rounded to nearest at 24 bits in the binary32 exponent
// range, subnormals included. Two float arguments make 2^64 pairs, too many
// to sweep, so the check covers whole lines and families of hard pairs:
//
//   atan2_check --specials        every pair of special and boundary values
//                                 (signed zeros, infinities, NaNs, 1, the
//                                 smallest and largest floats, ...), which
//                                 holds C Annex F's sixteen cases
//   atan2_check --x1 [LO HI [STEP]]
//                                 x = 1 and every y: the bit patterns of y
//                                 from LO to HI (hexadecimal, default all
//                                 2^32), every STEP-th
//   atan2_check --y1 [LO HI [STEP]]
//                                 the same for y = 1 and every x
//   atan2_check --pairs N [--skip M]
//                                 N pairs drawn from the families (random bit
//                                 patterns, equal exponents, |y/x| near 0,
//                                 near 1 and near overflow, subnormals, the
//                                 axes, quotients on and next to a midpoint
//                                 of two subnormals), leaving out the first M
//                                 pairs of the stream (M a multiple of 65536;
//                                 a long run is split into disjoint chunks)
//   atan2_check --near N [--skip M]
//                                 N pairs whose angle lies within about
//                                 2^-47 of a float midpoint, found by a search
//                                 (where cr::atan2 takes its accurate path;
//                                 random pairs get there once in about 2^24)
//   --seed S, --threads N         as for cr_check
//   --mpfr-all                    MPFR for every pair (no filter)
//   --audit K                     every K-th filtered pair through MPFR as
//                                 well (default 64; 0: none)
//   --control                     a deliberately broken run that must fail:
//                                 the filter's angle is moved by 2^-20 of
//                                 itself and every 65536th result of
//                                 cr::atan2 has its last bit flipped
//
// Exit status 0 only if nothing is wrong and the audit agrees with the filter.
//
// The filter. MPFR takes about a microsecond per pair, so for finite nonzero
// y, x the expected float is first sought from glibc's double atan2:
//   d = atan2((double)y, (double)x),   e = |d| 2^-40,
//   lo = d - e, hi = d + e (each rounded to double),
// and if (float)lo == (float)hi that float is the expected result; otherwise
// MPFR decides. The argument: the floats convert to double exactly; the
// exact angle t has 2^-277 <= |t| <= pi (|y/x| >= 2^-149 / 2^128), so d, e,
// lo and hi are normal doubles and e = |d| 2^-40 is exact. We assume glibc's
// double atan2 is within 2^-41 |t| of t: it is built to be within about one
// unit in the last place (2^-52 relative), 2^11 times less, and the audit
// below measures it (at most 2^-53.0 seen on 1.7 10^7 pairs of the runs;
// with another C library, the audit and --mpfr-all tell whether the
// assumption holds). Then |t - d| <= 2^-41 |t| < 1.01 2^-41 |d|, while lo
// and hi, rounded, lie at least e - 2^-53 |hi| > 0.99 2^-40 |d| from d: t is
// in [lo, hi]. Rounding to float (to nearest, ties to even, through the
// subnormals, no flush to zero) is monotonic, so when lo and hi round to the
// same float, t rounds to it too. The filter leaves about one pair in 2^15
// (those within about 2^-40 of a float midpoint) to MPFR.
// The audit: every K-th pair the filter decided goes through MPFR as well; a
// disagreement is reported and fails the run, and every 16 K-th pair
// compares d with MPFR's atan2 at 128 bits, the largest relative error of
// glibc's atan2 seen being printed at the end.
#include <tarn_vector_utils.h>

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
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

// Names of the pair families (drawPair's cases), for the counts per family.
// The last one is --near's search, not drawn by drawPair.
constexpr int kDrawn = 9, kNear = 9, kFamilies = 10;
char const* const kFamilyName[kFamilies] = {
    "random bit patterns", "equal exponents", "|y/x| near 0 or past overflow", "|y/x| near 1",
    "subnormals", "axes (zero, inf, NaN)", "same significands", "exponents 2^-20..2^20",
    "quotients at subnormal midpoints", "angles near float midpoints"};

struct Options {
    bool filter = true, control = false;
    std::uint64_t audit = 64;
};

struct Totals {
    std::atomic<std::uint64_t> checked[kFamilies] = {}, wrong[kFamilies] = {};
    std::atomic<std::uint64_t> filtered{0}, toMpfr{0}, audited{0}, auditWrong{0}, measured{0};
    std::mutex printMutex;
    int printed = 0;
    double maxRelErr = 0.0;  // of glibc's double atan2, over the measured pairs
};

class Checker {
public:
    Checker(Totals& t, Options const& o) : t_(t), o_(o) {
        mpfr_inits2(24, y_, x_, r_, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(128, r128_, d128_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Checker() {
        {
            std::lock_guard<std::mutex> lock(t_.printMutex);
            t_.maxRelErr = std::max(t_.maxRelErr, maxRelErr_);
        }
        t_.filtered += filtered_;
        t_.toMpfr += toMpfr_;
        t_.audited += audited_;
        t_.measured += measured_;
        mpfr_clears(y_, x_, r_, r128_, d128_, static_cast<mpfr_ptr>(nullptr));
    }

    // MPFR's atan2(y, x) at 24 bits, binary32 range with subnormals.
    std::uint32_t expected(std::uint32_t y, std::uint32_t x) {
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        mpfr_set_flt(y_, floatOf(y), MPFR_RNDN);  // exact: every float fits
        mpfr_set_flt(x_, floatOf(x), MPFR_RNDN);
        int const t = mpfr_atan2(r_, y_, x_, MPFR_RNDN);
        if (mpfr_nan_p(r_)) return kNaN;
        mpfr_subnormalize(r_, mpfr_check_range(r_, t, MPFR_RNDN), MPFR_RNDN);
        return bitsOf(mpfr_get_flt(r_, MPFR_RNDN));
    }

    // The filter (see the top of this file): true and *want set when glibc's
    // double atan2 decides the float; y and x finite and nonzero.
    bool filter(std::uint32_t y, std::uint32_t x, double* angle, std::uint32_t* want) const {
        double d = std::atan2(static_cast<double>(floatOf(y)), static_cast<double>(floatOf(x)));
        if (o_.control) d += d * 0x1p-20;
        double const e = std::fabs(d) * 0x1p-40;
        float const lo = static_cast<float>(d - e), hi = static_cast<float>(d + e);
        *angle = d;
        if (bitsOf(lo) != bitsOf(hi)) return false;
        *want = bitsOf(lo);
        return true;
    }

    // |d - atan2(y, x)| / |atan2(y, x)|, the exact angle taken at 128 bits.
    double relativeError(std::uint32_t y, std::uint32_t x, double d) {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
        mpfr_set_flt(y_, floatOf(y), MPFR_RNDN);
        mpfr_set_flt(x_, floatOf(x), MPFR_RNDN);
        mpfr_atan2(r128_, y_, x_, MPFR_RNDN);
        mpfr_set_d(d128_, d, MPFR_RNDN);  // exact
        mpfr_sub(d128_, d128_, r128_, MPFR_RNDN);
        mpfr_div(d128_, d128_, r128_, MPFR_RNDN);
        return std::fabs(mpfr_get_d(d128_, MPFR_RNDN));
    }

    // n: the running number of the evaluation (for the audit and the control).
    void check(std::uint32_t y, std::uint32_t x, int family, std::uint64_t n) {
        std::uint32_t got = bitsOf(tarn::cr::atan2(floatOf(y), floatOf(x)));
        if (o_.control && (n & 0xffffu) == 0) got ^= 1u;
        std::uint32_t want = 0;
        double d = 0.0;
        bool const finiteNonzero = (y & 0x7fffffffu) - 1u < 0x7f7fffffu && (x & 0x7fffffffu) - 1u < 0x7f7fffffu;
        if (o_.filter && finiteNonzero && filter(y, x, &d, &want)) {
            ++filtered_;
            if (o_.audit && n % o_.audit == 0) {
                ++audited_;
                std::uint32_t const exact = expected(y, x);
                if (exact != want) report("AUDIT: the filter disagrees with MPFR", y, x, want, exact, &t_.auditWrong);
                if (n % (16 * o_.audit) == 0) {
                    ++measured_;
                    maxRelErr_ = std::max(maxRelErr_, relativeError(y, x, d));
                }
            }
        } else {
            ++toMpfr_;
            want = expected(y, x);
        }
        t_.checked[family]++;
        if (got != want) report("MISMATCH", y, x, got, want, &t_.wrong[family]);
    }

private:
    void report(char const* what, std::uint32_t y, std::uint32_t x, std::uint32_t got, std::uint32_t want,
                std::atomic<std::uint64_t>* counter) {
        ++*counter;
        std::lock_guard<std::mutex> lock(t_.printMutex);
        if (t_.printed++ < 20)
            std::fprintf(stderr,
                         "\n%s atan2(0x%08" PRIx32 " = %.9g, 0x%08" PRIx32 " = %.9g): got 0x%08" PRIx32
                         " (%.9g), want 0x%08" PRIx32 " (%.9g)\n",
                         what, y, static_cast<double>(floatOf(y)), x, static_cast<double>(floatOf(x)), got,
                         static_cast<double>(floatOf(got)), want, static_cast<double>(floatOf(want)));
    }

    Totals& t_;
    Options const& o_;
    mpfr_t y_, x_, r_, r128_, d128_;
    std::uint64_t filtered_ = 0, toMpfr_ = 0, audited_ = 0, measured_ = 0;
    double maxRelErr_ = 0.0;
};

// xorshift64, one stream per work item, seeded by splitmix64 of the seed and
// the item's number (distinct items, and nearby seeds, give unrelated streams).
struct Rng {
    Rng(std::uint64_t seed, std::uint64_t item) {
        std::uint64_t z = seed + (item + 1) * 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        s = (z ^ (z >> 31)) | 1;
    }
    std::uint64_t s;
    std::uint32_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<std::uint32_t>(s >> 16);
    }
    std::uint32_t below(std::uint32_t n) {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(next()) * n) >> 32);
    }
};

std::uint32_t withExponent(std::uint32_t bits, std::uint32_t e) { return (bits & 0x807fffffu) | (e << 23); }

// One pair of the families, chosen by the stream; returns the family.
int drawPair(Rng& g, std::uint32_t* y, std::uint32_t* x) {
    std::uint32_t a = g.next(), b = g.next();
    std::uint32_t const sign = g.next() & 0x80000001u;  // random signs of y (bit 31) and x (bit 0)
    int const family = static_cast<int>(g.below(kDrawn));
    switch (family) {
        case 0:  // any bit patterns
            break;
        case 1:  // equal exponents (|y/x| in (1/2, 2))
            b = withExponent(b, (a >> 23) & 0xffu);
            break;
        case 2: {  // |y/x| near 0 or near overflow: exponents at least 20 apart
            std::uint32_t const ea = 1 + g.below(254);
            std::uint32_t eb;
            do eb = 1 + g.below(254);
            while (eb + 20 > ea && ea + 20 > eb);
            a = withExponent(a, ea);
            b = withExponent(b, eb);
            break;
        }
        case 3: {  // |y/x| near 1: y = x plus a few ulps
            std::uint32_t const e = 1 + g.below(254);
            a = withExponent(a, e);
            std::int32_t const k = static_cast<std::int32_t>(g.below(65)) - 32;
            b = (a & 0x7fffffffu) + static_cast<std::uint32_t>(k);
            if ((b & 0x7fffffffu) >= 0x7f800000u || (b >> 31)) b = a;
            b |= a & 0x80000000u;
            break;
        }
        case 4:  // subnormal y or x, or both
            a &= 0x807fffffu;
            if (g.next() & 1) b &= 0x807fffffu;
            if (g.next() & 1) std::swap(a, b);
            break;
        case 5:  // one argument zero, infinite or NaN (the axes and beyond)
        {
            static constexpr std::uint32_t kAxis[] = {0u, 0x7f800000u, 0x7fc00000u, 0x7f800001u, 0x7fffffffu};
            a = kAxis[g.below(5)];
            if (g.next() & 1) std::swap(a, b);
            break;
        }
        case 6: {  // |y/x| near pi/4-like ratios: y and x with the same significand
            std::uint32_t const ea = 1 + g.below(254), eb = 1 + g.below(254);
            b = withExponent(a, eb);
            a = withExponent(a, ea);
            break;
        }
        case 7: {  // moderate magnitudes, the range of a game: exponents 2^-20..2^20
            a = withExponent(a, 107 + g.below(41));
            b = withExponent(b, 107 + g.below(41));
            break;
        }
        default: {
            // y / x exactly n 2^-150 for an odd n < 2^24: a midpoint of two
            // subnormals (or of 0 and 2^-149, n = 1), where the angle lies just
            // below the quotient; or y one unit away. x = m 2^j, y = m n 2^(j-150)
            // with m, n odd and m n < 2^24, both floats for 1 <= j <= 100.
            std::uint32_t const bitsM = g.below(24);
            std::uint32_t const m = (g.next() & ((1u << bitsM) - 1u)) | 1u;
            std::uint32_t const n = (g.next() % ((1u << 24) / m)) | 1u;
            int const j = 1 + static_cast<int>(g.below(100));
            b = bitsOf(std::ldexp(static_cast<float>(m), j));
            a = bitsOf(std::ldexp(static_cast<float>(m * n), j - 150));
            std::uint32_t const k = g.below(4);  // 0, 1: on the midpoint; 2: one below; 3: one above
            if (k == 2 && a > 1u) a -= 1u;
            if (k == 3) a += 1u;
            break;
        }
    }
    *y = (a & 0x7fffffffu) | (sign & 0x80000000u);
    *x = (b & 0x7fffffffu) | ((sign & 1u) << 31);
    return family;
}

// --near: from a pair of the families with a normal float angle, steps y up
// one float at a time until glibc's double angle lies within 64 units of its
// last place (about 2^-47 relative) of a float midpoint, where cr::atan2's
// rounding test sends a good part of them to its accurate path (16 units);
// about 2^22 steps a pair. Returns the candidates tried.
std::uint64_t nearPair(Rng& g, std::uint32_t* y, std::uint32_t* x) {
    std::uint64_t tried = 0;
    for (;;) {
        std::uint32_t a, b;
        int const family = drawPair(g, &a, &b);
        if (family == 2 || family == 5 || family == 8) continue;  // angles that barely move, or none
        if ((a & 0x7fffffffu) - 0x00800000u >= 0x7e800000u - 0x00800000u) continue;  // y normal, 2^24 floats above
        if ((b & 0x7fffffffu) - 0x00800000u >= 0x7f800000u - 0x00800000u) continue;  // x normal
        double const X = static_cast<double>(floatOf(b));
        for (std::uint32_t k = 0; k < (1u << 24); ++k) {
            ++tried;
            double const d = std::atan2(static_cast<double>(floatOf(a + k)), X);
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            if ((bits & 0x7fffffffffffffffull) < 0x3810000000000000ull) break;  // angle below 2^-126
            if (((bits + 64 - 0x10000000u) & 0x1fffffffu) <= 128) {
                *y = a + k;
                *x = b;
                return tried;
            }
        }
    }
}

int usage(char const* self) {
    std::fprintf(stderr,
                 "usage: %s --specials | --x1 [LO HI [STEP]] | --y1 [LO HI [STEP]] | --pairs N [--skip M]\n"
                 "       | --near N [--skip M]\n"
                 "       [--seed S] [--threads N] [--mpfr-all] [--audit K] [--control]\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum { none, specials, line, pairs, near } mode = none;
    bool lineX = true;
    std::uint64_t lo = 0, hi = 0xffffffffu, step = 1, count = 0, skip = 0, seed = 0x9e3779b97f4a7c15ull;
    unsigned threads = std::thread::hardware_concurrency();
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (mode == none && a == "--specials") {
            mode = specials;
        } else if (mode == none && (a == "--x1" || a == "--y1")) {
            mode = line;
            lineX = a == "--x1";
            if (i + 2 < argc && argv[i + 1][0] != '-') {
                lo = std::strtoull(argv[++i], nullptr, 16);
                hi = std::strtoull(argv[++i], nullptr, 16);
                if (i + 1 < argc && argv[i + 1][0] != '-') step = std::strtoull(argv[++i], nullptr, 0);
                if (lo > hi || hi > 0xffffffffu || step == 0) return usage(argv[0]);
            }
        } else if (mode == none && (a == "--pairs" || a == "--near") && i + 1 < argc) {
            mode = a == "--pairs" ? pairs : near;
            count = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--skip" && i + 1 < argc) {
            skip = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (a == "--mpfr-all") {
            opt.filter = false;
        } else if (a == "--audit" && i + 1 < argc) {
            opt.audit = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--control") {
            opt.control = true;
        } else {
            return usage(argv[0]);
        }
    }
    // Work items of 2^16 evaluations (pairs: item i draws from its own stream),
    // of 16 for --near.
    std::uint64_t const kItem = mode == near ? 16 : 1 << 16;
    if (mode == none || skip % kItem != 0 || (skip && mode != pairs && mode != near)) return usage(argv[0]);
    if (threads == 0) threads = 1;

    std::vector<std::uint32_t> special;
    for (std::uint32_t v : {0x00000000u, 0x7f800000u, 0x7fc00000u, 0x7fa00000u, 0x7fffffffu, 0x00000001u,
                            0x00000002u, 0x00000003u, 0x007fffffu, 0x00800000u, 0x00800001u, 0x33800000u,
                            0x34000000u, 0x3f000000u, 0x3f800000u, 0x3f800001u, 0x3f7fffffu, 0x40000000u,
                            0x4b800000u, 0x4c000000u, 0x7f000000u, 0x7f7ffffeu, 0x7f7fffffu}) {
        special.push_back(v);
        special.push_back(v | 0x80000000u);
    }
    std::uint64_t total = 0;
    if (mode == specials) total = special.size() * special.size();
    if (mode == line) total = (hi - lo) / step + 1;
    if (mode == pairs || mode == near) total = count;
    std::uint64_t const items = (total + kItem - 1) / kItem, firstItem = skip / kItem;

    Totals totals;
    std::atomic<std::uint64_t> cursor{0}, done{0}, candidates{0};
    auto const start = std::chrono::steady_clock::now();
    auto worker = [&]() {
        {
            Checker c(totals, opt);
            for (;;) {
                std::uint64_t const item = cursor++;
                if (item >= items) break;
                std::uint64_t const b = item * kItem, e = std::min(total, b + kItem);
                Rng g(seed, firstItem + item);
                for (std::uint64_t n = b; n < e; ++n) {
                    if (mode == specials) {
                        c.check(special[n / special.size()], special[n % special.size()], 0, n);
                    } else if (mode == line) {
                        std::uint32_t const v = static_cast<std::uint32_t>(lo + n * step);
                        if (lineX)
                            c.check(v, 0x3f800000u, 0, n);
                        else
                            c.check(0x3f800000u, v, 0, n);
                    } else if (mode == pairs) {
                        std::uint32_t y, x;
                        int const family = drawPair(g, &y, &x);
                        c.check(y, x, family, n);
                    } else {
                        std::uint32_t y, x;
                        candidates += nearPair(g, &y, &x);
                        c.check(y, x, kNear, n);
                    }
                }
                done += e - b;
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
            double const d = static_cast<double>(done.load());
            double const rate = d / (secs > 0 ? secs : 1);
            std::fprintf(stderr, "\r%6.2f%%  %.3g evaluations/s  ETA %.0f s   ", 100.0 * d / static_cast<double>(total),
                         rate, rate > 0 ? (static_cast<double>(total) - d) / rate : 0.0);
            std::fflush(stderr);
        }
    });
    for (std::thread& t : pool) t.join();
    finished = true;
    progress.join();
    double const secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\n");
    char const* const what = mode == specials ? "special pairs"
                             : mode == pairs  ? "pairs"
                             : mode == near   ? "pairs with angles near float midpoints"
                             : lineX          ? "x = 1"
                                              : "y = 1";
    std::uint64_t checked = 0, wrong = 0;
    for (int f = 0; f < kFamilies; ++f) {
        checked += totals.checked[f];
        wrong += totals.wrong[f];
    }
    std::printf("atan2: %" PRIu64 " wrong of %" PRIu64 " inputs (%s)\n", wrong, checked, what);
    if (mode == near) std::printf("  found among %" PRIu64 " candidates\n", candidates.load());
    if (mode == pairs)
        for (int f = 0; f < kDrawn; ++f)
            std::printf("  %-34s %" PRIu64 " wrong of %" PRIu64 "\n", kFamilyName[f], totals.wrong[f].load(),
                        totals.checked[f].load());
    std::printf("expected values: %" PRIu64 " from the filter, %" PRIu64 " from MPFR\n", totals.filtered.load(),
                totals.toMpfr.load());
    if (opt.filter && opt.audit && totals.audited)
        std::printf("audit: %" PRIu64 " disagreements of %" PRIu64
                    " filtered pairs through MPFR; glibc's atan2 within %.3g (2^%.1f) relative on %" PRIu64 "\n",
                    totals.auditWrong.load(), totals.audited.load(), totals.maxRelErr,
                    totals.maxRelErr > 0 ? std::log2(totals.maxRelErr) : -1e9, totals.measured.load());
    if (opt.control) std::printf("control run: the filter and the results were damaged on purpose\n");
    std::printf("%.1f s on %u threads\n", secs, threads);
    return wrong == 0 && totals.auditWrong == 0 ? 0 : 1;
}
