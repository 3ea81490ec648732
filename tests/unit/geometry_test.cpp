// SPDX-License-Identifier: MIT
// calculateNormalVector and splitVector.
#include "test_support.h"

#include <vector>

using tvu::inf;
using tvu::nan;
using tvu::SameVec;

namespace {

bool allNaN(vec3 const& v) { return std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z); }

struct NormalCase {
    char const* what;
    vec3 p0, p1, p2, want;
};

// The cases fix the winding: edges run from p0, and p1 - p0 crossed with p2 - p0 gives the
// direction. For the triangle off the origin the edges are (2, 0, 0) and (0, 3, 0), whose cross
// product (0, 0, 6) has to come back with length 1.
TEST(NormalVector, RightHandedUnitNormal) {
    float const third = 1.0f / static_cast<float>(std::sqrt(3.0));
    std::vector<NormalCase> const cases = {
        {"counter-clockwise seen from +z", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"clockwise seen from +z", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {-0.0f, -0.0f, -1.0f}},
        {"triangle off the origin", {1, 1, 5}, {3, 1, 5}, {1, 4, 5}, {0, 0, 1}},
        {"the unit axes", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {third, third, third}},
    };
    for (auto const& c : cases)
        EXPECT_TRUE(SameVec(c.want, calculateNormalVector(c.p0, c.p1, c.p2))) << c.what;
    // A decimal constant checks the length on its own, since third is itself built from rounded
    // float steps.
    EXPECT_NEAR(0.57735026, calculateNormalVector({1, 0, 0}, {0, 1, 0}, {0, 0, 1}).x, 1e-7);
}

// Collinear or coinciding points span no area, so the cross product is zero and has no direction
// to scale. The contract is NaN in all three components, not a zero vector.
TEST(NormalVector, DegenerateTrianglesGiveNaN) {
    EXPECT_TRUE(allNaN(calculateNormalVector({0, 0, 0}, {1, 1, 1}, {2, 2, 2})));
    EXPECT_TRUE(allNaN(calculateNormalVector({1, 2, 3}, {1, 2, 3}, {4, 5, 6})));
    EXPECT_TRUE(allNaN(calculateNormalVector({1, 2, 3}, {1, 2, 3}, {1, 2, 3})));
}

struct SplitCase {
    char const* what;
    vec3 v, n, along, perp;
};

// The parallel part is n * (v . n) / (n . n), and perp is what remains of v. For the xy diagonal v
// . n is 3 and n . n is 2, so along is (1.5, 1.5, 0) and perp (-0.5, 0.5, 3). A squared length of
// zero gives a zero along and leaves v whole in perp; 1e-30 counts as zero because its square lies
// below the smallest float.
TEST(SplitVector, ProjectionAndRemainder) {
    vec3 const v(1, 2, 3);
    std::vector<SplitCase> const cases = {
        {"along +z, not unit", v, {0, 0, 2}, {0, 0, 3}, {1, 2, 0}},
        {"along -z: zero signs of (n * d) / L", v, {0, 0, -2}, {-0.0f, -0.0f, 3}, {1, 2, 0}},
        {"along x", v, {1, 0, 0}, {1, 0, 0}, {0, 2, 3}},
        {"along the xy diagonal", v, {1, 1, 0}, {1.5f, 1.5f, 0}, {-0.5f, 0.5f, 3}},
        {"perpendicular", v, {2, -1, 0}, {0, -0.0f, 0}, {1, 2, 3}},
        {"zero direction", v, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}},
        {"squared length narrows to 0", v, {1e-30f, 0, 0}, {0, 0, 0}, {1, 2, 3}},
        // 1e-40 is a subnormal float, not 0: the ordinary branch, and exact.
        {"tiny but nonzero squared length", v, {1e-20f, 0, 0}, {1, 0, 0}, {0, 2, 3}},
        {"negative zero direction", {-0.0f, 1, -2}, {-0.0f, 0, 0}, {0, 0, 0}, {-0.0f, 1, -2}},
    };
    for (auto const& c : cases) {
        // The sevens make a target that was left unwritten show up as a mismatch.
        vec3 along(7, 7, 7), perp(7, 7, 7);
        splitVector(c.v, c.n, &along, &perp);
        EXPECT_TRUE(SameVec(c.along, along)) << c.what << ": along";
        EXPECT_TRUE(SameVec(c.perp, perp)) << c.what << ": perp";
    }
}

// A NaN squared length is not equal to 0, so it must take the dividing branch and spread to both
// results instead of returning v as the remainder.
TEST(SplitVector, NaNDirectionIsNotTreatedAsZero) {
    vec3 along, perp;
    splitVector(vec3(1, 2, 3), vec3(nan(), 0, 0), &along, &perp);
    EXPECT_TRUE(allNaN(along));
    EXPECT_TRUE(allNaN(perp));
}

// Both parts are formed before either target is written, so a target may be
// the very vector or direction that is being split.
TEST(SplitVector, TargetsMayAliasTheInputs) {
    struct Input {
        vec3 v, n;
    };
    std::vector<Input> const inputs = {
        {{1, 2, 3}, {1, 1, 0}},
        {{1, 2, 3}, {0, 0, -2}},
        {{1, 2, 3}, {0, 0, 0}},
    };
    enum Alias { AlongIsV, PerpIsV, AlongIsN, PerpIsN };
    char const* const names[] = {"along = &v", "perp = &v", "along = &n", "perp = &n"};
    for (auto const& in : inputs) {
        vec3 wantAlong, wantPerp;
        // The wanted parts come from a call with separate targets, so this test checks aliasing
        // alone and not the values.
        splitVector(in.v, in.n, &wantAlong, &wantPerp);
        for (Alias a : {AlongIsV, PerpIsV, AlongIsN, PerpIsN}) {
            // Fresh copies each round, because the call overwrites one of them.
            vec3 v = in.v, n = in.n, other;
            // One pointer is redirected per case, so the two targets never name the same vector.
            vec3* along = &other;
            vec3* perp = &other;
            switch (a) {
                case AlongIsV: along = &v; break;
                case PerpIsV: perp = &v; break;
                case AlongIsN: along = &n; break;
                case PerpIsN: perp = &n; break;
            }
            splitVector(v, n, along, perp);
            // The message prints in.n, as n may by now hold a result.
            EXPECT_TRUE(SameVec(wantAlong, *along)) << names[a] << " n = " << in.n;
            EXPECT_TRUE(SameVec(wantPerp, *perp)) << names[a] << " n = " << in.n;
        }
    }
}

}  // namespace
