// SPDX-License-Identifier: MIT
// AVX2 twins (256-bit registers, no FMA: fusing would change bits) of the
// kernels that gain from them; kernels_table.h names the SSE2 twins and
// reference kernels it runs for the others. Compiled into every x86-64 build
// through target attributes and chosen at run time only when the CPU
// supports AVX2 (isa.h). Each 128-bit half does exactly what the
// SSE2 code does, so the bits are the reference's.
#ifndef TARN_VECTOR_UTILS_KERNELS_AVX2_H
#define TARN_VECTOR_UTILS_KERNELS_AVX2_H

#include <immintrin.h>

#include "kernels_sse2.h"
#include "lanes_avx2.h"

namespace tarn {
namespace avx2 {

#define TARN_VU_TARGET TARN_VU_AVX2
#include "tarn_vector_utils/detail/kernels/kernels_columns.inc"
#undef TARN_VU_TARGET

// The reference inverse, two rows of the result per 256-bit register, each
// lane doing the operations of kernels_inverse4.inc (the reference's and the
// SSE2 twin's body), in this one layout of its own. Minors
// (s0 s1 s2 s3 | c0 c1 c2 c3) and (s4 s5 - s5 | c4 c5 - c5) from (r0 | r2)
// and (r1 | r3); the
// determinant chain runs in lane 0. Results (o0..o3 | o4..o7) are
// ((K1 D5 - K2 D4) + K3 D3 | (K0 D5 - K2 D2) + K3 D1) and (o8..o11 | o12..o15)
// ((K0 D4 - K1 D2) + K3 D0 | (K0 D3 - K1 D1) + K2 D0), with Kk that body's
// (m[4+k], m[k], m[12+k], m[8+k]) (signs of lanes 1, 3 flipped in low
// halves, of lanes 0, 2 in high halves) and Dk = (ck, ck, sk, sk).
TARN_VU_AVX2 inline mat4 inverse4(mat4 const& M) {
    __m256 const R0 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(M.data));
    __m256 const R1 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(M.data + 4));
    __m256 const R2 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(M.data + 8));
    __m256 const R3 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(M.data + 12));
    __m256 const X = _mm256_blend_ps(R0, R2, 0xf0), Y = _mm256_blend_ps(R1, R3, 0xf0);

    __m256 const x1232 = _mm256_permute_ps(X, _MM_SHUFFLE(2, 3, 2, 1));
    __m256 const y1232 = _mm256_permute_ps(Y, _MM_SHUFFLE(2, 3, 2, 1));
    __m256 const x0001 = _mm256_permute_ps(X, _MM_SHUFFLE(1, 0, 0, 0));
    __m256 const y0001 = _mm256_permute_ps(Y, _MM_SHUFFLE(1, 0, 0, 0));
    __m256 const x3333 = _mm256_permute_ps(X, _MM_SHUFFLE(3, 3, 3, 3));
    __m256 const y3333 = _mm256_permute_ps(Y, _MM_SHUFFLE(3, 3, 3, 3));
    __m256 const m1 = _mm256_sub_ps(_mm256_mul_ps(x0001, y1232), _mm256_mul_ps(x1232, y0001));
    __m256 const m2 = _mm256_sub_ps(_mm256_mul_ps(x1232, y3333), _mm256_mul_ps(x3333, y1232));
    // Each group of minors in both halves.
    __m256 const cc = _mm256_permute2f128_ps(m1, m1, 0x11);
    __m256 const ss = _mm256_permute2f128_ps(m1, m1, 0x00);
    __m256 const cc45 = _mm256_permute2f128_ps(m2, m2, 0x11);
    __m256 const ss45 = _mm256_permute2f128_ps(m2, m2, 0x00);
    __m128 const s03 = _mm256_castps256_ps128(ss), c03 = _mm256_castps256_ps128(cc);
    __m128 const s45 = _mm256_castps256_ps128(ss45), c45 = _mm256_castps256_ps128(cc45);

    // det = ((((s0 c5 - s1 c4) + s2 c3) + s3 c2) - s4 c1) + s5 c0, in lane 0.
    __m128 const p1 = _mm_mul_ps(s03, TARN_VU_SHUF(c45, c03, 1, 0, 3, 2));  // s0c5 s1c4 s2c3 s3c2
    __m128 const p2 = _mm_mul_ps(s45, TARN_VU_SHUF(c03, c03, 1, 0, 1, 0));  // s4c1 s5c0
    __m128 det = _mm_sub_ss(p1, TARN_VU_SHUF(p1, p1, 1, 1, 1, 1));
    det = _mm_add_ss(det, _mm_movehl_ps(p1, p1));
    det = _mm_add_ss(det, TARN_VU_SHUF(p1, p1, 3, 3, 3, 3));
    det = _mm_sub_ss(det, p2);
    det = _mm_add_ss(det, TARN_VU_SHUF(p2, p2, 1, 1, 1, 1));
    __m256 const inv = _mm256_broadcastss_ps(_mm_div_ss(_mm_set_ss(1.0f), det));

    // Dk in both halves, and the mixed pairs.
    __m256 const d0 = _mm256_shuffle_ps(cc, ss, 0x00), d1 = _mm256_shuffle_ps(cc, ss, 0x55);
    __m256 const d2 = _mm256_shuffle_ps(cc, ss, 0xaa), d3 = _mm256_shuffle_ps(cc, ss, 0xff);
    __m256 const d4 = _mm256_shuffle_ps(cc45, ss45, 0x00), d5 = _mm256_shuffle_ps(cc45, ss45, 0x55);
    __m256 const d42 = _mm256_blend_ps(d4, d2, 0xf0), d31 = _mm256_blend_ps(d3, d1, 0xf0);
    __m256 const d43 = _mm256_blend_ps(d4, d3, 0xf0), d21 = _mm256_blend_ps(d2, d1, 0xf0);

    // (Kk odd | Kk even): the rows with their signs, transposed in each half.
    int const n = INT32_MIN;
    __m256 const lo = _mm256_castsi256_ps(_mm256_setr_epi32(n, n, n, n, 0, 0, 0, 0));
    __m256 const hi = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, 0, n, n, n, n));
    __m256 const u = _mm256_xor_ps(R1, hi), v = _mm256_xor_ps(R0, lo);
    __m256 const w = _mm256_xor_ps(R3, hi), z = _mm256_xor_ps(R2, lo);
    __m256 const t0 = _mm256_unpacklo_ps(u, v), t1 = _mm256_unpacklo_ps(w, z);
    __m256 const t2 = _mm256_unpackhi_ps(u, v), t3 = _mm256_unpackhi_ps(w, z);
    __m256 const k0 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t1)));
    __m256 const k1 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t1)));
    __m256 const k2 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t2), _mm256_castps_pd(t3)));
    __m256 const k3 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t2), _mm256_castps_pd(t3)));
    __m256 const k10 = _mm256_blend_ps(k1, k0, 0xf0), k32 = _mm256_blend_ps(k3, k2, 0xf0);

    __m256 const a = _mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(k10, d5), _mm256_mul_ps(k2, d42)),
                                   _mm256_mul_ps(k3, d31));
    __m256 const b = _mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(k0, d43), _mm256_mul_ps(k1, d21)),
                                   _mm256_mul_ps(k32, d0));
    mat4 r;
    _mm256_storeu_ps(r.data, _mm256_mul_ps(a, inv));
    _mm256_storeu_ps(r.data + 8, _mm256_mul_ps(b, inv));
    return r;
}

// The 4x4 products over this vocabulary (kernels_products4.inc, the body
// every set instantiates): two columns of a product, or two vec4, per
// register. mulVec4 is SSE2's (one column fills a 128-bit register).
namespace products4 {
#define TARN_VU_TARGET TARN_VU_AVX2
#include "kernels_products4.inc"
#undef TARN_VU_TARGET
}  // namespace products4
using products4::mul4;
using products4::multiplyMat4s;
using products4::transformVec4s;

// ---------------------------------------------------------------------------
// Builders
// ---------------------------------------------------------------------------

// Lanes 0..2 kept, lane 3 cleared, in both halves.
TARN_VU_AVX2 inline __m256 maskXyz8() {
    return _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0));
}
// (p[0], p[1], p[2], 0), given p[2] already broadcast. Reads three floats.
TARN_VU_AVX2 inline __m128 load3With(float const* p, __m128 zSplat) {
    double xy;
    std::memcpy(&xy, p, sizeof xy);
    return _mm_blend_ps(_mm_castpd_ps(_mm_set_sd(xy)), zSplat, 0x4);
}
// Lane lo of the low half of a in every lane of the low half, lane hi of the
// high half in every lane of the high half. Lane 3 of a lane-3-cleared a is
// where a zero comes from.
TARN_VU_AVX2 inline __m256 splatPair(__m256 a, int lo, int hi) {
    return _mm256_permutevar_ps(a, _mm256_setr_epi32(lo, lo, lo, lo, hi, hi, hi, hi));
}

// a x b as a.yzx b.zxy - a.zxy b.yzx: the products of the reference formula,
// one shuffle of b deep.
TARN_VU_AVX2 inline __m128 crossShallow(__m128 a, __m128 b) {
    return _mm_sub_ps(_mm_mul_ps(_mm_permute_ps(a, 0xc9), _mm_permute_ps(b, 0xd2)),
                      _mm_mul_ps(_mm_permute_ps(a, 0xd2), _mm_permute_ps(b, 0xc9)));
}
// v / norm(v) for v in lanes 0..2 (lane 3 ignored): the sum of squares is
// formed in every lane, so the square root needs no broadcast after it.
TARN_VU_AVX2 inline __m128 normalizeWide(__m128 v) {
    __m128 const q = _mm_mul_ps(v, v);
    __m128 const s = _mm_add_ps(_mm_add_ps(_mm_permute_ps(q, 0x00), _mm_permute_ps(q, 0x55)),
                                _mm_permute_ps(q, 0xaa));
    return _mm_div_ps(v, _mm_sqrt_ps(s));
}

// R * T(-eye), with the first length formed from broadcast components and
// the lanes 3 of the basis never read. Column 3 is the reference's sum
// (multiplications by 1 dropped); columns 0..2 are shown below.
TARN_VU_AVX2 inline mat4 lookAt(vec3 const& eye, vec3 const& center, vec3 const& up) {
    float const* const e = &eye.x;
    float const* const ce = &center.x;
    __m128 const ex = _mm_broadcast_ss(e), ey = _mm_broadcast_ss(e + 1);
    __m128 const ez = _mm_broadcast_ss(e + 2);
    __m128 const dx = _mm_sub_ps(ex, _mm_broadcast_ss(ce));
    __m128 const dy = _mm_sub_ps(ey, _mm_broadcast_ss(ce + 1));
    __m128 const dz = _mm_sub_ps(ez, _mm_broadcast_ss(ce + 2));
    __m128 const n1 = _mm_sqrt_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz)));
    __m128 const zAxis = _mm_div_ps(_mm_blend_ps(_mm_blend_ps(dx, dy, 0x2), dz, 0x4), n1);
    __m128 const xAxis = normalizeWide(crossShallow(sse2::Lanes::fromVec3(up), zAxis));
    __m128 const yAxis = crossShallow(zAxis, xAxis);
    // The columns of R: (x_k, y_k, z_k, 0).
    __m128 const zero = _mm_setzero_ps();
    __m128 const xy01 = _mm_unpacklo_ps(xAxis, yAxis), xy23 = _mm_unpackhi_ps(xAxis, yAxis);
    __m128 const z01 = _mm_unpacklo_ps(zAxis, zero), z23 = _mm_unpackhi_ps(zAxis, zero);
    __m128 const R0 = _mm_movelh_ps(xy01, z01), R1 = _mm_movehl_ps(z01, xy01);
    __m128 const R2 = _mm_movelh_ps(xy23, z23);
    __m128 const e3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    __m128 const neg = _mm_set1_ps(-0.0f);
    // Column j < 3, lane i, is the sum of r_j, 0 r_k, 0 r_l and +0 for row i
    // of R (r = x, y, z or the zero row; r_k, r_l its other two elements):
    // r_j, a -0 made +0, when r_k and r_l are finite, NaN when one is not.
    // That is r_j + f_i, with f_i = ((r_0 - r_0) + (r_1 - r_1)) + (r_2 - r_2)
    // +0 for a finite row and NaN otherwise, except for r_j = +-inf beside two
    // finite elements, which no row has. A normalised v / n has finite
    // elements only if n is finite and not 0 (n = 0 makes each element inf or
    // NaN, n = inf each 0 or NaN), and then each is below 2 in size (a square
    // rounded in the subnormal range keeps a third of its value or is below
    // half the least square sum that is not 0). So y = z x x is finite when z
    // and x are. Otherwise a NaN z_k or x_k makes the two elements of y other
    // than y_k NaN, and an inf without a NaN in z or x means all three of its
    // elements are inf, which leaves no element of y finite.
    __m128 const f =
        _mm_add_ps(_mm_add_ps(_mm_sub_ps(R0, R0), _mm_sub_ps(R1, R1)), _mm_sub_ps(R2, R2));
    mat4 r;
    _mm_storeu_ps(r.data, _mm_add_ps(R0, f));
    _mm_storeu_ps(r.data + 4, _mm_add_ps(R1, f));
    _mm_storeu_ps(r.data + 8, _mm_add_ps(R2, f));
    _mm_storeu_ps(r.data + 12,
                  _mm_add_ps(sse2::columns3(R0, R1, R2, _mm_xor_ps(ex, neg), _mm_xor_ps(ey, neg),
                                            _mm_xor_ps(ez, neg)),
                             e3));
    return r;
}

// (transpose(B) Rx(angle)) B, with B's rows the basis u, v, w; column-major.
//
// The same operations as the reference's on every element that can change a
// result bit; what is left out or moved is shown here.
// - v's length and P's left-out terms: SSE2's length and zero-terms shortcuts
//   (proved in kernels_arbrotate.inc). P has the columns u, c v + s w,
//   (-s) v + c w and z (z_i +0 or NaN for i < 3, z_3 = 1); in the reference,
//   element (i, j < 3) of P B ends with the addition of z_i.
// - z_i is added second rather than last. A sum to which +0 is added is never
//   -0 wherever the +0 goes (a left-to-right sum is -0 only when every term
//   is), its value does not depend on where, and a NaN is a NaN anywhere, so
//   the bits are the same; it no longer waits for the last product.
// - Column 3 of P B is ((P0 0 + P1 0) + P2 0) + P3; its other terms are +-0 or
//   NaN (and 1 in lane 3), so P3 can go second as well, the same sum as
//   column 2 with the other half of each operand.
// - z is t - t for t = (u + v) + w on lane-3-cleared u, v, w: x - x is +0
//   for a finite x and NaN otherwise, and t is finite exactly when u, v and w
//   are (u and v are normalised vectors, each element below 2 in size when
//   finite, so |w| < 8 and the sum cannot overflow; an inf or NaN term makes
//   the sum inf or NaN): the same as ((0 u + 0 v) + 0 w) + 0.
TARN_VU_AVX2 inline mat4 arbRotate(vec3 const& axis, float angle) {
    if (ref::alongZ(axis)) return axis.z > 0.0f ? ref::rotationZ(angle) : ref::rotationZ(-angle);
    float const* const p = &axis.x;
    __m128 const X = _mm_broadcast_ss(p), Y = _mm_broadcast_ss(p + 1), Z = _mm_broadcast_ss(p + 2);
    __m128 const n1 = _mm_sqrt_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(X, X), _mm_mul_ps(Y, Y)), _mm_mul_ps(Z, Z)));
    __m128 const u = _mm_div_ps(load3With(p, Z), n1);
    // The sine and cosine do not need the axis. Called here, once the first
    // division is under way, the call overlaps the rest of the basis and the
    // previous call's chain best (before the first square root it cost this
    // path a third more time per call, after the second square root a fifth).
    // Only u lives across it: the rest is formed after.
    float s, c;
    ref::sinCos(angle, s, c);
    __m128 const um = _mm_and_ps(u, _mm256_castps256_ps128(maskXyz8()));
    __m128 const uu = _mm_mul_ps(u, u);
    __m256 const n2 = _mm256_sqrt_ps(
        _mm256_add_ps(_mm256_broadcastss_ps(uu), _mm256_broadcastss_ps(_mm_movehdup_ps(uu))));
    __m256 const U = _mm256_set_m128(um, um);
    // z x u in each half, as sse2::crossLanes computes it: lane 3 is 0 0 - 0 0 = +0.
    __m256 const ez = _mm256_setr_ps(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    __m256 const t = _mm256_sub_ps(_mm256_mul_ps(ez, _mm256_permute_ps(U, 0xc9)),
                                   _mm256_mul_ps(_mm256_permute_ps(ez, 0xc9), U));
    __m256 const v = _mm256_and_ps(_mm256_div_ps(_mm256_permute_ps(t, 0xc9), n2), maskXyz8());
    // w = u x v, each half: lane 3 is 0 0 - 0 0 = +0.
    __m256 const w =
        _mm256_sub_ps(_mm256_mul_ps(_mm256_permute_ps(U, 0xc9), _mm256_permute_ps(v, 0xd2)),
                      _mm256_mul_ps(_mm256_permute_ps(U, 0xd2), _mm256_permute_ps(v, 0xc9)));
    __m256 const C = _mm256_broadcast_ss(&c), S = _mm256_broadcast_ss(&s);
    __m256 const NS = _mm256_xor_ps(S, _mm256_set1_ps(-0.0f));
    __m256 const P1 = _mm256_add_ps(_mm256_mul_ps(v, C), _mm256_mul_ps(w, S));
    __m256 const P2 = _mm256_add_ps(_mm256_mul_ps(v, NS), _mm256_mul_ps(w, C));
    __m256 const uvw = _mm256_add_ps(_mm256_add_ps(U, v), w);
    __m256 const z = _mm256_sub_ps(uvw, uvw);
    __m256 const z23 =
        _mm256_or_ps(z, _mm256_setr_ps(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f));
    // Columns (0, 1) and (2, 3): B(k, j) is lane j of row k, and lane 3 of
    // each row is the 0 of column 3.
    __m256 const r01 = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(U, splatPair(U, 0, 1)), z),
                      _mm256_mul_ps(P1, splatPair(v, 0, 1))),
        _mm256_mul_ps(P2, splatPair(w, 0, 1)));
    __m256 const r23 = _mm256_add_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(U, splatPair(U, 2, 3)), z23),
                      _mm256_mul_ps(P1, splatPair(v, 2, 3))),
        _mm256_mul_ps(P2, splatPair(w, 2, 3)));
    mat4 r;
    _mm256_storeu_ps(r.data, r01);
    _mm256_storeu_ps(r.data + 8, r23);
    return r;
}

}  // namespace avx2
}  // namespace tarn

namespace tarn {
namespace avx2 {

// transformPoints: kernels_points.inc over this vocabulary, two points per
// register; the body the reference and every other set instantiate too.
#define TARN_VU_TARGET TARN_VU_AVX2
#include "kernels_points.inc"
#undef TARN_VU_TARGET

}  // namespace avx2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_AVX2_H
