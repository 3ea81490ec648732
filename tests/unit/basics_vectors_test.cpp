// SPDX-License-Identifier: MIT
// vec2 arithmetic and comparison, v[i], and the component-wise functions of
// every vector size: each against an expression written in its stated order,
// bit for bit, with +-0 and NaN checked explicitly.
#include "test_support.h"

#include <climits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using tvu::bits;
using tvu::fromBits;
using tvu::inf;
using tvu::nan;
using tvu::SameVec;

namespace {

// Random operands: ordinary values, then mixes with the edges.
std::vector<float> operands(std::uint64_t seed, int k, int n) {
    // Each k gets its own generator, so the case a SCOPED_TRACE names can be rerun alone without
    // replaying the ones before it. Because seeds are added to k, the operands of one k do not
    // depend on how many values another k consumed.
    tarn_test::Rng r(seed + static_cast<std::uint64_t>(k));
    std::vector<float> f(static_cast<std::size_t>(n));
    tarn_test::fill(r, f.data(), n, k);
    return f;
}

// The root is taken in double and then rounded to float. Double carries enough extra bits that
// this second rounding gives the correctly rounded float root, so the expected bits match a
// single-precision square root too.
float sqrtD(float s) { return static_cast<float>(std::sqrt(static_cast<double>(s))); }

TEST(Vec2, ArithmeticMatchesTheComponentExpressions) {
    for (int k = 0; k < 400; ++k) {
        std::vector<float> const f = operands(0x7632, k, 5);
        vec2 const a(f[0], f[1]), b(f[2], f[3]);
        float const s = f[4];
        SCOPED_TRACE(k);
        EXPECT_TRUE(SameVec(vec2(a.x + b.x, a.y + b.y), a + b));
        EXPECT_TRUE(SameVec(vec2(a.x - b.x, a.y - b.y), a - b));
        EXPECT_TRUE(SameVec(vec2(a.x * b.x, a.y * b.y), a * b));
        EXPECT_TRUE(SameVec(vec2(a.x + s, a.y + s), a + s));
        EXPECT_TRUE(SameVec(vec2(a.x - s, a.y - s), a - s));
        EXPECT_TRUE(SameVec(vec2(a.x * s, a.y * s), a * s));
        EXPECT_TRUE(SameVec(vec2(a.x * s, a.y * s), s * a));
        EXPECT_TRUE(SameVec(vec2(a.x / s, a.y / s), a / s));
        EXPECT_TRUE(SameVec(vec2(-a.x, -a.y), -a));
        // c is reset to a before each compound form. The expected side is the binary operator,
        // already held to the component expressions above, so when both fail, look at the binary
        // one first.
        vec2 c = a;
        c += b;
        EXPECT_TRUE(SameVec(a + b, c));
        c = a;
        c -= b;
        EXPECT_TRUE(SameVec(a - b, c));
        c = a;
        c *= b;
        EXPECT_TRUE(SameVec(a * b, c));
        c = a;
        c += s;
        EXPECT_TRUE(SameVec(a + s, c));
        c = a;
        c -= s;
        EXPECT_TRUE(SameVec(a - s, c));
        c = a;
        c *= s;
        EXPECT_TRUE(SameVec(a * s, c));
        c = a;
        c /= s;
        EXPECT_TRUE(SameVec(a / s, c));
        EXPECT_BITS(a.x * b.x + a.y * b.y, dot(a, b));
        EXPECT_BITS(sqrtD(a.x * a.x + a.y * a.y), norm(a));
        // Both components are divided by the length. Multiplying by 1 / n would round twice and
        // could differ in the last bit. A zero vector is not special here: the expectation is then
        // 0 / 0, a NaN.
        float const n = sqrtD(a.x * a.x + a.y * a.y);
        EXPECT_TRUE(SameVec(vec2(a.x / n, a.y / n), normalize(a)));
    }
}

TEST(Vec2, CompoundFormsReReadAScalarThatIsAComponent) {
    vec2 v(4.0f, 8.0f);
    // Reading the scalar once up front would give (1, 2) here: 8 / 4 instead of 8 / 1. Code that
    // wants the original value must copy it before the call.
    v /= v.x;  // x becomes 1 first, so y is divided by 1
    EXPECT_TRUE(SameVec(vec2(1.0f, 8.0f), v));
    vec2 w(3.0f, 5.0f);
    w -= w.y;  // y is read after x changed: 5 - 5
    EXPECT_TRUE(SameVec(vec2(-2.0f, 0.0f), w));
}

TEST(Vec2, EqualityIsFloatEqualityAndKeysNeedNothingElse) {
    float const nz = fromBits(0x80000000u);
    EXPECT_TRUE(vec2(0.0f, 1.0f) == vec2(nz, 1.0f));
    EXPECT_FALSE(vec2(0.0f, 1.0f) != vec2(nz, 1.0f));
    EXPECT_FALSE(vec2(nan(), 1.0f) == vec2(nan(), 1.0f));
    EXPECT_TRUE(vec2(1.0f, nan()) != vec2(1.0f, nan()));
    EXPECT_FALSE(vec2(1.0f, 2.0f) == vec2(1.0f, 3.0f));
    // Negation has to flip the sign of a zero: -(+0, -0) is (-0, +0). Computing 0 - x would turn
    // the first component into +0.
    EXPECT_TRUE(SameVec(vec2(nz, fromBits(0x00000000u)), -vec2(0.0f, nz)));

    // The map needs a hash that agrees with ==. Since +0 and -0 compare equal, they must also hash
    // equally, although their bits differ.
    std::unordered_map<vec2, int> cells;
    cells[vec2(1.0f, 2.0f)] = 3;
    cells[vec2(0.0f, 0.0f)] = 1;
    // This finds the entry holding 1 and raises it to 2. If the two zeros hashed apart, a third
    // entry could appear and the size check below would fail.
    cells[vec2(nz, 0.0f)] += 1;  // the same key as (+0, +0)
    EXPECT_EQ(2u, cells.size());
    EXPECT_EQ(2, cells.at(vec2(0.0f, nz)));
    EXPECT_EQ(3, cells.at(vec2(1.0f, 2.0f)));
}

// v[i] for every size: each component by index, const and not; out of range
// throws the message of its size and leaves the vector as it was.
template <class V>
void checkElementAccess(std::size_t n, char const* message) {
    V v;
    // Indexing from the address of x gives a view of the components that does not go through
    // operator[]. It relies on them being adjacent floats in index order, and n must be V's
    // component count.
    float* comps = &v.x;
    // The values 1.5, 3, 4.5 and 6 are all different, so an index that reaches the wrong component
    // shows.
    for (std::size_t i = 0; i < n; ++i) comps[i] = static_cast<float>(i + 1) * 1.5f;
    V const before = v;
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_BITS(comps[i], v[i]);
        // Equal addresses prove that v[i] refers to the component itself; a copy would pass the
        // value check alone.
        EXPECT_EQ(&comps[i], &v[i]);
        V const& c = v;
        EXPECT_EQ(&comps[i], &c[i]);
        v[i] = -2.0f;
        EXPECT_BITS(-2.0f, comps[i]);
        // Puts the old value back, so that v equals the snapshot again when the out-of-range part
        // compares the two.
        v[i] = static_cast<float>(i + 1) * 1.5f;
    }
    // Besides the first two indices past the end, these are what -1 and -2 become as unsigned
    // long. A check that adds to the index before comparing could wrap around and let them
    // through.
    for (unsigned long bad : {static_cast<unsigned long>(n), static_cast<unsigned long>(n) + 1ul,
                              ULONG_MAX, ULONG_MAX - 1ul}) {
        SCOPED_TRACE(bad);
        try {
            v[bad] = 99.0f;
            ADD_FAILURE() << "no exception";
        } catch (std::out_of_range const& e) {
            // The text is compared exactly, spelling included, so changing the library's message
            // means changing the strings passed in below.
            EXPECT_EQ(std::string(message), e.what());
        }
        V const& c = v;
        EXPECT_THROW(static_cast<void>(c[bad]), std::out_of_range);
        EXPECT_EQ(0, std::memcmp(&before, &v, sizeof v));
    }
}

TEST(ElementAccess, EveryVectorSize) {
    checkElementAccess<vec2>(2, "Index must be between [0, 1] when accesing vec2");
    checkElementAccess<vec3>(3, "Index must be between [0, 2] when accesing vec3");
    checkElementAccess<vec4>(4, "Index must be between [0, 3] when accesing vec4");
}

// min and max are std::min's and std::max's rule per component, abs clears
// the sign bit only. Each case runs in every component position of every
// size, so no lane or path takes another rule.
TEST(MinMaxAbs, SignedZerosAndNaNFollowTheStatedRule) {
    // Expectations are kept as bit patterns because == cannot tell +0 from -0 and is false for
    // every NaN. The second NaN has its sign and a payload bit set, so the cases also show which
    // operand was returned.
    std::uint32_t const pz = 0x00000000u, nz = 0x80000000u, qn = 0x7fc00000u, qnNeg = 0xffc00001u;
    struct Case {
        std::uint32_t a, b, min, max;
    };
    Case const cases[] = {
        {pz, nz, pz, pz},          // neither is less: the first
        {nz, pz, nz, nz},
        {qn, 0x3f800000u, qn, qn},  // NaN first: NaN
        {0x3f800000u, qn, 0x3f800000u, 0x3f800000u},  // NaN second: the first
        {qnNeg, qn, qnNeg, qnNeg},
        {0xbf800000u, 0x40000000u, 0xbf800000u, 0x40000000u},
        {0x7f800000u, 0xff800000u, 0xff800000u, 0x7f800000u},
        {0x00000001u, 0x80000001u, 0x80000001u, 0x00000001u},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " " << c.b);
        for (unsigned long lane = 0; lane < 4; ++lane) {
            // The other lanes hold equal values in both operands; only the lane under test carries
            // the case.
            float fa[4] = {1.0f, 2.0f, 3.0f, 4.0f}, fb[4] = {1.0f, 2.0f, 3.0f, 4.0f};
            fa[lane] = fromBits(c.a);
            fb[lane] = fromBits(c.b);
            vec4 const a(fa[0], fa[1], fa[2], fa[3]), b(fb[0], fb[1], fb[2], fb[3]);
            vec4 const mn = min(a, b), mx = max(a, b);
            EXPECT_EQ(c.min, bits(mn[lane]));
            EXPECT_EQ(c.max, bits(mx[lane]));
            // The narrower vectors drop the last components, so lane 3 exists only in vec4 and
            // lane 2 only in vec3 and vec4.
            if (lane < 3) {
                vec3 const m3 = min(vec3(a), vec3(b)), x3 = max(vec3(a), vec3(b));
                EXPECT_EQ(c.min, bits(m3[lane]));
                EXPECT_EQ(c.max, bits(x3[lane]));
            }
            if (lane < 2) {
                vec2 const m2 = min(vec2(a), vec2(b)), x2 = max(vec2(a), vec2(b));
                EXPECT_EQ(c.min, bits(m2[lane]));
                EXPECT_EQ(c.max, bits(x2[lane]));
            }
        }
    }
    vec4 const a = abs(vec4(fromBits(nz), fromBits(qnNeg), fromBits(0xff800000u), fromBits(0x80000001u)));
    EXPECT_EQ(pz, bits(a.x));
    EXPECT_EQ(0x7fc00001u, bits(a.y));  // payload kept, sign cleared
    EXPECT_EQ(0x7f800000u, bits(a.z));
    EXPECT_EQ(0x00000001u, bits(a.w));
    EXPECT_TRUE(SameVec(vec3(0.0f, 2.0f, 0.5f), abs(vec3(fromBits(nz), -2.0f, 0.5f))));
    EXPECT_TRUE(SameVec(vec2(3.0f, 0.0f), abs(vec2(-3.0f, fromBits(nz)))));
}

TEST(MinMaxAbs, AnyBitPatternsAgainstTheRule) {
    // The operand order in these comparisons matters: a comparison with NaN is false, so both
    // rules fall back to a, as they do for two zeros.
    auto mn = [](float a, float b) { return (b < a) ? b : a; };
    auto mx = [](float a, float b) { return (a < b) ? b : a; };
    for (int k = 0; k < 2000; ++k) {
        std::vector<float> const f = operands(0x6d696e, k, 12);
        vec4 const a(f[0], f[1], f[2], f[3]), b(f[4], f[5], f[6], f[7]);
        // lo is drawn independently of b, which serves as the upper bound, so crossed and NaN
        // bounds occur as well.
        vec4 const lo(f[8], f[9], f[10], f[11]);
        SCOPED_TRACE(k);
        EXPECT_TRUE(SameVec(vec4(mn(a.x, b.x), mn(a.y, b.y), mn(a.z, b.z), mn(a.w, b.w)), min(a, b)));
        EXPECT_TRUE(SameVec(vec4(mx(a.x, b.x), mx(a.y, b.y), mx(a.z, b.z), mx(a.w, b.w)), max(a, b)));
        // clamp = min(max(v, lo), hi), whatever lo and hi are.
        EXPECT_TRUE(SameVec(min(max(a, lo), b), clamp(a, lo, b)));
        // Since clamp works per component, the smaller sizes must give the vec4 result with its
        // last components cut off.
        EXPECT_TRUE(SameVec(vec3(min(max(a, lo), b)), clamp(vec3(a), vec3(lo), vec3(b))));
        EXPECT_TRUE(SameVec(vec2(min(max(a, lo), b)), clamp(vec2(a), vec2(lo), vec2(b))));
        EXPECT_TRUE(SameVec(min(max(a, vec4(f[8])), vec4(f[9])), clamp(a, f[8], f[9])));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bits(a[static_cast<unsigned long>(i)]) & 0x7fffffffu, bits(abs(a)[static_cast<unsigned long>(i)]));
    }
}

TEST(Clamp, NaNAndCrossedBounds) {
    float const nz = fromBits(0x80000000u);
    // In y, max(5, NaN) keeps 5 and min(5, 1) gives 1. In z, max(-5, 0) gives 0 and min(0, NaN)
    // keeps 0.
    vec3 const c = clamp(vec3(nan(), 5.0f, -5.0f), vec3(0.0f, nan(), 0.0f), vec3(1.0f, 1.0f, nan()));
    EXPECT_TRUE(std::isnan(c.x));    // a NaN component stays NaN
    EXPECT_BITS(1.0f, c.y);          // a NaN bound is ignored
    EXPECT_BITS(0.0f, c.z);
    // For 0.5, max with 2 gives 2, then min with 1 gives 1. The upper bound is applied last, so it
    // wins.
    EXPECT_TRUE(SameVec(vec2(1.0f, 1.0f), clamp(vec2(0.5f, 3.0f), 2.0f, 1.0f)));  // lo > hi: hi
    EXPECT_TRUE(SameVec(vec2(nz, 0.0f), clamp(vec2(nz, 0.0f), 0.0f, 0.0f)));      // zeros stay
}

TEST(Lerp, OrderAndEndpoints) {
    for (int k = 0; k < 1000; ++k) {
        std::vector<float> const f = operands(0x6c657270, k, 9);
        vec4 const a(f[0], f[1], f[2], f[3]), b(f[4], f[5], f[6], f[7]);
        // The weighted sum u * a + t * b is the contract. The form a + t * (b - a) rounds
        // differently and would fail the bit comparison.
        float const t = f[8], u = 1.0f - t;
        SCOPED_TRACE(k);
        EXPECT_TRUE(SameVec(vec4(u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z,
                                 u * a.w + t * b.w),
                            lerp(a, b, t)));
        EXPECT_TRUE(SameVec(vec3(u * a.x + t * b.x, u * a.y + t * b.y, u * a.z + t * b.z),
                            lerp(vec3(a), vec3(b), t)));
        EXPECT_TRUE(SameVec(vec2(u * a.x + t * b.x, u * a.y + t * b.y), lerp(vec2(a), vec2(b), t)));
        if (k % 4 == 0) {  // finite operands: the ends exactly
            // Compared with == and not by bits: where a is -0 and b is positive, 1 * -0 + 0 * b is
            // +0.
            EXPECT_TRUE(lerp(a, b, 0.0f) == a);
            EXPECT_TRUE(lerp(a, b, 1.0f) == b);
        }
    }
    // With u = 0.75: 0.75 + 0.75 = 1.5, -1.5 + 0.5 = -1 and 0 + 2 = 2, all exact in float.
    vec3 const m = lerp(vec3(1.0f, -2.0f, 0.0f), vec3(3.0f, 2.0f, 8.0f), 0.25f);
    EXPECT_TRUE(SameVec(vec3(1.5f, -1.0f, 2.0f), m));
    // An infinite end gives NaN at the other one (inf * 0).
    EXPECT_TRUE(std::isnan(lerp(vec2(inf(), 1.0f), vec2(2.0f, 1.0f), 1.0f).x));
    EXPECT_TRUE(std::isnan(lerp(vec2(2.0f, 1.0f), vec2(inf(), 1.0f), 0.0f).x));
}

TEST(DistanceReflect, StatedExpressions) {
    for (int k = 0; k < 1000; ++k) {
        std::vector<float> const f = operands(0x72656673, k, 8);
        vec4 const a(f[0], f[1], f[2], f[3]), b(f[4], f[5], f[6], f[7]);
        SCOPED_TRACE(k);
        EXPECT_BITS(norm(a - b), distance(a, b));
        EXPECT_BITS(norm(vec3(a) - vec3(b)), distance(vec3(a), vec3(b)));
        EXPECT_BITS(norm(vec2(a) - vec2(b)), distance(vec2(a), vec2(b)));
        // b is the normal and is used as given, whatever its length. Doubling by d + d is exact
        // short of overflow, and b is scaled once by the doubled value, which fixes where rounding
        // happens.
        float const d4 = dot(b, a), d3 = dot(vec3(b), vec3(a)), d2 = dot(vec2(b), vec2(a));
        EXPECT_TRUE(SameVec(a - b * (d4 + d4), reflect(a, b)));
        EXPECT_TRUE(SameVec(vec3(a) - vec3(b) * (d3 + d3), reflect(vec3(a), vec3(b))));
        EXPECT_TRUE(SameVec(vec2(a) - vec2(b) * (d2 + d2), reflect(vec2(a), vec2(b))));
    }
    // The dot product is -1, doubled -2, so y becomes -1 + 2 = 1 while x and z stay.
    EXPECT_TRUE(SameVec(vec3(1.0f, 1.0f, 0.0f), reflect(vec3(1.0f, -1.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f))));
    EXPECT_BITS(5.0f, distance(vec2(1.0f, 1.0f), vec2(4.0f, 5.0f)));
}

}  // namespace
