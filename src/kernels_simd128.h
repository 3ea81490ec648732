// SPDX-License-Identifier: MIT
// WebAssembly SIMD128 twins (four float lanes; SIMD128 has no fused
// multiply-add, only the relaxed-SIMD extension, which is never enabled): the
// kernels written once (kernels_*.inc) that this file instantiates over the
// SIMD128 vocabulary; the others are the reference's (kernels_table.h).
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

}  // namespace simd128
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_SIMD128_H
