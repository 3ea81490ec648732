// SPDX-License-Identifier: MIT
// The one list of the library's arithmetic operations that the test programs
// and fuzz targets iterate: the golden-vector generator, the concurrency
// test, the storage-mode fuzzer and the unit tests all take their operations
// from here, so an operation added to this table is covered by every one of
// them.
//
// Each entry calls the public API on a flat array of floats and writes its
// result to another. Operands are laid out one after another in the order of
// the call, each described by one character of a layout string:
//   'f' float (1), '3' vec3 (3), '4' vec4 (4), 'm' mat3 (9), 'M' mat4 (16);
// a matrix operand is its data array as it is (placed for the current mode).
//
// To add an operation: add an entry in makeOperations() below (addEntry, with
// fixed inputs if it has interesting ones). The concurrency test, the
// storage-mode fuzzer and the unit tests of the table pick it up by
// themselves. The golden generator prints it too, appended at the end of each
// mode's output until golden.cpp gives it lines of its own, so
// tests/golden/expected.txt must then be regenerated (compare_lines.py there
// shows that only new lines came in).
//
// Header only, so that the calls are compiled with the flags of the program
// that includes it (the golden program may be built with -ffast-math).
#ifndef TARN_TEST_OPERATIONS_H
#define TARN_TEST_OPERATIONS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tarn_vector_utils.h"
#include "test_bits.h"

namespace tarn_test {

using Call = void (*)(float const* in, float* out);
// Fixed inputs: each one nIn floats, made when asked for, in the current
// storage mode (some are built with the library's own builders).
using Inputs = std::vector<std::vector<float>>;
using MakeInputs = Inputs (*)();

struct Operation {
    std::string name;  // the operation's name in the golden output
    std::string in;    // layout of the operands, see above
    std::string out;   // layout of the result
    int nIn;           // floats read
    int nOut;          // floats written
    // Reads the storage mode: the same math inputs, placed for each mode,
    // give the same math result (matrices read through each mode's placement).
    bool readsMode;
    // Placed inputs give the same math result in both modes. True for every
    // operation that reads the mode, and for those that do not but act on
    // math elements alike in both placements (sums, transposes, vector
    // arithmetic); false for the inverses, whose flat formulas are not
    // symmetric under transposition. An operation that does not read the
    // mode gives the same flat bits for the same flat input in both modes.
    bool sameMathInBothModes;
    Call call;
    MakeInputs fixed;  // may be null

    Inputs fixedInputs() const { return fixed ? fixed() : Inputs(); }
};

// Floats in one operand of a layout.
inline int floatsOf(char kind) {
    switch (kind) {
        case 'f': return 1;
        case '3': return 3;
        case '4': return 4;
        case 'm': return 9;
        case 'M': return 16;
        default:
            std::fprintf(stderr, "operations: unknown operand kind '%c'\n", kind);
            std::abort();
    }
}
inline int floatsOf(std::string const& layout) {
    int n = 0;
    for (char c : layout) n += floatsOf(c);
    return n;
}

// Every matrix operand of a layout converted between math rows and its
// placement in a mode; other operands copied.
inline void placeOperands(std::string const& layout, bool columnMajor, float const* math,
                          float* flat) {
    for (char c : layout) {
        int const n = floatsOf(c);
        if (c == 'M' || c == 'm')
            placeMath(c == 'M' ? 4u : 3u, columnMajor, math, flat);
        else
            std::memcpy(flat, math, static_cast<std::size_t>(n) * sizeof(float));
        math += n;
        flat += n;
    }
}
inline void readOperands(std::string const& layout, bool columnMajor, float const* flat,
                         float* math) {
    for (char c : layout) {
        int const n = floatsOf(c);
        if (c == 'M' || c == 'm')
            readMath(c == 'M' ? 4u : 3u, columnMajor, flat, math);
        else
            std::memcpy(math, flat, static_cast<std::size_t>(n) * sizeof(float));
        math += n;
        flat += n;
    }
}

namespace ops_detail {

static_assert(sizeof(tarn::vec3) == 3 * sizeof(float) && sizeof(tarn::vec4) == 4 * sizeof(float),
              "vectors are plain float components");

template <class T>
T get(float const* p) {
    T t;
    std::memcpy(static_cast<void*>(&t), p, sizeof t);
    return t;
}
template <class T>
void put(float* p, T const& t) {
    std::memcpy(p, static_cast<void const*>(&t), sizeof t);
}

template <class V>
constexpr int kN = static_cast<int>(sizeof(V) / sizeof(float));

inline void addEntry(std::vector<Operation>& t, std::string name, std::string in, std::string out,
                     bool readsMode, bool sameMath, Call call, MakeInputs fixed = nullptr) {
    Operation o;
    o.name = std::move(name);
    o.nIn = floatsOf(in);
    o.nOut = floatsOf(out);
    o.in = std::move(in);
    o.out = std::move(out);
    o.readsMode = readsMode;
    o.sameMathInBothModes = sameMath;
    o.call = call;
    o.fixed = fixed;
    t.push_back(std::move(o));
}

// Component-wise arithmetic and the functions of vec3 and vec4, in the order
// of the golden output.
template <class V>
void addVectorOps(std::vector<Operation>& t, std::string const& p, std::string const& v) {
    using tarn::operator*;
    auto add = [&](char const* op, std::string in, std::string out, Call c) {
        addEntry(t, p + "_" + op, std::move(in), std::move(out), false, true, c);
    };
    std::string const vv = v + v, vf = v + "f", fv = "f" + v;
    add("add", vv, v, [](float const* i, float* o) { put(o, get<V>(i) + get<V>(i + kN<V>)); });
    add("sub", vv, v, [](float const* i, float* o) { put(o, get<V>(i) - get<V>(i + kN<V>)); });
    add("mul", vv, v, [](float const* i, float* o) { put(o, get<V>(i) * get<V>(i + kN<V>)); });
    add("adds", vf, v, [](float const* i, float* o) { put(o, get<V>(i) + i[kN<V>]); });
    add("subs", vf, v, [](float const* i, float* o) { put(o, get<V>(i) - i[kN<V>]); });
    add("muls", vf, v, [](float const* i, float* o) { put(o, get<V>(i) * i[kN<V>]); });
    add("divs", vf, v, [](float const* i, float* o) { put(o, get<V>(i) / i[kN<V>]); });
    add("smul", fv, v, [](float const* i, float* o) { put(o, i[0] * get<V>(i + 1)); });
    add("neg", v, v, [](float const* i, float* o) { put(o, -get<V>(i)); });
    // The compound forms, on a copy of the first operand.
    add("iadd", vv, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c += get<V>(i + kN<V>);
        put(o, c);
    });
    add("isub", vv, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c -= get<V>(i + kN<V>);
        put(o, c);
    });
    add("imul", vv, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c *= get<V>(i + kN<V>);
        put(o, c);
    });
    add("iadds", vf, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c += i[kN<V>];
        put(o, c);
    });
    add("isubs", vf, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c -= i[kN<V>];
        put(o, c);
    });
    add("imuls", vf, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c *= i[kN<V>];
        put(o, c);
    });
    add("idivs", vf, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c /= i[kN<V>];
        put(o, c);
    });
    // A scalar operand that is one of the vector's own components.
    add("idivself", v, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c /= c.x;
        put(o, c);
    });
    add("isubself", v, v, [](float const* i, float* o) {
        V c = get<V>(i);
        c -= c.y;
        put(o, c);
    });
    add("dot", vv, "f", [](float const* i, float* o) { o[0] = tarn::dot(get<V>(i), get<V>(i + kN<V>)); });
    add("norm", v, "f", [](float const* i, float* o) { o[0] = tarn::norm(get<V>(i)); });
    add("normalize", v, v, [](float const* i, float* o) { put(o, tarn::normalize(get<V>(i))); });
}

template <std::size_t N>
void transform4(float const* in, float* out) {
    tarn::mat4 const m = get<tarn::mat4>(in);
    tarn::vec4 v[N + 1], r[N + 1];
    for (std::size_t k = 0; k < N; ++k) v[k] = get<tarn::vec4>(in + 16 + 4 * k);
    tarn::transformVec4s(m, v, r, N);
    for (std::size_t k = 0; k < N; ++k) put(out + 4 * k, r[k]);
}
template <std::size_t N>
void transform4InPlace(float const* in, float* out) {
    tarn::mat4 const m = get<tarn::mat4>(in);
    tarn::vec4 v[N + 1];
    for (std::size_t k = 0; k < N; ++k) v[k] = get<tarn::vec4>(in + 16 + 4 * k);
    tarn::transformVec4s(m, v, v, N);
    for (std::size_t k = 0; k < N; ++k) put(out + 4 * k, v[k]);
}
template <std::size_t N>
void transform3(float const* in, float* out) {
    tarn::mat3 const m = get<tarn::mat3>(in);
    tarn::vec3 v[N + 1], r[N + 1];
    for (std::size_t k = 0; k < N; ++k) v[k] = get<tarn::vec3>(in + 9 + 3 * k);
    tarn::transformVec3s(m, v, r, N);
    for (std::size_t k = 0; k < N; ++k) put(out + 3 * k, r[k]);
}
template <std::size_t N>
void transform3InPlace(float const* in, float* out) {
    tarn::mat3 const m = get<tarn::mat3>(in);
    tarn::vec3 v[N + 1];
    for (std::size_t k = 0; k < N; ++k) v[k] = get<tarn::vec3>(in + 9 + 3 * k);
    tarn::transformVec3s(m, v, v, N);
    for (std::size_t k = 0; k < N; ++k) put(out + 3 * k, v[k]);
}
// a[0..N) then b[0..N); into 'a' or 'b' writes the products over that array.
template <class M, std::size_t N, int Into>
void multiply(float const* in, float* out) {
    constexpr std::size_t F = sizeof(M) / sizeof(float);
    M a[N + 1], b[N + 1], r[N + 1];
    for (std::size_t k = 0; k < N; ++k) {
        a[k] = get<M>(in + F * k);
        b[k] = get<M>(in + F * (N + k));
    }
    M* dst = Into == 'a' ? a : Into == 'b' ? b : r;
    if constexpr (sizeof(M) == sizeof(tarn::mat4))
        tarn::multiplyMat4s(a, b, dst, N);
    else
        tarn::multiplyMat3s(a, b, dst, N);
    for (std::size_t k = 0; k < N; ++k) put(out + F * k, dst[k]);
}

template <std::size_t N>
void addBatches(std::vector<Operation>& t) {
    std::string const n = std::to_string(N);
    auto rep = [](char c, std::size_t k) { return std::string(k, c); };
    addEntry(t, "transformVec4s_" + n, "M" + rep('4', N), rep('4', N), true, true, transform4<N>);
    addEntry(t, "transformVec3s_" + n, "m" + rep('3', N), rep('3', N), true, true, transform3<N>);
    addEntry(t, "multiplyMat4s_" + n, rep('M', 2 * N), rep('M', N), true, true,
             multiply<tarn::mat4, N, 0>);
    addEntry(t, "multiplyMat3s_" + n, rep('m', 2 * N), rep('m', N), true, true,
             multiply<tarn::mat3, N, 0>);
    // In place: the output is one of the inputs.
    addEntry(t, "transformVec4s_" + n + "_in_place", "M" + rep('4', N), rep('4', N), true, true,
             transform4InPlace<N>);
    addEntry(t, "transformVec3s_" + n + "_in_place", "m" + rep('3', N), rep('3', N), true, true,
             transform3InPlace<N>);
    addEntry(t, "multiplyMat4s_" + n + "_into_b", rep('M', 2 * N), rep('M', N), true, true,
             multiply<tarn::mat4, N, 'b'>);
    addEntry(t, "multiplyMat3s_" + n + "_into_a", rep('m', 2 * N), rep('m', N), true, true,
             multiply<tarn::mat3, N, 'a'>);
}

template <class M>
std::vector<float> flatOf(M const& m) {
    return std::vector<float>(m.data, m.data + sizeof m.data / sizeof m.data[0]);
}

// The fixed inputs: the demonstration's values, and the edges where the
// formulas change or break down.
inline Inputs angles() {
    float const negZero = fromBits(0x80000000u);
    return {{0.0f}, {negZero}, {3.14159274f}, {1.57079637f}, {0.1f}, {0.4f}, {-0.4f}, {1e30f},
            {fromBits(1)}, {fromBits(0x7f800000u)}, {fromBits(0x7fc00000u)}};
}
// One-argument functions: signed zeros, the smallest subnormal, the
// boundaries where results overflow, underflow or turn NaN, the edges of
// the domains, and ordinary values.
inline Inputs functionInputs() {
    Inputs v;
    for (std::uint32_t b : {0x00000000u, 0x00000001u, 0x00800000u, 0x33800000u, 0x39800000u, 0x3dcccccdu,
                            0x3f000000u, 0x3f7fffffu, 0x3f800000u, 0x3f800001u, 0x3fc90fdbu, 0x40490fdbu,
                            0x40c90fdbu, 0x42b17217u, 0x42b17218u, 0x42cff1b5u, 0x42d00000u, 0x4b000000u,
                            0x5d000000u, 0x7f7fffffu, 0x7f800000u, 0x7fc00000u}) {
        v.push_back({fromBits(b)});
        v.push_back({fromBits(b | 0x80000000u)});
    }
    return v;
}
// atan2(y, x): Annex F's signed zeros and infinities, the axes, and
// quadrants.
inline Inputs atan2Inputs() {
    Inputs v;
    float const z = 0.0f, nz = fromBits(0x80000000u), inf = fromBits(0x7f800000u), nan = fromBits(0x7fc00000u);
    for (float y : {z, nz, 1.0f, -1.0f, inf, -inf, nan, 3e-45f, 1e30f})
        for (float x : {z, nz, 1.0f, -1.0f, inf, -inf, nan, 2.5f, -1e-30f}) v.push_back({y, x});
    return v;
}
inline Inputs perspectives() {  // fovy, aspect, near, far
    return {{30.0f, 1.5f, 1.0f, 200.0f}, {60.0f, 1.77777779f, 0.1f, 100.0f},
            {0.0f, 1.0f, 1.0f, 10.0f},   {180.0f, 1.0f, 1.0f, 10.0f},
            {90.0f, 1.0f, 1.0f, 1.0f},   {45.0f, 0.0f, 1.0f, 10.0f},
            {90.0f, 1.0f, 0.0f, 10.0f},  {1e-30f, 1.0f, 1e-30f, 1e30f}};
}
inline Inputs boxes() {  // left, right, bottom, top, near, far
    return {{-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 30.0f}, {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f},
            {0.0f, 800.0f, 600.0f, 0.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 2.0f},
            {-2.0f, 3.0f, -1.0f, 4.0f, 2.0f, 2.0f},   {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
}
// The demonstrations' views, eye == center, up along the view direction.
inline Inputs views() {  // eye, center, up
    return {{0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
            {5.0f, 2.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
            {0.0f, 2.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
            {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
            {0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
}
// Axes around the near-z shortcut: 0x33d6bf95 is the float nearest 1e-7 (just
// above the double 1e-7), 0x33d6bf94 the next one down.
inline Inputs axes() {  // axis, angle
    return {{1.0f, 2.0f, 3.0f, 0.4f},
            {0.0f, 0.0f, 5.0f, 0.7f},
            {0.0f, 0.0f, -5.0f, 0.7f},
            {0.0f, 0.0f, 0.0f, 0.7f},
            {1e-8f, 1e-8f, 1e-8f, 0.7f},
            {fromBits(0x33d6bf95u), 0.0f, 1.0f, 0.7f},
            {fromBits(0x33d6bf94u), 0.0f, 1.0f, 0.7f},
            {1.0f, 0.0f, 0.0f, 0.7f},
            {0.0f, 1.0f, 0.0f, fromBits(0x80000000u)},
            {fromBits(0x7fc00000u), 1.0f, 1.0f, 0.5f},
            // An infinite z beside finite x and y, and a z whose square overflows.
            {1.0f, 0.0f, fromBits(0x7f800000u), 0.7f},
            {1e-7f, 0.0f, 1e19f, 0.7f}};
}
// A rotation, a rotation with a translation, a skewed matrix, parallel first
// columns and the zero matrix (built in the current mode).
inline Inputs rotations() {
    return {flatOf(tarn::Rz(0.3f)),
            flatOf(tarn::arbRotate(tarn::vec3(1.0f, 2.0f, 3.0f), 0.4f) * tarn::T(1.0f, 2.0f, 3.0f)),
            flatOf(tarn::mat4(2.0f, 1.0f, 7.0f, 5.0f, 0.0f, 1.0f, 8.0f, 6.0f, 0.0f, 0.0f, 9.0f,
                              7.0f, 3.0f, 3.0f, 3.0f, 3.0f)),
            flatOf(tarn::mat4(1.0f, 2.0f, 0.0f, 0.0f, 2.0f, 4.0f, 0.0f, 0.0f, 3.0f, 6.0f, 1.0f,
                              0.0f, 0.0f, 0.0f, 0.0f, 1.0f)),
            flatOf(tarn::mat4(0.0f, 0.0f, 0.0f, 0.0f))};
}
// Zero, two lines parallel, a determinant that underflows, -0 on the
// diagonal, a regular one, a determinant that overflows.
inline Inputs singularish3() {
    return {flatOf(tarn::mat3(0.0f)),
            flatOf(tarn::mat3(1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f, 0.0f, 1.0f, 5.0f)),
            flatOf(tarn::mat3(1e-20f)),
            flatOf(tarn::mat3(fromBits(0x80000000u), 1.0f, 1.0f)),
            flatOf(tarn::mat3(2.0f, 4.0f, 8.0f)),
            flatOf(tarn::mat3(1e13f))};
}
// A degenerate triangle, then a counter-clockwise one.
inline Inputs triangles() {
    return {{1.0f, 2.0f, 3.0f, 2.0f, 4.0f, 6.0f, 3.0f, 6.0f, 9.0f},
            {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
}
// Rotations for quatFromMatrix, placed for the current mode: one per case of
// its branch order (trace > 0; half turns about x, y and z, where the largest
// diagonal element picks the case), a tie on the diagonal, a quaternion's own
// matrix, zero and NaN.
inline Inputs rotationsQ() {
    float const qnan = fromBits(0x7fc00000u);
    return {flatOf(tarn::Rz(0.3f)),
            flatOf(tarn::Rx(3.14159274f)),
            flatOf(tarn::Ry(3.14159274f)),
            flatOf(tarn::Rz(3.14159274f)),
            flatOf(tarn::Rz(1.57079637f) * tarn::Rx(3.14159274f)),
            flatOf(tarn::toMat4(tarn::quatFromAxisAngle(tarn::vec3(1.0f, 2.0f, 3.0f), 2.5f))),
            flatOf(tarn::mat4(0.0f)),
            flatOf(tarn::mat4(qnan))};
}
// A zero direction, two too short to square in float, an axis.
inline Inputs splits() {
    return {{1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f},
            {1.0f, 2.0f, 3.0f, 1e-23f, 0.0f, 0.0f},
            {1.0f, 2.0f, 3.0f, 3e-23f, 0.0f, 0.0f},
            {1.0f, 2.0f, 3.0f, 0.0f, 2.0f, 0.0f}};
}

// Comparison and the component-wise functions of vec2, vec3 and vec4
// (vec2 is laid out as two floats, "ff").
template <class V>
void addComponentOps(std::vector<Operation>& t, std::string const& p, std::string const& v,
                     MakeInputs pairs) {
    auto add = [&](char const* op, std::string in, std::string out, Call c, MakeInputs f = nullptr) {
        addEntry(t, p + "_" + op, std::move(in), std::move(out), false, true, c, f);
    };
    std::string const vv = v + v;
    add("eq", vv, "f", [](float const* i, float* o) { o[0] = get<V>(i) == get<V>(i + kN<V>) ? 1.0f : 0.0f; },
        pairs);
    add("ne", vv, "f", [](float const* i, float* o) { o[0] = get<V>(i) != get<V>(i + kN<V>) ? 1.0f : 0.0f; },
        pairs);
    add("min", vv, v, [](float const* i, float* o) { put(o, (tarn::min)(get<V>(i), get<V>(i + kN<V>))); },
        pairs);
    add("max", vv, v, [](float const* i, float* o) { put(o, (tarn::max)(get<V>(i), get<V>(i + kN<V>))); },
        pairs);
    add("abs", v, v, [](float const* i, float* o) { put(o, tarn::abs(get<V>(i))); });
    add("clamp", vv + v, v, [](float const* i, float* o) {
        put(o, tarn::clamp(get<V>(i), get<V>(i + kN<V>), get<V>(i + 2 * kN<V>)));
    });
    add("clamps", v + "ff", v, [](float const* i, float* o) {
        put(o, tarn::clamp(get<V>(i), i[kN<V>], i[kN<V> + 1]));
    });
    add("lerp", vv + "f", v, [](float const* i, float* o) {
        put(o, tarn::lerp(get<V>(i), get<V>(i + kN<V>), i[2 * kN<V>]));
    });
    add("distance", vv, "f", [](float const* i, float* o) { o[0] = tarn::distance(get<V>(i), get<V>(i + kN<V>)); });
    add("reflect", vv, v, [](float const* i, float* o) { put(o, tarn::reflect(get<V>(i), get<V>(i + kN<V>))); });
}

// Pairs of vectors whose components meet +-0 and NaN in both orders.
template <int N>
Inputs signedZeroPairs() {
    float const z = 0.0f, nz = fromBits(0x80000000u), q = fromBits(0x7fc00000u);
    float const a[6] = {z, nz, q, 1.0f, -2.0f, q};
    float const b[6] = {nz, z, 1.0f, q, -2.0f, q};
    Inputs r(2, std::vector<float>(2 * N));
    for (int k = 0; k < N; ++k) {
        r[0][k] = a[k];
        r[0][N + k] = b[k];
        r[1][k] = a[k + 6 - N];
        r[1][N + k] = b[k + 6 - N];
    }
    return r;
}

template <std::size_t N>
void points(float const* in, float* out) {
    tarn::mat4 const m = get<tarn::mat4>(in);
    tarn::vec3 v[N + 1], r[N + 1];
    for (std::size_t k = 0; k < N; ++k) v[k] = get<tarn::vec3>(in + 16 + 3 * k);
    tarn::transformPoints(m, v, r, N);
    for (std::size_t k = 0; k < N; ++k) put(out + 3 * k, r[k]);
}
template <std::size_t N>
void pointsInPlace(float const* in, float* out) {
    tarn::mat4 const m = get<tarn::mat4>(in);
    tarn::vec3 v[N + 1];
    for (std::size_t k = 0; k < N; ++k) v[k] = get<tarn::vec3>(in + 16 + 3 * k);
    tarn::transformPoints(m, v, v, N);
    for (std::size_t k = 0; k < N; ++k) put(out + 3 * k, v[k]);
}
template <std::size_t N>
void addPointBatches(std::vector<Operation>& t) {
    std::string const n = std::to_string(N), pts(3 * N, 'f');
    addEntry(t, "transformPoints_" + n, "M" + pts, pts, true, true, points<N>);
    addEntry(t, "transformPoints_" + n + "_in_place", "M" + pts, pts, true, true, pointsInPlace<N>);
}

// A camera (view, projection) and points inside its frustum, on its near
// and far planes and in the eye's plane (w = 0); viewports with an offset.
inline Inputs cameras() {
    std::vector<float> const view = flatOf(tarn::lookAt(tarn::vec3(1.0f, 2.0f, 6.0f), tarn::vec3(0.0f, 0.5f, 0.0f),
                                                        tarn::vec3(0.0f, 1.0f, 0.0f)));
    std::vector<float> const persp = flatOf(tarn::perspective(60.0f, 1.5f, 0.5f, 50.0f));
    std::vector<float> const box = flatOf(tarn::ortho(-4.0f, 4.0f, -3.0f, 3.0f, 0.1f, 20.0f));
    float const pts[4][3] = {{0.0f, 0.0f, 0.0f}, {0.5f, -0.25f, 1.0f}, {1.0f, 2.0f, 6.0f}, {-3.0f, 1.0f, -2.0f}};
    float const vp[2][4] = {{0.0f, 0.0f, 800.0f, 600.0f}, {10.0f, 20.0f, 640.0f, 480.0f}};
    Inputs r;
    for (int k = 0; k < 4; ++k) {
        std::vector<float> in(pts[k], pts[k] + 3);
        in.insert(in.end(), view.begin(), view.end());
        std::vector<float> const& proj = k % 2 ? box : persp;
        in.insert(in.end(), proj.begin(), proj.end());
        in.insert(in.end(), vp[k % 2], vp[k % 2] + 4);
        r.push_back(in);
    }
    return r;
}
// Window points: the centre at mid depth, a corner on the near plane, one on
// the far plane (the camera of cameras()).
inline Inputs windows() {
    Inputs r = cameras();
    float const win[4][3] = {{400.0f, 300.0f, 0.5f}, {330.0f, 260.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {800.0f, 600.0f, 0.25f}};
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t j = 0; j < 3; ++j) r[k][j] = win[k][j];
    return r;
}

inline std::vector<Operation> makeOperations() {
    using namespace tarn;
    using tarn::operator*;
    using tarn::vec3;
    using tarn::vec4;
    using tarn::mat3;
    using tarn::mat4;
    std::vector<Operation> t;

    addVectorOps<vec3>(t, "vec3", "3");
    addEntry(t, "vec3_cross", "33", "3", false, true,
             [](float const* i, float* o) { put(o, cross(get<vec3>(i), get<vec3>(i + 3))); });
    addVectorOps<vec4>(t, "vec4", "4");

    addEntry(t, "calculateNormalVector", "333", "3", false, true,
             [](float const* i, float* o) {
                 put(o, calculateNormalVector(get<vec3>(i), get<vec3>(i + 3), get<vec3>(i + 6)));
             },
             triangles);
    addEntry(t, "splitVector", "33", "33", false, true,
             [](float const* i, float* o) {
                 vec3 along, perp;
                 splitVector(get<vec3>(i), get<vec3>(i + 3), &along, &perp);
                 put(o, along);
                 put(o + 3, perp);
             },
             splits);
    // The targets alias the operands: along over v, perp over n.
    addEntry(t, "splitVector_alias", "33", "33", false, true, [](float const* i, float* o) {
        vec3 v = get<vec3>(i), n = get<vec3>(i + 3);
        splitVector(v, n, &v, &n);
        put(o, v);
        put(o + 3, n);
    });

    addEntry(t, "mat4_add", "MM", "M", false, true,
             [](float const* i, float* o) { put(o, get<mat4>(i) + get<mat4>(i + 16)); });
    addEntry(t, "mat4_mul", "MM", "M", true, true,
             [](float const* i, float* o) { put(o, get<mat4>(i) * get<mat4>(i + 16)); });
    addEntry(t, "mat4_mulvec", "M4", "4", true, true,
             [](float const* i, float* o) { put(o, get<mat4>(i) * get<vec4>(i + 16)); });
    addEntry(t, "mat4_transpose", "M", "M", false, true,
             [](float const* i, float* o) { put(o, transpose(get<mat4>(i))); });
    addEntry(t, "mat4_inverse", "M", "M", false, false,
             [](float const* i, float* o) { put(o, inverse(get<mat4>(i))); });
    addEntry(t, "mat3_add", "mm", "m", false, true,
             [](float const* i, float* o) { put(o, get<mat3>(i) + get<mat3>(i + 9)); });
    addEntry(t, "mat3_mul", "mm", "m", true, true,
             [](float const* i, float* o) { put(o, get<mat3>(i) * get<mat3>(i + 9)); });
    addEntry(t, "mat3_mulvec", "m3", "3", true, true,
             [](float const* i, float* o) { put(o, get<mat3>(i) * get<vec3>(i + 9)); });
    addEntry(t, "mat3_transpose", "m", "m", false, true,
             [](float const* i, float* o) { put(o, transpose(get<mat3>(i))); });
    addEntry(t, "mat3_inverse", "m", "m", false, false,
             [](float const* i, float* o) { put(o, inverse(get<mat3>(i))); }, singularish3);

    addEntry(t, "identityMatrix", "", "M", false, true,
             [](float const*, float* o) { put(o, identityMatrix()); });
    addEntry(t, "T", "fff", "M", true, true,
             [](float const* i, float* o) { put(o, T(i[0], i[1], i[2])); });
    addEntry(t, "S", "fff", "M", false, true,
             [](float const* i, float* o) { put(o, S(i[0], i[1], i[2])); });
    addEntry(t, "crossMatrix", "3", "M", true, true,
             [](float const* i, float* o) { put(o, crossMatrix(get<vec3>(i))); });
    addEntry(t, "Rx", "f", "M", true, true, [](float const* i, float* o) { put(o, Rx(i[0])); },
             angles);
    addEntry(t, "Ry", "f", "M", true, true, [](float const* i, float* o) { put(o, Ry(i[0])); },
             angles);
    addEntry(t, "Rz", "f", "M", true, true, [](float const* i, float* o) { put(o, Rz(i[0])); },
             angles);
    addEntry(t, "perspective", "ffff", "M", true, true,
             [](float const* i, float* o) { put(o, perspective(i[0], i[1], i[2], i[3])); },
             perspectives);
    addEntry(t, "frustum", "ffffff", "M", true, true,
             [](float const* i, float* o) { put(o, frustum(i[0], i[1], i[2], i[3], i[4], i[5])); },
             boxes);
    addEntry(t, "ortho", "ffffff", "M", true, true,
             [](float const* i, float* o) { put(o, ortho(i[0], i[1], i[2], i[3], i[4], i[5])); },
             boxes);
    addEntry(t, "lookAt", "333", "M", true, true,
             [](float const* i, float* o) {
                 put(o, lookAt(get<vec3>(i), get<vec3>(i + 3), get<vec3>(i + 6)));
             },
             views);
    addEntry(t, "lookAt_floats", "fffffffff", "M", true, true,
             [](float const* i, float* o) {
                 put(o, lookAt(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]));
             },
             views);
    addEntry(t, "arbRotate", "3f", "M", true, true,
             [](float const* i, float* o) { put(o, arbRotate(get<vec3>(i), i[3])); }, axes);
    addEntry(t, "orthoNormalizeMatrix", "M", "M", true, true,
             [](float const* i, float* o) {
                 mat4 m = get<mat4>(i);
                 orthoNormalizeMatrix(m);
                 put(o, m);
             },
             rotations);

    // The correctly rounded functions (tarn::cr); they read no mode.
    addEntry(t, "cr_sin", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::sin(i[0]); },
             functionInputs);
    addEntry(t, "cr_cos", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::cos(i[0]); },
             functionInputs);
    addEntry(t, "cr_sinCos", "f", "ff", false, true,
             [](float const* i, float* o) { cr::sinCos(i[0], &o[0], &o[1]); }, functionInputs);
    addEntry(t, "cr_tan", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::tan(i[0]); },
             functionInputs);
    addEntry(t, "cr_asin", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::asin(i[0]); },
             functionInputs);
    addEntry(t, "cr_acos", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::acos(i[0]); },
             functionInputs);
    addEntry(t, "cr_atan", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::atan(i[0]); },
             functionInputs);
    addEntry(t, "cr_atan2", "ff", "f", false, true,
             [](float const* i, float* o) { o[0] = cr::atan2(i[0], i[1]); }, atan2Inputs);
    addEntry(t, "cr_exp", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::exp(i[0]); },
             functionInputs);
    addEntry(t, "cr_log", "f", "f", false, true, [](float const* i, float* o) { o[0] = cr::log(i[0]); },
             functionInputs);
    // The array forms on 13 inputs (a tail after every vector width), out of
    // place and in place.
    addEntry(t, "cr_sin_array_13", std::string(13, 'f'), std::string(13, 'f'), false, true,
             [](float const* i, float* o) { cr::sin(i, o, 13); });
    addEntry(t, "cr_cos_array_13", std::string(13, 'f'), std::string(13, 'f'), false, true,
             [](float const* i, float* o) { cr::cos(i, o, 13); });
    addEntry(t, "cr_sinCos_array_13", std::string(13, 'f'), std::string(26, 'f'), false, true,
             [](float const* i, float* o) { cr::sinCos(i, o, o + 13, 13); });
    addEntry(t, "cr_sin_array_13_in_place", std::string(13, 'f'), std::string(13, 'f'), false, true,
             [](float const* i, float* o) {
                 std::memcpy(o, i, 13 * sizeof(float));
                 cr::sin(o, o, 13);
             });

    addBatches<0>(t);
    addBatches<1>(t);
    addBatches<2>(t);
    addBatches<3>(t);
    addBatches<4>(t);
    addBatches<5>(t);
    addBatches<8>(t);
    addBatches<13>(t);

    // vec2 arithmetic, comparison and the component-wise functions; matrix
    // differences, scalings, comparison and determinants; points through a
    // mat4; the camera helpers.
    addVectorOps<vec2>(t, "vec2", "ff");
    addComponentOps<vec2>(t, "vec2", "ff", signedZeroPairs<2>);
    addComponentOps<vec3>(t, "vec3", "3", signedZeroPairs<3>);
    addComponentOps<vec4>(t, "vec4", "4", signedZeroPairs<4>);
    addEntry(t, "mat4_sub", "MM", "M", false, true,
             [](float const* i, float* o) { put(o, get<mat4>(i) - get<mat4>(i + 16)); });
    addEntry(t, "mat4_muls", "Mf", "M", false, true,
             [](float const* i, float* o) { put(o, get<mat4>(i) * i[16]); });
    addEntry(t, "mat4_smul", "fM", "M", false, true,
             [](float const* i, float* o) { put(o, i[0] * get<mat4>(i + 1)); });
    addEntry(t, "mat4_eq", "MM", "f", false, true,
             [](float const* i, float* o) { o[0] = get<mat4>(i) == get<mat4>(i + 16) ? 1.0f : 0.0f; });
    addEntry(t, "mat4_ne", "MM", "f", false, true,
             [](float const* i, float* o) { o[0] = get<mat4>(i) != get<mat4>(i + 16) ? 1.0f : 0.0f; });
    addEntry(t, "mat3_sub", "mm", "m", false, true,
             [](float const* i, float* o) { put(o, get<mat3>(i) - get<mat3>(i + 9)); });
    addEntry(t, "mat3_muls", "mf", "m", false, true,
             [](float const* i, float* o) { put(o, get<mat3>(i) * i[9]); });
    addEntry(t, "mat3_smul", "fm", "m", false, true,
             [](float const* i, float* o) { put(o, i[0] * get<mat3>(i + 1)); });
    addEntry(t, "mat3_eq", "mm", "f", false, true,
             [](float const* i, float* o) { o[0] = get<mat3>(i) == get<mat3>(i + 9) ? 1.0f : 0.0f; });
    addEntry(t, "mat3_ne", "mm", "f", false, true,
             [](float const* i, float* o) { o[0] = get<mat3>(i) != get<mat3>(i + 9) ? 1.0f : 0.0f; });
    addEntry(t, "mat4_determinant", "M", "f", false, false,
             [](float const* i, float* o) { o[0] = determinant(get<mat4>(i)); }, rotations);
    addEntry(t, "mat3_determinant", "m", "f", false, false,
             [](float const* i, float* o) { o[0] = determinant(get<mat3>(i)); }, singularish3);
    addEntry(t, "normalMatrix", "M", "m", false, false,
             [](float const* i, float* o) { put(o, normalMatrix(get<mat4>(i))); }, rotations);
    addEntry(t, "transformPoint", "M3", "3", true, true,
             [](float const* i, float* o) { put(o, transformPoint(get<mat4>(i), get<vec3>(i + 16))); });
    addEntry(t, "transformPointProjective", "M3", "3", true, true, [](float const* i, float* o) {
        put(o, transformPointProjective(get<mat4>(i), get<vec3>(i + 16)));
    });
    addEntry(t, "transformDirection", "M3", "3", true, true,
             [](float const* i, float* o) { put(o, transformDirection(get<mat4>(i), get<vec3>(i + 16))); });
    addPointBatches<0>(t);
    addPointBatches<1>(t);
    addPointBatches<2>(t);
    addPointBatches<3>(t);
    addPointBatches<4>(t);
    addPointBatches<5>(t);
    addPointBatches<8>(t);
    addPointBatches<13>(t);
    addEntry(t, "project", "3MM4", "3", true, true,
             [](float const* i, float* o) {
                 put(o, project(get<vec3>(i), get<mat4>(i + 3), get<mat4>(i + 19), get<vec4>(i + 35)));
             },
             cameras);
    addEntry(t, "unProject", "3MM4", "3", true, true,
             [](float const* i, float* o) {
                 put(o, unProject(get<vec3>(i), get<mat4>(i + 3), get<mat4>(i + 19), get<vec4>(i + 35)));
             },
             windows);

    // Quaternions, laid out as a vec4 ("4": x, y, z, w). Fixed inputs: the
    // identity and its negation, half turns, a general and a tiny rotation,
    // -0, zero, NaN; pairs nearly equal, nearly opposite and orthogonal.
    {
        using tarn::quat;
        static MakeInputs const quats = [] {
            float const nz = fromBits(0x80000000u), qnan = fromBits(0x7fc00000u);
            quat const g = tarn::quatFromAxisAngle(vec3(1.0f, 2.0f, 3.0f), 0.4f);
            quat const tiny = tarn::quatFromAxisAngle(vec3(0.0f, 1.0f, 0.0f), 1e-4f);
            return Inputs{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                          {1.0f, 0.0f, 0.0f, 0.0f}, {g.x, g.y, g.z, g.w},       {tiny.x, tiny.y, tiny.z, tiny.w},
                          {nz, nz, nz, 1.0f},      {0.0f, 0.0f, 0.0f, 0.0f},    {qnan, 0.0f, 0.0f, 1.0f},
                          {1.0f, 2.0f, 3.0f, 4.0f}};
        };
        static MakeInputs const pairs = [] {
            quat const g = tarn::quatFromAxisAngle(vec3(1.0f, 2.0f, 3.0f), 0.4f);
            quat const h = tarn::quatFromAxisAngle(vec3(1.0f, 2.0f, 3.0f), 0.4000001f);
            quat const k = tarn::quatFromAxisAngle(vec3(-2.0f, 0.5f, 1.0f), 2.5f);
            float const qnan = fromBits(0x7fc00000u);
            return Inputs{{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                          {g.x, g.y, g.z, g.w, h.x, h.y, h.z, h.w},
                          {g.x, g.y, g.z, g.w, -h.x, -h.y, -h.z, -h.w},
                          {g.x, g.y, g.z, g.w, g.x, g.y, g.z, g.w},
                          {g.x, g.y, g.z, g.w, k.x, k.y, k.z, k.w},
                          {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
                          {0.0f, 0.0f, 0.0f, 0.0f, g.x, g.y, g.z, g.w},
                          {qnan, 0.0f, 0.0f, 1.0f, g.x, g.y, g.z, g.w}};
        };
        static MakeInputs const blends = [] {
            Inputs const p = pairs();
            float const ts[] = {0.0f, 1.0f, 0.5f, 0.25f, fromBits(0x7fc00000u)};
            Inputs r;
            for (auto const& e : p)
                for (float t : ts) {
                    std::vector<float> v = e;
                    v.push_back(t);
                    r.push_back(v);
                }
            return r;
        };
        static MakeInputs const withVectors = [] {
            Inputs const q = quats();
            vec3 const vs[] = {vec3(1.0f, 2.0f, 3.0f), vec3(0.0f, 0.0f, 1.0f), vec3(0.0f, 0.0f, 0.0f)};
            Inputs r;
            for (auto const& e : q)
                for (vec3 const& v : vs) r.push_back({e[0], e[1], e[2], e[3], v.x, v.y, v.z});
            return r;
        };
        // Each case of quatFromMatrix: trace > 0, then the largest diagonal
        // element x, y, z (half turns), ties, zero and NaN.
        static MakeInputs const rotations3 = [] {
            Inputs r;
            for (auto const& m4 : rotationsQ()) r.push_back(flatOf(mat3(get<mat4>(m4.data()))));
            return r;
        };
        static MakeInputs const rotations4 = [] { return rotationsQ(); };
        addEntry(t, "quat_mul", "44", "4", false, true,
                 [](float const* i, float* o) { put(o, get<quat>(i) * get<quat>(i + 4)); }, pairs);
        addEntry(t, "quat_rotate", "43", "3", false, true,
                 [](float const* i, float* o) { put(o, get<quat>(i) * get<vec3>(i + 4)); }, withVectors);
        addEntry(t, "quat_rotate_fn", "43", "3", false, true,
                 [](float const* i, float* o) { put(o, tarn::rotate(get<quat>(i), get<vec3>(i + 4))); });
        addEntry(t, "quat_neg", "4", "4", false, true,
                 [](float const* i, float* o) { put(o, -get<quat>(i)); }, quats);
        addEntry(t, "quat_conjugate", "4", "4", false, true,
                 [](float const* i, float* o) { put(o, tarn::conjugate(get<quat>(i))); }, quats);
        addEntry(t, "quat_dot", "44", "f", false, true,
                 [](float const* i, float* o) { o[0] = tarn::dot(get<quat>(i), get<quat>(i + 4)); }, pairs);
        addEntry(t, "quat_norm", "4", "f", false, true,
                 [](float const* i, float* o) { o[0] = tarn::norm(get<quat>(i)); }, quats);
        addEntry(t, "quat_normalize", "4", "4", false, true,
                 [](float const* i, float* o) { put(o, tarn::normalize(get<quat>(i))); }, quats);
        addEntry(t, "quat_inverse", "4", "4", false, true,
                 [](float const* i, float* o) { put(o, tarn::inverse(get<quat>(i))); }, quats);
        addEntry(t, "quat_eq", "44", "f", false, true,
                 [](float const* i, float* o) { o[0] = get<quat>(i) == get<quat>(i + 4) ? 1.0f : 0.0f; }, pairs);
        addEntry(t, "quat_ne", "44", "f", false, true,
                 [](float const* i, float* o) { o[0] = get<quat>(i) != get<quat>(i + 4) ? 1.0f : 0.0f; }, pairs);
        addEntry(t, "quatFromAxisAngle", "3f", "4", false, true,
                 [](float const* i, float* o) { put(o, tarn::quatFromAxisAngle(get<vec3>(i), i[3])); }, axes);
        addEntry(t, "quat_toMat3", "4", "m", true, true,
                 [](float const* i, float* o) { put(o, tarn::toMat3(get<quat>(i))); }, quats);
        addEntry(t, "quat_toMat4", "4", "M", true, true,
                 [](float const* i, float* o) { put(o, tarn::toMat4(get<quat>(i))); }, quats);
        addEntry(t, "quatFromMatrix_mat3", "m", "4", true, true,
                 [](float const* i, float* o) { put(o, tarn::quatFromMatrix(get<mat3>(i))); }, rotations3);
        addEntry(t, "quatFromMatrix_mat4", "M", "4", true, true,
                 [](float const* i, float* o) { put(o, tarn::quatFromMatrix(get<mat4>(i))); }, rotations4);
        addEntry(t, "quat_nlerp", "44f", "4", false, true,
                 [](float const* i, float* o) { put(o, tarn::nlerp(get<quat>(i), get<quat>(i + 4), i[8])); },
                 blends);
        addEntry(t, "quat_slerp", "44f", "4", false, true,
                 [](float const* i, float* o) { put(o, tarn::slerp(get<quat>(i), get<quat>(i + 4), i[8])); },
                 blends);
        addEntry(t, "quat_swingTwist", "43", "44", false, true,
                 [](float const* i, float* o) {
                     quat s, w;
                     tarn::swingTwist(get<quat>(i), get<vec3>(i + 4), &s, &w);
                     put(o, s);
                     put(o + 4, w);
                 },
                 withVectors);
        addEntry(t, "quatAngle", "4", "f", false, true,
                 [](float const* i, float* o) { o[0] = tarn::quatAngle(get<quat>(i)); }, quats);
        addEntry(t, "quatAxis", "4", "3", false, true,
                 [](float const* i, float* o) { put(o, tarn::quatAxis(get<quat>(i))); }, quats);
    }
    return t;
}

}  // namespace ops_detail

// The table, in a fixed order. Built on first use (thread-safe), read-only
// afterwards.
inline std::vector<Operation> const& operations() {
    static std::vector<Operation> const table = ops_detail::makeOperations();
    return table;
}

// Position of the entry with this name; stops the program if there is none.
inline std::size_t indexOf(std::string const& name) {
    std::vector<Operation> const& t = operations();
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].name == name) return i;
    std::fprintf(stderr, "operations: no operation named '%s'\n", name.c_str());
    std::abort();
}
inline Operation const& operation(std::string const& name) { return operations()[indexOf(name)]; }

// The largest nIn and nOut of the table, for buffers.
inline int maxInputFloats() {
    int n = 0;
    for (Operation const& o : operations()) n = o.nIn > n ? o.nIn : n;
    return n;
}
inline int maxOutputFloats() {
    int n = 0;
    for (Operation const& o : operations()) n = o.nOut > n ? o.nOut : n;
    return n;
}

// Runs an operation on in[0..nIn) and returns its nOut floats.
inline std::vector<float> run(Operation const& op, float const* in) {
    std::vector<float> out(static_cast<std::size_t>(op.nOut) + 1);
    op.call(in, out.data());
    out.pop_back();
    return out;
}
inline std::vector<float> run(Operation const& op, std::vector<float> const& in) {
    if (static_cast<int>(in.size()) != op.nIn) {
        std::fprintf(stderr, "operations: %s takes %d floats, given %zu\n", op.name.c_str(), op.nIn,
                     in.size());
        std::abort();
    }
    return run(op, in.data());
}

}  // namespace tarn_test

#endif  // TARN_TEST_OPERATIONS_H
