// SPDX-License-Identifier: MIT
// The storage mode under the caller's optimisation. In row-major mode a
// product must give the column-major product of the transposed storage, the
// inverses (which work on the storage alone) the same bits in both modes,
// and a batch its single form's bits, on seeded inputs. The row-major calls
// transpose their argument on a path of their own, which a whole-program
// optimiser can get wrong (g++ 12 once dropped that transpose from the
// reference path of mat4 * vec4), and whether it does depends on what else
// the program calls. So the program is built once per operation: compile it
// with TARN_MODES_CHECK naming one of the functions below. Prints the
// instruction set it ran on; exit status 1 on any difference.
#include <tarn_vector_utils.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "test_bits.h"

#ifndef TARN_MODES_CHECK
#error "define TARN_MODES_CHECK as one of the checks, e.g. -DTARN_MODES_CHECK=mat4TimesVec4"
#endif

namespace {

int const kCases = 20000;
int failures = 0;

void fill(tarn_test::Rng& r, tarn::mat4& m, int k) { tarn_test::fill(r, m.data, 16, k); }
void fill(tarn_test::Rng& r, tarn::mat3& m, int k) { tarn_test::fill(r, m.data, 9, k); }
void fill(tarn_test::Rng& r, tarn::vec4& v, int k) {
    float x[4];
    tarn_test::fill(r, x, 4, k);
    v = tarn::vec4(x[0], x[1], x[2], x[3]);
}
void fill(tarn_test::Rng& r, tarn::vec3& v, int k) {
    float x[3];
    tarn_test::fill(r, x, 3, k);
    v = tarn::vec3(x[0], x[1], x[2]);
}

template <class T>
std::vector<T> inputs(tarn_test::u64 seed) {
    tarn_test::Rng r(seed);
    std::vector<T> v(kCases);
    for (int i = 0; i < kCases; ++i) fill(r, v[i], i);
    return v;
}

template <class T>
void expectSame(T const& got, T const& want, char const* what, int i) {
    static_assert(sizeof(T) % sizeof(float) == 0, "float components only");
    float g[sizeof(T) / sizeof(float)], w[sizeof(T) / sizeof(float)];
    std::memcpy(g, &got, sizeof g);
    std::memcpy(w, &want, sizeof w);
    for (std::size_t k = 0; k < sizeof g / sizeof g[0]; ++k) {
        if (tarn_test::same(g[k], w[k])) continue;
        if (++failures <= 5)
            std::fprintf(stderr, "FAIL %s, case %d: component %zu %08x, want %08x\n", what, i, k,
                         tarn_test::bitsOf(g[k]), tarn_test::bitsOf(w[k]));
        return;
    }
}

// Row-major m * v against the column-major transpose(m) * v.
template <class M, class V>
void product(char const* what) {
    std::vector<M> const m = inputs<M>(1);
    std::vector<V> const v = inputs<V>(2);
    std::vector<V> rm(kCases);
    tarn::setAutomaticTranspose(false);
    for (int i = 0; i < kCases; ++i) rm[i] = m[i] * v[i];
    tarn::setAutomaticTranspose(true);
    for (int i = 0; i < kCases; ++i) expectSame(rm[i], tarn::transpose(m[i]) * v[i], what, i);
}

template <class M>
void inverse(char const* what) {
    std::vector<M> const m = inputs<M>(3);
    std::vector<M> rm(kCases);
    tarn::setAutomaticTranspose(false);
    for (int i = 0; i < kCases; ++i) rm[i] = tarn::inverse(m[i]);
    tarn::setAutomaticTranspose(true);
    for (int i = 0; i < kCases; ++i) expectSame(rm[i], tarn::inverse(m[i]), what, i);
}

// The batch against the single form, in both modes.
template <class M, class V>
void batch(void (*transform)(M const&, V const*, V*, std::size_t), char const* what) {
    std::vector<M> const m = inputs<M>(4);
    std::vector<V> const v = inputs<V>(5);
    std::vector<V> out(kCases);
    for (bool columnMajor : {false, true}) {
        tarn::setAutomaticTranspose(columnMajor);
        transform(m[7], v.data(), out.data(), out.size());
        for (int i = 0; i < kCases; ++i) expectSame(out[i], m[7] * v[i], what, i);
    }
    tarn::setAutomaticTranspose(true);
}

[[maybe_unused]] void mat4TimesVec4() { product<tarn::mat4, tarn::vec4>("row-major mat4 * vec4"); }
[[maybe_unused]] void mat3TimesVec3() { product<tarn::mat3, tarn::vec3>("row-major mat3 * vec3"); }
[[maybe_unused]] void inverses() {
    inverse<tarn::mat4>("row-major inverse(mat4)");
    inverse<tarn::mat3>("row-major inverse(mat3)");
}
[[maybe_unused]] void batches() {
    batch<tarn::mat4, tarn::vec4>(tarn::transformVec4s, "transformVec4s");
    batch<tarn::mat3, tarn::vec3>(tarn::transformVec3s, "transformVec3s");
}

}  // namespace

#define TARN_MODES_STRING2(x) #x
#define TARN_MODES_STRING(x) TARN_MODES_STRING2(x)

int main() {
    TARN_MODES_CHECK();
    std::printf("storage modes, %s on %s: %d cases, %d differences\n", TARN_MODES_STRING(TARN_MODES_CHECK),
                tarn::instructionSet(), kCases, failures);
    return failures == 0 ? 0 : 1;
}
