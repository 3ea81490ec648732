// SPDX-License-Identifier: MIT
// This library, linked as a user links it.
#define TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#include <tarn_vector_utils.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "bench_tarn_bound.h"
#include "bench_tarn_cases.h"

namespace bench {
namespace {

// Times this library's public calls on shared input pools, next to two yardsticks: the bare
// kernels from bench_tarn_bound.h and, for the batch calls, a loop over the single-element form.
// Small cases evaluate one expression on pool entry i, while batch cases take their element count
// from the benchmark state and work on shared buffers. registerTarn ties it together by adding
// each case under a row and column name, and it adds the kernel rows only after their results have
// matched the library's bit for bit.
BENCH_SMALL(mat4Inverse, mat4, tarn::inverse(p.a4[i]))
BENCH_SMALL(mat3Inverse, mat3, tarn::inverse(p.a3[i]))
BENCH_SMALL(lookAt, mat4, tarn::lookAt(p.eye[i], p.center[i], p.up[i]))
BENCH_SMALL(perspective, mat4, tarn::perspective(fovyDeg[i], aspects[i], nears[i], fars[i]))
BENCH_SMALL(arbRotate, mat4, tarn::arbRotate(p.u[i], angles[i]))
// The measured bound of three rows: their kernels alone, in the same loop.
BENCH_SMALL(mat4InverseBound, mat4, bound::inverse4(p.a4[i]))
BENCH_SMALL(mat3InverseBound, mat3, bound::inverse3(p.a3[i]))
BENCH_SMALL(lookAtBound, mat4, bound::lookAt(p.eye[i], p.center[i], p.up[i]))

// The bound times the library's own kernels only if it gives the library's
// bits: checked over the whole pool before its cases are registered. A
// mismatch stops the benchmark (its bound column would time something else).
bool boundSameBits() {
    // Each entry goes through the public call and the bare kernel with identical arguments, so a
    // difference can only come from the code path.
    Pools const& p = pools();
    for (std::size_t k = 0; k < kPool; ++k) {
        mat4 const a = tarn::inverse(p.a4[k]), b = bound::inverse4(p.a4[k]);
        mat3 const c = tarn::inverse(p.a3[k]), d = bound::inverse3(p.a3[k]);
        mat4 const e = tarn::lookAt(p.eye[k], p.center[k], p.up[k]);
        mat4 const f = bound::lookAt(p.eye[k], p.center[k], p.up[k]);
        // Comparing bytes is stricter than comparing floats: 0.0f and -0.0f count as different,
        // while NaNs with equal bits count as equal.
        if (std::memcmp(a.data, b.data, sizeof a.data) != 0 || std::memcmp(c.data, d.data, sizeof c.data) != 0 ||
            std::memcmp(e.data, f.data, sizeof e.data) != 0) {
            std::fprintf(stderr, "measured bound: pool entry %zu differs from the library's result\n", k);
            // Because a mismatch ends the process here, the function never returns false.
            std::exit(1);
        }
    }
    return true;
}

// Applies one matrix to n vectors per iteration, changing the matrix each time while the input and
// output buffers stay the same.
template <class S>
void batchTransform(S& st) {
    Pools const& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    // The cast relies on vec4 being four packed floats, so that element k starts at float 4 * k.
    vec4 const* in = reinterpret_cast<vec4 const*>(batchVec4In(n));
    vec4* out = reinterpret_cast<vec4*>(batchVec4Out(n));
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        tarn::transformVec4s(p.a4[i], in, out, n);
        // Makes the compiler treat the output as read, so the stores of one iteration cannot be
        // dropped because the next overwrites them.
        benchmark::ClobberMemory();
        // The mask wraps the index without a division, which needs kMask to be one less than a
        // power of two: with 7, index 7 becomes 8 & 7 = 0.
        i = (i + 1) & kMask;
    }
    // Counts vectors, not calls: 1000 iterations at n = 64 report 64000 items, so rates compare
    // across sizes and with the loop version.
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
    for ([[maybe_unused]] auto _ : st) {
        mat4 const& m = p.a4[i];
        // Walks the matrices in the same order as batchTransform, but pays for one operator call
        // per vector.
        for (std::size_t k = 0; k < n; ++k) out[k] = m * in[k];
        benchmark::ClobberMemory();
        i = (i + 1) & kMask;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
// Points (vec3, w = 1 implied) through one mat4; the vec4 buffers hold them
// (n vec3 take three quarters of n vec4).
template <class S>
void batchPoints(S& st) {
    Pools const& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    // Points are packed more tightly than the vec4s underneath: the second point is floats 3, 4
    // and 5, which are the first vec4's w and the second's x and y.
    vec3 const* in = reinterpret_cast<vec3 const*>(batchVec4In(n));
    vec3* out = reinterpret_cast<vec3*>(batchVec4Out(n));
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        tarn::transformPoints(p.a4[i], in, out, n);
        benchmark::ClobberMemory();
        i = (i + 1) & kMask;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
// Baseline for batchPoints: same buffers and matrix order, with one transformPoint call per point.
template <class S>
void batchPointsLoop(S& st) {
    Pools const& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    vec3 const* in = reinterpret_cast<vec3 const*>(batchVec4In(n));
    vec3* out = reinterpret_cast<vec3*>(batchVec4Out(n));
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        mat4 const& m = p.a4[i];
        for (std::size_t k = 0; k < n; ++k) out[k] = tarn::transformPoint(m, in[k]);
        benchmark::ClobberMemory();
        i = (i + 1) & kMask;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
// Multiplies n independent pairs, a[k] by b[k], per iteration. The matrices come from the batch
// buffers, so no pool index is needed.
template <class S>
void batchMul(S& st) {
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    mat4 const* a = reinterpret_cast<mat4 const*>(batchMat4A(n));
    mat4 const* b = reinterpret_cast<mat4 const*>(batchMat4B(n));
    mat4* out = reinterpret_cast<mat4*>(batchMat4Out(n));
    for ([[maybe_unused]] auto _ : st) {
        tarn::multiplyMat4s(a, b, out, n);
        benchmark::ClobberMemory();
        // Only the pointers trade places, so iterations alternate between a * b and b * a at a
        // cost that does not grow with n.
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
    for ([[maybe_unused]] auto _ : st) {
        // Results go to a separate buffer and are never fed back, so values cannot grow or decay
        // over the iterations.
        for (std::size_t k = 0; k < n; ++k) out[k] = a[k] * b[k];
        benchmark::ClobberMemory();
        std::swap(a, b);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

}  // namespace

// The inline forms, in bench_tarn_inline.cpp.
void registerTarnInline(std::vector<Case>& c);
// Defined in bench_tarn_inline_bound.cpp, which makes its own bit check and also exits on a
// mismatch.
void registerTarnInlineBound(std::vector<Case>& c);

// Cases that share a row name are the ones to compare, and the second name is the column. The
// batch cases, whose bodies read st.range(0), are the ones added with a final true.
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
    add(c, "batch_transform_points", "tarn", BENCH_CASE(batchPoints), true);
    add(c, "batch_transform_points", "tarn_single", BENCH_CASE(batchPointsLoop), true);
    add(c, "batch_mul_mat4", "tarn", BENCH_CASE(batchMul), true);
    add(c, "batch_mul_mat4", "tarn_single", BENCH_CASE(batchMulLoop), true);
    registerTarnInline(c);
    registerTarnInlineBound(c);
    // The order matters: without the kernels, inverse4 and inverse3 return their argument
    // unchanged, so running the bit check first would end the whole benchmark instead of just
    // leaving these rows out.
    if (bound::available() && boundSameBits()) {
        add(c, "mat4_inverse", "tarn_bound", BENCH_CASE(mat4InverseBound));
        add(c, "mat3_inverse", "tarn_bound", BENCH_CASE(mat3InverseBound));
        add(c, "lookAt", "tarn_bound", BENCH_CASE(lookAtBound));
    }
}

}  // namespace bench
