// SPDX-License-Identifier: MIT
// Every inline constructor in a constant expression, checked by static_assert
// (C++11 rules: no loops in constexpr functions, so the helpers recurse).
// At run time, the bits of constants holding -0 and NaN are compared with
// the same constructors called on run-time values.
#include <tarn_vector_utils.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The forms graphics code writes.
static constexpr vec3 up(0, 1, 0);
// A default-constructed mat4 is the identity rather than zeros; declaring it constexpr makes the
// compiler reject a constructor that can't run in a constant expression.
constexpr mat4 I;
constexpr vec4 kOrigin(vec3(0.0f, 0.0f, 0.0f));  // a point: w = 1
constexpr vec3 kAxes[3] = {vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 0.0f, 1.0f)};

template <std::size_t N>
constexpr bool equalFrom(float const (&a)[N], float const (&b)[N], std::size_t i) {
    // The end test comes first, so a[N] is never read; in a constant expression an out-of-range
    // read is a compile error. Sixteen elements take seventeen calls.
    return i == N || (a[i] == b[i] && equalFrom(a, b, i + 1));
}
// N is deduced from both arrays, so comparing nine floats with sixteen does not compile.
template <std::size_t N>
constexpr bool equal(float const (&a)[N], float const (&b)[N]) {
    return equalFrom(a, b, 0);
}
// These use ==, which takes -0 and +0 as equal and never matches a NaN. Those values are left to
// the bit comparisons in main.
constexpr bool is(vec2 v, float x, float y) { return v.x == x && v.y == y; }
constexpr bool is(vec3 v, float x, float y, float z) { return v.x == x && v.y == y && v.z == z; }
constexpr bool is(vec4 v, float x, float y, float z, float w) {
    return v.x == x && v.y == y && v.z == z && v.w == w;
}

static_assert(is(up, 0.0f, 1.0f, 0.0f), "vec3 constant");
static_assert(is(kOrigin, 0.0f, 0.0f, 0.0f, 1.0f), "vec4(vec3) is a point");
static_assert(is(kAxes[2], 0.0f, 0.0f, 1.0f), "array of constants");

constexpr vec2 v2a(2.0f, 3.0f);
constexpr vec3 v3a(1.0f, 2.0f, 3.0f);
constexpr vec4 v4a(1.0f, 2.0f, 3.0f, 4.0f);
static_assert(is(vec2(), 0.0f, 0.0f) && is(vec2(5.0f), 5.0f, 5.0f) && is(v2a, 2.0f, 3.0f),
              "vec2 from floats");
static_assert(is(vec2(v3a), 1.0f, 2.0f) && is(vec2(v4a), 1.0f, 2.0f), "vec2 drops components");
static_assert(is(vec3(), 0.0f, 0.0f, 0.0f) && is(vec3(5.0f), 5.0f, 5.0f, 5.0f), "vec3 from floats");
// A component with no source becomes 0: vec3(v2a) is (2, 3, 0).
static_assert(is(vec3(v2a), 2.0f, 3.0f, 0.0f) && is(vec3(v2a, 7.0f), 2.0f, 3.0f, 7.0f) &&
                  is(vec3(v4a), 1.0f, 2.0f, 3.0f),
              "vec3 from other vectors");
static_assert(is(vec4(), 0.0f, 0.0f, 0.0f, 0.0f) && is(vec4(5.0f), 5.0f, 5.0f, 5.0f, 5.0f) &&
                  is(v4a, 1.0f, 2.0f, 3.0f, 4.0f),
              "vec4 from floats");
// From a vec2 the missing w is 0, unlike vec4(vec3), where it is 1: vec4(v2a, 7) is (2, 3, 7, 0).
static_assert(is(vec4(v2a), 2.0f, 3.0f, 0.0f, 0.0f) && is(vec4(v2a, 7.0f), 2.0f, 3.0f, 7.0f, 0.0f) &&
                  is(vec4(v2a, 7.0f, 8.0f), 2.0f, 3.0f, 7.0f, 8.0f) &&
                  is(vec4(v3a, 9.0f), 1.0f, 2.0f, 3.0f, 9.0f),
              "vec4 from other vectors");

constexpr float kIdentity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kDiag4[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5};
constexpr float kSame4[16] = {6, 0, 0, 0, 0, 6, 0, 0, 0, 0, 6, 0, 0, 0, 0, 6};
// mat4's sixteen arguments are the rows on paper: argument 4c + r lands at data[4r + c].
constexpr mat4 m16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
// Argument 1 has c = 0 and r = 1, so it lands at data[4].
constexpr float kM16[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
static_assert(equal(I.data, kIdentity4), "mat4 identity");
// Four arguments fill data[0], [5], [10] and [15]; a single one is repeated there.
static_assert(equal(mat4(2, 3, 4, 5).data, kDiag4) && equal(mat4(6.0f).data, kSame4), "mat4 diagonals");
static_assert(equal(m16.data, kM16), "mat4 from sixteen values");

constexpr float kIdentity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr float kDiag3[9] = {2, 0, 0, 0, 3, 0, 0, 0, 4};
constexpr float kSame3[9] = {6, 0, 0, 0, 6, 0, 0, 0, 6};
constexpr float kFlat9[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
static_assert(equal(mat3().data, kIdentity3) && equal(mat3(2, 3, 4).data, kDiag3) &&
                  equal(mat3(6.0f).data, kSame3),
              "mat3 identity and diagonals");
static_assert(equal(mat3(1, 2, 3, 4, 5, 6, 7, 8, 9).data, kFlat9), "mat3 nine values, not transposed");
// Each vec3 fills three consecutive floats, so the second one becomes data[3] to data[5].
static_assert(equal(mat3(vec3(1, 2, 3), vec3(4, 5, 6), vec3(7, 8, 9)).data, kFlat9),
              "mat3 from three printed lines");

// Conversions: the upper-left block, and back with (3, 3) = 1.
constexpr float kBlock[9] = {0, 4, 8, 1, 5, 9, 2, 6, 10};
// Each group of three gets a 0 after it, which moves the mat3's data[3], the 4, to data[4].
constexpr float kEmbed[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
// The block is flat elements 0-2, 4-6 and 8-10 of kM16.
static_assert(equal(mat3(m16).data, kBlock), "mat3(mat4)");
static_assert(equal(mat4(mat3(1, 2, 3, 4, 5, 6, 7, 8, 9)).data, kEmbed), "mat4(mat3)");

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    // Copying the bytes keeps the sign of zero and the NaN payload, which a numeric conversion
    // would lose.
    std::memcpy(&u, &f, sizeof u);
    return u;
}

int failures = 0;
void expectSameBits(float compileTime, float runTime, char const* what) {
    // Compared as integers because a NaN differs from itself under == and -0 equals +0.
    if (bitsOf(compileTime) != bitsOf(runTime)) {
        std::fprintf(stderr, "FAIL %s: 0x%08x at compile time, 0x%08x at run time\n", what,
                     static_cast<unsigned>(bitsOf(compileTime)), static_cast<unsigned>(bitsOf(runTime)));
        ++failures;
    }
}

}  // namespace

int main() {
    // volatile: these are built at run time.
    volatile float negZero = -0.0f;
    volatile float nan = std::numeric_limits<float>::quiet_NaN();
    // Const copies of volatile reads are not constant expressions, so the constructors given nz
    // and qn get values the compiler can't know.
    float const nz = negZero, qn = nan;

    constexpr float kNegZero = -0.0f;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr vec3 cv(kNegZero, kNaN, kNegZero);
    vec3 const rv(nz, qn, nz);
    expectSameBits(cv.x, rv.x, "vec3 -0");
    expectSameBits(cv.y, rv.y, "vec3 NaN");
    constexpr mat4 cm(kNegZero);
    mat4 const rm(nz);
    expectSameBits(cm.data[0], rm.data[0], "mat4(d) diagonal -0");
    // Only the diagonal takes the argument; the other elements must stay +0 even when it is -0.
    expectSameBits(cm.data[1], rm.data[1], "mat4(d) off-diagonal +0");
    constexpr mat3 cb(mat4(kNaN, kNegZero, 1.0f, 1.0f));
    mat3 const rb(mat4(qn, nz, 1.0f, 1.0f));
    expectSameBits(cb.data[0], rb.data[0], "mat3(mat4) NaN");
    // The second diagonal element moves from data[5] of the mat4 to data[4] of the mat3.
    expectSameBits(cb.data[4], rb.data[4], "mat3(mat4) -0");
    // Checks absolute values too: if both sides lost the sign of -0 alike, the comparisons above
    // would still agree.
    if (bitsOf(cv.x) != 0x80000000u || bitsOf(cm.data[1]) != 0u) {
        std::fprintf(stderr, "FAIL signs of zero in constants\n");
        ++failures;
    }

    if (failures != 0) return 1;
    std::printf("constexpr constructors ok (C++ %ld)\n", static_cast<long>(__cplusplus));
    return 0;
}
