// SPDX-License-Identifier: MIT
#include <cstdio>

bool withMacros();
bool unqualified();

int main() {
    // Short-circuits: if withMacros() returns false, unqualified() is not called.
    bool const ok = withMacros() && unqualified();
    std::puts(ok ? "min/max macros and unqualified calls: ok" : "min/max macros and unqualified calls: WRONG");
    return ok ? 0 : 1;
}
