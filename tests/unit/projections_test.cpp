// SPDX-License-Identifier: MIT
// perspective, frustum and ortho in both storage modes.
#include "test_support.h"

#include <vector>

using tvu::bits;
using tvu::inf;
using tvu::nan;
using tvu::Rows4;
using tvu::SameMath;

namespace {

// The matrix in got is computed while the table is being filled, so the table has to be built
// inside the test body, under the mode being tested. The rows in want are math rows and suit both
// modes.
struct ProjectionCase {
    char const* what;
    mat4 got;
    Rows4 want;
};

class Projections : public tvu::ModeTest {};
TVU_BOTH_MODES(Projections);

TEST_P(Projections, MathMatrixBitForBit) {
    float const nz = -0.0f, q = nan(), I = inf();
    // The float nearest to 1 / tan(pi / 12).
    float const f30 = static_cast<float>(3.7320508075688776);
    // In the first case the depth row is (1 + 200) / (1 - 200) and 1 * (200 + 200) / (1 - 200).
    // Zero-sized volumes raise no error: they show the infinity or NaN of the division. With near
    // = far, perspective divides a positive number by +0 and gives +inf, while frustum negates
    // first and gives -inf. With right = left = 0, frustum has 0 / 0, a NaN.
    std::vector<ProjectionCase> const cases = {
        {"perspective(30, 1.5, 1, 200)", perspective(30, 1.5f, 1, 200),
         {{{f30 / 1.5f, 0, 0, 0},
           {0, f30, 0, 0},
           {0, 0, 201.0f / -199.0f, 400.0f / -199.0f},
           {0, 0, -1, 0}}}},
        // tan of the double nearest pi/4 is just below 1; f still narrows to 1.
        {"perspective(90, 1, 0, 100)", perspective(90, 1, 0, 100),
         {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, nz}, {0, 0, -1, 0}}}},
        // near * (far + far) is formed first, then divided.
        {"perspective(90, 2, 0.1, 50)", perspective(90, 2, 0.1f, 50),
         {{{0.5f, 0, 0, 0},
           {0, 1, 0, 0},
           {0, 0, (0.1f + 50.0f) / (0.1f - 50.0f), 0.1f * (50.0f + 50.0f) / (0.1f - 50.0f)},
           {0, 0, -1, 0}}}},
        {"perspective fovy 0", perspective(0, 1.5f, 1, 200),
         {{{I, 0, 0, 0}, {0, I, 0, 0}, {0, 0, 201.0f / -199.0f, 400.0f / -199.0f}, {0, 0, -1, 0}}}},
        {"perspective near = far", perspective(30, 1.5f, 5, 5),
         {{{f30 / 1.5f, 0, 0, 0}, {0, f30, 0, 0}, {0, 0, I, I}, {0, 0, -1, 0}}}},
        {"frustum(-1, 1, -1, 1, 0.5, 30)", frustum(-1, 1, -1, 1, 0.5f, 30),
         {{{0.5f, 0, 0, 0},
           {0, 0.5f, 0, 0},
           {0, 0, -30.5f / 29.5f, -30.0f / 29.5f},
           {0, 0, -1, 0}}}},
        {"frustum off-centre", frustum(-1, 3, -2, 1, 1, 10),
         {{{0.5f, 0, 0.5f, 0},
           {0, 2.0f / 3.0f, -1.0f / 3.0f, 0},
           {0, 0, -11.0f / 9.0f, -20.0f / 9.0f},
           {0, 0, -1, 0}}}},
        {"frustum near 0", frustum(-1, 1, -1, 1, 0, 30),
         {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, -1, nz}, {0, 0, -1, 0}}}},
        {"frustum right = left", frustum(0, 0, -1, 1, 0.5f, 30),
         {{{I, 0, q, 0},
           {0, 0.5f, 0, 0},
           {0, 0, -30.5f / 29.5f, -30.0f / 29.5f},
           {0, 0, -1, 0}}}},
        {"frustum far = near", frustum(-1, 1, -1, 1, 2, 2),
         {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -I, -I}, {0, 0, -1, 0}}}},
        // -(left + right) with left + right = 0 is -0.
        {"ortho(-2, 2, -1, 3, 0.5, 10)", ortho(-2, 2, -1, 3, 0.5f, 10),
         {{{0.5f, 0, 0, nz},
           {0, 0.5f, 0, -0.5f},
           {0, 0, -2.0f / 9.5f, -10.5f / 9.5f},
           {0, 0, 0, 1}}}},
        {"ortho of a screen, y down", ortho(0, 800, 600, 0, -1, 1),
         {{{2.0f / 800.0f, 0, 0, -1},
           {0, 2.0f / -600.0f, 0, 1},
           {0, 0, -1, nz},
           {0, 0, 0, 1}}}},
        {"ortho right = left", ortho(1, 1, -1, 1, -1, 1),
         {{{I, 0, 0, -I}, {0, 1, 0, nz}, {0, 0, -1, nz}, {0, 0, 0, 1}}}},
    };
    // The stored matrix is read back as math rows under the mode that built it.
    for (auto const& c : cases) EXPECT_TRUE(SameMath(c.want, math(c.got))) << c.what;
}

TEST_P(Projections, PerspectiveExampleValuesAndPlaces) {
    mat4 const p = perspective(30, 1.5f, 1, 200);
    EXPECT_NEAR(2.488034, at(p, 0, 0), 1e-6);
    EXPECT_NEAR(3.7320509, at(p, 1, 1), 1e-6);
    EXPECT_NEAR(-1.0100503, at(p, 2, 2), 1e-6);
    EXPECT_NEAR(-2.0100503, at(p, 2, 3), 1e-6);
    // (2, 3) and (3, 2) trade flat places with the mode.
    EXPECT_EQ(-1.0f, p.data[cm() ? 11 : 14]);
    EXPECT_EQ(at(p, 2, 3), p.data[cm() ? 14 : 11]);

    mat4 const fr = frustum(-1, 1, -1, 1, 0.5f, 30);
    EXPECT_NEAR(-1.0338984, at(fr, 2, 2), 1e-6);
    EXPECT_NEAR(-1.0169492, at(fr, 2, 3), 1e-6);
}

TEST_P(Projections, FieldOfView180IsFinite) {
    mat4 const p = perspective(180, 1, 1, 200);
    // Half of 180 degrees is pi / 2, which no double holds exactly. Its tangent is therefore huge
    // but finite, and the reciprocal is tiny instead of 0.
    for (float v : p.data) EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_NEAR(6.123234e-17, at(p, 1, 1), 1e-22);
    EXPECT_GT(at(p, 1, 1), 0.0f);
    // An aspect ratio of 1 leaves the x scale equal to the y scale.
    EXPECT_EQ(at(p, 1, 1), at(p, 0, 0));
}

// What a projection is for: its view volume lands on the cube [-1, 1]^3.
TEST_P(Projections, MapTheViewVolumeToTheUnitCube) {
    auto ndc = [](mat4 const& m, vec3 const& p) {
        // The point enters with w = 1. For perspective and frustum the row 0, 0, -1, 0 makes c.w
        // equal to -z, so a point at z = 0 would divide by 0; the points used here lie at z = -1
        // or beyond. For ortho, c.w stays 1.
        vec4 const c = m * vec4(p);
        return vec3(c.x / c.w, c.y / c.w, c.z / c.w);
    };
    auto near3 = [](vec3 const& a, vec3 const& b) {
        return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
               std::fabs(a.z - b.z) < 1e-5f;
    };
    float const l = -1, r = 3, b = -2, t = 1, n = 1, f = 10;
    mat4 const fr = frustum(l, r, b, t, n, f);
    // The view looks down the negative z axis, so the near plane is at z = -n and maps to -1.
    EXPECT_TRUE(near3(vec3(-1, -1, -1), ndc(fr, vec3(l, b, -n))));
    // The frustum widens with distance: at the far plane its corner is (30, 10, -10). There x =
    // 0.5 * 30 + 0.5 * -10 = 10 and w = 10, which gives 1.
    EXPECT_TRUE(near3(vec3(1, 1, 1), ndc(fr, vec3(r * f / n, t * f / n, -f))));

    mat4 const o = ortho(l, r, b, t, n, f);
    EXPECT_TRUE(near3(vec3(-1, -1, -1), ndc(o, vec3(l, b, -n))));
    // The orthographic volume is a box, so the far corner keeps r and t unscaled.
    EXPECT_TRUE(near3(vec3(1, 1, 1), ndc(o, vec3(r, t, -f))));

    mat4 const p = perspective(90, 2, 1, 100);  // tan(45 degrees) = 1
    EXPECT_TRUE(near3(vec3(-1, 1, -1), ndc(p, vec3(-2, 1, -1))));
    // At distance 100 the half height is 100 and, with aspect 2, the half width is 200, so this is
    // a far corner: x = 0.5 * 200 / 100 = 1.
    EXPECT_TRUE(near3(vec3(1, -1, 1), ndc(p, vec3(200, -100, -100))));
}

}  // namespace
