// SPDX-License-Identifier: MIT
// AVX-512 lane vocabulary (AVX-512F only): 512-bit registers as four groups
// of four floats. Each primitive is one IEEE operation per lane or a pure
// data movement.
#ifndef TARN_VECTOR_UTILS_LANES_AVX512_H
#define TARN_VECTOR_UTILS_LANES_AVX512_H

#include <immintrin.h>

#include "lanes_sse2.h"

#define TARN_VU_AVX512 __attribute__((target("avx2,avx512f")))

// GCC 12's intrinsics fill the unused merge source of the unmasked forms
// with _mm512_undefined_ps(), which its own -Wuninitialized then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tarn {
namespace avx512 {

struct Lanes {
    using Reg = __m512;
    static constexpr int kGroups = 4;
    TARN_VU_AVX512 static Reg add(Reg a, Reg b) { return _mm512_add_ps(a, b); }
    TARN_VU_AVX512 static Reg mul(Reg a, Reg b) { return _mm512_mul_ps(a, b); }
    // Lane k of each group in every lane of that group.
    template <int k>
    TARN_VU_AVX512 static Reg splat(Reg b) {
        return _mm512_permute_ps(b, k * 0x55);
    }
    // a times lane k of each group of b.
    template <int k>
    TARN_VU_AVX512 static Reg mulLane(Reg a, Reg b) {
        return mul(a, splat<k>(b));
    }
    // The four floats at p in every group.
    TARN_VU_AVX512 static Reg broadcastGroup(float const* p) { return _mm512_broadcast_f32x4(_mm_loadu_ps(p)); }
    // The sixteen floats at p, and to p.
    TARN_VU_AVX512 static Reg loadGroups(float const* p) { return _mm512_loadu_ps(p); }
    TARN_VU_AVX512 static void storeGroups(float* p, Reg v) { _mm512_storeu_ps(p, v); }
};
// One group of four lanes: the 128-bit vocabulary (VEX-encoded inside this
// set's kernels).
using Lanes4 = sse2::Lanes;

}  // namespace avx512
}  // namespace tarn

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // TARN_VECTOR_UTILS_LANES_AVX512_H
