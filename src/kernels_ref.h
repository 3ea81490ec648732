// SPDX-License-Identifier: MIT
// The reference: every operation's definition, written once, for matrices
// stored column-major (math element (r, c) at data[N*c + r]). Portable C++,
// always compiled; every instruction-set twin (kernels_sse2.h, kernels_avx2.h,
// kernels_neon.h) must give exactly these bits, NaN payloads aside.
//
// Compiled with -ffp-contract=off and never with fast-math: each product is
// rounded before it is summed, and sums run in the order written. Do not
// regroup an expression: the exact bits, and the signs of zeros, are the
// interface.
#ifndef TARN_VECTOR_UTILS_KERNELS_REF_H
#define TARN_VECTOR_UTILS_KERNELS_REF_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "lanes_ref.h"
#include "tarn_vector_utils.h"
#include "trig.h"

namespace tarn {
namespace ref {

inline float quietNaN() {
    std::uint32_t const bits = 0x7fc00000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The angle functions, correctly rounded and so the same bits on every
// platform (trig.cpp): sine and cosine of one angle together, and
// perspective's f = 1 / tan(fovy/2), the half angle and the tangent in double.
inline void sinCos(float angle, float& s, float& c) { detail::sinCos(angle, &s, &c); }
inline float cotHalfFovy(float fovy) { return detail::perspectiveF(fovy); }

// ---------------------------------------------------------------------------
// Vector arithmetic, lane by lane
// ---------------------------------------------------------------------------

// a op b in every lane, a's lane first. The compound forms (addTo, ...)
// update v's lanes one after another, in the order x, y, z, w, and read the
// other operand anew for each lane, through its reference: it may be v itself
// or one of v's own lanes (v /= v.x divides x by itself first, then y and z
// by the new x).

inline vec2 add(vec2 a, vec2 b) { return vec2(a.x + b.x, a.y + b.y); }
inline vec2 sub(vec2 a, vec2 b) { return vec2(a.x - b.x, a.y - b.y); }
inline vec2 mul(vec2 a, vec2 b) { return vec2(a.x * b.x, a.y * b.y); }
inline vec2 add(vec2 a, float s) { return vec2(a.x + s, a.y + s); }
inline vec2 sub(vec2 a, float s) { return vec2(a.x - s, a.y - s); }
inline vec2 mul(vec2 a, float s) { return vec2(a.x * s, a.y * s); }
inline vec2 div(vec2 a, float s) { return vec2(a.x / s, a.y / s); }
inline vec2 neg(vec2 a) { return vec2(-a.x, -a.y); }
inline void addTo(vec2& v, vec2 const& o) {
    v.x += o.x;
    v.y += o.y;
}
inline void subFrom(vec2& v, vec2 const& o) {
    v.x -= o.x;
    v.y -= o.y;
}
inline void mulBy(vec2& v, vec2 const& o) {
    v.x *= o.x;
    v.y *= o.y;
}
inline void addTo(vec2& v, float const& s) {
    v.x += s;
    v.y += s;
}
inline void subFrom(vec2& v, float const& s) {
    v.x -= s;
    v.y -= s;
}
inline void mulBy(vec2& v, float const& s) {
    v.x *= s;
    v.y *= s;
}
inline void divBy(vec2& v, float const& s) {
    v.x /= s;
    v.y /= s;
}
inline vec3 add(vec3 a, vec3 b) { return vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline vec3 sub(vec3 a, vec3 b) { return vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline vec3 mul(vec3 a, vec3 b) { return vec3(a.x * b.x, a.y * b.y, a.z * b.z); }
inline vec3 add(vec3 a, float s) { return vec3(a.x + s, a.y + s, a.z + s); }
inline vec3 sub(vec3 a, float s) { return vec3(a.x - s, a.y - s, a.z - s); }
inline vec3 mul(vec3 a, float s) { return vec3(a.x * s, a.y * s, a.z * s); }
inline vec3 div(vec3 a, float s) { return vec3(a.x / s, a.y / s, a.z / s); }
inline vec3 neg(vec3 a) { return vec3(-a.x, -a.y, -a.z); }
inline void addTo(vec3& v, vec3 const& o) {
    v.x += o.x;
    v.y += o.y;
    v.z += o.z;
}
inline void subFrom(vec3& v, vec3 const& o) {
    v.x -= o.x;
    v.y -= o.y;
    v.z -= o.z;
}
inline void mulBy(vec3& v, vec3 const& o) {
    v.x *= o.x;
    v.y *= o.y;
    v.z *= o.z;
}
inline void addTo(vec3& v, float const& s) {
    v.x += s;
    v.y += s;
    v.z += s;
}
inline void subFrom(vec3& v, float const& s) {
    v.x -= s;
    v.y -= s;
    v.z -= s;
}
inline void mulBy(vec3& v, float const& s) {
    v.x *= s;
    v.y *= s;
    v.z *= s;
}
inline void divBy(vec3& v, float const& s) {
    v.x /= s;
    v.y /= s;
    v.z /= s;
}
inline vec4 add(vec4 a, vec4 b) { return vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline vec4 sub(vec4 a, vec4 b) { return vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline vec4 mul(vec4 a, vec4 b) { return vec4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
inline vec4 add(vec4 a, float s) { return vec4(a.x + s, a.y + s, a.z + s, a.w + s); }
inline vec4 sub(vec4 a, float s) { return vec4(a.x - s, a.y - s, a.z - s, a.w - s); }
inline vec4 mul(vec4 a, float s) { return vec4(a.x * s, a.y * s, a.z * s, a.w * s); }
inline vec4 div(vec4 a, float s) { return vec4(a.x / s, a.y / s, a.z / s, a.w / s); }
inline vec4 neg(vec4 a) { return vec4(-a.x, -a.y, -a.z, -a.w); }
inline void addTo(vec4& v, vec4 const& o) {
    v.x += o.x;
    v.y += o.y;
    v.z += o.z;
    v.w += o.w;
}
inline void subFrom(vec4& v, vec4 const& o) {
    v.x -= o.x;
    v.y -= o.y;
    v.z -= o.z;
    v.w -= o.w;
}
inline void mulBy(vec4& v, vec4 const& o) {
    v.x *= o.x;
    v.y *= o.y;
    v.z *= o.z;
    v.w *= o.w;
}
inline void addTo(vec4& v, float const& s) {
    v.x += s;
    v.y += s;
    v.z += s;
    v.w += s;
}
inline void subFrom(vec4& v, float const& s) {
    v.x -= s;
    v.y -= s;
    v.z -= s;
    v.w -= s;
}
inline void mulBy(vec4& v, float const& s) {
    v.x *= s;
    v.y *= s;
    v.z *= s;
    v.w *= s;
}
inline void divBy(vec4& v, float const& s) {
    v.x /= s;
    v.y /= s;
    v.z /= s;
    v.w /= s;
}

// ((a.x b.x + a.y b.y) + a.z b.z) + a.w b.w, as far as the lanes go.
inline float dot(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }
inline float dot(vec3 a, vec3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
inline float dot(vec4 a, vec4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

// |v|, written once for every set: L::sqrtScalar is each set's correctly
// rounded square root of a float (one IEEE operation), so all agree.
template <class L>
inline float norm3With(vec3 v) {
    return L::sqrtScalar((v.x * v.x + v.y * v.y) + v.z * v.z);
}
template <class L>
inline float norm4With(vec4 v) {
    return L::sqrtScalar(((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w);
}
inline float norm3(vec3 v) { return norm3With<Lanes>(v); }
inline float norm4(vec4 v) { return norm4With<Lanes>(v); }

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

inline mat3 transpose3(mat3 const& m) {
    mat3 r;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) r.data[3 * c + k] = m.data[3 * k + c];
    return r;
}

// a + b element by element (the same in either storage).
inline mat4 add4(mat4 const& a, mat4 const& b) {
    mat4 r;
    for (int k = 0; k < 16; ++k) r.data[k] = a.data[k] + b.data[k];
    return r;
}
inline mat3 add3(mat3 const& a, mat3 const& b) {
    mat3 r;
    for (int k = 0; k < 9; ++k) r.data[k] = a.data[k] + b.data[k];
    return r;
}

// The determinant of inverse4 and determinant4 from the 2x2 minors, written
// once so that the two agree bit for bit.
inline float det4OfMinors(float s0, float s1, float s2, float s3, float s4, float s5, float c0, float c1,
                          float c2, float c3, float c4, float c5) {
    return ((((s0 * c5 - s1 * c4) + s2 * c3) + s3 * c2) - s4 * c1) + s5 * c0;
}

// ---------------------------------------------------------------------------
// Builders, column-major
// ---------------------------------------------------------------------------

inline mat4 zero4() { return mat4(0.0f, 0.0f, 0.0f, 0.0f); }

// diag(x, y, z, 1): the same in either storage.
inline mat4 scaling(float x, float y, float z) { return mat4(x, y, z, 1.0f); }

// The identity with (x, y, z) in math column 3, stored bit for bit.
inline mat4 translation(float x, float y, float z) {
    mat4 r;
    r.data[12] = x;
    r.data[13] = y;
    r.data[14] = z;
    return r;
}

// The axis rotations share one shape: c at i0, -s at i2 (the math element
// that holds -s), the negation of what i2 holds at i1, and c copied to i3.
inline mat4 axisRotation(float angle, int i0, int i1, int i2, int i3, bool negatedAtI2) {
    float s, c;
    sinCos(angle, s, c);
    mat4 r;
    r.data[i0] = c;
    r.data[i2] = negatedAtI2 ? -s : s;
    r.data[i1] = -r.data[i2];
    r.data[i3] = r.data[i0];
    return r;
}
inline mat4 rotationX(float angle) { return axisRotation(angle, 5, 6, 9, 10, true); }
inline mat4 rotationY(float angle) { return axisRotation(angle, 0, 2, 8, 10, false); }
inline mat4 rotationZ(float angle) { return axisRotation(angle, 0, 1, 4, 5, true); }

// Rows (0, -z, y, 0), (z, 0, -x, 0), (-y, x, 0, 0), (0, 0, 0, 0).
inline mat4 crossMatrix(vec3 v) {
    mat4 r = zero4();
    r.data[1] = v.z;
    r.data[2] = -v.y;
    r.data[4] = -v.z;
    r.data[6] = v.x;
    r.data[8] = v.y;
    r.data[9] = -v.x;
    return r;
}

inline mat4 perspective(float fovy, float aspect, float zNear, float zFar) {
    // The depth terms do not need the tangent; formed first so that they can
    // run while it is computed.
    float const depth = (zNear + zFar) / (zNear - zFar);
    float const offset = zNear * (zFar + zFar) / (zNear - zFar);
    float const f = cotHalfFovy(fovy);
    mat4 r = zero4();
    r.data[0] = f / aspect;
    r.data[5] = f;
    r.data[10] = depth;
    r.data[14] = offset;
    r.data[11] = -1.0f;
    return r;
}

inline mat4 frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    float const twoNear = zNear + zNear;
    float const width = right - left;
    float const height = top - bottom;
    float const depth = zFar - zNear;
    mat4 r = zero4();
    r.data[0] = twoNear / width;
    r.data[5] = twoNear / height;
    r.data[8] = (left + right) / width;
    r.data[9] = (bottom + top) / height;
    r.data[10] = (-zFar - zNear) / depth;
    r.data[11] = -1.0f;
    r.data[14] = (zFar * -twoNear) / depth;
    return r;
}

inline mat4 ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    mat4 r = zero4();
    r.data[0] = 2.0f / (right - left);
    r.data[5] = 2.0f / (top - bottom);
    r.data[10] = -2.0f / (zFar - zNear);
    r.data[12] = -(left + right) / (right - left);
    r.data[13] = -(bottom + top) / (top - bottom);
    r.data[14] = -(zNear + zFar) / (zFar - zNear);
    r.data[15] = 1.0f;
    return r;
}

// Whether arbRotate takes the axis as z: |x| and |y| below 1e-7, tested in
// double on the raw components (NaN fails).
inline bool alongZ(vec3 axis) {
    double const ax = static_cast<double>(axis.x);
    double const ay = static_cast<double>(axis.y);
    return ax < 1e-7 && ax > -1e-7 && ay < 1e-7 && ay > -1e-7;
}

// The kernels written once (kernels_set.inc, the list every four-lane set
// instantiates) over this vocabulary: cross3, normalize3, normalize4,
// transpose4, the 3x3 and 4x4 products, inverse3, inverse4, lookAt and
// arbRotate, each file with its order of operations. transformPoints runs
// over four plain floats instead (below).
#define TARN_VU_TARGET
#define TARN_VU_SET_WITHOUT_POINTS 1
#include "kernels_set.inc"
#undef TARN_VU_TARGET

// Rebuilds the rotation from math columns 0 and 1; the rest becomes the
// identity's row and column 3.
inline mat4 orthoNormalize(mat4 const& m) {
    float const* d = m.data;
    vec3 const col0(d[0], d[1], d[2]);
    vec3 const col1(d[4], d[5], d[6]);
    vec3 const zAxis = normalize3(cross3(col0, col1));
    vec3 const xAxis = normalize3(col0);
    vec3 const yAxis = cross3(zAxis, xAxis);
    vec3 const cols[3] = {xAxis, yAxis, zAxis};
    mat4 r = zero4();
    for (int c = 0; c < 3; ++c) {
        r.data[4 * c] = cols[c].x;
        r.data[4 * c + 1] = cols[c].y;
        r.data[4 * c + 2] = cols[c].z;
    }
    r.data[15] = 1.0f;
    return r;
}

}  // namespace ref
}  // namespace tarn

namespace tarn {
namespace ref {

// ---------------------------------------------------------------------------
// vec2, component rules, determinants, points through a mat4
// ---------------------------------------------------------------------------

inline float norm2(vec2 v) { return sqrtNarrowed(v.x * v.x + v.y * v.y); }
inline vec2 normalize2(vec2 v) {
    float const n = norm2(v);
    return vec2(v.x / n, v.y / n);
}

// std::min's and std::max's rule, written out so that no path depends on
// how an instruction orders its operands: the first argument unless the
// second is strictly less (greater). NaN first gives NaN, NaN second the
// first; of +0 and -0 the first.
inline float minOf(float a, float b) { return (b < a) ? b : a; }
inline float maxOf(float a, float b) { return (a < b) ? b : a; }
// The sign bit cleared, payloads kept.
inline float absOf(float a) {
    std::uint32_t u;
    std::memcpy(&u, &a, sizeof u);
    u &= 0x7fffffffu;
    std::memcpy(&a, &u, sizeof a);
    return a;
}

// inverse4's determinant: its minors, its order.
inline float determinant4(mat4 const& M) {
    float const m0 = M.data[0], m1 = M.data[1], m2 = M.data[2], m3 = M.data[3];
    float const m4 = M.data[4], m5 = M.data[5], m6 = M.data[6], m7 = M.data[7];
    float const m8 = M.data[8], m9 = M.data[9], m10 = M.data[10], m11 = M.data[11];
    float const m12 = M.data[12], m13 = M.data[13], m14 = M.data[14], m15 = M.data[15];

    float const s0 = m0 * m5 - m1 * m4;
    float const s1 = m0 * m6 - m2 * m4;
    float const s2 = m0 * m7 - m3 * m4;
    float const s3 = m1 * m6 - m2 * m5;
    float const s4 = m1 * m7 - m3 * m5;
    float const s5 = m2 * m7 - m3 * m6;
    float const c0 = m8 * m13 - m9 * m12;
    float const c1 = m8 * m14 - m10 * m12;
    float const c2 = m8 * m15 - m11 * m12;
    float const c3 = m9 * m14 - m10 * m13;
    float const c4 = m9 * m15 - m11 * m13;
    float const c5 = m10 * m15 - m11 * m14;

    return det4OfMinors(s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5);
}

// inverse3's determinant: its cofactors, its order.
inline float determinant3(mat3 const& M) {
    float const m0 = M.data[0], m1 = M.data[1], m2 = M.data[2];
    float const m3 = M.data[3], m4 = M.data[4], m5 = M.data[5];
    float const m6 = M.data[6], m7 = M.data[7], m8 = M.data[8];

    float const c0 = m8 * m4 - m7 * m5;
    float const c1 = m8 * m1 - m7 * m2;
    float const c2 = m5 * m1 - m4 * m2;

    float const p = c0 * m0;
    float const q = c1 * m3;
    float const s = p - q;
    float const t = c2 * m6;
    return s + t;
}

// mulVec4(m, (p, 1)) without its w row. The last term M[12..14] * 1 is the
// element itself (a NaN's payload aside), so it is added as it stands.
inline vec3 pointThrough(mat4 const& m, vec3 p) {
    float const* M = m.data;
    return vec3(((M[0] * p.x + M[4] * p.y) + M[8] * p.z) + M[12],
                ((M[1] * p.x + M[5] * p.y) + M[9] * p.z) + M[13],
                ((M[2] * p.x + M[6] * p.y) + M[10] * p.z) + M[14]);
}
// transformPoints: kernels_points.inc, the body every twin instantiates
// too, over the four plain floats (Lanes4Plain), whose loop the compiler
// vectorises across points.
namespace plain {
using Lanes = Lanes4Plain;
using Lanes4 = Lanes4Plain;
#define TARN_VU_TARGET
#include "kernels_points.inc"
#undef TARN_VU_TARGET
}  // namespace plain
using plain::transformPoints;
// Its marker as a shared kernel (see kernels_set.inc), for the sets whose
// base the reference is.
[[maybe_unused]] constexpr bool kShared_transformPoints = true;

}  // namespace ref
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_REF_H
