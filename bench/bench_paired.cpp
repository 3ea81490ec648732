// SPDX-License-Identifier: MIT
// The paired runner: every library of a row timed in short alternating
// blocks, with a throughput probe before and after each block, so that a
// ratio compares two libraries measured at the same moment. On a shared VM a
// physical core is sometimes shared with another tenant: throughput then
// drops by up to 2x at the same clock, and the probe says when.
//
//   tarn_vector_utils_bench --paired [--paired_reps=N] [--paired_block_us=U]
//       [--paired_filter=REGEX] [--paired_max_size=N] [--paired_out=FILE]
//
// Each sample is one block of one library: its time per iteration, and the
// probe's cycles per iteration and the clock before and after. The report
// script takes medians of paired ratios (same repetition) from the JSON.
#include "bench_common.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The probe. A dependent chain of integer additions runs one per cycle
// whatever else shares the core, so it gives the clock; eight independent
// float additions and eight integer additions per iteration are bound by the
// ports (4 cycles on two float adders), and slow down when another thread
// shares them. Written in assembly so that no compiler flag changes it.
struct Probe {
    double ghz = 0;     // cycles per nanosecond
    double cycles = 0;  // cycles per iteration of the throughput loop
};

constexpr unsigned long kProbeIters = 2048;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// One measurement of each loop, in nanoseconds.
void probeOnce(double& dep, double& thr) {
    unsigned long n = kProbeIters, x = 0;
    Clock::time_point const t0 = Clock::now();
    __asm__ volatile(
        "1:\n\t"
        "add %[one], %[x]\n\tadd %[one], %[x]\n\tadd %[one], %[x]\n\tadd %[one], %[x]\n\t"
        "add %[one], %[x]\n\tadd %[one], %[x]\n\tadd %[one], %[x]\n\tadd %[one], %[x]\n\t"
        "dec %[n]\n\tjnz 1b"
        : [x] "+r"(x), [n] "+r"(n)
        : [one] "r"(1ul)
        : "cc");
    Clock::time_point const t1 = Clock::now();
    unsigned long m = kProbeIters, a = 0, b = 0, c = 0, d = 0;
    __asm__ volatile(
        "xorps %%xmm0, %%xmm0\n\txorps %%xmm1, %%xmm1\n\txorps %%xmm2, %%xmm2\n\t"
        "xorps %%xmm3, %%xmm3\n\txorps %%xmm4, %%xmm4\n\txorps %%xmm5, %%xmm5\n\t"
        "xorps %%xmm6, %%xmm6\n\txorps %%xmm7, %%xmm7\n\txorps %%xmm8, %%xmm8\n\t"
        "1:\n\t"
        "addps %%xmm0, %%xmm1\n\tadd %[m], %[a]\n\taddps %%xmm0, %%xmm2\n\tadd %[m], %[b]\n\t"
        "addps %%xmm0, %%xmm3\n\tadd %[m], %[c]\n\taddps %%xmm0, %%xmm4\n\tadd %[m], %[d]\n\t"
        "addps %%xmm0, %%xmm5\n\tadd %[m], %[a]\n\taddps %%xmm0, %%xmm6\n\tadd %[m], %[b]\n\t"
        "addps %%xmm0, %%xmm7\n\tadd %[m], %[c]\n\taddps %%xmm0, %%xmm8\n\tadd %[m], %[d]\n\t"
        "dec %[m]\n\tjnz 1b"
        : [m] "+r"(m), [a] "+r"(a), [b] "+r"(b), [c] "+r"(c), [d] "+r"(d)
        :
        : "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8");
    Clock::time_point const t2 = Clock::now();
    dep = seconds(t0, t1) * 1e9;  // 8 cycles per iteration
    thr = seconds(t1, t2) * 1e9;
}

// The fastest of three measurements of each loop: an interrupt or a
// migration inflates one, not all three.
Probe probe() {
    double dep = 1e300, thr = 1e300;
    for (int k = 0; k < 3; ++k) {
        double d, t;
        probeOnce(d, t);
        dep = std::min(dep, d);
        thr = std::min(thr, t);
    }
    Probe p;
    p.ghz = 8.0 * kProbeIters / dep;
    p.cycles = thr / dep * 8.0;
    return p;
}
#else
Probe probe() { return Probe{}; }  // no probe on this target: samples carry zeros
#endif

struct Options {
    int reps = 21;
    double blockUs = 300;
    std::string filter;
    long long maxSize = -1;
    std::string out;
};

bool option(char const* arg, char const* name, std::string& value) {
    std::size_t const n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
    value = arg + n + 1;
    return true;
}

struct Sample {
    std::string lib;
    int rep;
    double ns;
    Probe before, after;
};

struct Row {
    std::string op;
    long long size;  // -1: not a batch row
    std::vector<Case const*> cases;
    std::vector<std::size_t> iters;
    std::vector<Sample> samples;
};

double timeBlock(Case const& c, std::size_t iters, long long size) {
    Block b(iters, size);
    Clock::time_point const t0 = Clock::now();
    c.block(b);
    Clock::time_point const t1 = Clock::now();
    return seconds(t0, t1) * 1e9;
}

// Iterations for one block of about the given length (at least one).
std::size_t calibrate(Case const& c, long long size, double targetNs) {
    timeBlock(c, 1, size);  // first touch: page faults, lazy binding
    std::size_t n = 1;
    for (;;) {
        double const t = timeBlock(c, n, size);
        if (t >= targetNs / 4 || n >= (std::size_t{1} << 40)) {
            double const scaled = static_cast<double>(n) * targetNs / std::max(t, 1.0);
            return std::max<std::size_t>(1, static_cast<std::size_t>(scaled));
        }
        n *= 4;
    }
}

void writeJson(std::FILE* f, std::vector<Row> const& rows, Options const& o, char const* exe) {
    char date[32];
    std::time_t const now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
    int cpu = -1;
#if defined(__linux__)
    cpu = sched_getcpu();
#endif
    std::fprintf(f, "{\n  \"context\": {\"date\": \"%s\", \"executable\": \"%s\", \"reps\": %d, "
                    "\"block_us\": %g, \"cpu\": %d, \"probe_iterations\": %lu},\n  \"samples\": [",
                 date, exe, o.reps, o.blockUs, cpu, kProbeIters);
    char const* sep = "\n";
    for (Row const& r : rows)
        for (Sample const& s : r.samples) {
            std::fprintf(f,
                         "%s    {\"op\": \"%s\", \"size\": %lld, \"lib\": \"%s\", \"rep\": %d, "
                         "\"ns\": %.4f, \"ghz\": [%.4f, %.4f], \"probe_cycles\": [%.4f, %.4f]}",
                         sep, r.op.c_str(), r.size, s.lib.c_str(), s.rep, s.ns, s.before.ghz,
                         s.after.ghz, s.before.cycles, s.after.cycles);
            sep = ",\n";
        }
    std::fprintf(f, "\n  ]\n}\n");
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int runPaired(std::vector<Case> const& cases, int argc, char** argv) {
    Options o;
    for (int k = 1; k < argc; ++k) {
        std::string v;
        if (std::strcmp(argv[k], "--paired") == 0) continue;
        if (option(argv[k], "--paired_reps", v)) {
            o.reps = std::max(1, std::atoi(v.c_str()));
        } else if (option(argv[k], "--paired_block_us", v)) {
            o.blockUs = std::max(1.0, std::atof(v.c_str()));
        } else if (option(argv[k], "--paired_filter", v)) {
            o.filter = v;
        } else if (option(argv[k], "--paired_max_size", v)) {
            o.maxSize = std::atoll(v.c_str());
        } else if (option(argv[k], "--paired_out", v)) {
            o.out = v;
        } else {
            std::fprintf(stderr, "unknown option with --paired: %s\n", argv[k]);
            return 1;
        }
    }
    std::regex const filter(o.filter.empty() ? std::string(".*") : o.filter);

    // Rows in the order of the cases; a batch row per size.
    std::vector<Row> rows;
    long long const sizes[] = {1 << 10, 1 << 16, 1 << 22};
    for (Case const& c : cases) {
        std::vector<long long> mine;
        if (c.batch)
            mine.assign(std::begin(sizes), std::end(sizes));
        else
            mine.push_back(-1);
        for (long long size : mine) {
            if (o.maxSize >= 0 && size > o.maxSize) continue;
            std::string const name = size < 0 ? c.op : c.op + "/" + std::to_string(size);
            if (!std::regex_search(name, filter)) continue;
            auto it = std::find_if(rows.begin(), rows.end(),
                                   [&](Row const& r) { return r.op == c.op && r.size == size; });
            if (it == rows.end()) {
                rows.push_back(Row{c.op, size, {}, {}, {}});
                it = rows.end() - 1;
            }
            it->cases.push_back(&c);
        }
    }

    for (Row& r : rows) {
        for (Case const* c : r.cases) r.iters.push_back(calibrate(*c, r.size, o.blockUs * 1e3));
        std::size_t const n = r.cases.size();
        for (int rep = 0; rep < o.reps; ++rep) {
            // Rotate the order, and reverse it every other round, so that no
            // library always runs first or after the same neighbour.
            std::vector<std::size_t> order(n);
            for (std::size_t k = 0; k < n; ++k) order[k] = (k + static_cast<std::size_t>(rep)) % n;
            if (rep % 2) std::reverse(order.begin(), order.end());
            for (std::size_t k : order) {
                Case const& c = *r.cases[k];
                timeBlock(c, std::max<std::size_t>(1, r.iters[k] / 8), r.size);  // warm caches
                Sample s{c.lib, rep, 0, probe(), {}};
                s.ns = timeBlock(c, r.iters[k], r.size) / static_cast<double>(r.iters[k]);
                s.after = probe();
                r.samples.push_back(s);
            }
        }
        // A short line per row: the median time of each library.
        std::printf("%-28s", (r.size < 0 ? r.op : r.op + "/" + std::to_string(r.size)).c_str());
        for (Case const* c : r.cases) {
            std::vector<double> t;
            for (Sample const& s : r.samples)
                if (s.lib == c->lib) t.push_back(s.ns);
            std::printf(" %s %.2f", c->lib.c_str(), median(t));
        }
        std::printf("\n");
        std::fflush(stdout);
    }

    if (!o.out.empty()) {
        std::FILE* f = std::fopen(o.out.c_str(), "w");
        if (!f) {
            std::perror(o.out.c_str());
            return 1;
        }
        writeJson(f, rows, o, argv[0]);
        if (std::fclose(f) != 0) {
            std::perror(o.out.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace bench
