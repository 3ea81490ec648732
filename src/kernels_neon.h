// SPDX-License-Identifier: MIT
// NEON twins for AArch64: the mat4 products and transformVec4s written
// here, and the kernels written once (kernels_*.inc) that this file
// instantiates over the NEON vocabulary; every other kernel is the
// reference's (kernels_table.h). Multiplications and
// additions are separate instructions (never fmla: fusing would change bits;
// the library is compiled with -ffp-contract=off so the compiler does not
// fuse them either).
#ifndef TARN_VECTOR_UTILS_KERNELS_NEON_H
#define TARN_VECTOR_UTILS_KERNELS_NEON_H

#include <arm_neon.h>

#include <cstddef>

#include "kernels_ref.h"
#include "lanes_neon.h"

namespace tarn {
namespace neon {

// The shared kernels over this vocabulary; it lacks primitives of the
// inverses and of lookAt, whose reference NEON runs (kernels_table.h).
#define TARN_VU_TARGET TARN_VU_NEON_TARGET
#define TARN_VU_SET_WITHOUT_INVERSE3 1
#define TARN_VU_SET_WITHOUT_INVERSE4 1
#define TARN_VU_SET_WITHOUT_LOOKAT 1
#include "kernels_set.inc"
#undef TARN_VU_TARGET

struct Cols4 {
    float32x4_t c0, c1, c2, c3;
};
inline Cols4 load4x4(float const* A) {
    return Cols4{vld1q_f32(A), vld1q_f32(A + 4), vld1q_f32(A + 8), vld1q_f32(A + 12)};
}
// Column j of A * B (columns4, kernels_columns.inc), given column j of B.
inline float32x4_t column4(Cols4 const& A, float32x4_t b) { return columns4(A.c0, A.c1, A.c2, A.c3, b); }

inline mat4 mul4(mat4 const& a, mat4 const& b) {
    Cols4 const A = load4x4(a.data);
    float32x4_t const r0 = column4(A, vld1q_f32(b.data));
    float32x4_t const r1 = column4(A, vld1q_f32(b.data + 4));
    float32x4_t const r2 = column4(A, vld1q_f32(b.data + 8));
    float32x4_t const r3 = column4(A, vld1q_f32(b.data + 12));
    mat4 r;
    vst1q_f32(r.data, r0);
    vst1q_f32(r.data + 4, r1);
    vst1q_f32(r.data + 8, r2);
    vst1q_f32(r.data + 12, r3);
    return r;
}

inline vec4 mulVec4(mat4 const& m, vec4 const& v) {
    float32x4_t const r = column4(load4x4(m.data), vld1q_f32(&v.x));
    return vec4(vgetq_lane_f32(r, 0), vgetq_lane_f32(r, 1), vgetq_lane_f32(r, 2),
                vgetq_lane_f32(r, 3));
}

// Each output is formed before it is stored, so out may be in.
inline void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
    Cols4 const A = load4x4(m.data);
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        float32x4_t const r0 = column4(A, vld1q_f32(&in[i].x));
        float32x4_t const r1 = column4(A, vld1q_f32(&in[i + 1].x));
        vst1q_f32(&out[i].x, r0);
        vst1q_f32(&out[i + 1].x, r1);
    }
    if (i < n) vst1q_f32(&out[i].x, column4(A, vld1q_f32(&in[i].x)));
}

inline void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = mul4(a[i], b[i]);
}

}  // namespace neon
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_NEON_H
