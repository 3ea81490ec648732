// SPDX-License-Identifier: MIT
// Quaternions: each operation against its stated order bit for bit, and
// against double-precision mathematics within a few ulps (rotations, round
// trips through matrices, slerp near 0 and 180 degrees, swing-twist, angle
// and axis), in both storage modes where matrices are involved.
#include "test_support.h"

#include <cmath>
#include <random>
#include <sstream>
#include <unordered_set>
#include <vector>

using tvu::bits;
using tvu::fromBits;
using tvu::SameVec;

namespace {

// Checks quat functions in two ways. Where a formula is fixed down to its grouping, the test
// rebuilds it in float and compares bits through SameQuat or SameVec. Where only accuracy matters,
// it compares with a double reference (mulD, slerpD) or an algebraic identity through NearQuat or
// NearVec. Most inputs come from randomUnits with a seed written into the test. The matrix tests
// run under a ModeTest fixture that sets the storage mode first, and they read and write matrices
// through math() and place(), so one set of expected rows serves both modes.
static_assert(sizeof(quat) == 4 * sizeof(float), "quat is four plain floats");
// Declaring it constexpr with no initialiser compiles only if the default constructor sets the
// components and can run at compile time.
constexpr quat kIdentity;
static_assert(kIdentity.x == 0.0f && kIdentity.y == 0.0f && kIdentity.z == 0.0f && kIdentity.w == 1.0f,
              "quat() is the identity");
constexpr quat kQ(1.0f, 2.0f, 3.0f, 4.0f);
static_assert(kQ.x == 1.0f && kQ.w == 4.0f, "quat(x, y, z, w)");

::testing::AssertionResult SameQuat(quat const& e, quat const& a, bool anyNaN = false) {
    // Going through vec4 reuses the bit comparison and its per-component message. -0 and +0
    // therefore count as different here, unlike with operator==.
    return SameVec(vec4(e.x, e.y, e.z, e.w), vec4(a.x, a.y, a.z, a.w), anyNaN);
}

// Within tol of e, or of -e when either sign is the same rotation.
::testing::AssertionResult NearQuat(quat const& e, quat const& a, double tol, bool eitherSign = false) {
    // The casts make the subtraction happen in double, so the check adds no float rounding of its
    // own. d is the largest component difference, not a Euclidean distance.
    double const d = std::fmax(std::fmax(std::fabs(double(e.x) - a.x), std::fabs(double(e.y) - a.y)),
                               std::fmax(std::fabs(double(e.z) - a.z), std::fabs(double(e.w) - a.w)));
    // Adding instead of subtracting measures the distance from a to -e: with e.w = 1 and a.w = -1,
    // d is 2 but m is 0.
    double const m = std::fmax(std::fmax(std::fabs(double(e.x) + a.x), std::fabs(double(e.y) + a.y)),
                               std::fmax(std::fabs(double(e.z) + a.z), std::fabs(double(e.w) + a.w)));
    if (d <= tol || (eitherSign && m <= tol)) return ::testing::AssertionSuccess();
    std::ostringstream s;
    // Nine significant digits are enough to tell any two distinct floats apart in the message.
    s.precision(9);
    s << a << " is not within " << tol << " of " << e;
    return ::testing::AssertionFailure() << s.str();
}

::testing::AssertionResult NearVec(vec3 const& e, vec3 const& a, double tol) {
    double const d = std::fmax(std::fabs(double(e.x) - a.x),
                               std::fmax(std::fabs(double(e.y) - a.y), std::fabs(double(e.z) - a.z)));
    if (d <= tol) return ::testing::AssertionSuccess();
    std::ostringstream s;
    s.precision(9);
    s << a << " is not within " << tol << " of " << e;
    return ::testing::AssertionFailure() << s.str();
}

// Random unit quaternions (normalised in double, then rounded).
std::vector<quat> randomUnits(unsigned seed, int n) {
    std::mt19937 g(seed);
    // mt19937's output is fixed by the standard but the distribution's algorithm is not, so a seed
    // repeats its values only within one standard library. No expected value may depend on
    // particular draws.
    std::normal_distribution<double> d;
    std::vector<quat> r;
    for (int k = 0; k < n; ++k) {
        // A braced list is evaluated left to right, so the four draws land in x, y, z, w order.
        double q[4] = {d(g), d(g), d(g), d(g)};
        double const l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        r.emplace_back(float(q[0] / l), float(q[1] / l), float(q[2] / l), float(q[3] / l));
    }
    return r;
}

// The Hamilton product in double.
struct Qd {
    double x, y, z, w;
};
Qd toD(quat const& q) { return {q.x, q.y, q.z, q.w}; }
// Same term order as the float product, but the rounding error is far below the tolerances used,
// so it serves as the exact answer.
Qd mulD(Qd a, Qd b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
quat toF(Qd q) { return quat(float(q.x), float(q.y), float(q.z), float(q.w)); }

// The float nearest pi, which lies slightly above it; kPi / 2 likewise passes a true quarter turn
// by about 4e-8.
float const kPi = 3.14159274f;

TEST(Quat, ProductFollowsTheStatedOrderAndHamiltonsRules) {
    for (quat const& a : randomUnits(1, 50))
        for (quat const& b : randomUnits(2, 5)) {
            // Float addition is not associative, so the parentheses are part of the expectation.
            // Regrouping the terms gives the same value on paper but can change the last bit.
            quat const e(((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y,
                         ((a.w * b.y - a.x * b.z) + a.y * b.w) + a.z * b.x,
                         ((a.w * b.z + a.x * b.y) - a.y * b.x) + a.z * b.w,
                         ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z);
            EXPECT_TRUE(SameQuat(e, a * b));
        }
    quat const i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    // The integer zeros become +0, so these three also require the vanishing components to come
    // out as +0 and not -0.
    EXPECT_TRUE(SameQuat(k, i * j));
    EXPECT_TRUE(SameQuat(quat(0, 0, -1, 0), j * i));
    EXPECT_TRUE(SameQuat(quat(0, 0, 0, -1), i * i));
    // q * r applies r first: a quarter turn about z, then about x.
    quat const rz = quatFromAxisAngle(vec3(0, 0, 1), kPi / 2), rx = quatFromAxisAngle(vec3(1, 0, 0), kPi / 2);
    // rz takes (1, 0, 0) to (0, 1, 0) and rx takes that to (0, 0, 1). In the opposite order rx
    // would leave the x axis alone and the result would be (0, 1, 0).
    EXPECT_TRUE(NearVec(vec3(0, 0, 1), (rx * rz) * vec3(1, 0, 0), 1e-6));
    EXPECT_TRUE(NearVec(rx * (rz * vec3(1, 2, 3)), (rx * rz) * vec3(1, 2, 3), 1e-5));
}

TEST(Quat, ConjugateInverseNormAndNormalize) {
    float const nz = fromBits(0x80000000u);
    // The y component must be a real negation: -(+0) is -0, whereas 0 - 0 would give +0 and fail.
    EXPECT_TRUE(SameQuat(quat(-1, nz, 3, 4), conjugate(quat(1, 0, -3, 4))));
    for (quat const& q : randomUnits(3, 200)) {
        // d is the squared length, summed left to right. The inverse divides by it even for unit
        // input, where it may be an ulp or so away from 1.
        float const d = ((q.x * q.x + q.y * q.y) + q.z * q.z) + q.w * q.w;
        EXPECT_TRUE(SameQuat(quat(-q.x / d, -q.y / d, -q.z / d, q.w / d), inverse(q)));
        EXPECT_TRUE(NearQuat(quat(), q * inverse(q), 4e-7));
        EXPECT_TRUE(NearQuat(quat(), q * conjugate(q), 4e-7));
        // Scaling by 3 takes the length away from 1, so norm, dot and normalize have real work to
        // do while the quat and vec4 versions must agree to the bit.
        vec4 const v(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
        quat const s(v.x, v.y, v.z, v.w);
        EXPECT_EQ(bits(norm(v)), bits(norm(s)));
        EXPECT_EQ(bits(dot(v, v)), bits(dot(s, s)));
        vec4 const n = normalize(v);
        EXPECT_TRUE(SameQuat(quat(n.x, n.y, n.z, n.w), normalize(s)));
    }
    // The squared length is 0, so each component is 0 / 0. The zero quaternion yields NaN here,
    // not a fallback value.
    quat const z = inverse(quat(0, 0, 0, 0));
    EXPECT_TRUE(std::isnan(z.x) && std::isnan(z.w));
    EXPECT_TRUE(std::isnan(normalize(quat(0, 0, 0, 0)).w));
}

TEST(Quat, EqualityHashAndText) {
    float const nz = fromBits(0x80000000u);
    EXPECT_TRUE(quat(0, 0, 0, 1) == quat(nz, nz, nz, 1));
    EXPECT_FALSE(quat(0, 0, 0, 1) != quat(nz, nz, nz, 1));
    quat const n(tvu::nan(), 0, 0, 1);
    EXPECT_FALSE(n == n);
    EXPECT_TRUE(n != n);
    // Equality compares components, not rotations: q and -q turn vectors the same way but are
    // unequal.
    EXPECT_FALSE(quat(0, 0, 0, 1) == quat(0, 0, 0, -1));
    // The hash folds the components as vec4's does; equal quaternions hash alike.
    std::hash<quat> const h;
    EXPECT_EQ(std::hash<vec4>()(vec4(1, 2, 3, 4)), h(quat(1, 2, 3, 4)));
    // -0 == +0 although their bits differ, so the hash has to treat both zeros alike, or the set
    // lookup below would miss an equal key.
    EXPECT_EQ(h(quat(0, 0, 0, 1)), h(quat(nz, nz, nz, 1)));
    std::unordered_set<quat> set{quat(), quat(1, 0, 0, 0)};
    EXPECT_EQ(1u, set.count(quat(nz, 0, 0, 1)));
    std::ostringstream s;
    s << quat(1, -2.5f, 0, 1);
    EXPECT_EQ("(1, -2.5, 0, 1)", s.str());
}

TEST(Quat, FromAxisAngleNormalisesTheAxis) {
    // None but the last axis has unit length. 1e-20 squared is 1e-40, a subnormal but not zero, so
    // that axis still counts as a direction.
    struct Case {
        vec3 axis;
        float angle;
    } const cases[] = {{vec3(1, 2, 3), 0.4f}, {vec3(0, 0, 5), kPi}, {vec3(-1e-20f, 0, 0), 1.0f},
                       {vec3(3e10f, -1e10f, 2e10f), -2.0f}, {vec3(0, 1, 0), 0.0f}};
    for (Case const& c : cases) {
        vec3 const n = normalize(c.axis);
        float s, co;
        // A quaternion holds the half angle because q acts twice in q v conj(q).
        tarn::cr::sinCos(c.angle * 0.5f, &s, &co);
        EXPECT_TRUE(SameQuat(quat(n.x * s, n.y * s, n.z * s, co), quatFromAxisAngle(c.axis, c.angle)));
    }
    // The zero axis, and one whose squares underflow, give the identity.
    EXPECT_TRUE(SameQuat(quat(), quatFromAxisAngle(vec3(0, 0, 0), 1.0f)));
    // 1e-24 squared is 1e-48, below the smallest float subnormal (about 1.4e-45), so the squared
    // length becomes exactly 0.
    EXPECT_TRUE(SameQuat(quat(), quatFromAxisAngle(vec3(1e-24f, 0, 0), 1.0f)));
    // A NaN or infinite axis must not be caught by the zero-axis rule; the NaN has to show in the
    // result.
    EXPECT_TRUE(std::isnan(quatFromAxisAngle(vec3(tvu::nan(), 0, 0), 1.0f).x));
    EXPECT_TRUE(std::isnan(quatFromAxisAngle(vec3(tvu::inf(), 0, 0), 1.0f).x));
}

TEST(Quat, RotateFollowsTheStatedOrder) {
    std::mt19937 g(4);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    for (quat const& q : randomUnits(5, 200)) {
        vec3 const v(u(g), u(g), u(g));
        vec3 const a(q.x, q.y, q.z);
        // With a the vector part, t = 2 (a x v) and the result is v + w t + a x t. For unit q this
        // equals q v conj(q) with fewer multiplications.
        vec3 t = cross(a, v);
        t = vec3(t.x + t.x, t.y + t.y, t.z + t.z);
        vec3 const c = cross(a, t);
        vec3 const e((v.x + q.w * t.x) + c.x, (v.y + q.w * t.y) + c.y, (v.z + q.w * t.z) + c.z);
        EXPECT_TRUE(SameVec(e, q * v));
        EXPECT_TRUE(SameVec(e, tarn::rotate(q, v)));
        // The rotation itself, in double: q v conj(q).
        Qd const r = mulD(mulD(toD(q), Qd{v.x, v.y, v.z, 0}), toD(conjugate(q)));
        EXPECT_TRUE(NearVec(vec3(float(r.x), float(r.y), float(r.z)), q * v, 1e-5));
    }
    EXPECT_TRUE(NearVec(vec3(0, 1, 0), quatFromAxisAngle(vec3(0, 0, 1), kPi / 2) * vec3(1, 0, 0), 1e-7));
    EXPECT_TRUE(SameVec(vec3(1, 2, 3), quat() * vec3(1, 2, 3)));
}

class QuatMatrices : public tvu::ModeTest {};

TEST_P(QuatMatrices, ToMatrixFollowsTheStatedOrderInBothModes) {
    for (quat const& q : randomUnits(6, 100)) {
        // The doubled components carry the factor 2 of the matrix formula, so xx below means 2 x x
        // and the diagonal is 1 minus two such terms.
        float const x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
        float const xx = q.x * x2, yy = q.y * y2, zz = q.z * z2, xy = q.x * y2, xz = q.x * z2,
                    yz = q.y * z2, wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        tvu::Rows3 const e{{{1.0f - (yy + zz), xy - wz, xz + wy},
                            {xy + wz, 1.0f - (xx + zz), yz - wx},
                            {xz - wy, yz + wx, 1.0f - (xx + yy)}}};
        EXPECT_TRUE(tvu::SameMath(e, math(toMat3(q))));
        tvu::Rows4 e4 = tvu::identityRows4();
        // The rotation fills the upper left 3x3 block; the last row and column must stay those of
        // the identity.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) e4[r][c] = e[r][c];
        EXPECT_TRUE(tvu::SameMath(e4, math(toMat4(q))));
        // The same rotation as the matrix product with a vector.
        vec3 const v(1.5f, -2.0f, 0.25f);
        EXPECT_TRUE(NearVec(q * v, toMat3(q) * v, 2e-6));
    }
    // The identity is symmetric, so its flat elements are the same in either storage mode and can
    // be compared without math().
    EXPECT_TRUE(tvu::SameFlat(mat4(), toMat4(quat())));
    EXPECT_TRUE(tvu::SameFlat(mat3(), toMat3(quat())));
    // The builders' rotations, within rounding.
    EXPECT_TRUE(tvu::NearMath(math(Rz(0.7f)), math(toMat4(quatFromAxisAngle(vec3(0, 0, 1), 0.7f))), 1e-7));
    EXPECT_TRUE(tvu::NearMath(math(arbRotate(vec3(1, 2, 3), 2.0f)),
                              math(toMat4(quatFromAxisAngle(vec3(1, 2, 3), 2.0f))), 3e-7));
}

TEST_P(QuatMatrices, FromMatrixTakesTheCasesInTheStatedOrder) {
    // Each case: trace > 0, then the largest diagonal element, x, y, z.
    struct Case {
        tvu::Rows3 m;
        quat q;
    } const cases[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, quat(0, 0, 0, 1)},
        {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, quat(1, 0, 0, 0)},
        {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, quat(0, 1, 0, 0)},
        {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, quat(0, 0, 1, 0)},
        // A tie between x and y goes to x: a half turn about (1, 1, 0) / sqrt 2.
        {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, quat(0.707106769f, 0.707106769f, 0, 0)},
        // Trace exactly 0 is not > 0: the x case.
        {{{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}, quat(0.0f, 0.707106769f, 0.0f, 0.707106769f)},
    };
    for (Case const& c : cases) {
        // place() stores the rows for the current mode, so both modes expect the same quaternion.
        // Reading the matrix transposed would give the conjugate instead.
        mat3 const m = place(c.m);
        EXPECT_TRUE(SameQuat(c.q, quatFromMatrix(m))) << c.q;
        EXPECT_TRUE(SameQuat(c.q, quatFromMatrix(mat4(m)))) << c.q;
    }
    // The stated formulas of the trace case.
    mat3 const r = mat3(Rz(0.3f) * Rx(0.2f));
    auto const e = math(r);
    // s is 4w: for the identity the trace is 3, s = sqrt(4) * 2 = 4 and w = 4 * 0.25 = 1. The sum
    // is made in float; only the root is taken in double and then rounded.
    float const s = static_cast<float>(std::sqrt(double(((e[0][0] + e[1][1]) + e[2][2]) + 1.0f))) * 2.0f;
    EXPECT_TRUE(SameQuat(quat((e[2][1] - e[1][2]) / s, (e[0][2] - e[2][0]) / s, (e[1][0] - e[0][1]) / s,
                              s * 0.25f),
                         quatFromMatrix(r)));
    // Round trips, every case taken by some of them.
    for (quat const& q : randomUnits(7, 400)) {
        // Either sign is accepted because q and -q produce the same matrix, so the original sign
        // cannot be recovered.
        EXPECT_TRUE(NearQuat(q, quatFromMatrix(toMat3(q)), 1e-6, true));
        EXPECT_TRUE(NearQuat(q, quatFromMatrix(toMat4(q)), 1e-6, true));
    }
    // Not a rotation: the x case's formulas all the same.
    EXPECT_TRUE(SameQuat(quat(0.5f, 0, 0, 0), quatFromMatrix(mat3(0.0f))));
    EXPECT_TRUE(std::isnan(quatFromMatrix(mat3(tvu::nan())).z));
}

// Without an instantiation none of the TEST_P bodies above would run.
TVU_BOTH_MODES(QuatMatrices);

// slerp in double for unit a and b (the short way), before and after
// rounding to float.
Qd slerpExact(quat const& a, quat const& b, double t) {
    Qd A = toD(a), B = toD(b);
    double d = A.x * B.x + A.y * B.y + A.z * B.z + A.w * B.w;
    if (d < 0) {
        B = {-B.x, -B.y, -B.z, -B.w};
        d = -d;
    }
    double const m = std::sqrt((A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y) +
                               (A.z - B.z) * (A.z - B.z) + (A.w - B.w) * (A.w - B.w));
    double const p = std::sqrt((A.x + B.x) * (A.x + B.x) + (A.y + B.y) * (A.y + B.y) +
                               (A.z + B.z) * (A.z + B.z) + (A.w + B.w) * (A.w + B.w));
    double const th = 2 * std::atan2(m, p);
    double wa = 1 - t, wb = t;
    if (std::sin(th) != 0) {
        wa = std::sin((1 - t) * th) / std::sin(th);
        wb = std::sin(t * th) / std::sin(th);
    }
    return {wa * A.x + wb * B.x, wa * A.y + wb * B.y, wa * A.z + wb * B.z, wa * A.w + wb * B.w};
}
quat slerpD(quat const& a, quat const& b, double t) { return toF(slerpExact(a, b, t)); }

TEST(QuatInterpolation, SlerpIsExactAtTheEndsAndTakesTheShortWay) {
    quat const a = quatFromAxisAngle(vec3(1, 2, 3), 0.4f), b = quatFromAxisAngle(vec3(-2, 1, 0), 2.0f);
    EXPECT_TRUE(SameQuat(a, slerp(a, b, 0.0f)));
    EXPECT_TRUE(SameQuat(b, slerp(a, b, 1.0f)));
    // dot(a, -b) < 0: the far end is -(-b).
    ASSERT_GT(dot(a, b), 0.0f);
    EXPECT_TRUE(SameQuat(b, slerp(a, -b, 1.0f)));
    EXPECT_TRUE(SameQuat(a, slerp(a, -b, 0.0f)));
    EXPECT_TRUE(std::isnan(slerp(a, b, tvu::nan()).w));
}

TEST(QuatInterpolation, SlerpIsAccurateNearlyEqualNearlyOppositeAndOrthogonal) {
    std::mt19937 g(8);
    std::uniform_real_distribution<float> ut(0.0f, 1.0f);
    for (quat const& a : randomUnits(9, 200)) {
        // Nearly equal (an ulp or a few apart), nearly opposite, and ordinary.
        quat const near(a.x, a.y, a.z, std::nextafter(a.w, 2.0f));
        quat const small = quatFromAxisAngle(vec3(1, -1, 2), 1e-3f) * a;
        // 3.1 radians of rotation is 1.55 in 4-space, just short of pi / 2, so the dot is only
        // about 0.02 and its sign decides which way is short.
        quat const far = quatFromAxisAngle(vec3(0, 1, 1), 3.1f) * a;
        for (quat const& b : {near, -near, small, -small, far, -far}) {
            float const t = ut(g);
            quat const s = slerp(a, b, t);
            // No either-sign allowance: slerp must also pick the same one of q and -q as the
            // reference, which stays on a's side.
            EXPECT_TRUE(NearQuat(slerpD(a, b, t), s, 6e-7)) << a << " " << b << " t " << t;
            EXPECT_NEAR(1.0, double(norm(s)), 1e-6);
        }
    }
    // A quarter turn apart in 4-space (a half-turn rotation): the midpoint.
    quat const m = slerp(quat(), quat(0, 0, 1, 0), 0.5f);
    EXPECT_TRUE(NearQuat(quat(0, 0, 0.707106769f, 0.707106769f), m, 1e-7));
    // Equal ends: the plain weights (1 - t, t), so a itself.
    quat const a = quatFromAxisAngle(vec3(1, 2, 3), 0.4f);
    EXPECT_TRUE(SameQuat(a, slerp(a, a, 0.3f)));
}

// Within one ulp of the arc computed in double, per component (and 1e-12
// where a component nearly cancels): for random pairs, pairs an ulp apart,
// small angles and nearly opposite ends, and ends near a quarter turn in
// 4-space (a half-turn rotation apart), where the flip is decided.
TEST(QuatInterpolation, SlerpIsWithinAnUlpOfTheArc) {
    std::mt19937 g(12);
    std::uniform_real_distribution<float> ut(0.0f, 1.0f);
    std::vector<quat> const others = randomUnits(13, 300);
    std::vector<quat> const as = randomUnits(14, 300);
    for (std::size_t k = 0; k < as.size(); ++k) {
        quat const& a = as[k];
        float const small = std::pow(10.0f, -1.0f - 6.0f * ut(g));
        quat const turn = quatFromAxisAngle(vec3(ut(g) - 0.5f, ut(g) - 0.5f, 1.0f), small);
        quat const half = quatFromAxisAngle(vec3(1.0f, ut(g), -ut(g)), kPi - small);
        quat const bs[] = {others[k], quat(a.x, a.y, a.z, std::nextafter(a.w, 2.0f)), turn * a, -(turn * a),
                           half * a};
        for (quat const& b : bs)
            for (float t : {ut(g), 1e-7f, 0.5f, 0.9999999f}) {
                Qd const e = slerpExact(a, b, t);
                quat const s = slerp(a, b, t);
                double const ev[4] = {e.x, e.y, e.z, e.w};
                float const sv[4] = {s.x, s.y, s.z, s.w};
                for (int c = 0; c < 4; ++c) {
                    float const r = float(ev[c]);
                    double const ulp = double(std::nextafter(std::fabs(r), 2.0f)) - std::fabs(r);
                    EXPECT_LE(std::fabs(double(sv[c]) - ev[c]), std::fmax(ulp, 1e-12))
                        << a << " " << b << " t " << t << " component " << c;
                }
            }
    }
}

// Near the ends of the float range the quartics of the weights are scaled
// by a power of two. Close ends scaled by 2^127 (|a + b'|^2 near 2^256, whose
// fourth power overflows) give the scaled result bit for bit, as do ends
// scaled by 2^100 (no scaling); scaled by 2^-140 (subnormal inputs, whose
// fourth powers underflow) the arc of the rounded inputs, to a subnormal's
// ulp.
TEST(QuatInterpolation, SlerpKeepsItsWeightsAtTheEndsOfTheRange) {
    quat const a = quatFromAxisAngle(vec3(1, 2, 3), 0.4f);
    quat const near = quatFromAxisAngle(vec3(-2, 1, 0.5f), 0.1f) * a, far = quatFromAxisAngle(vec3(-2, 1, 0.5f), 2.0f);
    auto scaled = [](quat const& q, float k) { return quat(q.x * k, q.y * k, q.z * k, q.w * k); };
    for (float t : {0.3f, 0.75f})
        for (quat const& b : {near, -near, far}) {
            quat const r = slerp(a, b, t);
            for (float k : {0x1p100f, 0x1p127f})
                EXPECT_TRUE(SameQuat(scaled(r, k), slerp(scaled(a, k), scaled(b, k), t))) << k << " " << b;
            float const k = 0x1p-140f;
            quat const ka = scaled(a, k), kb = scaled(b, k);
            EXPECT_TRUE(NearQuat(toF(slerpExact(ka, kb, t)), slerp(ka, kb, t), 0x1p-148)) << b;
        }
}

// t outside [0, 1] continues along the same arc (the angle and cr::sin).
TEST(QuatInterpolation, SlerpExtrapolatesAlongTheArc) {
    for (quat const& a : randomUnits(15, 50))
        for (quat const& b : randomUnits(16, 3))
            for (float t : {-0.5f, 1.5f, 2.0f, -3.0f}) {
                quat const s = slerp(a, b, t);
                EXPECT_TRUE(NearQuat(slerpD(a, b, t), s, 2e-6)) << a << " " << b << " t " << t;
            }
}

#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
}  // namespace
#define TARN_VU_X86 1
#include "../../src/kernels_avx2.h"
#include "../../src/kernels_quat.h"
namespace {

TARN_VU_AVX2 __m128d avx2Weights(__m128d mp, double t) { return tarn::sse2q::slerpWeights(mp, t); }

// slerp's weights are doubles, one body over two vocabularies of double
// pairs; a primitive of the __m128d one that rounds otherwise would differ
// in a float result only where that flips a rounding, too rarely for the
// float checks to see. Here each twin's weights are held to the
// reference's bit for bit, on m2 and p2 from random, nearly equal and
// nearly opposite unit pairs and on raw values across the fast path's range.
TEST(QuatInterpolation, SlerpWeightsOfEveryTwinAreTheReferencesBits) {
    bool const avx2 = __builtin_cpu_supports("avx2");
    std::mt19937_64 g(17);
    std::uniform_real_distribution<float> ut(0.0f, 1.0f);
    std::uniform_real_distribution<double> ue(-240.0, 250.0);
    std::vector<quat> const as = randomUnits(18, 2000), bs = randomUnits(19, 2000);
    auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    int checked = 0;
    for (std::size_t k = 0; k < as.size(); ++k) {
        quat const& a = as[k];
        quat const near = quatFromAxisAngle(vec3(1, 2, ut(g)), 1e-4f * ut(g)) * a;
        for (quat const& b : {bs[k], near, -near}) {
            double const m[4] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z, double(a.w) - b.w};
            double const p[4] = {double(a.x) + b.x, double(a.y) + b.y, double(a.z) + b.z, double(a.w) + b.w};
            double m2 = (m[0] * m[0] + m[1] * m[1]) + (m[2] * m[2] + m[3] * m[3]);
            double p2 = (p[0] * p[0] + p[1] * p[1]) + (p[2] * p[2] + p[3] * p[3]);
            if (&b == &bs[k] && k % 2) {  // raw magnitudes
                m2 = std::ldexp(m2, int(ue(g)));
                p2 = std::ldexp(p2, int(ue(g)) / 4);
            }
            float const t = ut(g);
            if (!(t > 0.0f) || !tarn::sse2q::inRange(_mm_set_pd(p2, m2))) continue;
            tarn::ref::SlerpWeights const r = tarn::ref::slerpWeights(m2, p2, t);
            double w[2];
            _mm_storeu_pd(w, tarn::sse2q::slerpWeights(_mm_set_pd(p2, m2), double(t)));
            EXPECT_TRUE(same(r.wa, w[0]) && same(r.wb, w[1])) << m2 << " " << p2 << " t " << t;
            if (avx2) {
                _mm_storeu_pd(w, avx2Weights(_mm_set_pd(p2, m2), double(t)));
                EXPECT_TRUE(same(r.wa, w[0]) && same(r.wb, w[1])) << "avx2 " << m2 << " " << p2 << " t " << t;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 5000);
}
#endif

TEST(QuatInterpolation, NlerpFollowsTheStatedOrder) {
    quat const a = quatFromAxisAngle(vec3(1, 2, 3), 0.4f), b = quatFromAxisAngle(vec3(-2, 1, 0), 2.5f);
    for (float t : {0.0f, 0.3f, 1.0f})
        for (quat const& c : {b, -b}) {
            quat const f = dot(a, c) < 0.0f ? -c : c;
            float const u = 1.0f - t;
            // The blend is normalised even at t = 0 and 1, so the ends are normalize(a) and
            // normalize(f), which need not match a and f bit for bit.
            EXPECT_TRUE(SameQuat(normalize(quat(u * a.x + t * f.x, u * a.y + t * f.y, u * a.z + t * f.z,
                                                u * a.w + t * f.w)),
                                 nlerp(a, c, t)));
        }
}

TEST(QuatSwingTwist, SwingTimesTwistIsTheRotation) {
    // Two of the axes are not unit length, so swingTwist has to normalise them itself.
    vec3 const axes[] = {vec3(0, 1, 0), vec3(1, 2, 3), vec3(0, 0, -4)};
    for (vec3 const& axis : axes)
        for (quat const& q : randomUnits(10, 200)) {
            quat swing, twist;
            swingTwist(q, axis, &swing, &twist);
            EXPECT_TRUE(NearQuat(q, swing * twist, 6e-7));
            vec3 const n = normalize(axis);
            // The twist turns about the axis, the swing about an axis perpendicular to it.
            EXPECT_TRUE(NearVec(vec3(0), cross(vec3(twist.x, twist.y, twist.z), n), 6e-7));
            EXPECT_NEAR(0.0, double(dot(vec3(swing.x, swing.y, swing.z), n)), 6e-7);
            EXPECT_NEAR(1.0, double(norm(twist)), 3e-7);
            // Aliased outputs give the same.
            quat p = q, r = q;
            // The swing overwrites the input here, so q must be fully read, or copied, before the
            // first output is stored.
            swingTwist(p, axis, &p, &r);
            EXPECT_TRUE(SameQuat(swing, p));
            EXPECT_TRUE(SameQuat(twist, r));
        }
    // A pure twist: no swing.
    quat const tw = quatFromAxisAngle(vec3(0, 1, 0), 1.2f);
    quat swing, twist;
    swingTwist(tw, vec3(0, 3, 0), &swing, &twist);
    EXPECT_TRUE(SameQuat(tw, twist));
    EXPECT_TRUE(NearQuat(quat(), swing, 1e-7));
    // A half turn about a perpendicular axis, and the zero axis: identity twist, q as swing.
    for (vec3 const& axis : {vec3(0, 1, 0), vec3(0, 0, 0)}) {
        quat const h(1, 0, 0, 0);
        swingTwist(h, axis, &swing, &twist);
        EXPECT_TRUE(SameQuat(h, swing));
        EXPECT_TRUE(SameQuat(quat(), twist));
    }
}

TEST(QuatAngleAxis, AngleAndAxisAreAccurateNearZeroAndHalfTurn) {
    // At 1e-6 the cosine of the half angle is 1 - 1.25e-13, which rounds to 1 in float, so an acos
    // of w would return 0. The last value lies just below pi.
    for (float a : {1e-6f, 1e-3f, 0.4f, 2.0f, 3.14159f, 3.1415925f}) {
        quat const q = quatFromAxisAngle(vec3(1, 2, 3), a);
        // The bound is absolute up to 1 radian and relative above it: 4e-7 for 0.4, 8e-7 for 2.
        EXPECT_TRUE(std::fabs(double(quatAngle(q)) - double(a)) <= 4e-7 * std::fmax(1.0, double(a)))
            << a << " gives " << quatAngle(q);
        EXPECT_TRUE(NearVec(normalize(vec3(1, 2, 3)), quatAxis(q), 2e-7)) << a;
        // The stated order.
        float const e = 2.0f * tarn::cr::atan2(norm(vec3(q.x, q.y, q.z)), q.w);
        EXPECT_EQ(bits(e), bits(quatAngle(q)));
    }
    EXPECT_EQ(bits(0.0f), bits(quatAngle(quat())));
    // With no vector part there is no direction to recover, so the axis defaults to z, for w = -1
    // as well.
    EXPECT_TRUE(SameVec(vec3(0, 0, 1), quatAxis(quat())));
    EXPECT_TRUE(SameVec(vec3(0, 0, 1), quatAxis(quat(0, 0, 0, -1))));
    // atan2(1, 0) is the float nearest pi / 2, and doubling is exact, so the result is kPi to the
    // bit.
    EXPECT_EQ(bits(kPi), bits(quatAngle(quat(1, 0, 0, 0))));
    EXPECT_TRUE(SameVec(vec3(1, 0, 0), quatAxis(quat(1, 0, 0, 0))));
    EXPECT_TRUE(std::isnan(quatAngle(quat(tvu::nan(), 0, 0, 1))));
    EXPECT_TRUE(std::isnan(quatAxis(quat(tvu::nan(), 0, 0, 1)).x));
}

}  // namespace
