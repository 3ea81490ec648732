// SPDX-License-Identifier: MIT
// The quaternion rows of cglm: its inline versor functions and the compiled
// glmc_ ones (see bench_quat.cpp).
#include <cglm/call.h>
#include <cglm/cglm.h>

#include <cstring>

#include "bench_common.h"
#include "bench_quat_inputs.h"

namespace bench {
namespace {

namespace cq {
// cglm's functions take non-const arrays; the pools are only read.
struct alignas(64) Pools {
    versor a[kPool], b[kPool];
    vec3 v[kPool];
    float t[kPool];
    // versor and vec3 are plain float arrays, which cannot be assigned, hence the memcpy. inputs()
    // has a separate copy in each file that includes its header, but the fixed seed gives them
    // equal floats.
    Pools() {
        Inputs const& in = inputs();
        for (std::size_t k = 0; k < kPool; ++k) {
            std::memcpy(a[k], in.qa[k], sizeof(versor));  // cglm: x, y, z, w too
            std::memcpy(b[k], in.qb[k], sizeof(versor));
            std::memcpy(v[k], in.v[k], sizeof(vec3));
            t[k] = in.t[k];
        }
    }
};
// Filled on the first call. In the paired runner that call falls inside a timed block, and the
// untimed first pass of calibrate absorbs it.
Pools& pools() {
    static Pools p;
    return p;
}
// cglm returns results through an out parameter, so call is a whole statement that writes r. It
// must use the names p, i and r from this body. The mask wraps i without a division: with a kMask
// of 7, i would go 6, 7, 0.
#define BENCH_CGLM(name, type, call)         \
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
    }
BENCH_CGLM(mul, versor, glm_quat_mul(p.a[i], p.b[i], r))
BENCH_CGLM(mulCall, versor, glmc_quat_mul(p.a[i], p.b[i], r))
BENCH_CGLM(rotate, vec3, glm_quat_rotatev(p.a[i], p.v[i], r))
BENCH_CGLM(rotateCall, vec3, glmc_quat_rotatev(p.a[i], p.v[i], r))
BENCH_CGLM(toMat4, mat4, glm_quat_mat4(p.a[i], r))
BENCH_CGLM(toMat4Call, mat4, glmc_quat_mat4(p.a[i], r))
BENCH_CGLM(slerp, versor, glm_quat_slerp(p.a[i], p.b[i], p.t[i], r))
BENCH_CGLM(slerpCall, versor, glmc_quat_slerp(p.a[i], p.b[i], p.t[i], r))
#undef BENCH_CGLM
}  // namespace cq

}  // namespace

// The operation names must match those in registerQuat exactly, because the paired runner joins
// cases into a row by comparing them. The library names must differ within a row, since its
// medians are selected by that name.
void registerQuatCglm(std::vector<Case>& c) {
    add(c, "quat_mul", "cglm", BENCH_CASE(cq::mul));
    add(c, "quat_mul", "cglm_call", BENCH_CASE(cq::mulCall));
    add(c, "quat_rotate_vec3", "cglm", BENCH_CASE(cq::rotate));
    add(c, "quat_rotate_vec3", "cglm_call", BENCH_CASE(cq::rotateCall));
    add(c, "quat_to_mat4", "cglm", BENCH_CASE(cq::toMat4));
    add(c, "quat_to_mat4", "cglm_call", BENCH_CASE(cq::toMat4Call));
    add(c, "quat_slerp", "cglm", BENCH_CASE(cq::slerp));
    add(c, "quat_slerp", "cglm_call", BENCH_CASE(cq::slerpCall));
}

}  // namespace bench
