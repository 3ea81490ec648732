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

// Four columns at once: columns4 (kernels_columns.inc) with the columns of
// A in every quarter.
TARN_VU_AVX512 inline __m512 broadcastColumn(float const* p) { return Lanes::broadcastGroup(p); }

// Eight at a time, all of a group read before any is written (in place is
// allowed); the rest through the AVX2 twin.
TARN_VU_AVX512 inline void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
    __m512 const c0 = broadcastColumn(m.data), c1 = broadcastColumn(m.data + 4);
    __m512 const c2 = broadcastColumn(m.data + 8), c3 = broadcastColumn(m.data + 12);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m512 const r0 = columns4(c0, c1, c2, c3, _mm512_loadu_ps(&in[i].x));
        __m512 const r1 = columns4(c0, c1, c2, c3, _mm512_loadu_ps(&in[i + 4].x));
        _mm512_storeu_ps(&out[i].x, r0);
        _mm512_storeu_ps(&out[i + 4].x, r1);
    }
    if (i < n) avx2::transformVec4s(m, in + i, out + i, n - i);
}

// One product per register, each reading its A and B whole before it writes
// its result, so out may be a or b itself (in place).
TARN_VU_AVX512 inline void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        float const* A = a[i].data;
        __m512 const r = columns4(broadcastColumn(A), broadcastColumn(A + 4), broadcastColumn(A + 8),
                                         broadcastColumn(A + 12), _mm512_loadu_ps(b[i].data));
        _mm512_storeu_ps(out[i].data, r);
    }
}

}  // namespace avx512
}  // namespace tarn

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif  // TARN_VECTOR_UTILS_KERNELS_AVX512_H
