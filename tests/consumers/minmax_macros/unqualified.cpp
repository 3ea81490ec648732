// SPDX-License-Identifier: MIT
// Unqualified calls with both namespaces open: the vector forms are found
// through the argument's namespace, the standard ones stay the standard's.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <tarn_vector_utils.h>

using namespace std;
using namespace tarn;

bool unqualified() {
    vec3 const a(1.0f, -2.0f, 3.0f), b(0.0f, 5.0f, 3.5f);
    vec3 const lo = min(a, b), hi = max(a, b);
    vec2 const c = clamp(vec2(-1.0f, 3.0f), 0.0f, 2.0f);
    vec4 const d = abs(vec4(-1.0f, 2.0f, -0.0f, -4.0f));
    vec3 const e = lerp(a, b, 0.25f);
    // The standard library's names with plain numbers, unchanged.
    float const s = min(1.0f, 2.0f) + max(1.0f, 2.0f) + abs(-3.0f) + std::fabs(-1.0f);
    int const i = abs(-4) + min(1, 2) + max(1, 2);
    return lo == vec3(0.0f, -2.0f, 3.0f) && hi == vec3(1.0f, 5.0f, 3.5f) && c == vec2(0.0f, 2.0f) &&
           d == vec4(1.0f, 2.0f, 0.0f, 4.0f) && e == vec3(0.75f, -0.25f, 3.125f) && s == 7.0f &&
           i == 7 && distance(a, a) == 0.0f && dot(vec2(1.0f, 2.0f), vec2(3.0f, 4.0f)) == 11.0f;
}
