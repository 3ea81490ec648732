// SPDX-License-Identifier: MIT
// This library's quaternion cases: included by bench_quat.cpp (calls into
// the library) and by bench_tarn_inline.cpp (the inline forms), each after
// the library's header, so each file compiles them its own way.
#ifndef TARN_BENCH_QUAT_TARN_CASES_H
#define TARN_BENCH_QUAT_TARN_CASES_H

#include "bench_common.h"
#include "bench_quat_inputs.h"

namespace bench {
namespace {
namespace tq {

struct alignas(64) Pools {
    tarn::quat a[kPool], b[kPool];
    tarn::vec3 v[kPool];
    float t[kPool];
    Pools() {
        Inputs const& in = inputs();
        for (std::size_t k = 0; k < kPool; ++k) {
            a[k] = tarn::quat(in.qa[k][0], in.qa[k][1], in.qa[k][2], in.qa[k][3]);
            b[k] = tarn::quat(in.qb[k][0], in.qb[k][1], in.qb[k][2], in.qb[k][3]);
            v[k] = tarn::vec3(in.v[k][0], in.v[k][1], in.v[k][2]);
            t[k] = in.t[k];
        }
    }
};
// Unused where the inline forms are off (their cases are then not registered).
[[maybe_unused]] Pools const& pools() {
    static Pools const p;
    return p;
}
BENCH_SMALL(mul, tarn::quat, p.a[i] * p.b[i])
BENCH_SMALL(rotate, tarn::vec3, p.a[i] * p.v[i])
BENCH_SMALL(toMat4, tarn::mat4, tarn::toMat4(p.a[i]))
BENCH_SMALL(slerp, tarn::quat, tarn::slerp(p.a[i], p.b[i], p.t[i]))

}  // namespace tq
}  // namespace
}  // namespace bench

#endif
