// SPDX-License-Identifier: MIT
// AVX-512 twins (512-bit registers, AVX-512F only, no FMA: fusing would
// change bits) of the batch forms, where four vec4 or one whole mat4 fill a
// register; everything else is what AVX2 runs (kernels_table.h). Compiled
// into every x86 build through target attributes and chosen at run time only
// when the CPU supports AVX-512F (isa.h). Each 128-bit quarter does exactly what one SSE2
// column does, in the same order, so the bits are the reference's.
#ifndef TARN_VECTOR_UTILS_KERNELS_AVX512_H
#define TARN_VECTOR_UTILS_KERNELS_AVX512_H

#include <immintrin.h>

#include "kernels_avx2.h"
#include "lanes_avx512.h"

// GCC 12's intrinsics fill the unused merge source of the unmasked forms
// with _mm512_undefined_ps(), which its own -Wuninitialized then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace tarn {
namespace avx512 {

#define TARN_VU_TARGET TARN_VU_AVX512
#include "tarn_vector_utils/detail/kernels/kernels_columns.inc"
#undef TARN_VU_TARGET

// The batches over this vocabulary (kernels_products4.inc, the body every
// set instantiates): four vec4, or one whole mat4, per register, the rest
// of transformVec4s over four lanes. mul4 and mulVec4 are AVX2's.
namespace products4 {
#define TARN_VU_TARGET TARN_VU_AVX512
#include "kernels_products4.inc"
#undef TARN_VU_TARGET
}  // namespace products4
using products4::multiplyMat4s;
using products4::transformVec4s;

}  // namespace avx512
}  // namespace tarn

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // TARN_VECTOR_UTILS_KERNELS_AVX512_H
