// SPDX-License-Identifier: MIT
// The table of operations one side of the check provides (see side.h).
#ifndef TARN_INLINE_TEST_TABLE_H
#define TARN_INLINE_TEST_TABLE_H

#include <cstddef>

namespace tarn_inline_test {

struct Operation {
    char const* name;
    int nIn;   // floats read
    int nOut;  // floats written
    void (*call)(float const* in, float* out);
};
struct Table {
    Operation const* ops;
    std::size_t size;
};

// The operations through the library's out-of-line functions (library.cpp).
Table libraryTable();
// The same operations through the inline forms (inline_side.cpp).
Table inlineTable();
// Whether inline_side.cpp got the inline forms (g++ or clang++ on x86-64).
bool inlineFormsOn();

}  // namespace tarn_inline_test

#endif  // TARN_INLINE_TEST_TABLE_H
