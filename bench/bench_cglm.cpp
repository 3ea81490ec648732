// SPDX-License-Identifier: MIT
// cglm: its inline API (header code, SIMD where cglm has it) and its compiled
// glmc_ functions, the out-of-line peer.
#include <cglm/call.h>
#include <cglm/cglm.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "bench_common.h"

namespace bench {
namespace {

// Times cglm's matrix, vector and camera operations in two forms, header code that can be inlined
// and library functions that are called. Small cases copy the shared float pools once into cglm's
// own array types, then walk them by a wrapping index; batch cases view the shared buffers in
// place as vec4 or mat4. Both routes need these types to be packed floats, which is what the
// assertion checks. Registration only takes the addresses of the loop templates, so the pools are
// built when a case first runs.
static_assert(sizeof(mat4) == 64 && sizeof(vec4) == 16, "cglm layout");

// cglm's functions take non-const arrays; the pools are only read.
// On a cache line, as every library's pools are: a matrix starts where it
// would in any other library's arrays.
struct alignas(64) Pools {
    // The length of 256 keeps the arrays after the first on cache lines as well: 256 mat3 of 36
    // bytes take 9216 = 144 * 64 bytes, and 256 vec3 of 12 bytes take 3072 = 48 * 64.
    mat4 a4[kPool], b4[kPool];
    mat3 a3[kPool], b3[kPool];
    vec4 v4[kPool];
    vec3 u[kPool], w[kPool], eye[kPool], center[kPool], up[kPool];
    Pools() {
        for (std::size_t k = 0; k < kPool; ++k) {
            // cglm types are plain C arrays and cannot be assigned, hence memcpy. Source and
            // target are both column-major, so no transpose is needed. The stride is the float
            // count of one entry: for k = 2 this reads mat4A[32] to mat4A[47].
            std::memcpy(a4[k], mat4A + 16 * k, sizeof(mat4));
            std::memcpy(b4[k], mat4B + 16 * k, sizeof(mat4));
            std::memcpy(a3[k], mat3A + 9 * k, sizeof(mat3));
            std::memcpy(b3[k], mat3B + 9 * k, sizeof(mat3));
            std::memcpy(v4[k], vec4s + 4 * k, sizeof(vec4));
            std::memcpy(u[k], vec3A + 3 * k, sizeof(vec3));
            std::memcpy(w[k], vec3B + 3 * k, sizeof(vec3));
            std::memcpy(eye[k], eyes + 3 * k, sizeof(vec3));
            std::memcpy(center[k], centers + 3 * k, sizeof(vec3));
            std::memcpy(up[k], ups + 3 * k, sizeof(vec3));
        }
    }
};
Pools& pools() {
    // Built on the first call, inside a running case, rather than during static initialisation,
    // when the pool pointers of another source file might not be set yet.
    static Pools p;
    return p;
}

// BENCH_SMALL does not fit here: cglm returns its result through an array argument, and an array
// cannot be initialised from an expression. The call must therefore name r as its output and fill
// it completely, since r starts uninitialised. The index wraps by the mask: (255 + 1) & 255 is 0.
// The cast of p to void covers cases such as perspective that use no member of it.
#define BENCH_OUT(name, type, call)          \
    template <class S>                       \
    void name(S& st) {                       \
        Pools& p = pools();                  \
        std::size_t i = 0;                   \
        for ([[maybe_unused]] auto _ : st) { \
            type r;                          \
            call;                            \
            benchmark::DoNotOptimize(r);     \
            i = (i + 1) & kMask;             \
        }                                    \
        (void)p;                             \
    }

// The prefix is pasted onto the first token of the call only, so mat4_mul(...) becomes
// glm_mat4_mul(...) or glmc_mat4_mul(...), while names inside the argument list stay as written.
#define BENCH_PAIR(name, type, inl, out)                 \
    BENCH_OUT(name##Inline, type, glm_##inl)           \
    BENCH_OUT(name##Call, type, glmc_##out)

// The mat4 and vec4 results spell out their alignment, because SIMD stores to them may demand it.
// The two calls of a pair must stay identical, or its columns would time different work. In
// perspective the degree conversion is the inline glm_rad in both forms, so the Call form is an
// out-of-line call after an inlined multiplication. rotate_make takes its output first, unlike the
// other calls here.
BENCH_PAIR(mat4Mul, CGLM_ALIGN_MAT mat4, mat4_mul(p.a4[i], p.b4[i], r), mat4_mul(p.a4[i], p.b4[i], r))
BENCH_PAIR(mat4Inverse, CGLM_ALIGN_MAT mat4, mat4_inv(p.a4[i], r), mat4_inv(p.a4[i], r))
BENCH_PAIR(mat4MulVec4, CGLM_ALIGN(16) vec4, mat4_mulv(p.a4[i], p.v4[i], r), mat4_mulv(p.a4[i], p.v4[i], r))
BENCH_PAIR(mat3Mul, mat3, mat3_mul(p.a3[i], p.b3[i], r), mat3_mul(p.a3[i], p.b3[i], r))
BENCH_PAIR(mat3Inverse, mat3, mat3_inv(p.a3[i], r), mat3_inv(p.a3[i], r))
BENCH_PAIR(mat3MulVec3, vec3, mat3_mulv(p.a3[i], p.u[i], r), mat3_mulv(p.a3[i], p.u[i], r))
BENCH_PAIR(normalizeVec3, vec3, vec3_normalize_to(p.u[i], r), vec3_normalize_to(p.u[i], r))
BENCH_PAIR(cross, vec3, vec3_cross(p.u[i], p.w[i], r), vec3_cross(p.u[i], p.w[i], r))
BENCH_PAIR(lookAt, CGLM_ALIGN_MAT mat4, lookat(p.eye[i], p.center[i], p.up[i], r),
           lookat(p.eye[i], p.center[i], p.up[i], r))
BENCH_PAIR(perspective, CGLM_ALIGN_MAT mat4,
           perspective(glm_rad(fovyDeg[i]), aspects[i], nears[i], fars[i], r),
           perspective(glm_rad(fovyDeg[i]), aspects[i], nears[i], fars[i], r))
BENCH_PAIR(arbRotate, CGLM_ALIGN_MAT mat4, rotate_make(r, angles[i], p.u[i]),
           rotate_make(r, angles[i], p.u[i]))

template <class S, bool Call>
void batchTransform(S& st) {
    Pools& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    // The cast relies on packed four-float entries; the buffer's 64-byte alignment is more than a
    // vec4 needs.
    vec4* in = reinterpret_cast<vec4*>(batchVec4In(n));
    vec4* out = reinterpret_cast<vec4*>(batchVec4Out(n));
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        for (std::size_t k = 0; k < n; ++k) {
            // Call is a template constant, so the choice costs no branch per element, though both
            // arms must compile in either instance.
            if (Call)
                glmc_mat4_mulv(p.a4[i], in[k], out[k]);
            else
                glm_mat4_mulv(p.a4[i], in[k], out[k]);
        }
        // Nothing here reads out, so without this barrier the compiler could drop the stores or
        // merge repeated passes.
        benchmark::ClobberMemory();
        // One matrix serves a whole pass of n vectors; the next pass takes the next one.
        i = (i + 1) & kMask;
    }
    // The product with n is unsigned, hence the cast back. 1000 passes over 1024 vectors report
    // 1,024,000 items; Block ignores the value.
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
template <class S, bool Call>
void batchMul(S& st) {
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    mat4* a = reinterpret_cast<mat4*>(batchMat4A(n));
    mat4* b = reinterpret_cast<mat4*>(batchMat4B(n));
    mat4* out = reinterpret_cast<mat4*>(batchMat4Out(n));
    for ([[maybe_unused]] auto _ : st) {
        for (std::size_t k = 0; k < n; ++k) {
            if (Call)
                glmc_mat4_mul(a[k], b[k], out[k]);
            else
                glm_mat4_mul(a[k], b[k], out[k]);
        }
        benchmark::ClobberMemory();
        // Only the pointers change places. Passes alternate between A * B and B * A over the same
        // memory, which varies the work without a pool index.
        std::swap(a, b);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

}  // namespace

// The two forms share an operation name and differ in library name, so they land in one row of the
// report as two columns.
void registerCglm(std::vector<Case>& c) {
    add(c, "mat4_mul", "cglm", BENCH_CASE(mat4MulInline));
    add(c, "mat4_mul", "cglm_call", BENCH_CASE(mat4MulCall));
    add(c, "mat4_inverse", "cglm", BENCH_CASE(mat4InverseInline));
    add(c, "mat4_inverse", "cglm_call", BENCH_CASE(mat4InverseCall));
    add(c, "mat4_mul_vec4", "cglm", BENCH_CASE(mat4MulVec4Inline));
    add(c, "mat4_mul_vec4", "cglm_call", BENCH_CASE(mat4MulVec4Call));
    add(c, "mat3_mul", "cglm", BENCH_CASE(mat3MulInline));
    add(c, "mat3_mul", "cglm_call", BENCH_CASE(mat3MulCall));
    add(c, "mat3_inverse", "cglm", BENCH_CASE(mat3InverseInline));
    add(c, "mat3_inverse", "cglm_call", BENCH_CASE(mat3InverseCall));
    add(c, "mat3_mul_vec3", "cglm", BENCH_CASE(mat3MulVec3Inline));
    add(c, "mat3_mul_vec3", "cglm_call", BENCH_CASE(mat3MulVec3Call));
    add(c, "normalize_vec3", "cglm", BENCH_CASE(normalizeVec3Inline));
    add(c, "normalize_vec3", "cglm_call", BENCH_CASE(normalizeVec3Call));
    add(c, "cross", "cglm", BENCH_CASE(crossInline));
    add(c, "cross", "cglm_call", BENCH_CASE(crossCall));
    add(c, "lookAt", "cglm", BENCH_CASE(lookAtInline));
    add(c, "lookAt", "cglm_call", BENCH_CASE(lookAtCall));
    add(c, "perspective", "cglm", BENCH_CASE(perspectiveInline));
    add(c, "perspective", "cglm_call", BENCH_CASE(perspectiveCall));
    add(c, "arbRotate", "cglm", BENCH_CASE(arbRotateInline));
    add(c, "arbRotate", "cglm_call", BENCH_CASE(arbRotateCall));
    // BENCH_CASE appends a single template argument and cannot pass the Call flag, so both
    // instances are written out. The final true marks a batch case, whose body reads its size from
    // st.range(0).
    add(c, "batch_transform_vec4", "cglm", &batchTransform<benchmark::State, false>, &batchTransform<Block, false>, true);
    add(c, "batch_transform_vec4", "cglm_call", &batchTransform<benchmark::State, true>, &batchTransform<Block, true>, true);
    add(c, "batch_mul_mat4", "cglm", &batchMul<benchmark::State, false>, &batchMul<Block, false>, true);
    add(c, "batch_mul_mat4", "cglm_call", &batchMul<benchmark::State, true>, &batchMul<Block, true>, true);
}

}  // namespace bench
