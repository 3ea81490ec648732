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

// Columns j and j + 1 of A * B from the columns of A (each in both halves)
// and columns j and j + 1 of B, already in a register: a permute with a
// memory operand would read B once per permute, and at 16 bytes past a cache
// line half of those reads cross it.
TARN_VU_AVX2 inline __m256 pairColumns4(__m256 a0, __m256 a1, __m256 a2, __m256 a3, __m256 b) {
    __m256 r = _mm256_add_ps(_mm256_mul_ps(a0, _mm256_permute_ps(b, 0x00)),
                             _mm256_mul_ps(a1, _mm256_permute_ps(b, 0x55)));
    r = _mm256_add_ps(r, _mm256_mul_ps(a2, _mm256_permute_ps(b, 0xaa)));
    return _mm256_add_ps(r, _mm256_mul_ps(a3, _mm256_permute_ps(b, 0xff)));
}
// 32 bytes at p in a register, the load not to be folded into its users.
TARN_VU_AVX2 inline __m256 loadPair(float const* p) {
    __m256 v = _mm256_loadu_ps(p);
    __asm__("" : "+x"(v));
    return v;
}
// d = A * B, the whole of A and B read before d is written (d may be A or B).
TARN_VU_AVX2 inline void product4To(float* d, float const* A, float const* B) {
    __m256 const a0 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(A));
    __m256 const a1 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(A + 4));
    __m256 const a2 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(A + 8));
    __m256 const a3 = _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(A + 12));
    __m256 const b01 = loadPair(B), b23 = loadPair(B + 8);
    __m256 const r01 = pairColumns4(a0, a1, a2, a3, b01);
    __m256 const r23 = pairColumns4(a0, a1, a2, a3, b23);
    _mm256_storeu_ps(d, r01);
    _mm256_storeu_ps(d + 8, r23);
}

TARN_VU_AVX2 inline mat4 mul4(mat4 const& a, mat4 const& b) {
    mat4 r;
    product4To(r.data, a.data, b.data);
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

// Product by product in order, as the reference: each reads its A and B
// whole before it writes its result, so arrays that overlap give the
// reference's results too. Two per iteration for less loop overhead.
TARN_VU_AVX2 inline void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        product4To(out[i].data, a[i].data, b[i].data);
        product4To(out[i + 1].data, a[i + 1].data, b[i + 1].data);
    }
    if (i < n) product4To(out[i].data, a[i].data, b[i].data);
}

}  // namespace avx2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_AVX2_H
