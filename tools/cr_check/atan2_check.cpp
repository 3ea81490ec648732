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
//   atan2_check --pairs N         N pairs drawn from the families: random bit
//                                 patterns, equal exponents, |y/x| near 0,
//                                 near 1 and near overflow, subnormals, the
//                                 axes
//   --seed S, --threads N         as for cr_check
//
// Exit status 0 only if nothing is wrong.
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

struct Totals {
    std::atomic<std::uint64_t> checked{0}, wrong{0};
    std::mutex printMutex;
    int printed = 0;
};

class Checker {
public:
    explicit Checker(Totals& t) : t_(t) {
        mpfr_inits2(24, y_, x_, r_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Checker() { mpfr_clears(y_, x_, r_, static_cast<mpfr_ptr>(nullptr)); }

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

    void check(std::uint32_t y, std::uint32_t x) {
        std::uint32_t const got = bitsOf(tarn::cr::atan2(floatOf(y), floatOf(x)));
        std::uint32_t const want = expected(y, x);
        t_.checked++;
        if (got == want) return;
        t_.wrong++;
        std::lock_guard<std::mutex> lock(t_.printMutex);
        if (t_.printed++ < 20)
            std::fprintf(stderr,
                         "\nMISMATCH atan2(0x%08" PRIx32 " = %.9g, 0x%08" PRIx32 " = %.9g): got 0x%08" PRIx32
                         " (%.9g), want 0x%08" PRIx32 " (%.9g)\n",
                         y, static_cast<double>(floatOf(y)), x, static_cast<double>(floatOf(x)), got,
                         static_cast<double>(floatOf(got)), want, static_cast<double>(floatOf(want)));
    }

private:
    Totals& t_;
    mpfr_t y_, x_, r_;
};

// xorshift64, one stream per work item.
struct Rng {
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

// One pair of the families, chosen by the stream.
void drawPair(Rng& g, std::uint32_t* y, std::uint32_t* x) {
    std::uint32_t a = g.next(), b = g.next();
    std::uint32_t const sign = g.next() & 0x80000001u;  // random signs of y (bit 31) and x (bit 0)
    switch (g.below(8)) {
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
        default: {  // moderate magnitudes, the range of a game: exponents 2^-20..2^20
            a = withExponent(a, 107 + g.below(41));
            b = withExponent(b, 107 + g.below(41));
            break;
        }
    }
    *y = (a & 0x7fffffffu) | (sign & 0x80000000u);
    *x = (b & 0x7fffffffu) | ((sign & 1u) << 31);
}

int usage(char const* self) {
    std::fprintf(stderr,
                 "usage: %s --specials | --x1 [LO HI [STEP]] | --y1 [LO HI [STEP]] | --pairs N\n"
                 "       [--seed S] [--threads N]\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    enum { none, specials, line, pairs } mode = none;
    bool lineX = true;
    std::uint64_t lo = 0, hi = 0xffffffffu, step = 1, count = 0, seed = 0x9e3779b97f4a7c15ull;
    unsigned threads = std::thread::hardware_concurrency();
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
        } else if (mode == none && a == "--pairs" && i + 1 < argc) {
            mode = pairs;
            count = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 0);
            if (seed == 0) seed = 1;
        } else if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
        } else {
            return usage(argv[0]);
        }
    }
    if (mode == none) return usage(argv[0]);
    if (threads == 0) threads = 1;

    std::vector<std::uint32_t> special;
    for (std::uint32_t v : {0x00000000u, 0x7f800000u, 0x7fc00000u, 0x7fa00000u, 0x7fffffffu, 0x00000001u,
                            0x00000002u, 0x00000003u, 0x007fffffu, 0x00800000u, 0x00800001u, 0x33800000u,
                            0x34000000u, 0x3f000000u, 0x3f800000u, 0x3f800001u, 0x3f7fffffu, 0x40000000u,
                            0x4b800000u, 0x4c000000u, 0x7f000000u, 0x7f7ffffeu, 0x7f7fffffu}) {
        special.push_back(v);
        special.push_back(v | 0x80000000u);
    }
    // Work items of 2^16 evaluations (pairs: item i draws from its own stream).
    constexpr std::uint64_t kItem = 1 << 16;
    std::uint64_t total = 0;
    if (mode == specials) total = special.size() * special.size();
    if (mode == line) total = (hi - lo) / step + 1;
    if (mode == pairs) total = count;
    std::uint64_t const items = (total + kItem - 1) / kItem;

    Totals totals;
    std::atomic<std::uint64_t> cursor{0}, done{0};
    auto const start = std::chrono::steady_clock::now();
    auto worker = [&]() {
        {
            Checker c(totals);
            for (;;) {
                std::uint64_t const item = cursor++;
                if (item >= items) break;
                std::uint64_t const b = item * kItem, e = std::min(total, b + kItem);
                Rng g{(seed ^ (item * 0xd1342543de82ef95ull)) | 1};
                for (std::uint64_t n = b; n < e; ++n) {
                    if (mode == specials) {
                        c.check(special[n / special.size()], special[n % special.size()]);
                    } else if (mode == line) {
                        std::uint32_t const v = static_cast<std::uint32_t>(lo + n * step);
                        if (lineX)
                            c.check(v, 0x3f800000u);
                        else
                            c.check(0x3f800000u, v);
                    } else {
                        std::uint32_t y, x;
                        drawPair(g, &y, &x);
                        c.check(y, x);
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
    char const* const what = mode == specials ? "special pairs" : mode == pairs ? "pairs" : lineX ? "x = 1" : "y = 1";
    std::printf("atan2: %" PRIu64 " wrong of %" PRIu64 " inputs (%s)\n", totals.wrong.load(), totals.checked.load(),
                what);
    std::printf("%.1f s on %u threads\n", secs, threads);
    return totals.wrong.load() == 0 ? 0 : 1;
}
