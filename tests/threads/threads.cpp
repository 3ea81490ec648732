// Concurrency: several threads use the whole API at once, in a storage mode
// that no thread changes while they run. Each thread repeats a fixed
// workload and checks every result, bit for bit, against the same workload
// run on the main thread beforehand. Meant to run under ThreadSanitizer too:
// the only shared state is the read-only mode flag.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tarn_vector_utils.h"

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

struct Rng {
    u64 s;
    explicit Rng(u64 seed) : s(seed) {}
    u64 next() {
        u64 z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Mostly ordinary magnitudes, now and then zero, a subnormal or inf.
    float f() {
        u64 const r = next();
        u32 bits;
        switch (r % 16) {
            case 0:
                bits = static_cast<u32>(r >> 32) & 0x807fffffu;  // +-0 or subnormal
                break;
            case 1:
                bits = (static_cast<u32>(r >> 32) & 0x80000000u) | 0x7f800000u;  // +-inf
                break;
            default:
                bits = (static_cast<u32>(r >> 32) & 0x807fffffu) |
                       ((121u + static_cast<u32>((r >> 8) % 13)) << 23);
                break;
        }
        float x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    tarn::vec3 v3() {
        float const a = f(), b = f(), c = f();
        return tarn::vec3(a, b, c);
    }
    tarn::vec4 v4() {
        float const a = f(), b = f(), c = f(), d = f();
        return tarn::vec4(a, b, c, d);
    }
    tarn::mat4 m4() {
        tarn::mat4 m;
        for (float& x : m.data) x = f();
        return m;
    }
    tarn::mat3 m3() {
        tarn::mat3 m;
        for (float& x : m.data) x = f();
        return m;
    }
};

// Every result goes into one flat record of 32-bit words.
struct Record {
    std::vector<u32> w;
    void f(float x) {
        u32 b;
        std::memcpy(&b, &x, sizeof b);
        w.push_back(b);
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

// The workload: every public operation, on inputs drawn from the seed.
Record work(u64 seed) {
    Rng r(seed);
    Record out;
    for (int k = 0; k < 8; ++k) {
        tarn::vec3 const a = r.v3(), b = r.v3(), c = r.v3();
        tarn::vec4 const p = r.v4(), q = r.v4();
        float const s = r.f();
        out.v(a + b), out.v(a - b), out.v(a * b), out.v(a + s), out.v(a - s), out.v(a * s);
        out.v(a / s), out.v(s * a), out.v(cross(a, b)), out.v(normalize(a));
        out.f(dot(a, b)), out.f(norm(a));
        out.v(p + q), out.v(p - q), out.v(p * q), out.v(p / s), out.v(s * p), out.v(normalize(p));
        out.f(dot(p, q)), out.f(norm(p));
        tarn::vec3 a2 = a;
        a2 += b, a2 -= c, a2 *= s, a2 /= a2.y;
        out.v(a2);
        tarn::vec4 p2 = q;
        p2 *= p, p2 += s, p2 -= s;
        out.v(p2);
        tarn::vec4 neg = p;
        out.v(-neg);
        out.w.push_back((a == b) | ((a != a) << 1) | ((p == p) << 2));
        out.h(std::hash<tarn::vec2>()(tarn::vec2(a)));
        out.h(std::hash<tarn::vec3>()(a));
        out.h(std::hash<tarn::vec4>()(p));
        unsigned long seedv = static_cast<unsigned long>(r.next());
        hash_combine(seedv, static_cast<unsigned long>(r.next()));
        out.h(seedv);
        out.v(calculateNormalVector(a, b, c));
        tarn::vec3 along, perp;
        splitVector(a, b, &along, &perp);
        out.v(along), out.v(perp);

        tarn::mat4 const A = r.m4(), B = r.m4();
        tarn::mat3 const C = r.m3(), D = r.m3();
        out.m(A + B), out.m(A * B), out.v(A * p), out.m(transpose(A)), out.m(inverse(A));
        out.m(C + D), out.m(C * D), out.v(C * a), out.m(transpose(C)), out.m(inverse(C));
        out.m(tarn::mat3(A)), out.m(tarn::mat4(C)), out.m(tarn::mat3(a, b, c));
        out.s(streamed(A)), out.s(streamed(C)), out.s(streamed(a)), out.s(streamed(p));
        out.s(streamed(tarn::vec2(s, s)));

        out.m(identityMatrix()), out.m(T(a.x, a.y, a.z)), out.m(S(b.x, b.y, b.z));
        out.m(Rx(s)), out.m(Ry(s)), out.m(Rz(s)), out.m(crossMatrix(a));
        out.m(perspective(30.0f + static_cast<float>(k), 1.5f, 1.0f, 200.0f));
        out.m(frustum(a.x, b.x, a.y, b.y, c.x, c.y));
        out.m(ortho(a.x, b.x, a.y, b.y, c.x, c.y));
        out.m(lookAt(a, b, c));
        out.m(lookAt(a.x, a.y, a.z, b.x, b.y, b.z, 0.0f, 1.0f, 0.0f));
        out.m(arbRotate(a, s));
        tarn::mat4 o = arbRotate(b, s) * T(c.x, c.y, c.z);
        orthoNormalizeMatrix(o);
        out.m(o);

        // Batches, of a size that changes with k, one of them in place.
        std::size_t const n = static_cast<std::size_t>(k) + 1;
        tarn::vec4 vs[9], vo[9];
        tarn::vec3 ws[9];
        tarn::mat4 as[9], mo[9];
        tarn::mat3 cs[9], co[9];
        for (std::size_t i = 0; i < n; ++i) {
            vs[i] = r.v4();
            ws[i] = r.v3();
            as[i] = r.m4();
            cs[i] = r.m3();
        }
        transformVec4s(A, vs, vo, n);
        transformVec3s(C, ws, ws, n);
        multiplyMat4s(as, as, mo, n);
        multiplyMat3s(cs, cs, co, n);
        for (std::size_t i = 0; i < n; ++i) out.v(vo[i]), out.v(ws[i]), out.m(mo[i]), out.m(co[i]);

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
