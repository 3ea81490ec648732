// SPDX-License-Identifier: MIT
// The library's side of the check: the operations without the inline forms,
// so every call below goes to the compiled library. Built with the library's
// own flags (never fast-math, no link-time optimisation), whatever the other
// side is compiled with.
#include "tarn_vector_utils.h"

#if defined(TARN_VECTOR_UTILS_INLINE_FORMS)
#error "library.cpp must call the out-of-line functions: build it without TARN_VECTOR_UTILS_INLINE"
#endif

#define TARN_INLINE_TEST_SIDE tarn_inline_test::libraryTable
#include "side.h"
