// Golden vectors: runs every public operation on a fixed, seeded set of
// inputs in both storage modes and prints each result as hex bits, one line
// per case ("<operation> <cm|rm> <case>: <bits> ..."). The output is compared
// byte for byte with expected.txt, so any change of a single bit in any build
// (compiler, optimisation level, instruction set, SIMD on or off, a caller's
// -ffast-math) shows up as a diff.
//
// Rules of the printout:
//   * floats print as 8 hex digits of their bits, so signs of zero, subnormals
//     and infinities are exact;
//   * a NaN prints as "nan": its sign and payload legitimately depend on the
//     order of the operands (x86 keeps the first NaN operand). The one NaN
//     whose bits the library fixes, the nine 0x7fc00000 of a singular mat3
//     inverse, prints as raw bits;
//   * stream output is printed escaped to one line;
//   * hash values are not printed where they depend on the platform: the
//     component hash is the standard library's std::hash<float> (libstdc++
//     and libc++ differ), and unsigned long is 32 bits on Windows, i686 and
//     wasm32. Each vector hash is checked against a fold written out here
//     (verdict "fold", else "MISMATCH <library> <reference>"), hash_combine
//     against its formula ("formula"); raw values appear only where they are
//     the same in 32 and 64 bits.
//
// This program does no floating-point arithmetic of its own: inputs are made
// from bits and NaN is recognised from bits, so it may itself be compiled with
// -ffast-math -ffp-contract=fast to show that a caller's flags change nothing.
//
// Regenerate (only after an intended change of results):
//   ./tarn_vector_utils_golden > tests/golden/expected.txt
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "tarn_vector_utils.h"

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

u32 bitsOf(float f) {
    u32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The volatile read hides the value from the optimiser: a consumer build with
// -ffast-math (no signed zeros) would otherwise fold a constant -0 into +0.
float fromBits(u32 u) {
    u32 volatile opaque = u;
    u32 const w = opaque;
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

bool isNaNBits(u32 u) { return (u & 0x7fffffffu) > 0x7f800000u; }

// splitmix64: tiny, portable, fully specified.
struct Rng {
    u64 s;
    explicit Rng(u64 seed) : s(seed) {}
    u64 next() {
        u64 z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    u32 below(u32 n) { return static_cast<u32>(next() % n); }
};

// Values at the edges of single precision.
u32 const kSpecials[] = {
    0x00000000u, 0x80000000u,  // +-0
    0x00000001u, 0x80000001u,  // smallest subnormals
    0x007fffffu, 0x807fffffu,  // largest subnormals
    0x00800000u, 0x80800000u,  // +-FLT_MIN
    0x7f7fffffu, 0xff7fffffu,  // +-FLT_MAX
    0x7f800000u, 0xff800000u,  // +-inf
    0x7fc00000u, 0xffc00000u,  // quiet NaN, both signs
    0x7fa00001u,               // signalling NaN with a payload
    0x3f800000u, 0xbf800000u,  // +-1
    0x5f800000u, 0xdf800000u,  // +-2^64: squares overflow
    0x1a000000u, 0x9a000000u,  // +-2^-75: squares underflow
};
constexpr u32 kSpecialCount = sizeof kSpecials / sizeof kSpecials[0];

// Sign, exponent in [lo, hi] (biased), random mantissa.
float withExponent(Rng& r, u32 lo, u32 hi) {
    u32 const sign = static_cast<u32>(r.next() & 1u) << 31;
    u32 const e = lo + r.below(hi - lo + 1);
    u32 const mant = static_cast<u32>(r.next()) & 0x7fffffu;
    return fromBits(sign | (e << 23) | mant);
}

float ordinary(Rng& r) { return withExponent(r, 127 - 6, 127 + 6); }

float special(Rng& r) {
    switch (r.below(6)) {
        case 0:
        case 1:
            return fromBits(kSpecials[r.below(kSpecialCount)]);
        case 2: {  // subnormal
            u32 const sign = static_cast<u32>(r.next() & 1u) << 31;
            return fromBits(sign | (1u + static_cast<u32>(r.next()) % 0x7fffffu));
        }
        case 3:  // near overflow
            return withExponent(r, 248, 254);
        case 4:  // near underflow
            return withExponent(r, 1, 6);
        default:  // where squares and products leave the range
            return withExponent(r, 127 + 60, 127 + 66);
    }
}

// The mix of one case: 0 ordinary, 1 ordinary with one special value,
// 2 a quarter special, 3 any finite exponent.
void fill(Rng& r, float* out, int n, int k) {
    int const profile = k % 4;
    for (int i = 0; i < n; ++i) {
        switch (profile) {
            case 0:
            case 1:
                out[i] = ordinary(r);
                break;
            case 2:
                out[i] = r.below(4) == 0 ? special(r) : ordinary(r);
                break;
            default:
                out[i] = r.below(8) == 0 ? special(r) : withExponent(r, 1, 254);
                break;
        }
    }
    if (profile == 1) {
        u32 const at = r.below(static_cast<u32>(n));
        out[at] = special(r);
    }
}

float rf(Rng& r, int k) {
    float f;
    fill(r, &f, 1, k);
    return f;
}
tarn::vec2 rv2(Rng& r, int k) {
    float f[2];
    fill(r, f, 2, k);
    return tarn::vec2(f[0], f[1]);
}
tarn::vec3 rv3(Rng& r, int k) {
    float f[3];
    fill(r, f, 3, k);
    return tarn::vec3(f[0], f[1], f[2]);
}
tarn::vec4 rv4(Rng& r, int k) {
    float f[4];
    fill(r, f, 4, k);
    return tarn::vec4(f[0], f[1], f[2], f[3]);
}
tarn::mat3 rm3(Rng& r, int k) {
    tarn::mat3 m;
    fill(r, m.data, 9, k);
    return m;
}
tarn::mat4 rm4(Rng& r, int k) {
    tarn::mat4 m;
    fill(r, m.data, 16, k);
    return m;
}

// ---------------------------------------------------------------------------
// Reference hashes, in hash_combine's declared type unsigned long (64 or 32
// bits, as on the platform): seed ^= (seed << 6) + (seed >> 2) + value +
// 0x9e3779b9, and a vector's hash folds std::hash<float> of x, y, z, w into
// the seed 0.
// ---------------------------------------------------------------------------

unsigned long refCombine(unsigned long seed, unsigned long value) {
    return seed ^ ((seed << 6) + (seed >> 2) + value + 0x9e3779b9ul);
}

template <std::size_t N>
unsigned long refFold(float const (&c)[N]) {
    unsigned long seed = 0;
    for (float x : c) seed = refCombine(seed, static_cast<unsigned long>(std::hash<float>()(x)));
    return seed;
}
unsigned long refHash(tarn::vec2 const& v) {
    float const c[] = {v.x, v.y};
    return refFold(c);
}
unsigned long refHash(tarn::vec3 const& v) {
    float const c[] = {v.x, v.y, v.z};
    return refFold(c);
}
unsigned long refHash(tarn::vec4 const& v) {
    float const c[] = {v.x, v.y, v.z, v.w};
    return refFold(c);
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

char const* gMode = "cm";

struct Line {
    std::string s;
    Line(char const* op, int k) : Line(op, std::to_string(k)) {}
    Line(char const* op, std::string const& c) {
        s = op;
        s += ' ';
        s += gMode;
        s += ' ';
        s += c;
        s += ':';
    }
    ~Line() {
        s += '\n';
        std::fputs(s.c_str(), stdout);
    }
    Line(Line const&) = delete;
    Line& operator=(Line const&) = delete;

    Line& word(std::string const& w) {
        s += ' ';
        s += w;
        return *this;
    }
    Line& raw(float f) {
        char b[12];
        std::snprintf(b, sizeof b, "%08" PRIx32, bitsOf(f));
        return word(b);
    }
    Line& f(float x) { return isNaNBits(bitsOf(x)) ? word("nan") : raw(x); }
    Line& v(tarn::vec2 const& a) { return f(a.x).f(a.y); }
    Line& v(tarn::vec3 const& a) { return f(a.x).f(a.y).f(a.z); }
    Line& v(tarn::vec4 const& a) { return f(a.x).f(a.y).f(a.z).f(a.w); }
    Line& m(tarn::mat3 const& a) {
        for (float x : a.data) f(x);
        return *this;
    }
    Line& m(tarn::mat4 const& a) {
        for (float x : a.data) f(x);
        return *this;
    }
    Line& b(bool x) { return word(x ? "true" : "false"); }
    Line& h(u64 x) {
        char b[20];
        std::snprintf(b, sizeof b, "%016" PRIx64, x);
        return word(b);
    }
    // The library's hash of v against the reference fold.
    template <class V>
    Line& vh(V const& v) {
        u64 const lib = std::hash<V>()(v);
        u64 const ref = refHash(v);
        if (lib == ref) return word("fold");
        return word("MISMATCH").h(lib).h(ref);
    }
    // Stream text on one line: backslash, tab and newline escaped.
    Line& text(std::string const& t) {
        std::string e;
        for (char c : t) {
            if (c == '\\')
                e += "\\\\";
            else if (c == '\n')
                e += "\\n";
            else if (c == '\t')
                e += "\\t";
            else
                e += c;
        }
        return word("\"" + e + "\"");
    }
};

template <class X>
std::string streamed(X const& x) {
    std::ostringstream os;
    os << x;
    return os.str();
}

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

constexpr int kVecCases = 8;
constexpr int kMatCases = 12;

template <class V>
V rvec(Rng& r, int k);
template <>
tarn::vec3 rvec<tarn::vec3>(Rng& r, int k) {
    return rv3(r, k);
}
template <>
tarn::vec4 rvec<tarn::vec4>(Rng& r, int k) {
    return rv4(r, k);
}

// A second operand for comparisons: the same vector, one with a zero's sign
// flipped, or an independent one.
template <class V>
V partner(Rng& r, V a, int k) {
    switch (k % 3) {
        case 0:
            return a;
        case 1:
            a.x = fromBits(bitsOf(a.x) ^ 0x80000000u);
            return a;
        default:
            return rvec<V>(r, k);
    }
}

template <class V>
void vectorOps(char const* n, u64 seed) {
    Rng r(seed);
    auto name = [n](char const* op) { return std::string(n) + "_" + op; };
    for (int k = 0; k < kVecCases; ++k) {
        V const a = rvec<V>(r, k);
        V const b = rvec<V>(r, k);
        float const s = rf(r, k);
        Line(name("add").c_str(), k).v(a + b);
        Line(name("sub").c_str(), k).v(a - b);
        Line(name("mul").c_str(), k).v(a * b);
        Line(name("adds").c_str(), k).v(a + s);
        Line(name("subs").c_str(), k).v(a - s);
        Line(name("muls").c_str(), k).v(a * s);
        Line(name("divs").c_str(), k).v(a / s);
        Line(name("smul").c_str(), k).v(s * a);
        V c = a;
        Line(name("neg").c_str(), k).v(-c);
        c = a;
        c += b;
        Line(name("iadd").c_str(), k).v(c);
        c = a;
        c -= b;
        Line(name("isub").c_str(), k).v(c);
        c = a;
        c *= b;
        Line(name("imul").c_str(), k).v(c);
        c = a;
        c += s;
        Line(name("iadds").c_str(), k).v(c);
        c = a;
        c -= s;
        Line(name("isubs").c_str(), k).v(c);
        c = a;
        c *= s;
        Line(name("imuls").c_str(), k).v(c);
        c = a;
        c /= s;
        Line(name("idivs").c_str(), k).v(c);
        // A scalar operand that is one of the vector's own components.
        c = a;
        c /= c.x;
        Line(name("idivself").c_str(), k).v(c);
        c = a;
        c -= c.y;
        Line(name("isubself").c_str(), k).v(c);
        V const p = partner(r, a, k);
        Line(name("eq").c_str(), k).b(a == p).b(a != p).b(a == a).b(a != a);
        Line(name("dot").c_str(), k).f(dot(a, b));
        Line(name("norm").c_str(), k).f(norm(a));
        Line(name("normalize").c_str(), k).v(normalize(a));
        // Equal vectors (the partner may be a, or a with a zero's sign
        // flipped) must hash alike.
        Line(name("hash").c_str(), k)
            .vh(a)
            .vh(p)
            .word(!(a == p)                                ? "-"
                  : std::hash<V>()(a) == std::hash<V>()(p) ? "equal"
                                                           : "UNEQUAL");
        Line(name("stream").c_str(), k).text(streamed(a));
        if constexpr (std::is_same<V, tarn::vec3>::value) {
            Line(name("cross").c_str(), k).v(cross(a, b));
        }
    }
}

void vectorConversions(u64 seed) {
    Rng r(seed);
    for (int k = 0; k < kVecCases; ++k) {
        tarn::vec2 const a2 = rv2(r, k);
        tarn::vec3 const a3 = rv3(r, k);
        tarn::vec4 const a4 = rv4(r, k);
        float const s = rf(r, k);
        float const t = rf(r, k);
        Line("vec_ctor_default", k).v(tarn::vec2()).v(tarn::vec3()).v(tarn::vec4());
        Line("vec_ctor_scalar", k).v(tarn::vec2(s)).v(tarn::vec3(s)).v(tarn::vec4(s));
        Line("vec2_ctor", k).v(tarn::vec2(s, t)).v(tarn::vec2(a3)).v(tarn::vec2(a4));
        Line("vec3_ctor", k).v(tarn::vec3(a2)).v(tarn::vec3(a2, s)).v(tarn::vec3(a4));
        Line("vec4_ctor", k)
            .v(tarn::vec4(a2))
            .v(tarn::vec4(a2, s))
            .v(tarn::vec4(a2, s, t))
            .v(tarn::vec4(a3))
            .v(tarn::vec4(a3, s));
        tarn::vec3 c3 = a3;
        c3 = a2;
        Line("vec3_assign2", k).v(c3);
        c3 = a4;
        Line("vec3_assign4", k).v(c3);
        tarn::vec4 c4 = a4;
        c4 = a2;
        Line("vec4_assign2", k).v(c4);
        c4 = a3;
        Line("vec4_assign3", k).v(c4);
        Line("vec2_stream", k).text(streamed(a2));
        Line("vec2_hash", k).vh(a2);
        unsigned long const seed0 = static_cast<unsigned long>(r.next());
        unsigned long const value = static_cast<unsigned long>(r.next());
        unsigned long seedv = seed0;
        tarn::hash_combine(seedv, value);
        // Seeds 0 and 1 with value 0 give the same bits in 32 and 64 bits.
        unsigned long zero = 0;
        tarn::hash_combine(zero, 0ul);
        unsigned long one = 1;
        tarn::hash_combine(one, 0ul);
        Line l("hash_combine", k);
        if (seedv == refCombine(seed0, value))
            l.word("formula");
        else
            l.word("MISMATCH").h(seedv).h(refCombine(seed0, value));
        l.h(zero).h(one);
    }
    // Equal vectors hash alike, so +0 and -0 must.
    tarn::vec3 const pz(0.0f, 0.0f, 0.0f);
    tarn::vec3 const nz(fromBits(0x80000000u), fromBits(0x80000000u), fromBits(0x80000000u));
    Line("vec3_hash_zero", 0)
        .vh(pz)
        .vh(nz)
        .word(std::hash<tarn::vec3>()(pz) == std::hash<tarn::vec3>()(nz) ? "equal" : "UNEQUAL");
}

void geometry(u64 seed) {
    Rng r(seed);
    for (int k = 0; k < kVecCases; ++k) {
        tarn::vec3 const p0 = rv3(r, k), p1 = rv3(r, k), p2 = rv3(r, k);
        Line("calculateNormalVector", k).v(tarn::calculateNormalVector(p0, p1, p2));
        tarn::vec3 const v = rv3(r, k), n = rv3(r, k);
        tarn::vec3 along, perp;
        tarn::splitVector(v, n, &along, &perp);
        Line("splitVector", k).v(along).v(perp);
        // The targets may alias the operands.
        tarn::vec3 va = v, na = n;
        tarn::splitVector(va, na, &va, &na);
        Line("splitVector_alias", k).v(va).v(na);
    }
    tarn::vec3 along, perp;
    // Degenerate triangle, and directions too short to square in float.
    Line("calculateNormalVector_degenerate", 0)
        .v(tarn::calculateNormalVector(tarn::vec3(1.0f, 2.0f, 3.0f), tarn::vec3(2.0f, 4.0f, 6.0f),
                                       tarn::vec3(3.0f, 6.0f, 9.0f)));
    Line("calculateNormalVector_ccw", 0)
        .v(tarn::calculateNormalVector(tarn::vec3(0.0f, 0.0f, 0.0f), tarn::vec3(1.0f, 0.0f, 0.0f),
                                       tarn::vec3(0.0f, 1.0f, 0.0f)));
    tarn::splitVector(tarn::vec3(1.0f, 2.0f, 3.0f), tarn::vec3(0.0f, 0.0f, 0.0f), &along, &perp);
    Line("splitVector_zero", 0).v(along).v(perp);
    tarn::splitVector(tarn::vec3(1.0f, 2.0f, 3.0f), tarn::vec3(1e-23f, 0.0f, 0.0f), &along, &perp);
    Line("splitVector_tiny", 0).v(along).v(perp);
    tarn::splitVector(tarn::vec3(1.0f, 2.0f, 3.0f), tarn::vec3(3e-23f, 0.0f, 0.0f), &along, &perp);
    Line("splitVector_tiny", 1).v(along).v(perp);
    tarn::splitVector(tarn::vec3(1.0f, 2.0f, 3.0f), tarn::vec3(0.0f, 2.0f, 0.0f), &along, &perp);
    Line("splitVector_axis", 0).v(along).v(perp);
}

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

template <class M>
bool sameBits(M const& a, M const& b) {
    return std::memcmp(a.data, b.data, sizeof a.data) == 0;
}

// Reads and writes through both accessors; an index out of range must throw
// std::out_of_range and leave the matrix as it was.
template <class M>
void access(char const* n, int k, M m, unsigned long i, std::pair<unsigned long, unsigned long> p,
            float value) {
    std::string const base(n);
    M const before = m;
    {
        Line l((base + "_at").c_str(), k);
        try {
            M const& c = m;
            float const got = c[i];
            m[i] = value;
            l.f(got).m(m);
        } catch (std::out_of_range const& e) {
            l.word("out_of_range").text(e.what()).word(sameBits(m, before) ? "unchanged" : "CHANGED");
        }
    }
    m = before;
    {
        Line l((base + "_pair").c_str(), k);
        try {
            M const& c = m;
            float const got = c[p];
            m[p] = value;
            l.f(got).m(m);
        } catch (std::out_of_range const& e) {
            l.word("out_of_range").text(e.what()).word(sameBits(m, before) ? "unchanged" : "CHANGED");
        }
    }
}

void elementAccess(u64 seed) {
    Rng r(seed);
    unsigned long const big = std::numeric_limits<unsigned long>::max();
    unsigned long const i4[] = {0, 5, 15, 16, 17, 1000, big};
    unsigned long const i3[] = {0, 4, 8, 9, 10, 1000, big};
    std::pair<unsigned long, unsigned long> const p4[] = {{0, 0}, {1, 2}, {3, 3}, {4, 0},
                                                          {0, 4}, {4, 4}, {big, 1}};
    std::pair<unsigned long, unsigned long> const p3[] = {{0, 0}, {1, 2}, {2, 2}, {3, 0},
                                                          {0, 3}, {3, 3}, {1, big}};
    for (int k = 0; k < 7; ++k) {
        // One draw per statement: the order of argument evaluation is unspecified.
        tarn::mat4 const m4 = rm4(r, k);
        float const v4 = rf(r, k);
        access("mat4", k, m4, i4[k], p4[k], v4);
        tarn::mat3 const m3 = rm3(r, k);
        float const v3 = rf(r, k);
        access("mat3", k, m3, i3[k], p3[k], v3);
    }
}

void matrixConstruction(u64 seed) {
    Rng r(seed);
    for (int k = 0; k < kVecCases; ++k) {
        float f[16];
        fill(r, f, 16, k);
        Line("mat4_ctor_default", k).m(tarn::mat4());
        Line("mat4_ctor_diag", k).m(tarn::mat4(f[0])).m(tarn::mat4(f[1], f[2], f[3], f[4]));
        Line("mat4_ctor_16", k)
            .m(tarn::mat4(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11],
                          f[12], f[13], f[14], f[15]));
        Line("mat3_ctor_default", k).m(tarn::mat3());
        Line("mat3_ctor_diag", k).m(tarn::mat3(f[0])).m(tarn::mat3(f[1], f[2], f[3]));
        Line("mat3_ctor_9", k).m(tarn::mat3(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]));
        tarn::vec3 const u = rv3(r, k), v = rv3(r, k), t = rv3(r, k);
        Line("mat3_ctor_vec3", k).m(tarn::mat3(u, v, t));
        tarn::mat4 const m4 = rm4(r, k);
        tarn::mat3 const m3 = rm3(r, k);
        Line("mat3_from_mat4", k).m(tarn::mat3(m4));
        Line("mat4_from_mat3", k).m(tarn::mat4(m3));
    }
}

void matrixArithmetic(u64 seed) {
    Rng r(seed);
    for (int k = 0; k < kMatCases; ++k) {
        tarn::mat4 const a = rm4(r, k), b = rm4(r, k);
        tarn::mat3 const c = rm3(r, k), d = rm3(r, k);
        tarn::vec4 const v4 = rv4(r, k);
        tarn::vec3 const v3 = rv3(r, k);
        Line("mat4_add", k).m(a + b);
        Line("mat4_mul", k).m(a * b);
        Line("mat4_mulvec", k).v(a * v4);
        Line("mat4_transpose", k).m(transpose(a));
        Line("mat4_inverse", k).m(inverse(a));
        Line("mat4_stream", k).text(streamed(a));
        Line("mat3_add", k).m(c + d);
        Line("mat3_mul", k).m(c * d);
        Line("mat3_mulvec", k).v(c * v3);
        Line("mat3_transpose", k).m(transpose(c));
        Line("mat3_stream", k).text(streamed(c));
    }
    // The stream is left in fixed notation with two decimals.
    {
        std::ostringstream os;
        os << tarn::mat3() << fromBits(0x3eaaaaabu) << ' ' << tarn::vec3(1.0f, 2.0f, 3.0f);
        Line("mat3_stream_state", 0).text(os.str());
    }
}

// mat3 inverse: the singular result has fixed bits, so it prints raw.
void printInverse3(char const* op, int k, tarn::mat3 const& m) {
    bool finite = true;
    for (float x : m.data) finite = finite && !isNaNBits(bitsOf(x));
    tarn::mat3 const inv = inverse(m);
    bool fixed = finite;
    for (float x : inv.data) fixed = fixed && bitsOf(x) == 0x7fc00000u;
    Line l(op, k);
    if (fixed) {
        l.word("singular");
        for (float x : inv.data) l.raw(x);
    } else {
        l.m(inv);
    }
}

void matrixInverse3(u64 seed) {
    Rng r(seed);
    for (int k = 0; k < kMatCases; ++k) printInverse3("mat3_inverse", k, rm3(r, k));
    tarn::mat3 const fixedCases[] = {
        tarn::mat3(0.0f),                                                // zero
        tarn::mat3(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f, 0.0f, 1.0f, 5.0f),  // two lines parallel
        tarn::mat3(1e-20f),                                              // det underflows
        tarn::mat3(fromBits(0x80000000u), 1.0f, 1.0f),                  // -0 on the diagonal
        tarn::mat3(2.0f, 4.0f, 8.0f),                                    // regular
        tarn::mat3(1e13f),                                               // det overflows
    };
    int k = 0;
    for (tarn::mat3 const& m : fixedCases) printInverse3("mat3_inverse_fixed", k++, m);
}

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------

void builders(u64 seed) {
    Rng r(seed);
    Line("identityMatrix", 0).m(tarn::identityMatrix());
    for (int k = 0; k < kMatCases; ++k) {
        float const x = rf(r, k), y = rf(r, k), z = rf(r, k);
        Line("T", k).m(tarn::T(x, y, z));
        Line("S", k).m(tarn::S(x, y, z));
        Line("crossMatrix", k).m(tarn::crossMatrix(tarn::vec3(x, y, z)));
    }

    // Angles: the demonstration's, zero of both signs, quarter turns, large,
    // tiny, non-finite, then random ones.
    float const angles[] = {0.0f,        fromBits(0x80000000u), 3.14159274f, 1.57079637f,
                            0.1f,        0.4f,                  -0.4f,       1e30f,
                            fromBits(1), fromBits(0x7f800000u), fromBits(0x7fc00000u)};
    int k = 0;
    for (float a : angles) {
        Line("Rx", k).m(tarn::Rx(a));
        Line("Ry", k).m(tarn::Ry(a));
        Line("Rz", k).m(tarn::Rz(a));
        ++k;
    }
    for (int j = 0; j < kVecCases; ++j, ++k) {
        float const a = rf(r, j);
        Line("Rx", k).m(tarn::Rx(a));
        Line("Ry", k).m(tarn::Ry(a));
        Line("Rz", k).m(tarn::Rz(a));
    }

    struct Persp {
        float fovy, aspect, n, f;
    };
    Persp const persp[] = {
        {30.0f, 1.5f, 1.0f, 200.0f}, {60.0f, 1.77777779f, 0.1f, 100.0f},
        {0.0f, 1.0f, 1.0f, 10.0f},   {180.0f, 1.0f, 1.0f, 10.0f},
        {90.0f, 1.0f, 1.0f, 1.0f},   {45.0f, 0.0f, 1.0f, 10.0f},
        {90.0f, 1.0f, 0.0f, 10.0f},  {1e-30f, 1.0f, 1e-30f, 1e30f},
    };
    k = 0;
    for (Persp const& p : persp) Line("perspective", k++).m(tarn::perspective(p.fovy, p.aspect, p.n, p.f));
    for (int j = 0; j < kVecCases; ++j) {
        float p[4];
        fill(r, p, 4, j);
        Line("perspective", k++).m(tarn::perspective(p[0], p[1], p[2], p[3]));
    }

    struct Box {
        float l, r, b, t, n, f;
    };
    Box const boxes[] = {
        {-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 30.0f}, {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f},
        {0.0f, 800.0f, 600.0f, 0.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 2.0f},
        {-2.0f, 3.0f, -1.0f, 4.0f, 2.0f, 2.0f},   {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    k = 0;
    for (Box const& b : boxes) {
        Line("frustum", k).m(tarn::frustum(b.l, b.r, b.b, b.t, b.n, b.f));
        Line("ortho", k).m(tarn::ortho(b.l, b.r, b.b, b.t, b.n, b.f));
        ++k;
    }
    for (int j = 0; j < kVecCases; ++j, ++k) {
        float f[6];
        fill(r, f, 6, j);
        Line("frustum", k).m(tarn::frustum(f[0], f[1], f[2], f[3], f[4], f[5]));
        Line("ortho", k).m(tarn::ortho(f[0], f[1], f[2], f[3], f[4], f[5]));
    }

    // View matrices: the demonstrations', eye == center, up along the view.
    float const views[][9] = {
        {0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {5.0f, 2.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 2.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    k = 0;
    for (auto const& w : views) {
        Line("lookAt", k)
            .m(tarn::lookAt(tarn::vec3(w[0], w[1], w[2]), tarn::vec3(w[3], w[4], w[5]),
                            tarn::vec3(w[6], w[7], w[8])))
            .m(tarn::lookAt(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]));
        ++k;
    }
    for (int j = 0; j < kVecCases; ++j, ++k) {
        float w[9];
        fill(r, w, 9, j);
        Line("lookAt", k)
            .m(tarn::lookAt(tarn::vec3(w[0], w[1], w[2]), tarn::vec3(w[3], w[4], w[5]),
                            tarn::vec3(w[6], w[7], w[8])))
            .m(tarn::lookAt(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]));
    }

    // Axes around the near-z shortcut: 0x33d6bf95 is the float nearest 1e-7
    // (just above the double 1e-7), 0x33d6bf94 the next one down.
    float const axes[][4] = {
        {1.0f, 2.0f, 3.0f, 0.4f},
        {0.0f, 0.0f, 5.0f, 0.7f},
        {0.0f, 0.0f, -5.0f, 0.7f},
        {0.0f, 0.0f, 0.0f, 0.7f},
        {1e-8f, 1e-8f, 1e-8f, 0.7f},
        {fromBits(0x33d6bf95u), 0.0f, 1.0f, 0.7f},
        {fromBits(0x33d6bf94u), 0.0f, 1.0f, 0.7f},
        {1.0f, 0.0f, 0.0f, 0.7f},
        {0.0f, 1.0f, 0.0f, fromBits(0x80000000u)},
        {fromBits(0x7fc00000u), 1.0f, 1.0f, 0.5f},
    };
    k = 0;
    for (auto const& a : axes) Line("arbRotate", k++).m(tarn::arbRotate(tarn::vec3(a[0], a[1], a[2]), a[3]));
    for (int j = 0; j < kVecCases; ++j) {
        tarn::vec3 const axis = rv3(r, j);
        float const angle = rf(r, j);
        Line("arbRotate", k++).m(tarn::arbRotate(axis, angle));
    }

    tarn::mat4 const rotations[] = {
        tarn::Rz(0.3f),
        tarn::arbRotate(tarn::vec3(1.0f, 2.0f, 3.0f), 0.4f) * tarn::T(1.0f, 2.0f, 3.0f),
        tarn::mat4(2.0f, 1.0f, 7.0f, 5.0f, 0.0f, 1.0f, 8.0f, 6.0f, 0.0f, 0.0f, 9.0f, 7.0f, 3.0f,
                   3.0f, 3.0f, 3.0f),
        tarn::mat4(1.0f, 2.0f, 0.0f, 0.0f, 2.0f, 4.0f, 0.0f, 0.0f, 3.0f, 6.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f),
        tarn::mat4(0.0f, 0.0f, 0.0f, 0.0f),
    };
    k = 0;
    for (tarn::mat4 m : rotations) {
        tarn::orthoNormalizeMatrix(m);
        Line("orthoNormalizeMatrix", k++).m(m);
    }
    for (int j = 0; j < kVecCases; ++j) {
        tarn::mat4 m = rm4(r, j);
        tarn::orthoNormalizeMatrix(m);
        Line("orthoNormalizeMatrix", k++).m(m);
    }
}

// ---------------------------------------------------------------------------
// Batches: each element printed, with whether it has the single form's bits
// ("=" or "!="; two NaN count as equal).
// ---------------------------------------------------------------------------

bool sameFloat(float a, float b) {
    return bitsOf(a) == bitsOf(b) || (isNaNBits(bitsOf(a)) && isNaNBits(bitsOf(b)));
}
template <std::size_t N>
bool sameArray(float const (&a)[N], float const (&b)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (!sameFloat(a[i], b[i])) return false;
    return true;
}
bool sameVec(tarn::vec4 const& a, tarn::vec4 const& b) {
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.z, b.z) && sameFloat(a.w, b.w);
}
bool sameVec(tarn::vec3 const& a, tarn::vec3 const& b) {
    return sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.z, b.z);
}

// Case "n.i": element i of a batch of n.
std::string caseName(std::size_t n, std::size_t i) {
    return std::to_string(n) + "." + std::to_string(i);
}

void batches(u64 seed) {
    Rng r(seed);
    std::size_t const sizes[] = {0, 1, 2, 3, 4, 5, 8, 13};
    int k = 0;
    for (std::size_t n : sizes) {
        tarn::mat4 const m4 = rm4(r, k);
        tarn::mat3 const m3 = rm3(r, k);
        tarn::vec4 v4[13];
        tarn::vec3 v3[13];
        tarn::mat4 a4[13], b4[13];
        tarn::mat3 a3[13], b3[13];
        for (std::size_t i = 0; i < n; ++i) {
            v4[i] = rv4(r, k);
            v3[i] = rv3(r, k);
            a4[i] = rm4(r, k);
            b4[i] = rm4(r, k);
            a3[i] = rm3(r, k);
            b3[i] = rm3(r, k);
        }
        tarn::vec4 o4[13];
        tarn::vec3 o3[13];
        tarn::mat4 p4[13], q4[13];
        tarn::mat3 p3[13], q3[13];
        tarn::transformVec4s(m4, v4, o4, n);
        tarn::transformVec3s(m3, v3, o3, n);
        tarn::multiplyMat4s(a4, b4, p4, n);
        tarn::multiplyMat3s(a3, b3, p3, n);
        // In place: the output is an input.
        tarn::vec4 i4[13];
        tarn::vec3 i3[13];
        for (std::size_t i = 0; i < n; ++i) {
            i4[i] = v4[i];
            i3[i] = v3[i];
            q4[i] = b4[i];
            q3[i] = a3[i];
        }
        tarn::transformVec4s(m4, i4, i4, n);
        tarn::transformVec3s(m3, i3, i3, n);
        tarn::multiplyMat4s(a4, q4, q4, n);
        tarn::multiplyMat3s(q3, b3, q3, n);
        for (std::size_t i = 0; i < n; ++i) {
            std::string const c = caseName(n, i);
            tarn::vec4 const s4 = m4 * v4[i];
            tarn::vec3 const s3 = m3 * v3[i];
            tarn::mat4 const t4 = a4[i] * b4[i];
            tarn::mat3 const t3 = a3[i] * b3[i];
            Line("transformVec4s", c).v(o4[i]).word(sameVec(o4[i], s4) ? "=" : "!=");
            Line("transformVec3s", c).v(o3[i]).word(sameVec(o3[i], s3) ? "=" : "!=");
            Line("multiplyMat4s", c).m(p4[i]).word(sameArray(p4[i].data, t4.data) ? "=" : "!=");
            Line("multiplyMat3s", c).m(p3[i]).word(sameArray(p3[i].data, t3.data) ? "=" : "!=");
            Line("batch_in_place", c)
                .word(sameVec(i4[i], s4) ? "=" : "!=")
                .word(sameVec(i3[i], s3) ? "=" : "!=")
                .word(sameArray(q4[i].data, t4.data) ? "=" : "!=")
                .word(sameArray(q3[i].data, t3.data) ? "=" : "!=");
        }
        ++k;
    }
}

// The demonstration's chains of products, transposes and inverses.
void demoChain() {
    tarn::mat4 const f = tarn::frustum(-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 30.0f);
    tarn::mat4 const ft = transpose(f);
    Line("demo_chain", 0).m(tarn::T(1.0f, 0.0f, 0.0f) * tarn::T(1.0f, 0.0f, 0.0f));
    Line("demo_chain", 1).m(tarn::S(3.0f, 1.0f, 1.0f) * tarn::T(1.0f, 0.0f, 0.0f));
    Line("demo_chain", 2).m(tarn::Ry(3.14159274f) * tarn::identityMatrix());
    Line("demo_chain", 3).m(inverse(ft));
    Line("demo_chain", 4).m(inverse(inverse(ft)));
    Line("demo_chain", 5).m(transpose(transpose(f)));
}

void runAll() {
    vectorOps<tarn::vec3>("vec3", 0x1001);
    vectorOps<tarn::vec4>("vec4", 0x1002);
    vectorConversions(0x1003);
    geometry(0x1004);
    elementAccess(0x1005);
    matrixConstruction(0x1006);
    matrixArithmetic(0x1007);
    matrixInverse3(0x1008);
    builders(0x1009);
    demoChain();
    batches(0x100a);
}

}  // namespace

int main() {
    runAll();  // column-major, the default
    tarn::setAutomaticTranspose(false);
    gMode = "rm";
    runAll();
    tarn::setAutomaticTranspose(true);
    return 0;
}
