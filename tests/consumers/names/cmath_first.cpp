// SPDX-License-Identifier: MIT
// <cmath>, then the library, then `using namespace tarn;`.
#include <cmath>

#include <tarn_vector_utils.h>

#include <type_traits>

#include "checks.h"

using namespace tarn;

int names::cmathFirst() {
    char const* const u = "cmath_first";
    float const x = one;
    int failed = 0;
    // Unqualified: the C library's sin, whichever overload <cmath> offers here.
    auto const c = sin(x);
    typedef std::conditional<std::is_same<decltype(c), float const>::value, float, double>::type T;
    T const want = std::is_same<T, float>::value ? static_cast<T>(::sinf(x)) : static_cast<T>(::sin(static_cast<double>(x)));
    if (c != want) failed += fail(u, "sin(x) is not the C library's");
    if (std::sin(x) != ::sinf(x)) failed += fail(u, "std::sin(float) is not sinf");
    if (bitsOf(cr::sin(x)) != kSinOne) failed += fail(u, "cr::sin");
    if (bitsOf(tarn::cr::sin(x)) != kSinOne) failed += fail(u, "tarn::cr::sin");
    // The library's other names at global scope still work next to <cmath>.
    vec3 const v(x, 0.0f, 0.0f);
    if (dot(v, v) != 1.0f) failed += fail(u, "dot");
    return failed;
}
