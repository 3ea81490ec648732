// SPDX-License-Identifier: MIT
// Quaternion kernels: the reference (the definitions the header writes down)
// and, on x86, SSE2 twins (also taken by the AVX2 path) of the two operations
// where four lanes pay: the product and the rotation of a vec3. Each twin runs the reference's
// multiplications and additions lane by lane in the same order; a
// subtraction a - b is formed as a + (-b), which IEEE 754 rounds to the same
// bits (the sign of a zero result included), so only a NaN's payload may
// differ.
#ifndef TARN_VECTOR_UTILS_KERNELS_QUAT_H
#define TARN_VECTOR_UTILS_KERNELS_QUAT_H

#include "kernels_ref.h"
#include "tarn_vector_utils.h"

// Included by tarn_vector_utils.cpp after the other kernels, whose
// TARN_VU_X86 / TARN_VU_NEON say which twins exist.
#if defined(TARN_VU_X86)
#include <emmintrin.h>
#endif

namespace tarn {
namespace ref {

inline quat quatMul(quat const& q, quat const& r) {
    return quat(((q.w * r.x + q.x * r.w) + q.y * r.z) - q.z * r.y,
                ((q.w * r.y - q.x * r.z) + q.y * r.w) + q.z * r.x,
                ((q.w * r.z + q.x * r.y) - q.y * r.x) + q.z * r.w,
                ((q.w * r.w - q.x * r.x) - q.y * r.y) - q.z * r.z);
}

inline vec3 quatRotate(quat const& q, vec3 const& v) {
    vec3 const u(q.x, q.y, q.z);
    vec3 t = cross3(u, v);
    t = vec3(t.x + t.x, t.y + t.y, t.z + t.z);
    vec3 const c = cross3(u, t);
    return vec3((v.x + q.w * t.x) + c.x, (v.y + q.w * t.y) + c.y, (v.z + q.w * t.z) + c.z);
}

}  // namespace ref

#if defined(TARN_VU_X86)
namespace sse2q {

template <int X, int Y, int Z, int W>
inline __m128 shuffle(__m128 a) {
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(W, Z, Y, X));
}

inline quat quatMul(quat const& q, quat const& r) {
    __m128 const a = _mm_loadu_ps(&q.x);  // x y z w
    __m128 const b = _mm_loadu_ps(&r.x);
    // Lane by lane: w r, then +- x (rw rz ry rx), +- y (rz rw rx ry),
    // +- z (ry rx rw rz), the signs of the reference's terms.
    __m128 const flipYW = _mm_castsi128_ps(_mm_set_epi32(int(0x80000000u), 0, int(0x80000000u), 0));
    __m128 const flipZW = _mm_castsi128_ps(_mm_set_epi32(int(0x80000000u), int(0x80000000u), 0, 0));
    __m128 const flipXW = _mm_castsi128_ps(_mm_set_epi32(int(0x80000000u), 0, 0, int(0x80000000u)));
    __m128 const t1 = _mm_mul_ps(shuffle<3, 3, 3, 3>(a), b);
    __m128 const t2 = _mm_xor_ps(_mm_mul_ps(shuffle<0, 0, 0, 0>(a), shuffle<3, 2, 1, 0>(b)), flipYW);
    __m128 const t3 = _mm_xor_ps(_mm_mul_ps(shuffle<1, 1, 1, 1>(a), shuffle<2, 3, 0, 1>(b)), flipZW);
    __m128 const t4 = _mm_xor_ps(_mm_mul_ps(shuffle<2, 2, 2, 2>(a), shuffle<1, 0, 3, 2>(b)), flipXW);
    __m128 const s = _mm_add_ps(_mm_add_ps(_mm_add_ps(t1, t2), t3), t4);
    quat out;
    _mm_storeu_ps(&out.x, s);
    return out;
}

// a x b lane by lane as cross3: (a.y b.z - a.z b.y, a.z b.x - a.x b.z,
// a.x b.y - a.y b.x); the fourth lane is ignored.
inline __m128 cross(__m128 a, __m128 b) {
    return _mm_sub_ps(_mm_mul_ps(shuffle<1, 2, 0, 3>(a), shuffle<2, 0, 1, 3>(b)),
                      _mm_mul_ps(shuffle<2, 0, 1, 3>(a), shuffle<1, 2, 0, 3>(b)));
}

inline vec3 quatRotate(quat const& q, vec3 const& v) {
    __m128 const u = _mm_loadu_ps(&q.x);
    __m128 const p = _mm_set_ps(0.0f, v.z, v.y, v.x);
    __m128 t = cross(u, p);
    t = _mm_add_ps(t, t);
    __m128 const c = cross(u, t);
    __m128 const r = _mm_add_ps(_mm_add_ps(p, _mm_mul_ps(shuffle<3, 3, 3, 3>(u), t)), c);
    float out[4];
    _mm_storeu_ps(out, r);
    return vec3(out[0], out[1], out[2]);
}

}  // namespace sse2q
// The AVX2 path runs the same four-lane code.
namespace sse2 {
using sse2q::quatMul;
using sse2q::quatRotate;
}  // namespace sse2
namespace avx2 {
using sse2q::quatMul;
using sse2q::quatRotate;
}  // namespace avx2
#elif defined(TARN_VU_NEON)
// No NEON twin: the reference.
namespace neon {
using ref::quatMul;
using ref::quatRotate;
}  // namespace neon
#endif

}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_QUAT_H
