// SPDX-License-Identifier: MIT
// The input pools of this library's benchmark cases and the small cases that
// both of its columns time: included by bench_tarn.cpp (calls into the
// library) and by bench_tarn_inline.cpp (the inline forms), each after the
// library's header, so each file compiles them its own way.
#ifndef TARN_BENCH_TARN_CASES_H
#define TARN_BENCH_TARN_CASES_H

#include <cstring>

#include "bench_common.h"

namespace bench {
namespace {

using tarn::mat3;
using tarn::mat4;
using tarn::vec3;
using tarn::vec4;

// On a cache line, as every library's pools are: a matrix starts where it
// would in any other library's arrays.
struct alignas(64) Pools {
    mat4 a4[kPool], b4[kPool];
    mat3 a3[kPool], b3[kPool];
    vec4 v4[kPool];
    vec3 u[kPool], w[kPool], eye[kPool], center[kPool], up[kPool];
    Pools() {
        for (std::size_t k = 0; k < kPool; ++k) {
            std::memcpy(a4[k].data, mat4A + 16 * k, sizeof a4[k].data);
            std::memcpy(b4[k].data, mat4B + 16 * k, sizeof b4[k].data);
            std::memcpy(a3[k].data, mat3A + 9 * k, sizeof a3[k].data);
            std::memcpy(b3[k].data, mat3B + 9 * k, sizeof b3[k].data);
            v4[k] = vec4(vec4s[4 * k], vec4s[4 * k + 1], vec4s[4 * k + 2], vec4s[4 * k + 3]);
            u[k] = vec3(vec3A[3 * k], vec3A[3 * k + 1], vec3A[3 * k + 2]);
            w[k] = vec3(vec3B[3 * k], vec3B[3 * k + 1], vec3B[3 * k + 2]);
            eye[k] = vec3(eyes[3 * k], eyes[3 * k + 1], eyes[3 * k + 2]);
            center[k] = vec3(centers[3 * k], centers[3 * k + 1], centers[3 * k + 2]);
            up[k] = vec3(ups[3 * k], ups[3 * k + 1], ups[3 * k + 2]);
        }
    }
};
// Unused where the inline forms are off (their cases are then not registered).
[[maybe_unused]] Pools const& pools() {
    static Pools const p;
    return p;
}

BENCH_SMALL(mat4Mul, mat4, p.a4[i] * p.b4[i])
BENCH_SMALL(mat4MulVec4, vec4, p.a4[i] * p.v4[i])
BENCH_SMALL(mat3Mul, mat3, p.a3[i] * p.b3[i])
BENCH_SMALL(mat3MulVec3, vec3, p.a3[i] * p.u[i])
BENCH_SMALL(normalizeVec3, vec3, tarn::normalize(p.u[i]))
BENCH_SMALL(cross, vec3, tarn::cross(p.u[i], p.w[i]))

}  // namespace
}  // namespace bench

#endif
