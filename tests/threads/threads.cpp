// SPDX-License-Identifier: MIT
// Concurrency: several threads use the whole API at once, in a storage mode
// that no thread changes while they run. Each thread repeats a fixed
// workload and checks every result, bit for bit, against the same workload
// run on the main thread beforehand. Meant to run under ThreadSanitizer too:
// the only shared state is the read-only mode flag (and the table of
// operations, built before the threads start and only read by them).
//
// The workload is every operation of the shared table (tests/common), on its
// fixed inputs and on seeded ones, plus what the table leaves out: comparisons,
// hashes, stream output, conversions and element access.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "operations.h"
#include "tarn_vector_utils.h"
#include "test_bits.h"

namespace {

using tarn_test::u32;
using tarn_test::u64;

// Inputs from the shared generator; case k chooses the mix of values.
struct Inputs {
    tarn_test::Rng r;
    int k = 0;
    explicit Inputs(u64 seed) : r(seed) {}
    u64 next() { return r.next(); }
    float f() {
        float x;
        tarn_test::fill(r, &x, 1, k);
        return x;
    }
    tarn::vec3 v3() {
        float x[3];
        tarn_test::fill(r, x, 3, k);
        return tarn::vec3(x[0], x[1], x[2]);
    }
    tarn::vec4 v4() {
        float x[4];
        tarn_test::fill(r, x, 4, k);
        return tarn::vec4(x[0], x[1], x[2], x[3]);
    }
    tarn::mat4 m4() {
        tarn::mat4 m;
        tarn_test::fill(r, m.data, 16, k);
        return m;
    }
    tarn::mat3 m3() {
        tarn::mat3 m;
        tarn_test::fill(r, m.data, 9, k);
        return m;
    }
};

// Every result goes into one flat record of 32-bit words.
struct Record {
    std::vector<u32> w;
    void f(float x) { w.push_back(tarn_test::bitsOf(x)); }
    void fs(std::vector<float> const& xs) {
        for (float x : xs) f(x);
    }
    void v(tarn::vec3 const& a) { f(a.x), f(a.y), f(a.z); }
    void v(tarn::vec4 const& a) { f(a.x), f(a.y), f(a.z), f(a.w); }
    void m(tarn::mat3 const& a) {
        for (float x : a.data) f(x);
    }
    void m(tarn::mat4 const& a) {
        for (float x : a.data) f(x);
    }
    void h(u64 x) {
        w.push_back(static_cast<u32>(x));
        w.push_back(static_cast<u32>(x >> 32));
    }
    void s(std::string const& t) { h(std::hash<std::string>()(t)); }
};

template <class X>
std::string streamed(X const& x) {
    std::ostringstream os;
    os << x;
    return os.str();
}

// The workload: every operation of the table, then the rest of the public
// API, on inputs drawn from the seed.
Record work(u64 seed) {
    Inputs r(seed);
    Record out;
    std::vector<float> in(static_cast<std::size_t>(tarn_test::maxInputFloats()));
    for (tarn_test::Operation const& op : tarn_test::operations()) {
        for (std::vector<float> const& fixed : op.fixedInputs()) out.fs(tarn_test::run(op, fixed));
        for (int k = 0; k < 4; ++k) {
            tarn_test::fill(r.r, in.data(), op.nIn, k);
            out.fs(tarn_test::run(op, in.data()));
        }
    }
    for (int k = 0; k < 8; ++k) {
        r.k = k;
        tarn::vec3 const a = r.v3(), b = r.v3(), c = r.v3();
        tarn::vec4 const p = r.v4();
        float const s = r.f();
        out.w.push_back((a == b) | ((a != a) << 1) | ((p == p) << 2) | ((b != b) << 3));
        out.h(std::hash<tarn::vec2>()(tarn::vec2(a)));
        out.h(std::hash<tarn::vec3>()(a));
        out.h(std::hash<tarn::vec4>()(p));
        unsigned long seedv = static_cast<unsigned long>(r.next());
        hash_combine(seedv, static_cast<unsigned long>(r.next()));
        out.h(seedv);

        tarn::mat4 const A = r.m4();
        tarn::mat3 const C = r.m3();
        out.m(tarn::mat3(A)), out.m(tarn::mat4(C)), out.m(tarn::mat3(a, b, c));
        out.s(streamed(A)), out.s(streamed(C)), out.s(streamed(a)), out.s(streamed(p));
        out.s(streamed(tarn::vec2(s, s)));

        // Products of each matrix of a batch with itself: both inputs one array.
        std::size_t const n = static_cast<std::size_t>(k) + 1;
        tarn::mat4 as[9], mo[9];
        tarn::mat3 cs[9], co[9];
        for (std::size_t i = 0; i < n; ++i) as[i] = r.m4(), cs[i] = r.m3();
        multiplyMat4s(as, as, mo, n);
        multiplyMat3s(cs, cs, co, n);
        for (std::size_t i = 0; i < n; ++i) out.m(mo[i]), out.m(co[i]);

        tarn::mat4 E = A;
        E[static_cast<unsigned long>(k)] = s;
        E[{static_cast<unsigned long>(k % 4), 3ul}] = s;
        tarn::mat3 F = C;
        F[static_cast<unsigned long>(k)] = s;
        out.m(E), out.m(F);
        try {
            E[16ul + static_cast<unsigned long>(k)] = s;
            out.w.push_back(0);
        } catch (std::out_of_range const& e) {
            out.s(e.what());
        }
        try {
            F[{3ul, static_cast<unsigned long>(k)}] = s;
            out.w.push_back(0);
        } catch (std::out_of_range const& e) {
            out.s(e.what());
        }
        out.m(E), out.m(F);
    }
    return out;
}

}  // namespace

int main() {
    tarn_test::operations();  // built here, before any thread reads it
    unsigned const threads = 8;
    int const rounds = 200;
    int failures = 0;
    for (bool mode : {true, false}) {
        // Only here, between the runs, does the mode change.
        setAutomaticTranspose(mode);
        std::vector<Record> expected;
        for (unsigned t = 0; t < threads; ++t) expected.push_back(work(1000 + t));

        std::atomic<int> mismatches{0};
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) {
            pool.emplace_back([t, &expected, &mismatches] {
                for (int i = 0; i < rounds; ++i) {
                    // Each thread also runs its neighbour's workload.
                    unsigned const which = (t + static_cast<unsigned>(i)) % threads;
                    if (work(1000 + which).w != expected[which].w) ++mismatches;
                }
            });
        }
        for (std::thread& th : pool) th.join();
        std::printf("%s mode: %u threads x %d rounds, %zu words per workload, %d mismatches\n",
                    mode ? "column-major" : "row-major", threads, rounds, expected[0].w.size(),
                    mismatches.load());
        failures += mismatches.load();
    }
    setAutomaticTranspose(true);
    return failures == 0 ? 0 : 1;
}
