// SPDX-License-Identifier: MIT
// NEON lane vocabulary (AArch64): 128-bit registers, one group of four
// floats. Each primitive is one IEEE operation per lane or a pure data
// movement; never a fused multiply-add (fmla), which would change bits.
#ifndef TARN_VECTOR_UTILS_LANES_NEON_H
#define TARN_VECTOR_UTILS_LANES_NEON_H

#include <arm_neon.h>

// The AArch64 baseline: no target attribute.
#define TARN_VU_NEON_TARGET

namespace tarn {
namespace neon {

struct Lanes {
    using Reg = float32x4_t;
    static constexpr int kGroups = 1;
    static Reg add(Reg a, Reg b) { return vaddq_f32(a, b); }
    static Reg mul(Reg a, Reg b) { return vmulq_f32(a, b); }
    // Lane k in every lane.
    template <int k>
    static Reg splat(Reg b) {
        return vdupq_laneq_f32(b, k);
    }
    // a times lane k of b: one multiply by element (fmul v.4s, v.s[k]).
    template <int k>
    static Reg mulLane(Reg a, Reg b) {
        return vmulq_laneq_f32(a, b, k);
    }
};

}  // namespace neon
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_NEON_H
