// SPDX-License-Identifier: MIT
// The quaternion rows' inputs, the same floats for every library.
#ifndef TARN_BENCH_QUAT_INPUTS_H
#define TARN_BENCH_QUAT_INPUTS_H

#include <cmath>
#include <cstdint>

#include "bench_common.h"

namespace bench {
namespace {

// Unit quaternions (x, y, z, w), a second set for the binary operations,
// vectors and t in [0, 1], the same floats for every library.
struct alignas(64) Inputs {
    float qa[kPool][4], qb[kPool][4], v[kPool][3], t[kPool];
    Inputs() {
        std::uint64_t s = 0x9e3779b97f4a7c15ull;
        auto next = [&s] {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            return static_cast<float>((s >> 40) & 0xffffff) / 8388608.0f - 1.0f;  // [-1, 1)
        };
        auto unit = [&](float* q) {
            double l = 0.0;
            for (int k = 0; k < 4; ++k) {
                q[k] = next();
                l += static_cast<double>(q[k]) * q[k];
            }
            l = std::sqrt(l);
            for (int k = 0; k < 4; ++k) q[k] = static_cast<float>(q[k] / l);
        };
        for (std::size_t k = 0; k < kPool; ++k) {
            unit(qa[k]);
            unit(qb[k]);
            for (int c = 0; c < 3; ++c) v[k][c] = 4.0f * next();
            t[k] = 0.5f * (next() + 1.0f);
        }
    }
};
inline Inputs const& inputs() {
    static Inputs const in;
    return in;
}

}  // namespace
}  // namespace bench

#endif
