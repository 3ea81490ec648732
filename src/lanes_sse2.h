// SPDX-License-Identifier: MIT
// SSE2 lane vocabulary: 128-bit registers, one group of four floats. Each
// primitive is one IEEE operation per lane or a pure data movement.
#ifndef TARN_VECTOR_UTILS_LANES_SSE2_H
#define TARN_VECTOR_UTILS_LANES_SSE2_H

#include <emmintrin.h>

// The x86-64 baseline: no target attribute.
#define TARN_VU_SSE2

namespace tarn {
namespace sse2 {

struct Lanes {
    using Reg = __m128;
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return _mm_add_ps(a, b); }
    static Reg mul(Reg a, Reg b) { return _mm_mul_ps(a, b); }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return _mm_shuffle_ps(b, b, k * 0x55);
    }
    // a times lane k of b.
    template <int k>
    static Reg mulLane(Reg a, Reg b) {
        return mul(a, splat<k>(b));
    }
    // The correctly rounded square root of one float: sqrtss (the root
    // taken in double and narrowed is the same float, for every input).
    static float sqrtScalar(float s) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(s))); }
};

}  // namespace sse2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_SSE2_H
