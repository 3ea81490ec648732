// SPDX-License-Identifier: MIT
// Correctly rounded tangent and arc tangents (tarn::cr).
#include <cstdint>
#include <cstring>

#include "tarn_vector_utils.h"

namespace tarn {
namespace cr {

namespace {
float placeholderNaN() {
    std::uint32_t const u = 0x7fc00000u;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
}  // namespace

// Placeholders, not yet written.
float tan(float) { return placeholderNaN(); }
float atan(float) { return placeholderNaN(); }
float atan2(float, float) { return placeholderNaN(); }

}  // namespace cr
}  // namespace tarn
