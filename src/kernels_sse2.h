// SPDX-License-Identifier: MIT
// SSE2 twins of the reference kernels (kernels_ref.h), same names, same bits.
// Lane by lane they do exactly the reference's operations in the same order:
// products rounded on their own, sums left to right, no fused multiply-add
// (the library is compiled with -ffp-contract=off), true divisions and square
// roots, no reciprocal estimates. Only a NaN's payload may differ. Loads and
// stores are unaligned: the API demands no alignment.
//
// Kernels without an SSE2 form are the reference's; kernels_table.h names
// them, so that every twin namespace offers the whole kernel set.
#ifndef TARN_VECTOR_UTILS_KERNELS_SSE2_H
#define TARN_VECTOR_UTILS_KERNELS_SSE2_H

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kernels_ref.h"
#include "lanes_sse2.h"

namespace tarn {
namespace sse2 {

// The shared kernels (cross3, normalize3, normalize4, transpose4, inverse3,
// inverse4, the 3x3 and 4x4 products, lookAt, arbRotate, transformPoints)
// over this vocabulary, the bodies the reference instantiates too.
#define TARN_VU_TARGET TARN_VU_SSE2
#include "kernels_set.inc"
#undef TARN_VU_TARGET

// Lanes (i0, i1) of a, then (i2, i3) of b.
#define TARN_VU_SHUF(a, b, i0, i1, i2, i3) _mm_shuffle_ps((a), (b), _MM_SHUFFLE(i3, i2, i1, i0))

// The reference's norms (one body) with this set's square root.
inline float norm3(vec3 v) { return ref::norm3With<Lanes>(v); }
inline float norm4(vec4 v) { return ref::norm4With<Lanes>(v); }

}  // namespace sse2
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_SSE2_H
