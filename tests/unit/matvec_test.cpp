// SPDX-License-Identifier: MIT
// mat3 * vec3 and mat4 * vec4: the math product M * v in both storage modes.
#include "test_support.h"

#include <vector>

using tvu::bits;
using tvu::inf;
using tvu::nan;
using tvu::Rows3;
using tvu::Rows4;
using tvu::SameVec;

namespace {

// Each product rounded, summed left to right.
vec4 mathTimes(Rows4 const& m, vec4 const& v) {
    float const in[4] = {v.x, v.y, v.z, v.w};
    float out[4];
    for (int r = 0; r < 4; ++r) {
        // The sum starts from the first product, not from 0, because +0 + -0 is +0 and four
        // products of -0 would lose their sign. No term is skipped for being zero, so 0 * inf
        // still gives NaN.
        float s = m[r][0] * in[0];
        for (int c = 1; c < 4; ++c) s = s + m[r][c] * in[c];
        out[r] = s;
    }
    return vec4(out[0], out[1], out[2], out[3]);
}
// The same order of operations for three elements. Both overloads index math rows and never ask
// for the mode, so they give one reference result for both modes.
vec3 mathTimes(Rows3 const& m, vec3 const& v) {
    float const in[3] = {v.x, v.y, v.z};
    float out[3];
    for (int r = 0; r < 3; ++r) {
        float s = m[r][0] * in[0];
        for (int c = 1; c < 3; ++c) s = s + m[r][c] * in[c];
        out[r] = s;
    }
    return vec3(out[0], out[1], out[2]);
}

class MatrixVector : public tvu::ModeTest {};
TVU_BOTH_MODES(MatrixVector);

TEST_P(MatrixVector, FlatSequences) {
    mat3 const m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // The x result is 1 + 4 + 7 = 12 in column-major mode and 1 + 2 + 3 = 6 in row-major mode.
    EXPECT_TRUE(SameVec(cm() ? vec3(12, 15, 18) : vec3(6, 15, 24), m3 * vec3(1, 1, 1)));

    mat4 m4;
    for (int k = 0; k < 16; ++k) m4.data[k] = static_cast<float>(k + 1);
    // In column-major mode math row 0 is 1, 5, 9, 13, so x = 1 + 10 + 27 + 52 = 90. In row-major
    // mode it is 1, 2, 3, 4, so x = 1 + 4 + 9 + 16 = 30.
    EXPECT_TRUE(SameVec(cm() ? vec4(90, 100, 110, 120) : vec4(30, 70, 110, 150),
                        m4 * vec4(1, 2, 3, 4)));
}

TEST_P(MatrixVector, TranslationMovesPointsNotDirections) {
    mat4 const t = T(1, 2, 3);
    EXPECT_TRUE(SameVec(vec4(1, 2, 3, 1), t * vec4(0, 0, 0, 1)));
    EXPECT_TRUE(SameVec(vec4(5, 7, 9, 1), t * vec4(vec3(4, 5, 6))));
    // With w = 0 the translation column is multiplied by 0 and drops out. EXPECT_EQ treats -0 and
    // +0 as equal, so the sign of a zero is not checked here.
    vec4 const d = t * vec4(-4, 0.5f, 7, 0);
    EXPECT_EQ(-4.0f, d.x);
    EXPECT_EQ(0.5f, d.y);
    EXPECT_EQ(7.0f, d.z);
    EXPECT_EQ(0.0f, d.w);
}

TEST_P(MatrixVector, MatchesTheMathProductBitForBit) {
    Rows4 const general = {{{0.5f, -1, 1.0f / 3, 2}, {3, 0.25f, -2, 1.0f / 7},
                            {1e-3f, 7e3f, 0.9f, 1.1f}, {-4, 0, 0.125f, 3}}};
    Rows4 nanEntry = general;
    // Paired with a vector whose y and z are 0, these entries give NaN * 0 and inf * 0, so x and w
    // of the result must be NaN.
    nanEntry[0][2] = nan();
    nanEntry[3][1] = inf();
    Rows4 const id4 = tvu::identityRows4();
    std::vector<std::pair<Rows4, vec4>> const cases4 = {
        {general, vec4(1.5f, -2, 0.3f, 1)},
        {general, vec4(0, -0.0f, 0, 0)},
        {nanEntry, vec4(1, 0, 0, 1)},
        {id4, vec4(-0.0f, 1, -0.0f, 2)},
        {id4, vec4(inf(), 1, 2, 3)},
    };
    for (auto const& c : cases4)
        EXPECT_TRUE(SameVec(mathTimes(c.first, c.second), place(c.first) * c.second, true))
            << c.second;

    Rows3 const g3 = {{{0.5f, -1, 1.0f / 3}, {3, 0.25f, -2}, {1e-3f, 7e3f, 0.9f}}};
    Rows3 const id3 = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::vector<std::pair<Rows3, vec3>> const cases3 = {
        {g3, vec3(1.5f, -2, 0.3f)},
        {id3, vec3(-0.0f, 1, 2)},
        {id3, vec3(1, inf(), 2)},
    };
    for (auto const& c : cases3)
        EXPECT_TRUE(SameVec(mathTimes(c.first, c.second), place(c.first) * c.second, true))
            << c.second;
}

// The cases above, with what IEEE arithmetic makes of them spelled out.
TEST_P(MatrixVector, NoTermIsSkippedAndSumsRunLeftToRight) {
    Rows3 r3 = {{{1e8f, 1, -1e8f}, {0, 1, 0}, {0, 0, 1}}};
    EXPECT_EQ(0.0f, (place(r3) * vec3(1, 1, 1)).x) << "1e8 + 1 rounds to 1e8";
    Rows4 r4 = tvu::identityRows4();
    r4[0] = {1e8f, 1, -1e8f, 1};
    // The fourth term arrives after the large ones have cancelled to 0, so it survives as 1.
    EXPECT_EQ(1.0f, (place(r4) * vec4(1, 1, 1, 1)).x);

    Rows4 withNaN = tvu::identityRows4();
    withNaN[1][2] = nan();
    vec4 const a = place(withNaN) * vec4(1, 1, 0, 1);
    EXPECT_TRUE(std::isnan(a.y)) << "NaN * 0 is NaN";
    // Row 0 has no NaN, so x shows that the damage stays within its own row.
    EXPECT_EQ(1.0f, a.x);

    Rows3 withInf = {{{1, 0, 0}, {0, 1, 0}, {inf(), 0, 1}}};
    EXPECT_TRUE(std::isnan((place(withInf) * vec3(0, 1, 1)).z)) << "inf * 0 is NaN";

    vec3 const back = mat3() * vec3(-0.0f, 1, 2);
    // The row sums 1 * -0 + 0 * 1 + 0 * 2, and -0 + +0 is +0.
    EXPECT_EQ(0u, bits(back.x)) << "-0 comes back as +0";
    vec4 const spread = mat4() * vec4(inf(), 1, 2, 3);
    EXPECT_EQ(inf(), spread.x);
    // Rows 1 to 3 each multiply the infinite x by 0, while row 0 multiplies it by 1 and adds
    // finite terms.
    EXPECT_TRUE(std::isnan(spread.y) && std::isnan(spread.z) && std::isnan(spread.w));
}

}  // namespace
