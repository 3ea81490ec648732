// SPDX-License-Identifier: MIT
// min and max are function-like macros here, defined before the header, as
// <windows.h> leaves them. The header must still compile; the library's
// functions are called as (min)(...), which the macros do not expand.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#define min(a, b) (((a) < (b)) ? (a) : (b))
#define max(a, b) (((a) > (b)) ? (a) : (b))

#include <tarn_vector_utils.h>

using namespace std;
using namespace tarn;

bool withMacros() {
    vec3 const a(1.0f, -2.0f, 3.0f), b(0.0f, 5.0f, 3.5f);
    vec3 const lo = (min)(a, b), hi = (max)(a, b);
    vec2 const c = (tarn::min)(vec2(1.0f, 2.0f), vec2(2.0f, 1.0f));
    vec4 const d = (tarn::max)(vec4(1.0f), vec4(0.0f, 2.0f, 0.0f, 2.0f));
    vec3 const e = abs(a);
    vec3 const f = clamp(a, vec3(0.0f), vec3(2.0f));
    vec3 const g = lerp(a, b, 0.5f);
    // The macros still work for plain numbers.
    int const m = min(3, 4) + max(3, 4);
    return lo == vec3(0.0f, -2.0f, 3.0f) && hi == vec3(1.0f, 5.0f, 3.5f) && c == vec2(1.0f, 1.0f) &&
           d == vec4(1.0f, 2.0f, 1.0f, 2.0f) && e == vec3(1.0f, 2.0f, 3.0f) &&
           f == vec3(1.0f, 0.0f, 2.0f) && g == vec3(0.5f, 1.5f, 3.25f) && m == 7;
}
