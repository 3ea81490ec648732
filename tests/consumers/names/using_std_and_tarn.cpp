// SPDX-License-Identifier: MIT
// `using namespace std;` and `using namespace tarn;` together: sin(1.0f) is
// std::sin(float) (the C library's sinf), cr::sin the library's.
#include <tarn_vector_utils.h>

#include <cmath>

#include "checks.h"

using namespace std;
using namespace tarn;

int names::usingStdAndTarn() {
    char const* const u = "using_std_and_tarn";
    float const x = one;
    int failed = 0;
    float const c = sin(x);
    if (c != ::sinf(x)) failed += fail(u, "sin(x) is not sinf");
    if (cos(x) != ::cosf(x)) failed += fail(u, "cos(x) is not cosf");
    if (bitsOf(cr::sin(x)) != kSinOne) failed += fail(u, "cr::sin");
    if (bitsOf(tarn::cr::sin(x)) != kSinOne) failed += fail(u, "tarn::cr::sin");
    return failed;
}
