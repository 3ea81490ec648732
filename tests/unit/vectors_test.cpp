// SPDX-License-Identifier: MIT
// vec2, vec3, vec4: construction, conversion, comparison, arithmetic, dot,
// cross, norm, normalize and stream output.
#include "test_support.h"

#include <iomanip>
#include <sstream>
#include <type_traits>
#include <vector>

using tvu::bits;
using tvu::inf;
using tvu::nan;
using tvu::SameVec;

namespace {

// The one-argument constructors would invent or drop components, so they do
// not convert implicitly; the wider ones still construct explicitly.
static_assert(!std::is_convertible_v<float, vec2> && std::is_constructible_v<vec2, float>);
static_assert(!std::is_convertible_v<float, vec3> && std::is_constructible_v<vec3, float>);
static_assert(!std::is_convertible_v<float, vec4> && std::is_constructible_v<vec4, float>);
static_assert(!std::is_convertible_v<vec3, vec2> && std::is_constructible_v<vec2, vec3>);
static_assert(!std::is_convertible_v<vec4, vec2> && std::is_constructible_v<vec2, vec4>);
static_assert(!std::is_convertible_v<vec2, vec3> && std::is_constructible_v<vec3, vec2>);
static_assert(!std::is_convertible_v<vec4, vec3> && std::is_constructible_v<vec3, vec4>);
static_assert(!std::is_convertible_v<vec2, vec4> && std::is_constructible_v<vec4, vec2>);
static_assert(!std::is_convertible_v<vec3, vec4> && std::is_constructible_v<vec4, vec3>);
// Assignment from another size is offered instead; from a float it is not.
static_assert(std::is_assignable_v<vec3&, vec2> && std::is_assignable_v<vec3&, vec4>);
static_assert(std::is_assignable_v<vec4&, vec2> && std::is_assignable_v<vec4&, vec3>);
static_assert(!std::is_assignable_v<vec3&, float> && !std::is_assignable_v<vec4&, float>);

// Plain values of their components and nothing else.
static_assert(std::is_trivially_copyable_v<vec2> && std::is_standard_layout_v<vec2>);
static_assert(std::is_trivially_copyable_v<vec3> && std::is_standard_layout_v<vec3>);
static_assert(std::is_trivially_copyable_v<vec4> && std::is_standard_layout_v<vec4>);
// Equal sizes rule out padding: the components sit back to back, so with a 4-byte float the three
// types take 8, 12 and 16 bytes.
static_assert(sizeof(vec2) == 2 * sizeof(float) && sizeof(vec3) == 3 * sizeof(float) &&
              sizeof(vec4) == 4 * sizeof(float));

// Comparison and arithmetic for every size; no vector / vector, no float / vector.
template <class V, class = void>
struct HasEquality : std::false_type {};
// Chosen when V == V is well formed. Otherwise void_t has no valid argument, this specialization
// silently drops out and the primary template answers false. The other probes below work in the
// same way.
template <class V>
struct HasEquality<V, std::void_t<decltype(std::declval<V>() == std::declval<V>())>>
    : std::true_type {};
template <class V, class = void>
struct HasPlus : std::false_type {};
template <class V>
struct HasPlus<V, std::void_t<decltype(std::declval<V>() + std::declval<V>())>> : std::true_type {};
template <class A, class B, class = void>
struct CanDivide : std::false_type {};
// Operand order matters: A is the left side, so CanDivide<float, vec3> asks about float / vec3 and
// CanDivide<vec3, float> about vec3 / float.
template <class A, class B>
struct CanDivide<A, B, std::void_t<decltype(std::declval<A>() / std::declval<B>())>>
    : std::true_type {};
template <class A, class B, class = void>
struct CanSubtract : std::false_type {};
template <class A, class B>
struct CanSubtract<A, B, std::void_t<decltype(std::declval<A>() - std::declval<B>())>>
    : std::true_type {};
static_assert(HasEquality<vec2>::value && HasPlus<vec2>::value);
// No division by a vector, and a float on the left only of *.
static_assert(!CanDivide<vec3, vec3>::value && !CanDivide<vec4, vec4>::value);
// These also depend on the explicit float constructors: with an implicit one, a free operator
// taking two vec3 would accept a float on the left by converting it.
static_assert(!CanDivide<float, vec3>::value && !CanSubtract<float, vec3>::value);
static_assert(CanDivide<vec3, float>::value && CanSubtract<vec4, float>::value);
static_assert(HasEquality<vec3>::value && HasPlus<vec3>::value);
static_assert(HasEquality<vec4>::value && HasPlus<vec4>::value);

// One row of a table-driven check. The result is computed while the table is built, the loop after
// it compares, and the label names the failing row.
template <class V>
struct Case {
    char const* what;
    V got;
    V want;
};

TEST(VectorConstruction, EveryConstructorOfEveryClass) {
    // Float == treats -0 and +0 as equal, so this value shows whether a constructor passes the
    // sign bit on, or loses it through arithmetic such as adding 0.
    float const nz = -0.0f;
    // The components differ from each other, so a swapped, repeated or dropped one changes the
    // result.
    vec2 const v2(1.0f, 2.0f);
    vec3 const v3(1.0f, 2.0f, 3.0f);
    vec4 const v4(1.0f, 2.0f, 3.0f, 4.0f);

    std::vector<Case<vec2>> const c2 = {
        {"vec2()", vec2(), vec2(0.0f, 0.0f)},
        {"vec2(-0)", vec2(nz), vec2(nz, nz)},
        {"vec2(x, y)", vec2(5.0f, -6.0f), vec2(5.0f, -6.0f)},
        {"vec2(vec3)", vec2(v3), vec2(1.0f, 2.0f)},
        {"vec2(vec4)", vec2(v4), vec2(1.0f, 2.0f)},
    };
    for (auto const& c : c2) EXPECT_TRUE(SameVec(c.want, c.got)) << c.what;

    // A missing z becomes 0, and going from vec4 simply drops w. There is no perspective divide:
    // (1, 2, 3, 4) gives (1, 2, 3), not (0.25, 0.5, 0.75).
    std::vector<Case<vec3>> const c3 = {
        {"vec3()", vec3(), vec3(0.0f, 0.0f, 0.0f)},
        {"vec3(2.5)", vec3(2.5f), vec3(2.5f, 2.5f, 2.5f)},
        {"vec3(-0)", vec3(nz), vec3(nz, nz, nz)},
        {"vec3(vec2)", vec3(v2), vec3(1.0f, 2.0f, 0.0f)},
        {"vec3(vec2, z)", vec3(v2, 7.0f), vec3(1.0f, 2.0f, 7.0f)},
        {"vec3(vec3)", vec3(v3), vec3(1.0f, 2.0f, 3.0f)},
        {"vec3(vec4)", vec3(v4), vec3(1.0f, 2.0f, 3.0f)},
    };
    for (auto const& c : c3) EXPECT_TRUE(SameVec(c.want, c.got)) << c.what;

    // The default w depends on the source: 0 when built from a vec2, even with a z given, but 1
    // when built from a vec3. A matrix product therefore applies its translation to the second
    // kind and not to the first.
    std::vector<Case<vec4>> const c4 = {
        {"vec4()", vec4(), vec4(0.0f, 0.0f, 0.0f, 0.0f)},
        {"vec4(-1.5)", vec4(-1.5f), vec4(-1.5f, -1.5f, -1.5f, -1.5f)},
        {"vec4(vec2): a direction", vec4(v2), vec4(1.0f, 2.0f, 0.0f, 0.0f)},
        {"vec4(vec2, z)", vec4(v2, 3.0f), vec4(1.0f, 2.0f, 3.0f, 0.0f)},
        {"vec4(vec2, z, w)", vec4(v2, 3.0f, 9.0f), vec4(1.0f, 2.0f, 3.0f, 9.0f)},
        {"vec4(vec3): a point", vec4(v3), vec4(1.0f, 2.0f, 3.0f, 1.0f)},
        {"vec4(vec3, w)", vec4(v3, nz), vec4(1.0f, 2.0f, 3.0f, nz)},
        {"vec4(vec4)", vec4(v4), vec4(1.0f, 2.0f, 3.0f, 4.0f)},
    };
    for (auto const& c : c4) EXPECT_TRUE(SameVec(c.want, c.got)) << c.what;
}

TEST(VectorConstruction, ComponentsAreCopiedBitForBit) {
    float const odd = tvu::fromBits(0x7fc00001u);  // a NaN with a payload
    // 1e-45f rounds to the smallest subnormal, which arithmetic that flushes subnormals to zero
    // would lose. Together with the NaN payload and the -0 it makes anything but a plain copy
    // visible.
    vec4 const v(odd, -0.0f, -inf(), 1e-45f);
    // The round trip takes x, y and z through a vec3 and puts w back by hand, so both conversions
    // have to keep the bits.
    vec4 const copy(vec3(v), v.w);
    EXPECT_TRUE(SameVec(v, copy));
}

TEST(VectorAssignment, FromOtherSizesReplacesEveryComponent) {
    vec3 a(7.0f, 8.0f, 9.0f);
    // Binding the result to a reference and comparing addresses shows that assignment returns the
    // object itself and not a temporary copy. The old z of 9 must not survive; it becomes 0.
    vec3& ra = (a = vec2(1.0f, 2.0f));
    EXPECT_EQ(&ra, &a);
    EXPECT_TRUE(SameVec(vec3(1.0f, 2.0f, 0.0f), a));

    a = vec4(4.0f, 5.0f, 6.0f, 7.0f);
    EXPECT_TRUE(SameVec(vec3(4.0f, 5.0f, 6.0f), a));

    vec4 b(5.0f, 6.0f, 7.0f, 8.0f);
    // The missing w is filled as in the constructor, so the old 8 becomes 1 here, and the vec2
    // assignment below then turns that 1 into 0.
    vec4& rb = (b = vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(&rb, &b);
    EXPECT_TRUE(SameVec(vec4(1.0f, 2.0f, 3.0f, 1.0f), b));

    b = vec2(-1.0f, -2.0f);
    EXPECT_TRUE(SameVec(vec4(-1.0f, -2.0f, 0.0f, 0.0f), b));
}

TEST(VectorArithmetic, BinaryOperatorsVec3) {
    vec3 const a(1.0f, -2.0f, 6.0f);
    vec3 const b(4.0f, 0.5f, -3.0f);
    float const s = 4.0f;
    // The finite operands and results are exactly representable, so exact comparison is fair.
    // Products go component by component: a * b is 1 * 4, -2 * 0.5, 6 * -3. Division by zero
    // follows IEEE rules and gives signed infinities; multiplying by -0 flips the sign of each
    // zero, so -2 * -0 is +0; and x + (-x) is +0.
    std::vector<Case<vec3>> const cases = {
        {"a + b", a + b, vec3(5.0f, -1.5f, 3.0f)},
        {"a - b", a - b, vec3(-3.0f, -2.5f, 9.0f)},
        {"a * b", a * b, vec3(4.0f, -1.0f, -18.0f)},
        {"a + s", a + s, vec3(5.0f, 2.0f, 10.0f)},
        {"a - s", a - s, vec3(-3.0f, -6.0f, 2.0f)},
        {"a * s", a * s, vec3(4.0f, -8.0f, 24.0f)},
        {"a / s", a / s, vec3(0.25f, -0.5f, 1.5f)},
        {"s * a", s * a, vec3(4.0f, -8.0f, 24.0f)},
        {"a / 0", a / 0.0f, vec3(inf(), -inf(), inf())},
        {"a * -0", a * -0.0f, vec3(-0.0f, 0.0f, -0.0f)},
        {"a + -a", a + (-a), vec3(0.0f, 0.0f, 0.0f)},
    };
    for (auto const& c : cases) EXPECT_TRUE(SameVec(c.want, c.got)) << c.what;
    EXPECT_TRUE(SameVec(vec3(1.0f, -2.0f, 6.0f), a)) << "operands are left alone";
}

TEST(VectorArithmetic, BinaryOperatorsVec4) {
    vec4 const a(1.0f, -2.0f, 6.0f, 8.0f);
    vec4 const b(4.0f, 0.5f, -3.0f, 2.0f);
    float const s = 4.0f;
    // The fourth component gets no special treatment as a homogeneous w: a + s turns 8 into 12 and
    // a / s turns it into 2, just like the others.
    std::vector<Case<vec4>> const cases = {
        {"a + b", a + b, vec4(5.0f, -1.5f, 3.0f, 10.0f)},
        {"a - b", a - b, vec4(-3.0f, -2.5f, 9.0f, 6.0f)},
        {"a * b", a * b, vec4(4.0f, -1.0f, -18.0f, 16.0f)},
        {"a + s", a + s, vec4(5.0f, 2.0f, 10.0f, 12.0f)},
        {"a - s", a - s, vec4(-3.0f, -6.0f, 2.0f, 4.0f)},
        {"a * s", a * s, vec4(4.0f, -8.0f, 24.0f, 32.0f)},
        {"a / s", a / s, vec4(0.25f, -0.5f, 1.5f, 2.0f)},
        {"s * a", s * a, vec4(4.0f, -8.0f, 24.0f, 32.0f)},
    };
    for (auto const& c : cases) EXPECT_TRUE(SameVec(c.want, c.got)) << c.what;
}

TEST(VectorArithmetic, CompoundOperatorsReturnTheVector) {
    vec4 const o(1.0f, 2.0f, 3.0f, 4.0f);
    // Each operator starts from a fresh value, so an error in one of them does not carry over into
    // the next check.
    auto const start = [] { return vec4(5.0f, 6.0f, 7.0f, 8.0f); };
    vec4 v = start();
    // The update happens inside the assertion, which evaluates its argument once. Comparing
    // addresses shows that the operator returns v itself, so calls can be chained.
    EXPECT_EQ(&(v += o), &v);
    EXPECT_TRUE(SameVec(vec4(6.0f, 8.0f, 10.0f, 12.0f), v));
    v = start();
    EXPECT_EQ(&(v -= o), &v);
    EXPECT_TRUE(SameVec(vec4(4.0f, 4.0f, 4.0f, 4.0f), v));
    v = start();
    EXPECT_EQ(&(v *= o), &v);
    EXPECT_TRUE(SameVec(vec4(5.0f, 12.0f, 21.0f, 32.0f), v));
    v = start();
    EXPECT_EQ(&(v *= 2.0f), &v);
    EXPECT_TRUE(SameVec(vec4(10.0f, 12.0f, 14.0f, 16.0f), v));
    v = start();
    EXPECT_EQ(&(v /= 2.0f), &v);
    EXPECT_TRUE(SameVec(vec4(2.5f, 3.0f, 3.5f, 4.0f), v));
    v = start();
    EXPECT_EQ(&(v += 1.0f), &v);
    EXPECT_TRUE(SameVec(vec4(6.0f, 7.0f, 8.0f, 9.0f), v));
    v = start();
    EXPECT_EQ(&(v -= 1.0f), &v);
    EXPECT_TRUE(SameVec(vec4(4.0f, 5.0f, 6.0f, 7.0f), v));

    vec3 const p(1.0f, 2.0f, 3.0f);
    vec3 w(5.0f, 6.0f, 7.0f);
    // Unlike the vec4 part, these steps build on each other: adding and then subtracting p returns
    // to (5, 6, 7), and multiplying by p gives (5, 12, 21).
    EXPECT_EQ(&(w += p), &w);
    EXPECT_EQ(&(w -= p), &w);
    EXPECT_EQ(&(w *= p), &w);
    EXPECT_TRUE(SameVec(vec3(5.0f, 12.0f, 21.0f), w));
    // Continues from (5, 12, 21): plus 1 is (6, 13, 22), minus 2 is (4, 11, 20), times 2 is (8,
    // 22, 40), divided by 4 is (2, 5.5, 10).
    EXPECT_EQ(&(w += 1.0f), &w);
    EXPECT_EQ(&(w -= 2.0f), &w);
    EXPECT_EQ(&(w *= 2.0f), &w);
    EXPECT_EQ(&(w /= 4.0f), &w);
    EXPECT_TRUE(SameVec(vec3(2.0f, 5.5f, 10.0f), w));
}

// A scalar operand is read anew for each component, so one of the vector's
// own components changes the later ones once it has been updated.
TEST(VectorArithmetic, CompoundScalarIsReReadPerComponent) {
    // x becomes 2 / 2 = 1 first, so y and z are then divided by 1 and stay as they were. An
    // operator that copied the scalar up front would give (1, 2, 3).
    vec3 a(2.0f, 4.0f, 6.0f);
    a /= a.x;
    EXPECT_TRUE(SameVec(vec3(1.0f, 4.0f, 6.0f), a));

    vec3 b(2.0f, 4.0f, 6.0f);
    b *= b.y;  // x = 8, then y = 16, then z = 6 * 16
    EXPECT_TRUE(SameVec(vec3(8.0f, 16.0f, 96.0f), b));

    // Once x is 0, nothing more is subtracted; a copied scalar would give (0, 2, 4).
    vec3 c(2.0f, 4.0f, 6.0f);
    c -= c.x;
    EXPECT_TRUE(SameVec(vec3(0.0f, 4.0f, 6.0f), c));

    // x and y still add the old z of 6, z doubles itself to 12, and w becomes 8 + 12 = 20 instead
    // of 14.
    vec4 d(2.0f, 4.0f, 6.0f, 8.0f);
    d += d.z;  // z becomes 12 before w is updated
    EXPECT_TRUE(SameVec(vec4(8.0f, 10.0f, 12.0f, 20.0f), d));
}

TEST(VectorArithmetic, UnaryMinusFlipsTheSignBitOfConstVectors) {
    // The 0 must turn into -0. Computing 0 - a would give +0 there, so negation cannot be replaced
    // by a subtraction.
    vec3 const a(0.0f, 1.0f, -2.0f);
    vec3 const na = -a;
    EXPECT_TRUE(SameVec(vec3(-0.0f, -1.0f, 2.0f), na));
    EXPECT_TRUE(SameVec(vec3(0.0f, 1.0f, -2.0f), a));

    float const q = nan();
    vec4 const b(q, -0.0f, inf(), 3.0f);
    vec4 const nb = -b;
    // The expected bits are derived from q itself, because a NaN compares unequal to everything:
    // only the top bit may change.
    EXPECT_EQ(bits(q) ^ 0x80000000u, bits(nb.x));
    // Compared as bits because == would also accept a -0 that was left unnegated.
    EXPECT_EQ(0x00000000u, bits(nb.y));
    EXPECT_EQ(bits(-inf()), bits(nb.z));
    EXPECT_EQ(bits(-3.0f), bits(nb.w));
}

// One row of the equality table; the flag applies to the vec4 pair, while the vec3 expectation is
// worked out in the loop.
struct EqualityCase {
    char const* what;
    vec4 a, b;
    bool equal;
};

// A bytewise comparison would fail here in both directions: it would tell +0 from -0, and it would
// call two identical NaNs equal.
TEST(VectorComparison, EqualityIsFloatEqualityOfEveryComponent) {
    float const q = nan();
    std::vector<EqualityCase> const cases = {
        {"same", {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {"+0 and -0", {0, 1, 2, 0}, {-0.0f, 1, 2, -0.0f}, true},
        {"x differs", {9, 2, 3, 4}, {1, 2, 3, 4}, false},
        {"y differs", {1, 9, 3, 4}, {1, 2, 3, 4}, false},
        {"z differs", {1, 2, 9, 4}, {1, 2, 3, 4}, false},
        {"w differs", {1, 2, 3, 9}, {1, 2, 3, 4}, false},
        {"NaN in x", {q, 2, 3, 4}, {q, 2, 3, 4}, false},
        {"NaN in z", {1, 2, q, 4}, {1, 2, q, 4}, false},
        {"NaN in w", {1, 2, 3, q}, {1, 2, 3, q}, false},
        {"infinities", {inf(), 0, 0, -inf()}, {inf(), 0, 0, -inf()}, true},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b) << c.what;
        // != is checked on its own because it must be the exact opposite of ==, also with a NaN,
        // where == is false and != is true.
        EXPECT_EQ(!c.equal, c.a != c.b) << c.what;
        vec3 const a3(c.a), b3(c.b);
        // The table's flag cannot be reused for vec3, which has no w: the rows "w differs" and
        // "NaN in w" are unequal as vec4 but equal as vec3.
        bool const equal3 = c.a.x == c.b.x && c.a.y == c.b.y && c.a.z == c.b.z;
        EXPECT_EQ(equal3, a3 == b3) << c.what << " (vec3)";
        EXPECT_EQ(!equal3, a3 != b3) << c.what << " (vec3)";
    }
    // Comparing an object with itself rules out a shortcut that takes the same address to mean
    // equal.
    vec3 const n(0.0f, q, 1.0f);
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
}

TEST(VectorProducts, DotSumsFromXInOrder) {
    // 4 + 10 + 18 = 32, and for the four-component case below 5 + 12 + 21 + 32 = 70.
    EXPECT_EQ(32.0f, dot(vec3(1, 2, 3), vec3(4, 5, 6)));
    EXPECT_EQ(70.0f, dot(vec4(1, 2, 3, 4), vec4(5, 6, 7, 8)));
    // (1e8 + 1) rounds to 1e8, so the grouping shows in the result.
    EXPECT_EQ(0.0f, dot(vec3(1e8f, 1.0f, -1e8f), vec3(1.0f)));
    // Floats near 1e8 are 8 apart, so the first 1 is lost: 1e8 + 1 - 1e8 is 0, and the last 1
    // makes it 1. Summing from w, or in the pairs (x + y) + (z + w), would give 0, and exact
    // arithmetic 2.
    EXPECT_EQ(1.0f, dot(vec4(1e8f, 1.0f, -1e8f, 1.0f), vec4(1.0f)));
    // Infinity times 0 is NaN and stays NaN through the sum; zero factors are not skipped.
    EXPECT_TRUE(std::isnan(dot(vec3(inf(), 1, 1), vec3(0, 1, 1))));
}

TEST(VectorProducts, CrossIsRightHanded) {
    vec3 const x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_TRUE(SameVec(z, cross(x, y)));
    EXPECT_TRUE(SameVec(x, cross(y, z)));
    EXPECT_TRUE(SameVec(y, cross(z, x)));
    // Swapping the operands negates the 1, but the zeros are still +0, since each comes from a
    // difference of equal products. Negating cross(x, y) would give -0 there instead.
    EXPECT_TRUE(SameVec(vec3(0.0f, 0.0f, -1.0f), cross(y, x)));
    // 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6, 1 * 5 - 2 * 4 = -3.
    EXPECT_TRUE(SameVec(vec3(-3.0f, 6.0f, -3.0f), cross(vec3(1, 2, 3), vec3(4, 5, 6))));
    EXPECT_TRUE(SameVec(vec3(3.0f, -6.0f, 3.0f), cross(vec3(4, 5, 6), vec3(1, 2, 3))));
    // The second vector is twice the first, so each pair of products cancels exactly, as in 2 * 6
    // - 3 * 4.
    EXPECT_TRUE(SameVec(vec3(0.0f, 0.0f, 0.0f), cross(vec3(1, 2, 3), vec3(2, 4, 6))));
}

TEST(VectorNorm, NormAndNormalize) {
    EXPECT_EQ(5.0f, norm(vec3(3, 4, 0)));
    // w counts towards the length: 1 + 4 + 4 + 16 = 25.
    EXPECT_EQ(5.0f, norm(vec4(1, 2, 2, 4)));
    EXPECT_EQ(static_cast<float>(std::sqrt(2.0)), norm(vec3(1, 1, 0)));
    EXPECT_TRUE(SameVec(vec3(3.0f / 5.0f, 4.0f / 5.0f, 0.0f), normalize(vec3(3, 4, 0))));
    EXPECT_TRUE(SameVec(vec3(-0.6f, 0.0f, -0.8f), normalize(vec3(-6, 0, -8))));
    // A division by the norm, not a product with its reciprocal: 3 * (1/7)
    // and 3 / 7 are different floats.
    EXPECT_TRUE(SameVec(vec3(2.0f / 7, 3.0f / 7, 6.0f / 7), normalize(vec3(2, 3, 6))));
    EXPECT_TRUE(SameVec(vec4(2.0f / 7, -3.0f / 7, 0.0f, 6.0f / 7), normalize(vec4(2, -3, 0, 6))));
    EXPECT_TRUE(SameVec(vec4(0.2f, 0.4f, 0.4f, 0.8f), normalize(vec4(1, 2, 2, 4))));
    // The length comes from w alone and is 2. Dividing -0 by it keeps the sign of the zero.
    EXPECT_TRUE(SameVec(vec4(0.0f, 0.0f, -0.0f, 1.0f), normalize(vec4(0.0f, 0.0f, -0.0f, 2.0f))));
}

// The squares are summed in float: no rescaling protects very large or very
// small vectors, and nothing guards the zero vector.
TEST(VectorNorm, DocumentedLimits) {
    // The largest float is about 3.4e38. Squaring 3e19 gives 9e38 and squaring 2e19 gives 4e38,
    // which both overflow to infinity, while 1e19 squared is 1e38 and still fits.
    EXPECT_EQ(inf(), norm(vec3(3e19f, 0, 0)));
    EXPECT_EQ(inf(), norm(vec3(0, -2e19f, 0)));
    EXPECT_EQ(inf(), norm(vec4(0, 0, 0, 2e19f)));
    EXPECT_LT(norm(vec3(1e19f, 0, 0)), inf());
    // Finite components divided by an infinite norm come out as zero, so the direction is lost
    // without a NaN to show it.
    EXPECT_TRUE(SameVec(vec3(0.0f, 0.0f, 0.0f), normalize(vec3(3e19f, 0, 0))));

    // The square, 1e-60, lies far below the smallest subnormal and becomes 0. Normalizing then
    // divides by 0: x is 1e-30 / 0 = infinity, while y and z are 0 / 0 = NaN.
    EXPECT_EQ(0.0f, norm(vec3(1e-30f, 0, 0)));
    vec3 const tiny = normalize(vec3(1e-30f, 0, 0));
    EXPECT_EQ(inf(), tiny.x);
    EXPECT_TRUE(std::isnan(tiny.y));
    EXPECT_TRUE(std::isnan(tiny.z));

    vec3 const z3 = normalize(vec3());
    EXPECT_TRUE(std::isnan(z3.x) && std::isnan(z3.y) && std::isnan(z3.z));
    vec4 const z4 = normalize(vec4());
    EXPECT_TRUE(std::isnan(z4.x) && std::isnan(z4.y) && std::isnan(z4.z) && std::isnan(z4.w));
}

// Writes to a new stream each time, so no flags, precision or width carry over from an earlier
// check.
template <class V>
std::string show(V const& v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

TEST(VectorOutput, DefaultFormat) {
    EXPECT_EQ("(1, 2, 3)", show(vec3(1, 2, 3)));
    EXPECT_EQ("(0.5, -1)", show(vec2(0.5f, -1.0f)));
    EXPECT_EQ("(1, 2, 3, 1)", show(vec4(vec3(1, 2, 3))));
    // The default format has six significant digits: 1/3 is cut to 0.333333, 1e10 needs more than
    // six digits and switches to an exponent, and a negative zero shows its sign.
    EXPECT_EQ("(0.333333, -0, 1e+10)", show(vec3(1.0f / 3.0f, -0.0f, 1e10f)));
    EXPECT_EQ("(nan, inf, -inf)", show(vec3(nan(), inf(), -inf())));
}

TEST(VectorOutput, StreamFormatAppliesAndWidthOnlyToTheParenthesis) {
    std::ostringstream os;
    // Fixed notation and precision are persistent stream state, so they reach every component.
    os << std::fixed << std::setprecision(2) << vec3(1, 2, 3);
    EXPECT_EQ("(1.00, 2.00, 3.00)", os.str());

    std::ostringstream w;
    // A stream's width applies to the next formatted item and then resets to 0. The opening
    // parenthesis is that item, so setw(6) puts five spaces before it and the numbers stay
    // unpadded.
    w << std::setw(6) << vec3(1, 2, 3) << '|' << std::setw(4) << vec2(1, 2) << '|'
      << std::setw(3) << vec4(1, 2, 3, 4);
    EXPECT_EQ("     (1, 2, 3)|   (1, 2)|  (1, 2, 3, 4)", w.str());
}

TEST(VectorOutput, ReturnsTheStreamAndAddsNothing) {
    std::ostringstream os;
    std::ostream& r = os << vec3(1, 2, 3);
    EXPECT_EQ(&r, &os);
    // The vectors follow each other directly: no newline or separator is added after the closing
    // parenthesis.
    os << vec2(4, 5) << vec4(6, 7, 8, 9);
    EXPECT_EQ("(1, 2, 3)(4, 5)(6, 7, 8, 9)", os.str());
}

}  // namespace
