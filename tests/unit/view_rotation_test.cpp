// SPDX-License-Identifier: MIT
// lookAt, arbRotate and orthoNormalizeMatrix in both storage modes.
#include "test_support.h"

#include <cmath>
#include <vector>

using tvu::bits;
using tvu::inf;
using tvu::nan;
using tvu::NearMath;
using tvu::Rows4;
using tvu::SameFlat;
using tvu::SameMath;

namespace {

// ---------------------------------------------------------------------------
// lookAt

class LookAt : public tvu::ModeTest {};
TVU_BOTH_MODES(LookAt);

TEST_P(LookAt, CameraOnTheZAxis) {
    // With the eye on +z looking at the origin, the camera axes coincide with the world axes, so
    // the rotation part stays the identity and only the translation -4 differs.
    Rows4 want = tvu::identityRows4();
    want[2][3] = -4.0f;
    mat4 const v = lookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
    EXPECT_TRUE(SameMath(want, math(v)));
    // The same element in raw storage: row 2, column 3 lies at 3 * 4 + 2 = 14 when columns are
    // contiguous and at 2 * 4 + 3 = 11 when rows are.
    EXPECT_EQ(-4.0f, v.data[cm() ? 14 : 11]);
}

TEST_P(LookAt, CameraOffAxis) {
    // h is 1 / sqrt(2). The backward direction is (5 - 3, 2 - 0, 0) normalized, (h, h, 0), which
    // is row 2; up x backward normalized is (0, 0, -1), row 0; their cross product gives row 1.
    // Each last entry is minus the row dotted with the eye: 5h - 2h = 2.1213 and -(5h + 2h) =
    // -4.9497.
    float const h = 0.70710678f;
    Rows4 const want = {{{0, 0, -1, 0},
                         {-h, h, 0, 2.1213202f},
                         {h, h, 0, -4.9497476f},
                         {0, 0, 0, 1}}};
    EXPECT_TRUE(NearMath(want, math(lookAt(5, 2, 0, 3, 0, 0, 0, 1, 0)), 1e-6));
}

TEST_P(LookAt, NineFloatFormForwardsToTheVectorForm) {
    // The three components differ within each vector, so exchanging two of them while forwarding
    // would show.
    vec3 const eye(1, 2, 3), center(-4, 0.5f, 2), up(0.1f, 1, 0.2f);
    EXPECT_TRUE(SameFlat(lookAt(eye, center, up), lookAt(1, 2, 3, -4, 0.5f, 2, 0.1f, 1, 0.2f)));
}

// The view matrix takes the eye to the origin and the centre onto -z.
TEST_P(LookAt, MapsEyeToOriginAndCenterDownMinusZ) {
    vec3 const eye(1, 2, 3), center(-4, 0.5f, 2);
    mat4 const v = lookAt(eye, center, vec3(0, 1, 0));
    vec4 const e = v * vec4(eye);
    vec4 const c = v * vec4(center);
    // eye - center is (5, 1.5, 1), so the centre must land at z = -sqrt(28.25), about -5.315.
    float const dist = norm(eye - center);
    EXPECT_NEAR(0.0, e.x, 1e-5);
    EXPECT_NEAR(0.0, e.y, 1e-5);
    EXPECT_NEAR(0.0, e.z, 1e-5);
    EXPECT_NEAR(0.0, c.x, 1e-5);
    EXPECT_NEAR(0.0, c.y, 1e-5);
    EXPECT_NEAR(-dist, c.z, 1e-5);
    // Up stays up: a point above the centre has positive eye-space y.
    EXPECT_GT((v * vec4(center + vec3(0, 1, 0))).y, 0.0f);
}

TEST_P(LookAt, UpIsOnlyADirection) {
    vec3 const eye(1, 2, 3), center(-4, 0.5f, 2);
    // The length of up must cancel when the cross product is normalized; without that step the
    // factor 1000 would reach the rows built from it.
    EXPECT_TRUE(NearMath(math(lookAt(eye, center, vec3(0, 1, 0))),
                         math(lookAt(eye, center, vec3(0, 1000, 0))), 1e-6));
    EXPECT_TRUE(NearMath(math(lookAt(eye, center, vec3(0, 1, 0))),
                         math(lookAt(eye, center, vec3(0, 1e-3f, 0))), 1e-6));
}

TEST_P(LookAt, DegenerateInputsGiveNaNRows) {
    // Eye and centre coincide, so the viewing direction is 0 / 0 in each component. The other two
    // axes and the translations are computed from it, which spreads the NaN over three whole rows.
    mat4 const same = lookAt(vec3(1, 1, 1), vec3(1, 1, 1), vec3(0, 1, 0));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isnan(at(same, r, c))) << r << ", " << c;
    // The last row is constant and takes no part in the normalization, so it stays exact.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(c == 3 ? 1.0f : 0.0f, at(same, 3, c));

    // Here the viewing direction is well defined but parallel to up. Their cross product is zero,
    // so normalizing it ruins rows 0 and 1, while row 2 depends on eye and centre alone and
    // survives.
    mat4 const parallel = lookAt(0, 4, 0, 0, 0, 0, 0, 1, 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isnan(at(parallel, r, c))) << r << ", " << c;
    float const row2[4] = {0, 1, 0, -4};
    float const row3[4] = {0, 0, 0, 1};
    for (int c = 0; c < 4; ++c) {
        // Compared by value, so a zero of either sign is accepted.
        EXPECT_EQ(row2[c], at(parallel, 2, c));
        EXPECT_EQ(row3[c], at(parallel, 3, c));
    }
}

// ---------------------------------------------------------------------------
// arbRotate

// Rodrigues' formula in double for the unit axis: the independent reference.
Rows4 rotationAbout(double x, double y, double z, double angle) {
    // The axis may have any length except zero, which would divide by zero here.
    double const n = std::sqrt(x * x + y * y + z * z);
    x /= n;
    y /= n;
    z /= n;
    double const c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // Entries are narrowed to float only once, at the end, so the reference carries a single float
    // rounding per element.
    auto f = [](double v) { return static_cast<float>(v); };
    return Rows4{{{f(t * x * x + c), f(t * x * y - s * z), f(t * x * z + s * y), 0},
                  {f(t * x * y + s * z), f(t * y * y + c), f(t * y * z - s * x), 0},
                  {f(t * x * z - s * y), f(t * y * z + s * x), f(t * z * z + c), 0},
                  {0, 0, 0, 1}}};
}

class ArbRotate : public tvu::ModeTest {};
TVU_BOTH_MODES(ArbRotate);

TEST_P(ArbRotate, ExampleAxis) {
    Rows4 const got = math(arbRotate(vec3(1, 2, 3), 0.4f));
    Rows4 const fourDecimals = {{{0.9267f, -0.3010f, 0.2251f, 0},
                                 {0.3235f, 0.9436f, -0.0702f, 0},
                                 {-0.1912f, 0.1379f, 0.9718f, 0},
                                 {0, 0, 0, 1}}};
    // Half a unit of the fourth decimal, the most that rounding the printed values can account
    // for.
    EXPECT_TRUE(NearMath(fourDecimals, got, 5e-5));
    EXPECT_TRUE(NearMath(rotationAbout(1, 2, 3, 0.4f), got, 1e-6));
    // The fourth row and column are exactly those of the identity.
    for (int k = 0; k < 3; ++k) {
        // Comparing bits also rejects -0, which a float comparison with 0 would accept.
        EXPECT_EQ(0u, bits(got[3][k]));
        EXPECT_EQ(0u, bits(got[k][3]));
    }
    EXPECT_EQ(1.0f, got[3][3]);
}

TEST_P(ArbRotate, AgreesWithTheRotationFormula) {
    struct Axis {
        float x, y, z, angle;
    };
    std::vector<Axis> const axes = {
        {-0.3f, 0.8f, -2, 2.5f}, {5, 0, 0, -1}, {0, -3, 0.5f, 3}, {1, 1, 1, 6.0f}, {2, -7, 1, 0}};
    for (Axis const& a : axes) {
        mat4 const m = arbRotate(vec3(a.x, a.y, a.z), a.angle);
        EXPECT_TRUE(NearMath(rotationAbout(a.x, a.y, a.z, a.angle), math(m), 2e-6))
            << vec3(a.x, a.y, a.z) << " " << a.angle;
        // The axis itself is left where it is.
        vec4 const fixed = m * vec4(a.x, a.y, a.z, 0);
        // The vector has w = 0, so only the rotation acts on it. The tolerance is wider than for
        // the matrix because the axis is not normalized and the rounding error grows with its
        // components, up to 7 here.
        EXPECT_NEAR(a.x, fixed.x, 1e-5);
        EXPECT_NEAR(a.y, fixed.y, 1e-5);
        EXPECT_NEAR(a.z, fixed.z, 1e-5);
    }
}

// The definition, bit for bit: (transpose(B) Rx(angle)) B, B's math rows
// u = normalize(axis), v = normalize(z x u), w = u x v and (0, 0, 0, 1), as
// two full products in the test's own float arithmetic. Every path leaves
// out terms and reorders sums that cannot change a bit; the axes with
// zeros, infinities, NaN, overflowing squares and subnormals are where
// those arguments could fail.
TEST_P(ArbRotate, TheDefinitionBitForBit) {
    // The square of 3e30 is 9e60, past the largest float (about 3.4e38); 1e-40 is below the
    // smallest normal float (about 1.2e-38).
    float const big = 3e30f, tiny = 1e-40f;
    // Each axis has an x or y that is NaN or at least 1e-7f in magnitude. A new entry must keep to
    // this, or the z-axis shortcut would answer instead of the definition.
    vec3 const axes[] = {{1, 2, 3},        {-0.3f, 0.8f, -2},  {5, 0, 0},         {0, -3, 0.5f},
                         {1, -0.0f, 0},    {-0.0f, 1, -0.0f},  {1e-7f, 0, 5},     {0, 2e-7f, -1},
                         {3, 4, inf()},    {3, 4, -inf()},     {inf(), 1, 0},     {1, -inf(), 2},
                         {nan(), 0, 1},    {0, nan(), 1},      {1, 2, nan()},     {big, big, 1},
                         {big, -1, big},   {tiny, 1, tiny},    {1, tiny, 0},      {1, 1, tiny}};
    float const angles[] = {0.4f, 0.0f, -0.0f, -2.5f, 3.14159274f, 1e6f, inf(), nan()};
    vec3 const z(0, 0, 1);
    for (vec3 const& a : axes)
        for (float angle : angles) {
            vec3 const u = normalize(a);
            vec3 const v = normalize(cross(z, u));
            // w is left as the cross product gives it: normalizing it again could change its last
            // bits and so the expected result.
            vec3 const w = cross(u, v);
            Rows4 const B = {{{u.x, u.y, u.z, 0}, {v.x, v.y, v.z, 0}, {w.x, w.y, w.z, 0}, {0, 0, 0, 1}}};
            Rows4 Bt{};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) Bt[r][c] = B[c][r];
            // B carries the axis onto x, the rotation happens there and the transpose carries it
            // back. The grouping matters, because float products are not associative.
            Rows4 const want = tvu::mathProduct(tvu::mathProduct(Bt, math(Rx(angle))), B);
            EXPECT_TRUE(SameMath(want, math(arbRotate(a, angle)))) << a << " " << angle;
        }
}

TEST_P(ArbRotate, XAxisGivesRx) {
    // For this axis v = (0, 1, 0) and w = (0, 0, 1), so B is the identity and the definition
    // reduces to Rx. The comparison is by value and lets the signs of zeros differ.
    Rows4 const got = math(arbRotate(vec3(1, 0, 0), 0.7f));
    Rows4 const want = math(Rx(0.7f));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(want[r][c], got[r][c]) << r << ", " << c;
}

// Axes with |x| < 1e-7 and |y| < 1e-7 (tested in double, on the raw axis)
// are taken as the z axis: Rz(angle) when z > 0, Rz(-angle) otherwise.
TEST_P(ArbRotate, NearZAxisShortcut) {
    float const a = 0.4f;
    float const justBelow = std::nextafter(1e-7f, 0.0f);  // 1e-7f itself is above 1e-7
    struct Shortcut {
        char const* what;
        vec3 axis;
        float rz;
    };
    // The shortcut looks at absolute sizes, not at direction: the tiny diagonal counts as +z
    // although its normalized axis is far from z. A zero or NaN z fails z > 0 and therefore takes
    // the negated angle.
    std::vector<Shortcut> const cases = {
        {"+z", {0, 0, 5}, a},
        {"-z", {0, 0, -5}, -a},
        {"zero axis", {0, 0, 0}, -a},
        {"negative zero z", {0, 0, -0.0f}, -a},
        {"NaN z", {0, 0, nan()}, -a},
        {"tiny diagonal", {1e-8f, 1e-8f, 1e-8f}, a},
        {"x just below the threshold", {justBelow, -justBelow, 0}, -a},
        {"y just below the threshold", {0, justBelow, 1}, a},
    };
    for (auto const& c : cases)
        EXPECT_TRUE(SameFlat(Rz(c.rz), arbRotate(c.axis, a))) << c.what;
}

TEST_P(ArbRotate, ThresholdAndNaNLeaveTheShortcut) {
    float const a = 0.4f;
    // These axes point along x or y: away from the shortcut they rotate about
    // that axis, which Rz(+-a) would not.
    EXPECT_TRUE(NearMath(math(Rx(a)), math(arbRotate(vec3(1e-7f, 0, 0), a)), 1e-6));
    EXPECT_TRUE(NearMath(math(Rx(-a)), math(arbRotate(vec3(-1e-7f, 0, 0), a)), 1e-6));
    EXPECT_TRUE(NearMath(math(Ry(a)), math(arbRotate(vec3(0, 1e-7f, 0), a)), 1e-6));

    mat4 const withNaN = arbRotate(vec3(nan(), 0, 1), a);
    bool anyNaN = false;
    // One NaN anywhere is enough, since this test does not fix which elements are affected.
    for (float v : withNaN.data) anyNaN = anyNaN || std::isnan(v);
    EXPECT_TRUE(anyNaN) << "a NaN x fails the test and runs through normalize";
}

// ---------------------------------------------------------------------------
// orthoNormalizeMatrix

class OrthoNormalize : public tvu::ModeTest {};
TVU_BOTH_MODES(OrthoNormalize);

void expectLastRowAndColumnOfIdentity(Rows4 const& m) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(0u, bits(m[3][k])) << "(3, " << k << ")";
        EXPECT_EQ(0u, bits(m[k][3])) << "(" << k << ", 3)";
    }
    EXPECT_EQ(1.0f, m[3][3]);
}

TEST_P(OrthoNormalize, RotationsStayAndTranslationGoes) {
    std::vector<mat4> const rotations = {Rz(0.3f), Rx(-1.2f), arbRotate(vec3(1, 2, 3), 0.4f)};
    for (mat4 const& r : rotations) {
        // The rotation is kept, but the translation and two entries of the last row are filled
        // with values that must not survive. The call works in place, so the expected rotation is
        // read from r again afterwards.
        Rows4 rows = math(r);
        rows[0][3] = 5;
        rows[1][3] = -6;
        rows[2][3] = 7;
        rows[3][0] = 9;
        rows[3][3] = 2;
        mat4 m = place(rows);
        orthoNormalizeMatrix(m);
        Rows4 const got = math(m);
        Rows4 const want = math(r);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(want[i][j], got[i][j], 1e-6);
        expectLastRowAndColumnOfIdentity(got);
    }
}

TEST_P(OrthoNormalize, OnlyTheFirstTwoColumnsAreRead) {
    float const q = nan();
    // Column 0 is (2, 0, 0) and normalizes to (1, 0, 0). Column 1 is (1, 1, 0); removing its part
    // along column 0 leaves (0, 1, 0), and the cross product gives (0, 0, 1), hence the identity.
    // Reading a NaN from the third column or the last row would spoil that.
    mat4 m = place({{{2, 1, q, 1}, {0, 1, q, 2}, {0, 0, q, 3}, {q, q, q, q}}});
    orthoNormalizeMatrix(m);
    EXPECT_TRUE(SameFlat(mat4(), m));
}

TEST_P(OrthoNormalize, RepairsADriftedRotation) {
    Rows4 rows = math(arbRotate(vec3(-1, 2, 0.5f), 1.1f));
    for (int i = 0; i < 3; ++i) {
        // Scaling column 0 breaks its unit length, and adding 0.02, 0.04 and 0.06 to column 1
        // breaks both its length and its right angle to the others.
        rows[i][0] *= 1.01f;
        rows[i][1] += 0.02f * static_cast<float>(i + 1);
    }
    mat4 m = place(rows);
    orthoNormalizeMatrix(m);
    Rows4 const got = math(m);
    vec3 const c0(got[0][0], got[1][0], got[2][0]);
    vec3 const c1(got[0][1], got[1][1], got[2][1]);
    vec3 const c2(got[0][2], got[1][2], got[2][2]);
    EXPECT_NEAR(1.0, norm(c0), 1e-6);
    EXPECT_NEAR(1.0, norm(c1), 1e-6);
    EXPECT_NEAR(1.0, norm(c2), 1e-6);
    EXPECT_NEAR(0.0, dot(c0, c1), 1e-6);
    EXPECT_NEAR(0.0, dot(c0, c2), 1e-6);
    EXPECT_NEAR(0.0, dot(c1, c2), 1e-6);
    // The lengths and dot products above would also hold for a reflection; only this triple
    // product, +1 against -1, tells the two apart.
    EXPECT_NEAR(1.0, dot(cross(c0, c1), c2), 1e-6) << "right-handed";
    // The first column keeps its direction.
    vec3 const d0 = normalize(vec3(rows[0][0], rows[1][0], rows[2][0]));
    // Both vectors have unit length, so a dot product of 1 means the same direction; -1 would mean
    // a flipped column.
    EXPECT_NEAR(1.0, dot(d0, c0), 1e-6);
}

TEST_P(OrthoNormalize, ParallelColumnsGiveNaNButStillFixTheLastRow) {
    // Column 1 is twice column 0, so removing the projection must leave exactly zero for the NaN
    // to appear; a tiny remainder would normalize to some finite direction. Column 2 is NaN
    // because it is derived from column 1.
    mat4 m = place({{{1, 2, 5, 8}, {2, 4, 6, 9}, {3, 6, 7, 10}, {1, 1, 1, 1}}});
    orthoNormalizeMatrix(m);
    Rows4 const got = math(m);
    // 1 + 4 + 9 = 14. The first column is finished before the degenerate one is handled, so it
    // must match a float division by this length to the last bit.
    float const n = static_cast<float>(std::sqrt(14.0));
    EXPECT_EQ(bits(1.0f / n), bits(got[0][0]));
    EXPECT_EQ(bits(2.0f / n), bits(got[1][0]));
    EXPECT_EQ(bits(3.0f / n), bits(got[2][0]));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isnan(got[i][1])) << i;
        EXPECT_TRUE(std::isnan(got[i][2])) << i;
    }
    expectLastRowAndColumnOfIdentity(got);
}

}  // namespace
