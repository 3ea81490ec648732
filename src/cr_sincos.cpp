// SPDX-License-Identifier: MIT
// Public sine and cosine (tarn::cr), scalar and array forms.
#include "tarn_vector_utils.h"
#include "trig.h"

namespace tarn {
namespace cr {

// Placeholder bodies over the builders' sine and cosine.
float sin(float x) {
    float s, c;
    detail::sinCos(x, &s, &c);
    return s;
}
float cos(float x) {
    float s, c;
    detail::sinCos(x, &s, &c);
    return c;
}
void sinCos(float x, float* s, float* c) { detail::sinCos(x, s, c); }

void sin(float const* in, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = sin(in[i]);
}
void cos(float const* in, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = cos(in[i]);
}
void sinCos(float const* in, float* s, float* c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) sinCos(in[i], &s[i], &c[i]);
}

}  // namespace cr
}  // namespace tarn
