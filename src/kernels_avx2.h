// AVX2 twins (256-bit registers, no FMA: fusing would change bits) of the
// kernels that gain from them; the others are the SSE2 twins. Compiled into
// every x86-64 build through target attributes and chosen at run time only
// when the CPU supports AVX2 (isa.h). Each 128-bit half does exactly what the
// SSE2 code does, so the bits are the reference's.
#ifndef TARN_VECTOR_UTILS_KERNELS_AVX2_H
#define TARN_VECTOR_UTILS_KERNELS_AVX2_H

#include <immintrin.h>

#include "kernels_sse2.h"

#define TARN_VU_AVX2 __attribute__((target("avx2")))

namespace tarn {
namespace avx2 {

// What this twin does not define is its base's: qualified lookup of avx2::fn
// finds the base's fn only where this namespace declares none.
using namespace sse2;

// The reference inverse, two rows of the result per 256-bit register, each
// lane doing the SSE2 twin's operations. Minors (s0 s1 s2 s3 | c0 c1 c2 c3)
// and (s4 s5 - s5 | c4 c5 - c5) from (r0 | r2) and (r1 | r3); the
// determinant chain runs in lane 0. Results (o0..o3 | o4..o7) are
// ((K1 D5 - K2 D4) + K3 D3 | (K0 D5 - K2 D2) + K3 D1) and (o8..o11 | o12..o15)
// ((K0 D4 - K1 D2) + K3 D0 | (K0 D3 - K1 D1) + K2 D0), with Kk the SSE2
// twin's (m[4+k], m[k], m[12+k], m[8+k]) (signs of lanes 1, 3 flipped in low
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

// The columns of A, each in both halves.
struct Wide4 {
    __m256 v0, v1, v2, v3;
};
TARN_VU_AVX2 inline Wide4 loadWide(float const* A) {
    __m128 const a0 = _mm_loadu_ps(A), a1 = _mm_loadu_ps(A + 4);
    __m128 const a2 = _mm_loadu_ps(A + 8), a3 = _mm_loadu_ps(A + 12);
    return Wide4{_mm256_set_m128(a0, a0), _mm256_set_m128(a1, a1), _mm256_set_m128(a2, a2),
                 _mm256_set_m128(a3, a3)};
}
// Columns j and j + 1 of A * B, given columns j and j + 1 of B.
TARN_VU_AVX2 inline __m256 columns4x2(Wide4 const& A, __m256 b) {
    __m256 r = _mm256_add_ps(_mm256_mul_ps(A.v0, _mm256_permute_ps(b, 0x00)),
                             _mm256_mul_ps(A.v1, _mm256_permute_ps(b, 0x55)));
    r = _mm256_add_ps(r, _mm256_mul_ps(A.v2, _mm256_permute_ps(b, 0xaa)));
    return _mm256_add_ps(r, _mm256_mul_ps(A.v3, _mm256_permute_ps(b, 0xff)));
}
// A * B in two registers; nothing is written, so the caller may store the
// result over A or B.
struct Product4 {
    __m256 c01, c23;
};
TARN_VU_AVX2 inline Product4 product4(float const* A, float const* B) {
    Wide4 const a = loadWide(A);
    return Product4{columns4x2(a, _mm256_loadu_ps(B)), columns4x2(a, _mm256_loadu_ps(B + 8))};
}
TARN_VU_AVX2 inline void store(float* d, Product4 const& p) {
    _mm256_storeu_ps(d, p.c01);
    _mm256_storeu_ps(d + 8, p.c23);
}
// One column of A * B from four floats in memory, each broadcast by a load.
TARN_VU_AVX2 inline __m128 columnBroadcast(sse2::Regs4 const& A, float const* b) {
    return sse2::combine4(A.v0, A.v1, A.v2, A.v3, _mm_broadcast_ss(b), _mm_broadcast_ss(b + 1),
                          _mm_broadcast_ss(b + 2), _mm_broadcast_ss(b + 3));
}

TARN_VU_AVX2 inline mat4 mul4(mat4 const& a, mat4 const& b) {
    mat4 r;
    store(r.data, product4(a.data, b.data));
    return r;
}

TARN_VU_AVX2 inline void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
    Wide4 const w = loadWide(m.data);
    sse2::Regs4 const c = sse2::load4x4(m.data);
    // Four at a time, all read before any is written.
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256 const r0 = columns4x2(w, _mm256_loadu_ps(&in[i].x));
        __m256 const r1 = columns4x2(w, _mm256_loadu_ps(&in[i + 2].x));
        _mm256_storeu_ps(&out[i].x, r0);
        _mm256_storeu_ps(&out[i + 2].x, r1);
    }
    for (; i < n; ++i) _mm_storeu_ps(&out[i].x, columnBroadcast(c, &in[i].x));
}

TARN_VU_AVX2 inline void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        Product4 const p0 = product4(a[i].data, b[i].data);
        Product4 const p1 = product4(a[i + 1].data, b[i + 1].data);
        store(out[i].data, p0);
        store(out[i + 1].data, p1);
    }
    if (i < n) store(out[i].data, product4(a[i].data, b[i].data));
}

}  // namespace avx2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_AVX2_H
