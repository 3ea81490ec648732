// SPDX-License-Identifier: MIT
// The inline side of the check: the operations of operations.h with the
// inline forms on. This file alone is compiled with the flags under test
// (-O0 ... -Ofast, -ffast-math, -flto); the driver (main.cpp) and the
// library's side (library.cpp) keep fixed flags.
#define TARN_VECTOR_UTILS_INLINE
#include "tarn_vector_utils.h"

#define TARN_INLINE_TEST_SIDE tarn_inline_test::inlineTable
#include "side.h"

bool tarn_inline_test::inlineFormsOn() {
#if defined(TARN_VECTOR_UTILS_INLINE_FORMS)
    return true;
#else
    return false;
#endif
}
