// SPDX-License-Identifier: MIT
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
// Every computation goes through the shared table of operations
// (tests/common/operations.h). An entry of the table that no line below
// reaches is printed at the end of each mode's output from seeded inputs, so
// a new operation shows up here (and in the diff against expected.txt) as
// soon as it is added to the table.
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
#include <vector>

#include "operations.h"
#include "tarn_vector_utils.h"
#include "test_bits.h"

namespace {

using tarn_test::bitsOf;
using tarn_test::fill;
using tarn_test::fromBits;
using tarn_test::isNaNBits;
using tarn_test::Rng;
using tarn_test::u32;
using tarn_test::u64;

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
    Line& out(std::vector<float> const& xs) {
        for (float x : xs) f(x);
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
// Calls through the table
// ---------------------------------------------------------------------------

// Entries of the table reached by the lines of this mode's run.
std::vector<bool> gUsed;

// The first n objects of an array, as consecutive operands.
template <class T>
struct Span {
    T const* p;
    std::size_t n;
};
template <class T>
Span<T> first(T const* p, std::size_t n) {
    return Span<T>{p, n};
}

void pack(std::vector<float>& b, float x) { b.push_back(x); }
template <class T>
void pack(std::vector<float>& b, T const& t) {
    static_assert(!std::is_arithmetic<T>::value && sizeof(T) % sizeof(float) == 0,
                  "a vector or matrix; other numbers go as float");
    float f[sizeof(T) / sizeof(float)];
    std::memcpy(f, static_cast<void const*>(&t), sizeof t);
    b.insert(b.end(), f, f + sizeof f / sizeof f[0]);
}
void pack(std::vector<float>& b, std::vector<float> const& v) { b.insert(b.end(), v.begin(), v.end()); }
template <class T>
void pack(std::vector<float>& b, Span<T> const& s) {
    for (std::size_t i = 0; i < s.n; ++i) pack(b, s.p[i]);
}

// Runs the table's operation on the operands, in order; stops the program if
// their floats do not make the operation's input.
template <class... A>
std::vector<float> op(std::string const& name, A const&... args) {
    std::size_t const i = tarn_test::indexOf(name);
    gUsed[i] = true;
    std::vector<float> in;
    (pack(in, args), ...);
    return tarn_test::run(tarn_test::operations()[i], in);
}
tarn_test::Inputs fixedOf(std::string const& name) { return tarn_test::operation(name).fixedInputs(); }

// Floats at..at+n of a result.
std::vector<float> part(std::vector<float> const& v, std::size_t at, std::size_t n) {
    return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(at),
                              v.begin() + static_cast<std::ptrdiff_t>(at + n));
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
    // dot, norm and normalize below go through the table: these local names
    // hide the library's functions (no argument-dependent lookup for them).
    auto dot = [&name](V const& x, V const& y) { return op(name("dot"), x, y).at(0); };
    auto norm = [&name](V const& x) { return op(name("norm"), x).at(0); };
    auto normalize = [&name](V const& x) {
        std::vector<float> const f = op(name("normalize"), x);
        V v;
        std::memcpy(static_cast<void*>(&v), f.data(), sizeof v);
        return v;
    };
    for (int k = 0; k < kVecCases; ++k) {
        V const a = rvec<V>(r, k);
        V const b = rvec<V>(r, k);
        float const s = rf(r, k);
        char const* const binary[] = {"add", "sub", "mul"};
        for (char const* o : binary) Line(name(o).c_str(), k).out(op(name(o), a, b));
        char const* const withScalar[] = {"adds", "subs", "muls", "divs"};
        for (char const* o : withScalar) Line(name(o).c_str(), k).out(op(name(o), a, s));
        Line(name("smul").c_str(), k).out(op(name("smul"), s, a));
        Line(name("neg").c_str(), k).out(op(name("neg"), a));
        // The compound forms, on a copy of a.
        char const* const compound[] = {"iadd", "isub", "imul"};
        for (char const* o : compound) Line(name(o).c_str(), k).out(op(name(o), a, b));
        char const* const compoundScalar[] = {"iadds", "isubs", "imuls", "idivs"};
        for (char const* o : compoundScalar) Line(name(o).c_str(), k).out(op(name(o), a, s));
        // A scalar operand that is one of the vector's own components.
        Line(name("idivself").c_str(), k).out(op(name("idivself"), a));
        Line(name("isubself").c_str(), k).out(op(name("isubself"), a));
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
            Line(name("cross").c_str(), k).out(op(name("cross"), a, b));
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
        Line("calculateNormalVector", k).out(op("calculateNormalVector", p0, p1, p2));
        tarn::vec3 const v = rv3(r, k), n = rv3(r, k);
        Line("splitVector", k).out(op("splitVector", v, n));
        // The targets may alias the operands.
        Line("splitVector_alias", k).out(op("splitVector_alias", v, n));
    }
    // Degenerate triangle, and directions too short to square in float.
    tarn_test::Inputs const triangles = fixedOf("calculateNormalVector");
    Line("calculateNormalVector_degenerate", 0).out(op("calculateNormalVector", triangles.at(0)));
    Line("calculateNormalVector_ccw", 0).out(op("calculateNormalVector", triangles.at(1)));
    tarn_test::Inputs const splits = fixedOf("splitVector");
    Line("splitVector_zero", 0).out(op("splitVector", splits.at(0)));
    Line("splitVector_tiny", 0).out(op("splitVector", splits.at(1)));
    Line("splitVector_tiny", 1).out(op("splitVector", splits.at(2)));
    Line("splitVector_axis", 0).out(op("splitVector", splits.at(3)));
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
        Line("mat4_add", k).out(op("mat4_add", a, b));
        Line("mat4_mul", k).out(op("mat4_mul", a, b));
        Line("mat4_mulvec", k).out(op("mat4_mulvec", a, v4));
        Line("mat4_transpose", k).out(op("mat4_transpose", a));
        Line("mat4_inverse", k).out(op("mat4_inverse", a));
        Line("mat4_stream", k).text(streamed(a));
        Line("mat3_add", k).out(op("mat3_add", c, d));
        Line("mat3_mul", k).out(op("mat3_mul", c, d));
        Line("mat3_mulvec", k).out(op("mat3_mulvec", c, v3));
        Line("mat3_transpose", k).out(op("mat3_transpose", c));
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
void printInverse3(char const* name, int k, std::vector<float> const& m) {
    bool finite = true;
    for (float x : m) finite = finite && !isNaNBits(bitsOf(x));
    std::vector<float> const inv = op("mat3_inverse", m);
    bool fixed = finite;
    for (float x : inv) fixed = fixed && bitsOf(x) == 0x7fc00000u;
    Line l(name, k);
    if (fixed) {
        l.word("singular");
        for (float x : inv) l.raw(x);
    } else {
        l.out(inv);
    }
}

void matrixInverse3(u64 seed) {
    Rng r(seed);
    for (int k = 0; k < kMatCases; ++k) {
        std::vector<float> m;
        pack(m, rm3(r, k));
        printInverse3("mat3_inverse", k, m);
    }
    int k = 0;
    for (std::vector<float> const& m : fixedOf("mat3_inverse")) printInverse3("mat3_inverse_fixed", k++, m);
}

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------

void builders(u64 seed) {
    Rng r(seed);
    Line("identityMatrix", 0).out(op("identityMatrix"));
    for (int k = 0; k < kMatCases; ++k) {
        float const x = rf(r, k), y = rf(r, k), z = rf(r, k);
        Line("T", k).out(op("T", x, y, z));
        Line("S", k).out(op("S", x, y, z));
        Line("crossMatrix", k).out(op("crossMatrix", tarn::vec3(x, y, z)));
    }

    // Angles: the demonstration's, zero of both signs, quarter turns, large,
    // tiny, non-finite, then random ones.
    char const* const axisRotations[] = {"Rx", "Ry", "Rz"};
    tarn_test::Inputs const angles[] = {fixedOf("Rx"), fixedOf("Ry"), fixedOf("Rz")};
    int k = 0;
    for (std::size_t j = 0; j < angles[0].size(); ++j, ++k)
        for (int a = 0; a < 3; ++a) Line(axisRotations[a], k).out(op(axisRotations[a], angles[a].at(j)));
    for (int j = 0; j < kVecCases; ++j, ++k) {
        float const a = rf(r, j);
        for (char const* o : axisRotations) Line(o, k).out(op(o, a));
    }

    k = 0;
    for (std::vector<float> const& p : fixedOf("perspective")) Line("perspective", k++).out(op("perspective", p));
    for (int j = 0; j < kVecCases; ++j) {
        std::vector<float> p(4);
        fill(r, p.data(), 4, j);
        Line("perspective", k++).out(op("perspective", p));
    }

    tarn_test::Inputs const frusta = fixedOf("frustum"), boxes = fixedOf("ortho");
    k = 0;
    for (std::size_t j = 0; j < frusta.size(); ++j, ++k) {
        Line("frustum", k).out(op("frustum", frusta[j]));
        Line("ortho", k).out(op("ortho", boxes.at(j)));
    }
    for (int j = 0; j < kVecCases; ++j, ++k) {
        std::vector<float> f(6);
        fill(r, f.data(), 6, j);
        Line("frustum", k).out(op("frustum", f));
        Line("ortho", k).out(op("ortho", f));
    }

    // View matrices, both forms on one line: the demonstrations', eye ==
    // center, up along the view.
    tarn_test::Inputs const views = fixedOf("lookAt"), views9 = fixedOf("lookAt_floats");
    k = 0;
    for (std::size_t j = 0; j < views.size(); ++j, ++k)
        Line("lookAt", k).out(op("lookAt", views[j])).out(op("lookAt_floats", views9.at(j)));
    for (int j = 0; j < kVecCases; ++j, ++k) {
        std::vector<float> w(9);
        fill(r, w.data(), 9, j);
        Line("lookAt", k).out(op("lookAt", w)).out(op("lookAt_floats", w));
    }

    // Axes around the near-z shortcut, then random ones.
    k = 0;
    for (std::vector<float> const& a : fixedOf("arbRotate")) Line("arbRotate", k++).out(op("arbRotate", a));
    for (int j = 0; j < kVecCases; ++j) {
        tarn::vec3 const axis = rv3(r, j);
        float const angle = rf(r, j);
        Line("arbRotate", k++).out(op("arbRotate", axis, angle));
    }

    k = 0;
    for (std::vector<float> const& m : fixedOf("orthoNormalizeMatrix"))
        Line("orthoNormalizeMatrix", k++).out(op("orthoNormalizeMatrix", m));
    for (int j = 0; j < kVecCases; ++j) {
        tarn::mat4 const m = rm4(r, j);
        Line("orthoNormalizeMatrix", k++).out(op("orthoNormalizeMatrix", m));
    }
}

// ---------------------------------------------------------------------------
// Batches: each element printed, with whether it has the single form's bits
// ("=" or "!="; two NaN count as equal).
// ---------------------------------------------------------------------------

char const* sameMark(std::vector<float> const& a, std::vector<float> const& b) {
    return a.size() == b.size() && tarn_test::same(a.data(), b.data(), a.size()) ? "=" : "!=";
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
        std::string const size = std::to_string(n);
        std::vector<float> const o4 = op("transformVec4s_" + size, m4, first(v4, n));
        std::vector<float> const o3 = op("transformVec3s_" + size, m3, first(v3, n));
        std::vector<float> const p4 = op("multiplyMat4s_" + size, first(a4, n), first(b4, n));
        std::vector<float> const p3 = op("multiplyMat3s_" + size, first(a3, n), first(b3, n));
        // In place: the output is an input.
        std::vector<float> const i4 = op("transformVec4s_" + size + "_in_place", m4, first(v4, n));
        std::vector<float> const i3 = op("transformVec3s_" + size + "_in_place", m3, first(v3, n));
        std::vector<float> const q4 = op("multiplyMat4s_" + size + "_into_b", first(a4, n), first(b4, n));
        std::vector<float> const q3 = op("multiplyMat3s_" + size + "_into_a", first(a3, n), first(b3, n));
        for (std::size_t i = 0; i < n; ++i) {
            std::string const c = caseName(n, i);
            std::vector<float> const s4 = op("mat4_mulvec", m4, v4[i]);
            std::vector<float> const s3 = op("mat3_mulvec", m3, v3[i]);
            std::vector<float> const t4 = op("mat4_mul", a4[i], b4[i]);
            std::vector<float> const t3 = op("mat3_mul", a3[i], b3[i]);
            Line("transformVec4s", c).out(part(o4, 4 * i, 4)).word(sameMark(part(o4, 4 * i, 4), s4));
            Line("transformVec3s", c).out(part(o3, 3 * i, 3)).word(sameMark(part(o3, 3 * i, 3), s3));
            Line("multiplyMat4s", c).out(part(p4, 16 * i, 16)).word(sameMark(part(p4, 16 * i, 16), t4));
            Line("multiplyMat3s", c).out(part(p3, 9 * i, 9)).word(sameMark(part(p3, 9 * i, 9), t3));
            Line("batch_in_place", c)
                .word(sameMark(part(i4, 4 * i, 4), s4))
                .word(sameMark(part(i3, 3 * i, 3), s3))
                .word(sameMark(part(q4, 16 * i, 16), t4))
                .word(sameMark(part(q3, 9 * i, 9), t3));
        }
        ++k;
    }
}

// The demonstration's chains of products, transposes and inverses.
void demoChain() {
    std::vector<float> const f = op("frustum", -1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 30.0f);
    std::vector<float> const ft = op("mat4_transpose", f);
    std::vector<float> const t = op("T", 1.0f, 0.0f, 0.0f);
    Line("demo_chain", 0).out(op("mat4_mul", t, t));
    Line("demo_chain", 1).out(op("mat4_mul", op("S", 3.0f, 1.0f, 1.0f), t));
    Line("demo_chain", 2).out(op("mat4_mul", op("Ry", 3.14159274f), op("identityMatrix")));
    Line("demo_chain", 3).out(op("mat4_inverse", ft));
    Line("demo_chain", 4).out(op("mat4_inverse", op("mat4_inverse", ft)));
    Line("demo_chain", 5).out(op("mat4_transpose", op("mat4_transpose", f)));
}

// Entries of the table that no line above reaches: fixed inputs, then seeded
// ones, under the entry's own name. Give such an operation lines of its own
// above, next to its kin, and regenerate expected.txt.
void unreached() {
    std::vector<tarn_test::Operation> const& table = tarn_test::operations();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (gUsed[i]) continue;
        tarn_test::Operation const& o = table[i];
        if (gMode[0] == 'c')
            std::fprintf(stderr, "golden: %s has no lines of its own; printed at the end\n", o.name.c_str());
        u64 seed = 0x100b;
        for (char c : o.name) seed = seed * 131 + static_cast<unsigned char>(c);
        Rng r(seed);
        int k = 0;
        for (std::vector<float> const& in : o.fixedInputs()) Line(o.name.c_str(), k++).out(tarn_test::run(o, in));
        for (int j = 0; j < kMatCases; ++j) {
            std::vector<float> in(static_cast<std::size_t>(o.nIn));
            fill(r, in.data(), o.nIn, j);
            Line(o.name.c_str(), k++).out(tarn_test::run(o, in));
        }
    }
}

void runAll() {
    gUsed.assign(tarn_test::operations().size(), false);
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
    unreached();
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
