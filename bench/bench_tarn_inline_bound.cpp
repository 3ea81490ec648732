// SPDX-License-Identifier: MIT
// The measured bound of the inline mat4 * vec4: the inline form's arithmetic
// alone, as plain intrinsics in the same loop: the four products of a column
// by one lane of v and the three sums in the library's order
// ((c0 x + c1 y) + c2 z) + c3 w, with no barriers and no storage-mode test.
// Compiled with -ffp-contract=off (CMakeLists.txt) and otherwise the
// benchmark's own flags, so that at -march=native the compiler may pick any
// encoding but cannot fuse. Registered only after it gave the inline form's
// bits on the whole pool.
#define TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#define TARN_VECTOR_UTILS_INLINE
#include <tarn_vector_utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_tarn_cases.h"

#if defined(TARN_VECTOR_UTILS_INLINE_FORMS) && defined(__SSE2__)
#include <immintrin.h>
#define TARN_BENCH_INLINE_BOUND 1
#endif

namespace bench {
namespace {

#if defined(TARN_BENCH_INLINE_BOUND)
inline __attribute__((always_inline)) vec4 boundMulVec4(mat4 const& m, vec4 const& v) {
    float const* const c = m.data;
#if defined(__AVX__)
    __m128 r = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c), _mm_broadcast_ss(&v.x)),
                          _mm_mul_ps(_mm_loadu_ps(c + 4), _mm_broadcast_ss(&v.y)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(c + 8), _mm_broadcast_ss(&v.z)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(c + 12), _mm_broadcast_ss(&v.w)));
#else
    __m128 const b = _mm_loadu_ps(&v.x);
    __m128 r = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(c), _mm_shuffle_ps(b, b, 0x00)),
                          _mm_mul_ps(_mm_loadu_ps(c + 4), _mm_shuffle_ps(b, b, 0x55)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(c + 8), _mm_shuffle_ps(b, b, 0xaa)));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_loadu_ps(c + 12), _mm_shuffle_ps(b, b, 0xff)));
#endif
    vec4 out;
    _mm_storeu_ps(&out.x, r);
    return out;
}

BENCH_SMALL(mat4MulVec4Bound, vec4, boundMulVec4(p.a4[i], p.v4[i]))

bool sameBits() {
    Pools const& p = pools();
    for (std::size_t k = 0; k < kPool; ++k) {
        vec4 const a = p.a4[k] * p.v4[k], b = boundMulVec4(p.a4[k], p.v4[k]);
        if (std::memcmp(&a, &b, sizeof a) != 0) {
            std::fprintf(stderr, "inline bound: pool entry %zu differs from the inline form\n", k);
            std::exit(1);
        }
    }
    return true;
}
#endif

}  // namespace

void registerTarnInlineBound(std::vector<Case>& c) {
#if defined(TARN_BENCH_INLINE_BOUND)
    if (sameBits()) add(c, "mat4_mul_vec4", "tarn_inline_bound", BENCH_CASE(mat4MulVec4Bound));
#else
    (void)c;
#endif
}

}  // namespace bench
