// SPDX-License-Identifier: MIT
// The library first, then <math.h> and <cmath>; no using-directive.
#include <tarn_vector_utils.h>

#include <math.h>

#include <cmath>
#include <type_traits>

#include "checks.h"

int names::headerFirst() {
    char const* const u = "header_first";
    float const x = one;
    int failed = 0;
    auto const c = sin(x);  // <math.h> offers sin(float) at global scope in C++
    // c is declared auto const, so its type is compared with float const; T then becomes float or
    // double to match the overload chosen.
    typedef std::conditional<std::is_same<decltype(c), float const>::value, float, double>::type T;
    T const want = std::is_same<T, float>::value ? static_cast<T>(::sinf(x)) : static_cast<T>(::sin(static_cast<double>(x)));
    if (c != want) failed += fail(u, "sin(x) is not the C library's");
    if (std::sin(x) != ::sinf(x)) failed += fail(u, "std::sin(float) is not sinf");
    if (bitsOf(tarn::cr::sin(x)) != kSinOne) failed += fail(u, "tarn::cr::sin");
    float s = 0, co = 0;
    tarn::cr::sinCos(x, &s, &co);
    if (bitsOf(s) != kSinOne) failed += fail(u, "tarn::cr::sinCos");
    // Checked against the cosine from sinCos, so the two functions must agree bit for bit.
    if (bitsOf(tarn::cr::cos(x)) != bitsOf(co)) failed += fail(u, "tarn::cr::cos");
    // The number of failed checks, which main adds up.
    return failed;
}
