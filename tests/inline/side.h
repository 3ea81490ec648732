// SPDX-License-Identifier: MIT
// One side of the check: the table of operations.h compiled in this
// translation unit. Included once, by library.cpp and by inline_side.cpp,
// after tarn_vector_utils.h; TARN_INLINE_TEST_SIDE names the function that
// returns the table. Everything else here has internal linkage, so the two
// sides' functions stay apart even where their text is the same.
#include <cstddef>
#include <cstring>

#include "operations.h"
#include "table.h"

namespace {

template <class T>
T get(float const* p) {
    T t;
    std::memcpy(static_cast<void*>(&t), p, sizeof t);
    return t;
}
template <class T>
void put(float* p, T const& t) {
    std::memcpy(p, static_cast<void const*>(&t), sizeof t);
}

#define V3(k) get<tarn::vec3>(in + (k))
#define V4(k) get<tarn::vec4>(in + (k))
#define M3(k) get<tarn::mat3>(in + (k))
#define M4(k) get<tarn::mat4>(in + (k))
#define Q(k) get<tarn::quat>(in + (k))
#define F(k) get<float>(in + (k))
#define V4AT(k) (*reinterpret_cast<tarn::vec4 const*>(in + (k)))
#define M4AT(k) (*reinterpret_cast<tarn::mat4 const*>(in + (k)))
#define PUT(value) put(out, value)

using tarn::cross;
using tarn::dot;
using tarn::norm;
using tarn::normalize;
using tarn::operator*;

#define TARN_INLINE_TEST_DEFINE(name, nIn, nOut, body) \
    void name(float const* in, float* out) {           \
        (void)in;                                      \
        body;                                          \
    }
TARN_INLINE_TEST_OPERATIONS(TARN_INLINE_TEST_DEFINE)
#undef TARN_INLINE_TEST_DEFINE

#define TARN_INLINE_TEST_ENTRY(name, nIn, nOut, body) {#name, nIn, nOut, name},
tarn_inline_test::Operation const kTable[] = {TARN_INLINE_TEST_OPERATIONS(TARN_INLINE_TEST_ENTRY)};
#undef TARN_INLINE_TEST_ENTRY

#undef V3
#undef V4
#undef M3
#undef M4
#undef Q
#undef F
#undef V4AT
#undef M4AT
#undef PUT

}  // namespace

tarn_inline_test::Table TARN_INLINE_TEST_SIDE() {
    return tarn_inline_test::Table{kTable, sizeof kTable / sizeof kTable[0]};
}
