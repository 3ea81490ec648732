// SPDX-License-Identifier: MIT
// Correctly rounded exponential, logarithm, arc sine and arc cosine (tarn::cr).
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
float exp(float) { return placeholderNaN(); }
float log(float) { return placeholderNaN(); }
float asin(float) { return placeholderNaN(); }
float acos(float) { return placeholderNaN(); }

}  // namespace cr
}  // namespace tarn
