// SPDX-License-Identifier: MIT
// This library's inline forms (TARN_VECTOR_UTILS_INLINE): the same rows as
// bench_tarn.cpp for the operations that have one, with the header's inline
// bodies compiled into this file instead of calls into the library.
#define TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#define TARN_VECTOR_UTILS_INLINE
#include <tarn_vector_utils.h>

#include "bench_cr_sincos_cases.h"
#include "bench_quat_tarn_cases.h"
#include "bench_tarn_cases.h"

namespace bench {

void registerTarnInline(std::vector<Case>& c) {
#if defined(TARN_VECTOR_UTILS_INLINE_FORMS)
    add(c, "mat4_mul", "tarn_inline", BENCH_CASE(mat4Mul));
    add(c, "mat4_mul_vec4", "tarn_inline", BENCH_CASE(mat4MulVec4));
    add(c, "mat3_mul", "tarn_inline", BENCH_CASE(mat3Mul));
    add(c, "mat3_mul_vec3", "tarn_inline", BENCH_CASE(mat3MulVec3));
    add(c, "normalize_vec3", "tarn_inline", BENCH_CASE(normalizeVec3));
    add(c, "cross", "tarn_inline", BENCH_CASE(cross));
    add(c, "quat_mul", "tarn_inline", BENCH_CASE(tq::mul));
    add(c, "quat_rotate_vec3", "tarn_inline", BENCH_CASE(tq::rotate));
#else
    (void)c;
#endif
}

// The scalar rows of tarn::cr::sin, cos and sinCos (registered with the other
// columns of those rows, by registerCrSinCos).
void registerCrSinCosInline(std::vector<Case>& c) {
#if defined(TARN_VECTOR_UTILS_INLINE_FORMS)
    addCrScalarCases(c, "tarn_inline");
#else
    (void)c;
#endif
}

}  // namespace bench
