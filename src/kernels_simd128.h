// SPDX-License-Identifier: MIT
// WebAssembly SIMD128 twins (four float lanes; SIMD128 has no fused
// multiply-add, only the relaxed-SIMD extension, which is never enabled) of
// the matrix products and the batch forms; the others are the reference's.
// Compiled when the build targets SIMD128 (-msimd128): WebAssembly has no
// run-time feature test, a module either uses SIMD128 or not. Each lane does
// the reference's operations in the reference's order, so the bits are the
// reference's.
#ifndef TARN_VECTOR_UTILS_KERNELS_SIMD128_H
#define TARN_VECTOR_UTILS_KERNELS_SIMD128_H

#include <wasm_simd128.h>

#include "kernels_ref.h"

namespace tarn {
namespace simd128 {

// What this twin does not define is the reference's: qualified lookup of
// simd128::fn finds ref::fn only where this namespace declares none.
using namespace ref;

// ((a0 b[0] + a1 b[1]) + a2 b[2]) + a3 b[3] in every lane: one column of
// A * B (or A * v), with a0..a3 the columns of A and b[k] splat.
inline v128_t combine4(v128_t a0, v128_t a1, v128_t a2, v128_t a3, float const* b) {
    v128_t r = wasm_f32x4_add(wasm_f32x4_mul(a0, wasm_f32x4_splat(b[0])),
                              wasm_f32x4_mul(a1, wasm_f32x4_splat(b[1])));
    r = wasm_f32x4_add(r, wasm_f32x4_mul(a2, wasm_f32x4_splat(b[2])));
    return wasm_f32x4_add(r, wasm_f32x4_mul(a3, wasm_f32x4_splat(b[3])));
}

struct Cols4 {
    v128_t c0, c1, c2, c3;
};
inline Cols4 load4x4(float const* m) {
    return Cols4{wasm_v128_load(m), wasm_v128_load(m + 4), wasm_v128_load(m + 8), wasm_v128_load(m + 12)};
}

// d = A * B, all of A and B read before d is written (d may be A or B).
inline void product4To(float* d, float const* A, float const* B) {
    Cols4 const a = load4x4(A);
    float b[16];
    for (int k = 0; k < 16; ++k) b[k] = B[k];
    v128_t const r0 = combine4(a.c0, a.c1, a.c2, a.c3, b);
    v128_t const r1 = combine4(a.c0, a.c1, a.c2, a.c3, b + 4);
    v128_t const r2 = combine4(a.c0, a.c1, a.c2, a.c3, b + 8);
    v128_t const r3 = combine4(a.c0, a.c1, a.c2, a.c3, b + 12);
    wasm_v128_store(d, r0);
    wasm_v128_store(d + 4, r1);
    wasm_v128_store(d + 8, r2);
    wasm_v128_store(d + 12, r3);
}

inline mat4 mul4(mat4 const& a, mat4 const& b) {
    mat4 r;
    product4To(r.data, a.data, b.data);
    return r;
}

inline vec4 mulVec4(mat4 const& m, vec4 v) {
    Cols4 const a = load4x4(m.data);
    float const b[4] = {v.x, v.y, v.z, v.w};
    vec4 r;
    wasm_v128_store(&r.x, combine4(a.c0, a.c1, a.c2, a.c3, b));
    return r;
}

// Each vector read whole before its result is written: in place is allowed.
inline void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
    Cols4 const a = load4x4(m.data);
    for (std::size_t i = 0; i < n; ++i) {
        float const b[4] = {in[i].x, in[i].y, in[i].z, in[i].w};
        wasm_v128_store(&out[i].x, combine4(a.c0, a.c1, a.c2, a.c3, b));
    }
}

inline void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) product4To(out[i].data, a[i].data, b[i].data);
}

}  // namespace simd128
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_SIMD128_H
