// SPDX-License-Identifier: MIT
// Quaternions: this library (out-of-line calls; its inline forms are timed
// in bench_tarn_inline.cpp) against GLM's quat, and (bench_quat_cglm.cpp,
// since GLM's and cglm's headers cannot share a file) cglm's versor:
// product, rotation of a vec3, conversion to a mat4, and slerp. Every library reads the same unit quaternions, vectors and
// interpolation parameters (bench_quat_inputs.h).
#define TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#include <tarn_vector_utils.h>

#define GLM_FORCE_INTRINSICS
#define GLM_FORCE_DEFAULT_ALIGNED_GENTYPES
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bench_common.h"
#include "bench_quat_inputs.h"
#include "bench_quat_tarn_cases.h"

namespace bench {
namespace {

namespace gq {
struct alignas(64) Pools {
    glm::quat a[kPool], b[kPool];
    glm::vec3 v[kPool];
    float t[kPool];
    Pools() {
        Inputs const& in = inputs();
        for (std::size_t k = 0; k < kPool; ++k) {
            // glm::quat's constructor takes w first.
            a[k] = glm::quat(in.qa[k][3], in.qa[k][0], in.qa[k][1], in.qa[k][2]);
            b[k] = glm::quat(in.qb[k][3], in.qb[k][0], in.qb[k][1], in.qb[k][2]);
            v[k] = glm::vec3(in.v[k][0], in.v[k][1], in.v[k][2]);
            t[k] = in.t[k];
        }
    }
};
Pools const& pools() {
    static Pools const p;
    return p;
}
BENCH_SMALL(mul, glm::quat, p.a[i] * p.b[i])
BENCH_SMALL(rotate, glm::vec3, p.a[i] * p.v[i])
BENCH_SMALL(toMat4, glm::mat4, glm::mat4_cast(p.a[i]))
BENCH_SMALL(slerp, glm::quat, glm::slerp(p.a[i], p.b[i], p.t[i]))
}  // namespace gq


#if defined(TARN_BENCH_AB_OLD)
// A/B against an earlier build of the library linked beside this one (the
// row's "tarn_old" column): every global symbol of that build's archive
// renamed with the prefix old_, e.g.
//   nm --defined-only -g old/libtarn_vector_utils.a | awk 'NF==3 && $2 ~ /[TDBRVW]/ {print $3" old_"$3}' |
//       sort -u >syms.txt && objcopy --redefine-syms=syms.txt old/libtarn_vector_utils.a libold.a
// and the benchmark configured with
//   -DTARN_VECTOR_UTILS_BENCH_CONSUMER_FLAGS=-DTARN_BENCH_AB_OLD -DCMAKE_CXX_STANDARD_LIBRARIES=/path/libold.a
namespace oq {
tarn::quat mul(tarn::quat const* q, tarn::quat const& r) __asm__("old__ZNK4tarn4quatmlERKS0_");
tarn::vec3 rotate(tarn::quat const* q, tarn::vec3 const& v) __asm__("old__ZNK4tarn4quatmlERKNS_4vec3E");
tarn::mat4 toMat4Of(tarn::quat const& q) __asm__("old__ZN4tarn6toMat4ERKNS_4quatE");
tarn::quat slerpOf(tarn::quat const& a, tarn::quat const& b, float const& t) __asm__("old__ZN4tarn5slerpERKNS_4quatES2_RKf");
using tq::pools;
BENCH_SMALL(mulOld, tarn::quat, mul(&p.a[i], p.b[i]))
BENCH_SMALL(rotateOld, tarn::vec3, rotate(&p.a[i], p.v[i]))
BENCH_SMALL(toMat4Old, tarn::mat4, toMat4Of(p.a[i]))
BENCH_SMALL(slerpOld, tarn::quat, slerpOf(p.a[i], p.b[i], p.t[i]))
}  // namespace oq
#endif

}  // namespace

void registerQuatCglm(std::vector<Case>& c);

void registerQuat(std::vector<Case>& c) {
    add(c, "quat_mul", "tarn", BENCH_CASE(tq::mul));
    add(c, "quat_mul", "glm", BENCH_CASE(gq::mul));
    add(c, "quat_rotate_vec3", "tarn", BENCH_CASE(tq::rotate));
    add(c, "quat_rotate_vec3", "glm", BENCH_CASE(gq::rotate));
    add(c, "quat_to_mat4", "tarn", BENCH_CASE(tq::toMat4));
    add(c, "quat_to_mat4", "glm", BENCH_CASE(gq::toMat4));
    add(c, "quat_slerp", "tarn", BENCH_CASE(tq::slerp));
    add(c, "quat_slerp", "glm", BENCH_CASE(gq::slerp));
    registerQuatCglm(c);
#if defined(TARN_BENCH_AB_OLD)
    add(c, "quat_mul", "tarn_old", BENCH_CASE(oq::mulOld));
    add(c, "quat_rotate_vec3", "tarn_old", BENCH_CASE(oq::rotateOld));
    add(c, "quat_to_mat4", "tarn_old", BENCH_CASE(oq::toMat4Old));
    add(c, "quat_slerp", "tarn_old", BENCH_CASE(oq::slerpOld));
#endif
}

}  // namespace bench
