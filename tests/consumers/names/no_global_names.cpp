// SPDX-License-Identifier: MIT
// The library's names kept in namespace tarn; <math.h> before it, <cmath>
// after it, then `using namespace tarn;`.
#define TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#include <math.h>

#include <tarn_vector_utils.h>

#include <cmath>
#include <type_traits>

#include "checks.h"

using namespace tarn;

int names::noGlobalNames() {
    char const* const u = "no_global_names";
    float const x = one;
    int failed = 0;
    auto const c = sin(x);
    typedef std::conditional<std::is_same<decltype(c), float const>::value, float, double>::type T;
    T const want = std::is_same<T, float>::value ? static_cast<T>(::sinf(x)) : static_cast<T>(::sin(static_cast<double>(x)));
    if (c != want) failed += fail(u, "sin(x) is not the C library's");
    if (bitsOf(cr::sin(x)) != kSinOne) failed += fail(u, "cr::sin");
    float in[3] = {x, x, x}, out[3] = {0, 0, 0};
    cr::sin(in, out, 3);
    if (bitsOf(out[2]) != kSinOne) failed += fail(u, "cr::sin of an array");
    return failed;
}
