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

#define TARN_VU_TARGET TARN_VU_SSE2
#include "tarn_vector_utils/detail/kernels/kernels_columns.inc"
#include "kernels_inverse3.inc"
#include "tarn_vector_utils/detail/kernels/kernels_mat3.inc"
#include "tarn_vector_utils/detail/kernels/kernels_vec3.inc"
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

// The matrix whose math rows are lanes 0..2 of a, b, c and (0, 0, 0, 1), as
// the rows of a 4x4 array (its transpose is the column-major matrix). Lanes 3
// of a, b, c are ignored (they may hold NaN) and become +0.
inline Regs4 rowsRegs(__m128 a, __m128 b, __m128 c) {
    __m128 const xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return Regs4{_mm_and_ps(a, xyz), _mm_and_ps(b, xyz), _mm_and_ps(c, xyz),
                 _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f)};
}

// ---------------------------------------------------------------------------
// Vectors
// ---------------------------------------------------------------------------

// The reference's norms (one body) with this set's square root.
inline float norm3(vec3 v) { return ref::norm3With<Lanes>(v); }
inline float norm4(vec4 v) { return ref::norm4With<Lanes>(v); }
// normalize4: kernels_vec4.inc over this vocabulary, the body the reference
// instantiates too.
#define TARN_VU_TARGET TARN_VU_SSE2
#include "tarn_vector_utils/detail/kernels/kernels_vec4.inc"
#undef TARN_VU_TARGET

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

// transpose4: kernels_mat4.inc over this vocabulary, the body the reference
// instantiates too.
#define TARN_VU_TARGET TARN_VU_SSE2
#include "kernels_mat4.inc"
#undef TARN_VU_TARGET

inline mat4 mul4(mat4 const& a, mat4 const& b) { return toMat4(product4(a.data, b.data)); }

inline vec4 mulVec4(mat4 const& m, vec4 const& v) { return Lanes::toVec4(column4(load4x4(m.data), &v.x)); }

// inverse4: kernels_inverse4.inc over this vocabulary, the body the
// reference instantiates too.
#define TARN_VU_TARGET TARN_VU_SSE2
#include "kernels_inverse4.inc"
#undef TARN_VU_TARGET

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

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------

// lookAt: kernels_lookat.inc over this vocabulary, the body the reference
// instantiates too.
#define TARN_VU_TARGET TARN_VU_SSE2
#include "kernels_lookat.inc"
#undef TARN_VU_TARGET

// arbRotate's two shortcuts, taken by this twin and the AVX2 one, proved
// here once.
// - Length shortcut: v = normalize(z x u). The squared length of z x u,
//   ((0 uz - uy)^2 + (ux - 0 uz)^2) + (0 uy - 0 ux)^2, is ux^2 + uy^2 when uz
//   is finite (a square does not see the sign of a zero; the last term is +0
//   and the sum is never -0), and NaN when ux or uy is not finite. Past the
//   z test, uz is not finite with ux, uy finite only for |az| = inf: then
//   u = (+-0, +-0, NaN), z x u = (NaN, NaN, +-0) and the length ux^2 + uy^2
//   is 0, so v is NaN in every lane, as the reference's NaN length makes it.
//   So the square root waits for nothing but ux^2 + uy^2.
// - Zero-terms shortcut: P = transpose(B) Rx, column-major. Stored
//   column-major, transpose(B) is the rows u, v, w, (0, 0, 0, 1) of B; Rx has
//   the columns (1, 0, 0, 0), (0, c, s, 0), (0, -s, c, 0), (0, 0, 0, 1).
//   Multiplications by 1 are exact and dropped. Row 3 of P,
//   ((0 u + 0 v) + 0 w) + (0, 0, 0, 1), is +0 or NaN in lanes 0..2 (NaN where
//   u, v or w is not finite) and 1 in lane 3, and every result element of
//   P B ends with the addition of that row or of 0 times it. That addition
//   turns a -0 into +0 and spreads the NaN, so the other terms of rows 0..2 of
//   P that are 0 times u, v or w, and their additions of +0 (they differ from
//   the kept ones only by the sign of a zero), cannot change a result bit and
//   are left out: those rows are u, c v + s w and (-s) v + c w.
inline mat4 arbRotate(vec3 const& axis, float angle) {
    if (ref::alongZ(axis)) return axis.z > 0.0f ? ref::rotationZ(angle) : ref::rotationZ(-angle);
    __m128 const a = Lanes::load3(&axis.x);
    __m128 const u = normalizeLanes(a);
    // The sine and cosine do not need the axis: called once the first
    // division is under way, the call overlaps the rest of the basis.
    float s, c;
    ref::sinCos(angle, s, c);
    // v = normalize(z x u) by the length shortcut.
    __m128 const uu = _mm_mul_ps(u, u);
    __m128 const vv = _mm_add_ss(uu, TARN_VU_SPLAT(uu, 1));
    __m128 const v = _mm_div_ps(crossLanes(_mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f), u),
                                TARN_VU_SPLAT(_mm_sqrt_ss(vv), 0));
    __m128 const w = crossLanes(u, v);
    // (transpose(B) Rx) B with the zero-terms shortcut.
    __m128 const zero = _mm_setzero_ps();
    Regs4 const rows = rowsRegs(u, v, w);
    __m128 const e3 = rows.v3;
    __m128 const z0 = _mm_mul_ps(rows.v0, zero), z1 = _mm_mul_ps(rows.v1, zero);
    __m128 const z2 = _mm_mul_ps(rows.v2, zero);
    __m128 const C = _mm_set1_ps(c), S = _mm_set1_ps(s), NS = _mm_set1_ps(-s);
    Regs4 const P{rows.v0, _mm_add_ps(_mm_mul_ps(rows.v1, C), _mm_mul_ps(rows.v2, S)),
                  _mm_add_ps(_mm_mul_ps(rows.v1, NS), _mm_mul_ps(rows.v2, C)),
                  _mm_add_ps(_mm_add_ps(_mm_add_ps(z0, z1), z2), e3)};
    // Then P B: element (k, j) of B is lane j of row k; row 3 is (0, 0, 0, 1).
    __m128 const p3z = _mm_mul_ps(P.v3, zero);
    return toMat4(Regs4{
        _mm_add_ps(columns3(P.v0, P.v1, P.v2, TARN_VU_SPLAT(rows.v0, 0), TARN_VU_SPLAT(rows.v1, 0),
                            TARN_VU_SPLAT(rows.v2, 0)),
                   p3z),
        _mm_add_ps(columns3(P.v0, P.v1, P.v2, TARN_VU_SPLAT(rows.v0, 1), TARN_VU_SPLAT(rows.v1, 1),
                            TARN_VU_SPLAT(rows.v2, 1)),
                   p3z),
        _mm_add_ps(columns3(P.v0, P.v1, P.v2, TARN_VU_SPLAT(rows.v0, 2), TARN_VU_SPLAT(rows.v1, 2),
                            TARN_VU_SPLAT(rows.v2, 2)),
                   p3z),
        _mm_add_ps(columns3(P.v0, P.v1, P.v2, zero, zero, zero), P.v3)});
}

}  // namespace sse2
}  // namespace tarn

namespace tarn {
namespace sse2 {

// transformPoints: kernels_points.inc over this vocabulary, the body the
// reference instantiates too.
#define TARN_VU_TARGET TARN_VU_SSE2
#include "kernels_points.inc"
#undef TARN_VU_TARGET

}  // namespace sse2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_SSE2_H
