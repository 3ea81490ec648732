// SPDX-License-Identifier: MIT
// Holds every instruction-set twin to the reference: each operation of the
// shared table, run under every twin this machine can execute and under the
// reference, on the same random bit patterns (ordinary values mixed with +-0,
// subnormals, values near the overflow and underflow limits, +-inf, NaN, and
// raw random bits), in both storage modes. Results must have the same bits;
// two NaN count as equal (their payloads follow operand order).
//
//   tarn_vector_utils_twins [--count N] [--jobs N] [--only NAME] [--list]
//
// N inputs per operation (default 200000; an array form gets as many floats
// as N mat4 products), each checked under every twin in both modes, spread
// over --jobs worker processes (default: one per core). Exit status 0 when
// every result matches.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/wait.h>
#include <unistd.h>
#define TARN_TWINS_FORK 1
#endif

#include "input_mix.h"
#include "isa.h"
#include "operations.h"
#include "tarn_vector_utils.h"
#include "test_bits.h"

namespace {

using tarn::detail::Isa;
using tarn_test::Operation;

using tarn_test::makeInput;

void printFloats(char const* what, float const* f, int n) {
    std::fprintf(stderr, "  %s:", what);
    for (int i = 0; i < n; ++i)
        std::fprintf(stderr, " %08" PRIx32, tarn_test::bitsOf(f[i]));
    std::fprintf(stderr, "\n");
}

struct Tally {
    std::uint64_t checked = 0, wrong = 0;
};

void report(Operation const& op, Isa twin, bool columnMajor, float const* in, float const* want,
            float const* got) {
    std::fprintf(stderr, "MISMATCH %s under %s, %s mode:\n", op.name.c_str(), tarn::detail::isaName(twin),
                 columnMajor ? "column-major" : "row-major");
    printFloats("input", in, op.nIn);
    printFloats("reference", want, op.nOut);
    printFloats("twin", got, op.nOut);
}

// The table's operations, and array forms long enough for several whole
// blocks of every twin (the table's 13 elements fit in one tail of the
// widest): only this test runs them, so the golden output has no lines of
// them.
std::vector<Operation> const& twinOperations() {
    static std::vector<Operation> const ops = [] {
        std::vector<Operation> t = tarn_test::operations();
        constexpr std::size_t kLong = 45;  // 2 x 16 + 8 + 5
        std::string const f(kLong, 'f'), ff(2 * kLong, 'f');
        tarn_test::ops_detail::addEntry(t, "cr_sin_array_45", f, f, false, true,
                            [](float const* i, float* o) { tarn::cr::sin(i, o, kLong); });
        tarn_test::ops_detail::addEntry(t, "cr_cos_array_45_in_place", f, f, false, true, [](float const* i, float* o) {
            std::memcpy(o, i, kLong * sizeof(float));
            tarn::cr::cos(o, o, kLong);
        });
        tarn_test::ops_detail::addEntry(t, "cr_sinCos_array_45", f, ff, false, true,
                            [](float const* i, float* o) { tarn::cr::sinCos(i, o, o + kLong, kLong); });
        return t;
    }();
    return ops;
}

// Runs op on count inputs, block by block: each block once under the
// reference and once under every twin, in both modes.
Tally check(Operation const& op, std::vector<Isa> const& twins, std::uint64_t count, std::uint64_t seed) {
    constexpr std::size_t kBlock = 1024;
    // An array form counts its elements: as many floats as count mat4 products.
    if (op.nIn > 32) count = std::max<std::uint64_t>(1, count * 32 / static_cast<std::uint64_t>(op.nIn));
    std::size_t const nIn = static_cast<std::size_t>(op.nIn), nOut = static_cast<std::size_t>(op.nOut);
    // One spare float each, so that an operation without inputs still has an
    // array to point into.
    std::vector<float> inBuf(kBlock * nIn + 1), wantBuf(kBlock * nOut + 1), gotBuf(kBlock * nOut + 1);
    float* const in = inBuf.data();
    float* const want = wantBuf.data();
    float* const got = gotBuf.data();
    tarn_test::Rng rng(seed);
    Tally t;
    // The first block opens with the operation's fixed inputs, the edges where
    // its formulas change.
    tarn_test::Inputs const fixed = op.fixedInputs();
    for (std::uint64_t done = 0; done < count;) {
        std::size_t const n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, count - done));
        for (std::size_t i = 0; i < n; ++i) makeInput(rng, in + i * nIn, op.nIn, done + i);
        for (std::size_t i = 0; done == 0 && i < n && i < fixed.size(); ++i)
            if (fixed[i].size() == nIn) std::copy(fixed[i].begin(), fixed[i].end(), in + i * nIn);
        for (bool cm : {true, false}) {
            tarn::setAutomaticTranspose(cm);
            tarn::detail::setIsa(Isa::ref);
            for (std::size_t i = 0; i < n; ++i) op.call(in + i * nIn, want + i * nOut);
            for (Isa twin : twins) {
                tarn::detail::setIsa(twin);
                for (std::size_t i = 0; i < n; ++i) op.call(in + i * nIn, got + i * nOut);
                for (std::size_t i = 0; i < n; ++i) {
                    if (tarn_test::same(want + i * nOut, got + i * nOut, nOut)) continue;
                    if (t.wrong++ < 3) report(op, twin, cm, in + i * nIn, want + i * nOut, got + i * nOut);
                }
                t.checked += n;
            }
        }
        done += n;
    }
    tarn::setAutomaticTranspose(true);
    return t;
}

struct Totals {
    std::uint64_t ops = 0, checked = 0, wrong = 0;
};

// The operations whose index is worker modulo workers.
Totals runShare(std::vector<Isa> const& twins, std::uint64_t count, std::string const& only,
                unsigned worker, unsigned workers) {
    Totals t;
    auto const& ops = twinOperations();
    for (std::size_t k = 0; k < ops.size(); ++k) {
        Operation const& op = ops[k];
        if (!only.empty() && op.name != only) continue;
        if (k % workers != worker) continue;
        Tally const r = check(op, twins, count, 0x7a1e5 + k);
        ++t.ops;
        t.checked += r.checked;
        t.wrong += r.wrong;
        if (r.wrong) std::printf("%-28s %" PRIu64 " results differ\n", op.name.c_str(), r.wrong);
    }
    std::fflush(stdout);
    return t;
}

// Splits the table over worker processes: the twin is a process-wide
// setting, so threads could not run different twins at once.
Totals runAll(std::vector<Isa> const& twins, std::uint64_t count, std::string const& only,
              unsigned workers) {
#ifdef TARN_TWINS_FORK
    if (workers > 1) {
        std::vector<pid_t> pids;
        std::vector<int> pipes;
        for (unsigned w = 0; w < workers; ++w) {
            int fd[2];
            if (pipe(fd) != 0) break;
            pid_t const pid = fork();
            if (pid == 0) {
                close(fd[0]);
                Totals const t = runShare(twins, count, only, w, workers);
                ssize_t const n = write(fd[1], &t, sizeof t);
                std::exit(n == static_cast<ssize_t>(sizeof t) ? 0 : 3);  // exit, not _exit: coverage tools write their data at exit
            }
            close(fd[1]);
            if (pid < 0) {
                close(fd[0]);
                break;
            }
            pids.push_back(pid);
            pipes.push_back(fd[0]);
        }
        if (pids.size() == workers) {
            Totals all;
            bool ok = true;
            for (unsigned w = 0; w < workers; ++w) {
                Totals t;
                ok = read(pipes[w], &t, sizeof t) == static_cast<ssize_t>(sizeof t) && ok;
                close(pipes[w]);
                int status = 0;
                ok = waitpid(pids[w], &status, 0) == pids[w] && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0 && ok;
                all.ops += t.ops;
                all.checked += t.checked;
                all.wrong += t.wrong;
            }
            if (!ok) {
                std::fprintf(stderr, "a worker process failed\n");
                std::exit(1);
            }
            return all;
        }
        std::fprintf(stderr, "could not start %u workers; running in one process\n", workers);
        for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
#endif
    return runShare(twins, count, only, 0, 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t count = 200000;
    unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
            count = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            workers = std::max(1u, static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10)));
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--list") == 0) {
            for (Operation const& op : twinOperations()) std::printf("%s\n", op.name.c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: %s [--count N] [--jobs N] [--only NAME] [--list]\n", argv[0]);
            return 2;
        }
    }
    // A twin the build or the CPU lacks cannot be switched to.
    Isa const start = tarn::detail::activeIsa();
    std::vector<Isa> twins;
    std::string skipped;
    for (Isa isa : tarn::detail::kIsas) {
        if (isa == Isa::ref) continue;
        if (tarn::detail::isaAvailable(isa)) {
            twins.push_back(isa);
            continue;
        }
        skipped += std::string(" ") + tarn::detail::isaName(isa);
        if (tarn::detail::setIsa(isa) || tarn::detail::activeIsa() != start) {
            std::fprintf(stderr, "switched to %s, which is not available\n", tarn::detail::isaName(isa));
            return 1;
        }
    }
    std::printf("active at start: %s; twins on this machine:", tarn::detail::isaName(start));
    for (Isa isa : twins) std::printf(" %s", tarn::detail::isaName(isa));
    std::printf("%s; %" PRIu64 " inputs per operation, each under every twin in both modes; %u workers\n",
                twins.empty() ? " none" : "", count, workers);
    if (!skipped.empty()) std::printf("skipped, not available on this build and CPU:%s\n", skipped.c_str());
    std::fflush(stdout);

    auto const t0 = std::chrono::steady_clock::now();
    Totals const t = runAll(twins, count, only, workers);
    tarn::detail::setIsa(start);
    double const s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%" PRIu64 " operations, %" PRIu64 " results checked against the reference, %" PRIu64
                " differ (%.1f s)\n",
                t.ops, t.checked, t.wrong, s);
    if (t.ops == 0) {
        std::fprintf(stderr, "no operation named %s\n", only.c_str());
        return 2;
    }
    return t.wrong == 0 ? 0 : 1;
}
