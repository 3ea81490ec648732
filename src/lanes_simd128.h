// SPDX-License-Identifier: MIT
// WebAssembly SIMD128 lane vocabulary: 128-bit registers, one group of four
// floats. Each primitive is one IEEE operation per lane or a pure data
// movement (SIMD128 has no fused multiply-add).
#ifndef TARN_VECTOR_UTILS_LANES_SIMD128_H
#define TARN_VECTOR_UTILS_LANES_SIMD128_H

#include <wasm_simd128.h>

#define TARN_VU_SIMD128

namespace tarn {
namespace simd128 {

struct Lanes {
    using Reg = v128_t;
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return wasm_f32x4_add(a, b); }
    static Reg mul(Reg a, Reg b) { return wasm_f32x4_mul(a, b); }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return wasm_i32x4_shuffle(b, b, k, k, k, k);
    }
    // a times lane k of each group of b.
    template <int k>
    static Reg mulLane(Reg a, Reg b) {
        return mul(a, splat<k>(b));
    }
    // The float at p in every lane.
    static Reg splatLoad(float const* p) { return wasm_v128_load32_splat(p); }
};

}  // namespace simd128
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_SIMD128_H
