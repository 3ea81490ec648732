// SPDX-License-Identifier: MIT
// AVX2 lane vocabulary: 256-bit registers as two groups of four floats. Each
// primitive is one IEEE operation per lane or a pure data movement.
#ifndef TARN_VECTOR_UTILS_LANES_AVX2_H
#define TARN_VECTOR_UTILS_LANES_AVX2_H

#include <immintrin.h>

#include "lanes_sse2.h"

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
    // The four floats at p in both groups.
    TARN_VU_AVX2 static Reg broadcastGroup(float const* p) {
        return _mm256_broadcast_ps(reinterpret_cast<__m128 const*>(p));
    }
    // The eight floats at p, the load not to be folded into its users: a
    // permute with a memory operand would read p once per permute, and at 16
    // bytes past a cache line half of those reads cross it.
    TARN_VU_AVX2 static Reg loadGroups(float const* p) {
        Reg v = _mm256_loadu_ps(p);
        __asm__("" : "+x"(v));
        return v;
    }
    TARN_VU_AVX2 static void storeGroups(float* p, Reg v) { _mm256_storeu_ps(p, v); }
    // p[0..2] in lanes 0..2 of group 0 and p[3..5] in those of group 1, each
    // lane 3 +0; reads exactly six floats.
    TARN_VU_AVX2 static Reg load3Groups(float const* p) {
        return _mm256_set_m128(sse2::Lanes::load3(p + 3), sse2::Lanes::load3(p));
    }
    // Lanes 0..2 of group 0 to p[0..2], of group 1 to p[3..5]; writes
    // exactly six floats.
    TARN_VU_AVX2 static void store3Groups(float* p, Reg v) {
        sse2::Lanes::store3(p, _mm256_castps256_ps128(v));
        sse2::Lanes::store3(p + 3, _mm256_extractf128_ps(v, 1));
    }
};

// One group of four lanes: the 128-bit vocabulary (VEX-encoded inside this
// set's kernels).
using Lanes4 = sse2::Lanes;
// The same, with a float from memory splat by one vbroadcastss: for the
// kernels that splat a vector's floats (quatMul took 1.01 to 1.03 times as
// long with shuffles of the loaded vector, at -O2).
struct Lanes4SplatsByLoad : sse2::Lanes {
    static constexpr bool kSplatsByLoad = true;
    TARN_VU_AVX2 static Reg splatLoad(float const* p) { return _mm_broadcast_ss(p); }
};

}  // namespace avx2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_AVX2_H
