// SPDX-License-Identifier: MIT
// WebAssembly SIMD128 twins (four float lanes; SIMD128 has no fused
// multiply-add, only the relaxed-SIMD extension, which is never enabled): the
// mat4 products and batch forms written here, and the kernels written once
// (kernels_*.inc) that this file instantiates over the SIMD128 vocabulary;
// the others are the reference's (kernels_table.h).
// Compiled when the build targets SIMD128 (-msimd128): WebAssembly has no
// run-time feature test, a module either uses SIMD128 or not. Each lane does
// the reference's operations in the reference's order, so the bits are the
// reference's.
#ifndef TARN_VECTOR_UTILS_KERNELS_SIMD128_H
#define TARN_VECTOR_UTILS_KERNELS_SIMD128_H

#include <wasm_simd128.h>

#include "kernels_ref.h"
#include "lanes_simd128.h"

namespace tarn {
namespace simd128 {

// The shared kernels over this vocabulary; it lacks primitives of the
// inverses, of lookAt and of normalize(vec4), whose reference SIMD128 runs
// (kernels_table.h).
#define TARN_VU_TARGET TARN_VU_SIMD128
#define TARN_VU_SET_WITHOUT_VEC4 1
#define TARN_VU_SET_WITHOUT_INVERSE3 1
#define TARN_VU_SET_WITHOUT_INVERSE4 1
#define TARN_VU_SET_WITHOUT_LOOKAT 1
#include "kernels_set.inc"
#undef TARN_VU_TARGET

struct Cols4 {
    v128_t c0, c1, c2, c3;
};
inline Cols4 load4x4(float const* m) {
    return Cols4{wasm_v128_load(m), wasm_v128_load(m + 4), wasm_v128_load(m + 8), wasm_v128_load(m + 12)};
}

// d = A * B (columns4, kernels_columns.inc, per column), all of A and B read
// before d is written (d may be A or B).
inline void product4To(float* d, float const* A, float const* B) {
    Cols4 const a = load4x4(A);
    Cols4 const b = load4x4(B);
    v128_t const r0 = columns4(a.c0, a.c1, a.c2, a.c3, b.c0);
    v128_t const r1 = columns4(a.c0, a.c1, a.c2, a.c3, b.c1);
    v128_t const r2 = columns4(a.c0, a.c1, a.c2, a.c3, b.c2);
    v128_t const r3 = columns4(a.c0, a.c1, a.c2, a.c3, b.c3);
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
    vec4 r;
    wasm_v128_store(&r.x, columns4At(a.c0, a.c1, a.c2, a.c3, &v.x));
    return r;
}

// Each vector read whole before its result is written: in place is allowed.
// The splats come from loads (columns4At): under node 20 on x86-64 about
// 1.3 times as fast here as shuffles of the loaded vector.
inline void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
    Cols4 const a = load4x4(m.data);
    for (std::size_t i = 0; i < n; ++i) {
        wasm_v128_store(&out[i].x, columns4At(a.c0, a.c1, a.c2, a.c3, &in[i].x));
    }
}

inline void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) product4To(out[i].data, a[i].data, b[i].data);
}

}  // namespace simd128
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_SIMD128_H
