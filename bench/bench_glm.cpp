// SPDX-License-Identifier: MIT
// GLM with its SIMD code paths: intrinsics on, aligned default types.
#define GLM_FORCE_INTRINSICS
#define GLM_FORCE_DEFAULT_ALIGNED_GENTYPES
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>
#include <cstring>
#include <utility>

#include "bench_common.h"

namespace bench {
namespace {

// Times GLM's operators and matrix functions on the shared inputs. Small cases rotate through
// GLM-typed copies of the float pools, while batch cases reinterpret the shared buffers as vec4
// and mat4 and so depend on the sizes asserted here. The 16-byte alignment of mat4 also shows that
// the aligned default types are in effect, which the macros must request before the first GLM
// header. Registration passes both instances of a loop, one for each runner.
static_assert(sizeof(glm::mat4) == 64 && alignof(glm::mat4) == 16, "glm::mat4 layout");
static_assert(sizeof(glm::vec4) == 16, "glm::vec4 layout");

// On a cache line, as every library's pools are: a matrix starts where it
// would in any other library's arrays.
struct alignas(64) Pools {
    // With aligned default types a vec3 occupies 16 bytes and a mat3 three such columns, so these
    // arrays are larger than the packed floats they are filled from.
    glm::mat4 a4[kPool], b4[kPool];
    glm::mat3 a3[kPool], b3[kPool];
    glm::vec4 v4[kPool];
    glm::vec3 u[kPool], w[kPool], eye[kPool], center[kPool], up[kPool];
    Pools() {
        for (std::size_t k = 0; k < kPool; ++k) {
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) {
                    // GLM's first index is the column, matching the column-major source. For k =
                    // 1, c = 2, r = 3 this reads float 16 + 8 + 3 = 27.
                    a4[k][c][r] = mat4A[16 * k + 4 * c + r];
                    b4[k][c][r] = mat4B[16 * k + 4 * c + r];
                }
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) {
                    // Copied element by element because the columns of an aligned mat3 are padded;
                    // copying nine floats as one block would misplace the second and third
                    // columns. For k = 1, c = 2, r = 1 the source index is 9 + 6 + 1 = 16.
                    a3[k][c][r] = mat3A[9 * k + 3 * c + r];
                    b3[k][c][r] = mat3B[9 * k + 3 * c + r];
                }
            v4[k] = glm::vec4(vec4s[4 * k], vec4s[4 * k + 1], vec4s[4 * k + 2], vec4s[4 * k + 3]);
            u[k] = glm::vec3(vec3A[3 * k], vec3A[3 * k + 1], vec3A[3 * k + 2]);
            w[k] = glm::vec3(vec3B[3 * k], vec3B[3 * k + 1], vec3B[3 * k + 2]);
            eye[k] = glm::vec3(eyes[3 * k], eyes[3 * k + 1], eyes[3 * k + 2]);
            center[k] = glm::vec3(centers[3 * k], centers[3 * k + 1], centers[3 * k + 2]);
            up[k] = glm::vec3(ups[3 * k], ups[3 * k + 1], ups[3 * k + 2]);
        }
    }
};
Pools const& pools() {
    // Filled on the first call and constant afterwards, so the small cases and the batch transform
    // share one copy.
    static Pools const p;
    return p;
}

// glm::rotate multiplies an existing matrix by the rotation, so arbRotate starts from the identity
// and its time includes that step. The perspective row likewise includes the conversion to
// radians.
BENCH_SMALL(mat4Mul, glm::mat4, p.a4[i] * p.b4[i])
BENCH_SMALL(mat4Inverse, glm::mat4, glm::inverse(p.a4[i]))
BENCH_SMALL(mat4MulVec4, glm::vec4, p.a4[i] * p.v4[i])
BENCH_SMALL(mat3Mul, glm::mat3, p.a3[i] * p.b3[i])
BENCH_SMALL(mat3Inverse, glm::mat3, glm::inverse(p.a3[i]))
BENCH_SMALL(mat3MulVec3, glm::vec3, p.a3[i] * p.u[i])
BENCH_SMALL(normalizeVec3, glm::vec3, glm::normalize(p.u[i]))
BENCH_SMALL(cross, glm::vec3, glm::cross(p.u[i], p.w[i]))
BENCH_SMALL(lookAt, glm::mat4, glm::lookAt(p.eye[i], p.center[i], p.up[i]))
BENCH_SMALL(perspective, glm::mat4, glm::perspective(glm::radians(fovyDeg[i]), aspects[i], nears[i], fars[i]))
BENCH_SMALL(arbRotate, glm::mat4, glm::rotate(glm::mat4(1.0f), angles[i], p.u[i]))

template <class S>
void batchTransform(S& st) {
    Pools const& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    // Only the four-component types are viewed in place. The buffers' 64-byte alignment meets the
    // 16 bytes that aligned GLM types require.
    glm::vec4 const* in = reinterpret_cast<glm::vec4 const*>(batchVec4In(n));
    glm::vec4* out = reinterpret_cast<glm::vec4*>(batchVec4Out(n));
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        // Copied so that writes through out cannot alter the matrix during the pass, which lets
        // the compiler avoid reloading it for each vector.
        glm::mat4 const m = p.a4[i];
        for (std::size_t k = 0; k < n; ++k) out[k] = m * in[k];
        // Makes the writes to out count as observed; otherwise they could be optimised away.
        benchmark::ClobberMemory();
        i = (i + 1) & kMask;
    }
    // Counts vectors, not passes: 10 passes over 65536 vectors give 655360 items.
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
template <class S>
void batchMul(S& st) {
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    glm::mat4 const* a = reinterpret_cast<glm::mat4 const*>(batchMat4A(n));
    glm::mat4 const* b = reinterpret_cast<glm::mat4 const*>(batchMat4B(n));
    glm::mat4* out = reinterpret_cast<glm::mat4*>(batchMat4Out(n));
    for ([[maybe_unused]] auto _ : st) {
        for (std::size_t k = 0; k < n; ++k) out[k] = a[k] * b[k];
        benchmark::ClobberMemory();
        // Alternates the operand order between passes by exchanging the two pointers; the matrices
        // stay where they are.
        std::swap(a, b);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

}  // namespace

// The operation names must match those of the other libraries exactly, as they are what puts the
// results in the same row.
void registerGlm(std::vector<Case>& c) {
    add(c, "mat4_mul", "glm", BENCH_CASE(mat4Mul));
    add(c, "mat4_inverse", "glm", BENCH_CASE(mat4Inverse));
    add(c, "mat4_mul_vec4", "glm", BENCH_CASE(mat4MulVec4));
    add(c, "mat3_mul", "glm", BENCH_CASE(mat3Mul));
    add(c, "mat3_inverse", "glm", BENCH_CASE(mat3Inverse));
    add(c, "mat3_mul_vec3", "glm", BENCH_CASE(mat3MulVec3));
    add(c, "normalize_vec3", "glm", BENCH_CASE(normalizeVec3));
    add(c, "cross", "glm", BENCH_CASE(cross));
    add(c, "lookAt", "glm", BENCH_CASE(lookAt));
    add(c, "perspective", "glm", BENCH_CASE(perspective));
    add(c, "arbRotate", "glm", BENCH_CASE(arbRotate));
    // The two batch rows pass true because their loops need a size argument; the small rows leave
    // the flag at its default of false.
    add(c, "batch_transform_vec4", "glm", BENCH_CASE(batchTransform), true);
    add(c, "batch_mul_mat4", "glm", BENCH_CASE(batchMul), true);
}

}  // namespace bench
