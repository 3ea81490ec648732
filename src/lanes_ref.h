// SPDX-License-Identifier: MIT
// The reference's lane vocabulary: single floats, portable C++. Each
// primitive is one IEEE operation.
#ifndef TARN_VECTOR_UTILS_LANES_REF_H
#define TARN_VECTOR_UTILS_LANES_REF_H

#include <cmath>

namespace tarn {
namespace ref {

// The square root taken in double and narrowed. Double has more than twice
// float's precision, so this is also the correctly rounded float root.
inline float sqrtNarrowed(float s) { return static_cast<float>(std::sqrt(static_cast<double>(s))); }

struct Lanes {
    using Reg = float;
    static Reg add(Reg a, Reg b) { return a + b; }
    static Reg mul(Reg a, Reg b) { return a * b; }
    // The correctly rounded square root of one float.
    static float sqrtScalar(float s) { return sqrtNarrowed(s); }
};

}  // namespace ref
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_LANES_REF_H
