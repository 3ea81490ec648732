// SPDX-License-Identifier: MIT
// AVX2 lane vocabulary: 256-bit registers as two groups of four floats. Each
// primitive is one IEEE operation per lane or a pure data movement.
#ifndef TARN_VECTOR_UTILS_LANES_AVX2_H
#define TARN_VECTOR_UTILS_LANES_AVX2_H

#include <immintrin.h>

#define TARN_VU_AVX2 __attribute__((target("avx2")))

namespace tarn {
namespace avx2 {

struct Lanes {
    using Reg = __m256;
    static constexpr int kGroups = 2;
    TARN_VU_AVX2 static Reg add(Reg a, Reg b) { return _mm256_add_ps(a, b); }
    TARN_VU_AVX2 static Reg mul(Reg a, Reg b) { return _mm256_mul_ps(a, b); }
    // Lane k of each group in every lane of that group.
    template <int k>
    TARN_VU_AVX2 static Reg splat(Reg b) {
        return _mm256_permute_ps(b, k * 0x55);
    }
    // a times lane k of each group of b.
    template <int k>
    TARN_VU_AVX2 static Reg mulLane(Reg a, Reg b) {
        return mul(a, splat<k>(b));
    }
};

}  // namespace avx2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_AVX2_H
