// SPDX-License-Identifier: MIT
#include <cstdio>

#include "checks.h"

float volatile names::one = 1.0f;

// Returns 1 so that callers can add it to their count.
int names::fail(char const* unit, char const* what) {
    std::printf("FAIL %s: %s\n", unit, what);
    return 1;
}

int main() {
    int const failed =
        names::cmathFirst() + names::headerFirst() + names::noGlobalNames() + names::usingStdAndTarn();
    // Reduces __cplusplus to its two-digit year: 201703 / 100 % 100 is 17.
    std::printf("names (C++%ld): %s\n", static_cast<long>(__cplusplus / 100 % 100), failed ? "FAILED" : "ok");
    return failed ? 1 : 0;
}
