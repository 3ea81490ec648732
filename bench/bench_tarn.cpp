// This library, linked as a user links it.
#define TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#include <tarn_vector_utils.h>

#include <cstdint>
#include <cstring>
#include <utility>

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
Pools const& pools() {
    static Pools const p;
    return p;
}

BENCH_SMALL(mat4Mul, mat4, p.a4[i] * p.b4[i])
BENCH_SMALL(mat4Inverse, mat4, tarn::inverse(p.a4[i]))
BENCH_SMALL(mat4MulVec4, vec4, p.a4[i] * p.v4[i])
BENCH_SMALL(mat3Mul, mat3, p.a3[i] * p.b3[i])
BENCH_SMALL(mat3Inverse, mat3, tarn::inverse(p.a3[i]))
BENCH_SMALL(mat3MulVec3, vec3, p.a3[i] * p.u[i])
BENCH_SMALL(normalizeVec3, vec3, tarn::normalize(p.u[i]))
BENCH_SMALL(cross, vec3, tarn::cross(p.u[i], p.w[i]))
BENCH_SMALL(lookAt, mat4, tarn::lookAt(p.eye[i], p.center[i], p.up[i]))
BENCH_SMALL(perspective, mat4, tarn::perspective(fovyDeg[i], aspects[i], nears[i], fars[i]))
BENCH_SMALL(arbRotate, mat4, tarn::arbRotate(p.u[i], angles[i]))

template <class S>
void batchTransform(S& st) {
    Pools const& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    vec4 const* in = reinterpret_cast<vec4 const*>(batchVec4In(n));
    vec4* out = reinterpret_cast<vec4*>(batchVec4Out(n));
    std::size_t i = 0;
    for (auto _ : st) {
        tarn::transformVec4s(p.a4[i], in, out, n);
        benchmark::ClobberMemory();
        i = (i + 1) & kMask;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
// The single form in a loop: what the batch call saves.
template <class S>
void batchTransformLoop(S& st) {
    Pools const& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    vec4 const* in = reinterpret_cast<vec4 const*>(batchVec4In(n));
    vec4* out = reinterpret_cast<vec4*>(batchVec4Out(n));
    std::size_t i = 0;
    for (auto _ : st) {
        mat4 const& m = p.a4[i];
        for (std::size_t k = 0; k < n; ++k) out[k] = m * in[k];
        benchmark::ClobberMemory();
        i = (i + 1) & kMask;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
template <class S>
void batchMul(S& st) {
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    mat4 const* a = reinterpret_cast<mat4 const*>(batchMat4A(n));
    mat4 const* b = reinterpret_cast<mat4 const*>(batchMat4B(n));
    mat4* out = reinterpret_cast<mat4*>(batchMat4Out(n));
    for (auto _ : st) {
        tarn::multiplyMat4s(a, b, out, n);
        benchmark::ClobberMemory();
        std::swap(a, b);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
template <class S>
void batchMulLoop(S& st) {
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    mat4 const* a = reinterpret_cast<mat4 const*>(batchMat4A(n));
    mat4 const* b = reinterpret_cast<mat4 const*>(batchMat4B(n));
    mat4* out = reinterpret_cast<mat4*>(batchMat4Out(n));
    for (auto _ : st) {
        for (std::size_t k = 0; k < n; ++k) out[k] = a[k] * b[k];
        benchmark::ClobberMemory();
        std::swap(a, b);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

}  // namespace

// The inline forms, in bench_tarn_inline.cpp.
void registerTarnInline(std::vector<Case>& c);

void registerTarn(std::vector<Case>& c) {
    add(c, "mat4_mul", "tarn", BENCH_CASE(mat4Mul));
    add(c, "mat4_inverse", "tarn", BENCH_CASE(mat4Inverse));
    add(c, "mat4_mul_vec4", "tarn", BENCH_CASE(mat4MulVec4));
    add(c, "mat3_mul", "tarn", BENCH_CASE(mat3Mul));
    add(c, "mat3_inverse", "tarn", BENCH_CASE(mat3Inverse));
    add(c, "mat3_mul_vec3", "tarn", BENCH_CASE(mat3MulVec3));
    add(c, "normalize_vec3", "tarn", BENCH_CASE(normalizeVec3));
    add(c, "cross", "tarn", BENCH_CASE(cross));
    add(c, "lookAt", "tarn", BENCH_CASE(lookAt));
    add(c, "perspective", "tarn", BENCH_CASE(perspective));
    add(c, "arbRotate", "tarn", BENCH_CASE(arbRotate));
    add(c, "batch_transform_vec4", "tarn", BENCH_CASE(batchTransform), true);
    add(c, "batch_transform_vec4", "tarn_single", BENCH_CASE(batchTransformLoop), true);
    add(c, "batch_mul_mat4", "tarn", BENCH_CASE(batchMul), true);
    add(c, "batch_mul_mat4", "tarn_single", BENCH_CASE(batchMulLoop), true);
    registerTarnInline(c);
}

}  // namespace bench
