// SPDX-License-Identifier: MIT
// The reference's lane vocabulary: portable C++, a register of single
// floats in the twins' shape (one group), so that a kernel written once over
// a vocabulary is the reference when instantiated here. Each primitive is one
// IEEE operation per lane or a pure data movement.
#ifndef TARN_VECTOR_UTILS_LANES_REF_H
#define TARN_VECTOR_UTILS_LANES_REF_H

#include <cmath>
#include <cstring>

#include "tarn_vector_utils.h"

namespace tarn {
namespace ref {

// The square root taken in double and narrowed. Double has more than twice
// float's precision, so this is also the correctly rounded float root.
inline float sqrtNarrowed(float s) { return static_cast<float>(std::sqrt(static_cast<double>(s))); }

struct Lanes {
    // The lanes 0..2 of the twins' registers: the 3x3 kernels never use a
    // fourth, and here it would be computed for nothing.
    struct Reg {
        float l[3];
    };
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return Reg{{a.l[0] + b.l[0], a.l[1] + b.l[1], a.l[2] + b.l[2]}}; }
    static Reg sub(Reg a, Reg b) { return Reg{{a.l[0] - b.l[0], a.l[1] - b.l[1], a.l[2] - b.l[2]}}; }
    static Reg mul(Reg a, Reg b) { return Reg{{a.l[0] * b.l[0], a.l[1] * b.l[1], a.l[2] * b.l[2]}}; }
    static Reg div(Reg a, Reg b) { return Reg{{a.l[0] / b.l[0], a.l[1] / b.l[1], a.l[2] / b.l[2]}}; }
    // Lane 0 of a op lane 0 of b in lane 0; the other lanes of a kept.
    static Reg addLow(Reg a, Reg b) { return Reg{{a.l[0] + b.l[0], a.l[1], a.l[2]}}; }
    static Reg subLow(Reg a, Reg b) { return Reg{{a.l[0] - b.l[0], a.l[1], a.l[2]}}; }
    static Reg mulLow(Reg a, Reg b) { return Reg{{a.l[0] * b.l[0], a.l[1], a.l[2]}}; }
    static Reg sqrtLow(Reg a) { return Reg{{sqrtNarrowed(a.l[0]), a.l[1], a.l[2]}}; }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return Reg{{b.l[k], b.l[k], b.l[k]}};
    }
    // Lanes (i0, i1, i2) of a (i3 names the twins' lane 3).
    template <int i0, int i1, int i2, int i3>
    static Reg shuffle(Reg a) {
        return Reg{{a.l[i0], a.l[i1], a.l[i2]}};
    }
    // Lane 0 as a float.
    static float first(Reg a) { return a.l[0]; }
    // Lanes (1, 2, 0) of a.
    static Reg yzx(Reg a) { return Reg{{a.l[1], a.l[2], a.l[0]}}; }
    // Lane 2 of a in lane 0 (and in the others).
    static Reg high(Reg a) { return Reg{{a.l[2], a.l[2], a.l[2]}}; }
    static Reg fromVec3(vec3 v) { return Reg{{v.x, v.y, v.z}}; }
    // s in every lane.
    static Reg splatValue(float s) { return Reg{{s, s, s}}; }
    // b0, b1, b2 each in every lane of s0, s1, s2.
    static void splat3(float b0, float b1, float b2, Reg& s0, Reg& s1, Reg& s2) {
        s0 = splatValue(b0);
        s1 = splatValue(b1);
        s2 = splatValue(b2);
    }
    // The three flat triples of a 3x3 array.
    static void load3x3(float const* A, Reg& a0, Reg& a1, Reg& a2) {
        a0 = Reg{{A[0], A[1], A[2]}};
        a1 = Reg{{A[3], A[4], A[5]}};
        a2 = Reg{{A[6], A[7], A[8]}};
    }
    static void store3(float* p, Reg v) {
        p[0] = v.l[0];
        p[1] = v.l[1];
        p[2] = v.l[2];
    }
    static void store3x3(float* R, Reg r0, Reg r1, Reg r2) {
        store3(R, r0);
        store3(R + 3, r1);
        store3(R + 6, r2);
    }
    // Nine floats in the flat order of a 3x3 array.
    struct Flat9 {
        float f[9];
    };
    // The lanes 0..2 of a, b, c as the columns of a 3x3 array read as rows:
    // (a0, b0, c0, a1, b1, c1, a2, b2, c2).
    static Flat9 flat9Transposed(Reg a, Reg b, Reg c) {
        return Flat9{{a.l[0], b.l[0], c.l[0], a.l[1], b.l[1], c.l[1], a.l[2], b.l[2], c.l[2]}};
    }
    // The sign bits of floats 1, 3, 5 and 7 flipped (written out: a loop
    // here stays a loop through memory at -O2).
    static Flat9 negateOdd(Flat9 const& x) {
        float const* f = x.f;
        return Flat9{{f[0], -f[1], f[2], -f[3], f[4], -f[5], f[6], -f[7], f[8]}};
    }
    // Each float divided by lane 0 of d.
    static Flat9 div(Flat9 const& x, Reg d) {
        float const* f = x.f;
        float const s = d.l[0];
        return Flat9{{f[0] / s, f[1] / s, f[2] / s, f[3] / s, f[4] / s, f[5] / s, f[6] / s, f[7] / s,
                      f[8] / s}};
    }
    static void store9(float* p, Flat9 const& x) { std::memcpy(p, x.f, sizeof x.f); }
    static vec3 toVec3(Reg v) { return vec3(v.l[0], v.l[1], v.l[2]); }
    // The correctly rounded square root of one float.
    static float sqrtScalar(float s) { return sqrtNarrowed(s); }
};

// Four floats as a plain array, with the lane-wise operators.
struct Plain4 {
    float l[4];
    float operator[](int k) const { return l[k]; }
    friend Plain4 operator+(Plain4 a, Plain4 b) {
        return Plain4{{a.l[0] + b.l[0], a.l[1] + b.l[1], a.l[2] + b.l[2], a.l[3] + b.l[3]}};
    }
    friend Plain4 operator-(Plain4 a, Plain4 b) {
        return Plain4{{a.l[0] - b.l[0], a.l[1] - b.l[1], a.l[2] - b.l[2], a.l[3] - b.l[3]}};
    }
    friend Plain4 operator*(Plain4 a, Plain4 b) {
        return Plain4{{a.l[0] * b.l[0], a.l[1] * b.l[1], a.l[2] * b.l[2], a.l[3] * b.l[3]}};
    }
    friend Plain4 operator/(Plain4 a, Plain4 b) {
        return Plain4{{a.l[0] / b.l[0], a.l[1] / b.l[1], a.l[2] / b.l[2], a.l[3] / b.l[3]}};
    }
    friend Plain4 operator-(Plain4 a) { return Plain4{{-a.l[0], -a.l[1], -a.l[2], -a.l[3]}}; }
};
// Lane k of (a0, a1, a2, a3, b0, b1, b2, b3).
template <int k>
inline float pickLane(Plain4 a, Plain4 b) {
    if constexpr (k < 4) return a.l[k];
    else return b.l[k - 4];
}
// Lanes (i0, i1, i2, i3) of (a0, a1, a2, a3, b0, b1, b2, b3).
template <int i0, int i1, int i2, int i3>
inline Plain4 pick4(Plain4 a, Plain4 b) {
    return Plain4{{pickLane<i0>(a, b), pickLane<i1>(a, b), pickLane<i2>(a, b), pickLane<i3>(a, b)}};
}

// Under GCC and clang on x86 (SSE2 arithmetic) and AArch64, four floats as a
// vector of the compiler's, so that it keeps the four lanes in one register
// and makes each lane-wise operation one vector instruction. Not on 32-bit
// Arm, where such a vector may become NEON arithmetic, which flushes
// subnormals to zero.
#if defined(__GNUC__) && (defined(__SSE2_MATH__) || defined(__aarch64__))
typedef float Vector4 __attribute__((vector_size(16)));
template <int i0, int i1, int i2, int i3>
inline Vector4 pick4(Vector4 a, Vector4 b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, i0, i1, i2, i3);
#else
    typedef int Index4 __attribute__((vector_size(16)));
    return __builtin_shuffle(a, b, Index4{i0, i1, i2, i3});
#endif
}
#else
using Vector4 = Plain4;
#endif

// The reference's four-lane vocabulary, for the kernels that fill a mat4
// column (a register of one group, as the twins' four lanes), over either
// register: every primitive is one IEEE operation on floats per lane or a
// pure data movement, so both give the same bits. Lanes4, over Vector4, is
// the one the kernels take; Lanes4Plain the one for loops, which the compiler
// vectorises across iterations (several points per instruction), as it
// cannot once the lanes are a vector already.
template <class R>
struct Lanes4Of {
    using Reg = R;
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return a + b; }
    static Reg sub(Reg a, Reg b) { return a - b; }
    static Reg mul(Reg a, Reg b) { return a * b; }
    static Reg div(Reg a, Reg b) { return a / b; }
    // Lane 0 of a op lane 0 of b in lane 0; lanes 1..3 of a kept.
    static Reg addLow(Reg a, Reg b) { return Reg{a[0] + b[0], a[1], a[2], a[3]}; }
    static Reg sqrtLow(Reg a) { return Reg{sqrtNarrowed(a[0]), a[1], a[2], a[3]}; }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return pick4<k, k, k, k>(b, b);
    }
    // a times lane k of b.
    template <int k>
    static Reg mulLane(Reg a, Reg b) {
        return a * splat<k>(b);
    }
    // Lanes (1, 2, 0, 3) of a.
    static Reg yzx(Reg a) { return pick4<1, 2, 0, 3>(a, a); }
    // Lanes 2, 3 of a in lanes 0, 1 (and again in 2, 3).
    static Reg high(Reg a) { return pick4<2, 3, 2, 3>(a, a); }
    // Lanes (i0, i1) of a, then (i2, i3) of b.
    template <int i0, int i1, int i2, int i3>
    static Reg shuffle2(Reg a, Reg b) {
        return pick4<i0, i1, i2 + 4, i3 + 4>(a, b);
    }
    // (a0, b0, a1, b1) and (a2, b2, a3, b3).
    static Reg interleaveLow(Reg a, Reg b) { return pick4<0, 4, 1, 5>(a, b); }
    static Reg interleaveHigh(Reg a, Reg b) { return pick4<2, 6, 3, 7>(a, b); }
    // (a0, a1, b0, b1) and (a2, a3, b2, b3).
    static Reg lowHalves(Reg a, Reg b) { return pick4<0, 1, 4, 5>(a, b); }
    static Reg highHalves(Reg a, Reg b) { return pick4<2, 3, 6, 7>(a, b); }
    // The sign bits of lanes 1 and 3, or of lanes 0 and 2, flipped.
    static Reg negateOdd(Reg a) { return pick4<0, 5, 2, 7>(a, -a); }
    static Reg negateEven(Reg a) { return pick4<4, 1, 6, 3>(a, -a); }
    // The sign bits of the lanes k with sk = 1 flipped.
    template <int s0, int s1, int s2, int s3>
    static Reg negateLanes(Reg a) {
        return pick4<s0 ? 4 : 0, s1 ? 5 : 1, s2 ? 6 : 2, s3 ? 7 : 3>(a, -a);
    }
    // Lanes (i0, i1, i2, i3) of a.
    template <int i0, int i1, int i2, int i3>
    static Reg shuffle(Reg a) {
        return pick4<i0, i1, i2, i3>(a, a);
    }
    // s in every lane.
    static Reg splatValue(float s) { return Reg{s, s, s, s}; }
    // (a, b, c, d) in lanes 0..3.
    static Reg set4(float a, float b, float c, float d) { return Reg{a, b, c, d}; }
    static Reg load4(float const* p) {
        Reg r;
        std::memcpy(&r, p, sizeof r);
        return r;
    }
    // Lane 3 set to +0.
    static Reg clearLane3(Reg a) { return pick4<0, 1, 2, 4>(a, zero()); }
    // The sign bit of every lane flipped.
    static Reg negate(Reg a) { return -a; }
    static Reg zero() { return Reg{0.0f, 0.0f, 0.0f, 0.0f}; }
    // (0, 0, 0, 1).
    static Reg unitW() { return Reg{0.0f, 0.0f, 0.0f, 1.0f}; }
    // (0, 0, 1, 0).
    static Reg unitZ() { return Reg{0.0f, 0.0f, 1.0f, 0.0f}; }
    // Three floats into lanes 0..2; lane 3 is +0.
    static Reg load3(float const* p) { return Reg{p[0], p[1], p[2], 0.0f}; }
    // Lanes 0..2 to p; lane 3 is not stored.
    static void store3(float* p, Reg v) {
        p[0] = v[0];
        p[1] = v[1];
        p[2] = v[2];
    }
    // Lane 3 is a copy of z, as in the twins.
    static Reg fromVec3(vec3 const& v) { return Reg{v.x, v.y, v.z, v.z}; }
    static Reg fromVec4(vec4 const& v) { return Reg{v.x, v.y, v.z, v.w}; }
    static vec4 toVec4(Reg v) { return vec4(v[0], v[1], v[2], v[3]); }
    static vec3 toVec3(Reg v) { return vec3(v[0], v[1], v[2]); }
    static quat toQuat(Reg v) { return quat(v[0], v[1], v[2], v[3]); }
    static void transpose4x4(Reg& r0, Reg& r1, Reg& r2, Reg& r3) {
        Reg const t0 = interleaveLow(r0, r1), t1 = interleaveLow(r2, r3);
        Reg const t2 = interleaveHigh(r0, r1), t3 = interleaveHigh(r2, r3);
        r0 = lowHalves(t0, t1);
        r1 = highHalves(t0, t1);
        r2 = lowHalves(t2, t3);
        r3 = highHalves(t2, t3);
    }
    static void store4(float* p, Reg v) { std::memcpy(p, &v, sizeof v); }
};
using Lanes4 = Lanes4Of<Vector4>;
using Lanes4Plain = Lanes4Of<Plain4>;

}  // namespace ref
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_REF_H
