// SPDX-License-Identifier: MIT
// SSE2 twins of the reference kernels (kernels_ref.h), same names, same bits.
// Lane by lane they do exactly the reference's operations in the same order:
// products rounded on their own, sums left to right, no fused multiply-add
// (the library is compiled with -ffp-contract=off), true divisions and square
// roots, no reciprocal estimates. Only a NaN's payload may differ. Loads and
// stores are unaligned: the API demands no alignment.
//
// Kernels without an SSE2 form are the reference's; kernels_table.h names
// them, so that every twin namespace offers the whole kernel set.
#ifndef TARN_VECTOR_UTILS_KERNELS_SSE2_H
#define TARN_VECTOR_UTILS_KERNELS_SSE2_H

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernels_ref.h"
#include "lanes_sse2.h"

namespace tarn {
namespace sse2 {

// The shared kernels (cross3, normalize3, normalize4, transpose4, inverse3,
// inverse4, the 3x3 products, lookAt, arbRotate, transformPoints) over this
// vocabulary, the bodies the reference instantiates too.
#define TARN_VU_TARGET TARN_VU_SSE2
#include "kernels_set.inc"
#undef TARN_VU_TARGET

// ---------------------------------------------------------------------------
// Register helpers
// ---------------------------------------------------------------------------

// Lanes (i0, i1) of a, then (i2, i3) of b.
#define TARN_VU_SHUF(a, b, i0, i1, i2, i3) _mm_shuffle_ps((a), (b), _MM_SHUFFLE(i3, i2, i1, i0))
#define TARN_VU_SPLAT(a, i) TARN_VU_SHUF(a, a, i, i, i, i)

// One column of the column-major product: ((a0 b0 + a1 b1) + a2 b2) + a3 b3.
inline __m128 combine4(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 b0, __m128 b1, __m128 b2,
                       __m128 b3) {
    __m128 r = _mm_add_ps(_mm_mul_ps(a0, b0), _mm_mul_ps(a1, b1));
    r = _mm_add_ps(r, _mm_mul_ps(a2, b2));
    return _mm_add_ps(r, _mm_mul_ps(a3, b3));
}
// A 4x4 array in registers: flat vectors 0..3, the columns of a column-major
// matrix. Kept unrolled so that it stays in registers.
struct Regs4 {
    __m128 v0, v1, v2, v3;
};
inline Regs4 load4x4(float const* A) {
    return Regs4{_mm_loadu_ps(A), _mm_loadu_ps(A + 4), _mm_loadu_ps(A + 8), _mm_loadu_ps(A + 12)};
}
inline void store4x4(float* d, Regs4 const& R) {
    _mm_storeu_ps(d, R.v0);
    _mm_storeu_ps(d + 4, R.v1);
    _mm_storeu_ps(d + 8, R.v2);
    _mm_storeu_ps(d + 12, R.v3);
}
inline mat4 toMat4(Regs4 const& R) {
    mat4 r;
    store4x4(r.data, R);
    return r;
}

// Column j of A * B (columns4, kernels_columns.inc), given column j of B as
// a register or in memory.
inline __m128 column4(Regs4 const& A, __m128 b) { return columns4(A.v0, A.v1, A.v2, A.v3, b); }
inline __m128 column4(Regs4 const& A, float const* b) { return column4(A, _mm_loadu_ps(b)); }

// A * B into registers: nothing is written, so the caller may store the
// result over A or B.
inline Regs4 product4(float const* A, float const* B) {
    Regs4 const a = load4x4(A);
    return Regs4{column4(a, B), column4(a, B + 4), column4(a, B + 8), column4(a, B + 12)};
}

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

// The reference's norms (one body) with this set's square root.
inline float norm3(vec3 v) { return ref::norm3With<Lanes>(v); }
inline float norm4(vec4 v) { return ref::norm4With<Lanes>(v); }

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

inline mat4 mul4(mat4 const& a, mat4 const& b) { return toMat4(product4(a.data, b.data)); }

inline vec4 mulVec4(mat4 const& m, vec4 const& v) { return Lanes::toVec4(column4(load4x4(m.data), &v.x)); }

// ---------------------------------------------------------------------------
// Batches. Each output is formed in full before it is stored, so out may be
// an input array.
// ---------------------------------------------------------------------------

inline void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
    Regs4 const c = load4x4(m.data);
    // Two at a time, both read before either is written (in place stays
    // correct, and no load waits behind a store to a possibly equal address).
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        __m128 const r0 = column4(c, &in[i].x);
        __m128 const r1 = column4(c, &in[i + 1].x);
        _mm_storeu_ps(&out[i].x, r0);
        _mm_storeu_ps(&out[i + 1].x, r1);
    }
    if (i < n) _mm_storeu_ps(&out[i].x, column4(c, &in[i].x));
}

inline void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    // Two at a time, so that the loads of one overlap the stores of the other.
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        Regs4 const p0 = product4(a[i].data, b[i].data);
        Regs4 const p1 = product4(a[i + 1].data, b[i + 1].data);
        store4x4(out[i].data, p0);
        store4x4(out[i + 1].data, p1);
    }
    if (i < n) store4x4(out[i].data, product4(a[i].data, b[i].data));
}

}  // namespace sse2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_SSE2_H
