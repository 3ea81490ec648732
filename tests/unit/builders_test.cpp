// SPDX-License-Identifier: MIT
// identityMatrix, T, S, the axis rotations and crossMatrix; and, for every
// operation of the shared table, the same math result in both storage modes.
#include "test_support.h"

#include <operations.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

using tvu::bits;
using tvu::inf;
using tvu::fromBits;
using tvu::nan;
using tvu::NearMath;
using tvu::Rows4;
using tvu::SameFlat;
using tvu::SameMath;

namespace {

// The builder is kept as a callable, so the matrix is made only when the loop calls it. The
// expected value is in math rows, independent of storage order, which lets one table serve both
// storage modes.
struct BuilderCase {
    char const* what;
    std::function<mat4()> build;
    Rows4 want;
};

Rows4 translationRows(float x, float y, float z) {
    return Rows4{{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}}};
}
// The entry at (1, 2) comes from negating s, so passing s = +0 expects -0 there, while (2, 1)
// keeps +0.
Rows4 rxRows(float c, float s) {
    return Rows4{{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}}};
}
// Here the negated sine sits below the diagonal, at (2, 0), where rxRows and rzRows have it above.
// A positive angle about y turns z towards x, which reverses the sign pattern.
Rows4 ryRows(float c, float s) {
    return Rows4{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}}};
}
Rows4 rzRows(float c, float s) {
    return Rows4{{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// Each TEST_P on this fixture has to hold in both storage modes. The bodies read entries by row
// and column, or ask cm() where a flat index depends on the mode.
class Builders : public tvu::ModeTest {};
TVU_BOTH_MODES(Builders);

TEST_P(Builders, MathMatrixBitForBit) {
    float const a = 0.1f, pi = 3.14159274f, q = nan();
    // Correctly rounded cosines and sines (from MPFR), the same on every platform.
    float const c = fromBits(0x3f7eb898u), s = fromBits(0x3dcc7577u);
    float const cn = fromBits(0x3f43ccb3u), sn = fromBits(0xbf24eb73u);
    // The float nearest pi lies slightly above pi, so its sine is a small negative number, about
    // -8.74e-8, and not zero. Its cosine rounds to exactly -1.
    float const cp = -1.0f, sp = fromBits(0xb3bbbd2eu);
    Rows4 const id = tvu::identityRows4();
    // A NaN angle reaches only the four sine and cosine entries; the fixed zeros and ones must
    // stay exact. The rzNaN rows serve for an infinite angle, whose sine and cosine are NaN too.
    Rows4 const rxNaN = {{{1, 0, 0, 0}, {0, q, q, 0}, {0, q, q, 0}, {0, 0, 0, 1}}};
    Rows4 const rzNaN = {{{q, q, 0, 0}, {q, q, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // The products pin down the order of composition. In S(3, 1, 1) * T(1, 0, 0) the translation
    // applies first and is then scaled, giving 3 * 1 = 3 in the last column; the reverse order
    // leaves it at 1. The sums are exact in binary, such as 3 + -4 = -1, so no rounding enters the
    // expected rows.
    std::vector<BuilderCase> const cases = {
        {"identityMatrix()", [] { return identityMatrix(); }, id},
        {"T(0, 0, 0)", [] { return T(0, 0, 0); }, id},
        {"S(1, 1, 1)", [] { return S(1, 1, 1); }, id},
        {"T(1, 2, 3)", [] { return T(1, 2, 3); }, translationRows(1, 2, 3)},
        {"T(-0, -5, 0.5)", [] { return T(-0.0f, -5, 0.5f); }, translationRows(-0.0f, -5, 0.5f)},
        {"S(2, 3, 4)", [] { return S(2, 3, 4); },
         {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}}},
        {"S(0, 0, 0) keeps (3, 3) = 1", [] { return S(0, 0, 0); },
         {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}},
        {"T(1, 2, 3) * T(0.5, 0.25, -4)", [] { return T(1, 2, 3) * T(0.5f, 0.25f, -4); },
         translationRows(1.5f, 2.25f, -1)},
        {"T(1, 0, 0) * T(1, 0, 0)", [] { return T(1, 0, 0) * T(1, 0, 0); },
         translationRows(2, 0, 0)},
        {"S(3, 1, 1) * T(1, 0, 0) scales the translation", [] { return S(3, 1, 1) * T(1, 0, 0); },
         {{{3, 0, 0, 3}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
        {"T(1, 0, 0) * S(3, 1, 1)", [] { return T(1, 0, 0) * S(3, 1, 1); },
         {{{3, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
        {"Rx(0.1)", [a] { return Rx(a); }, rxRows(c, s)},
        {"Ry(0.1)", [a] { return Ry(a); }, ryRows(c, s)},
        {"Rz(0.1)", [a] { return Rz(a); }, rzRows(c, s)},
        {"Rx(-0.7)", [] { return Rx(-0.7f); }, rxRows(cn, sn)},
        {"Ry(-0.7)", [] { return Ry(-0.7f); }, ryRows(cn, sn)},
        {"Rz(-0.7)", [] { return Rz(-0.7f); }, rzRows(cn, sn)},
        {"Ry(pi)", [pi] { return Ry(pi); }, ryRows(cp, sp)},
        // At angle 0 the -sin entry is -0.
        {"Rx(0)", [] { return Rx(0.0f); }, rxRows(1, 0)},
        {"Ry(0)", [] { return Ry(0.0f); }, ryRows(1, 0)},
        {"Rz(0)", [] { return Rz(0.0f); }, rzRows(1, 0)},
        {"Rz(-0)", [] { return Rz(-0.0f); }, rzRows(1, -0.0f)},
        {"Rx(NaN)", [q] { return Rx(q); }, rxNaN},
        {"Rz(inf)", [] { return Rz(inf()); }, rzNaN},
        {"crossMatrix(1, 2, 3)", [] { return crossMatrix(vec3(1, 2, 3)); },
         {{{0, -3, 2, 0}, {3, 0, -1, 0}, {-2, 1, 0, 0}, {0, 0, 0, 0}}}},
        {"crossMatrix(0, 0, 0)", [] { return crossMatrix(vec3()); },
         {{{0, -0.0f, 0, 0}, {0, 0, -0.0f, 0}, {-0.0f, 0, 0, 0}, {0, 0, 0, 0}}}},
    };
    for (auto const& bc : cases) EXPECT_TRUE(SameMath(bc.want, math(bc.build()))) << bc.what;

    // The negated zeros above, checked against the sign explicitly.
    EXPECT_EQ(0x80000000u, bits(at(Rx(0.0f), 1, 2)));
    EXPECT_EQ(0x80000000u, bits(at(Ry(0.0f), 2, 0)));
    EXPECT_EQ(0x80000000u, bits(at(Rz(0.0f), 0, 1)));
    // The entry that is not negated must remain +0. A float comparison could not tell the two
    // zeros apart, hence the bits.
    EXPECT_EQ(0u, bits(at(Rz(0.0f), 1, 0)));
}

TEST_P(Builders, FlatPlacementOfTheExamples) {
    mat4 t;
    // The x translation is the entry at row 0, column 3: flat index 3 * 4 + 0 = 12 in column-major
    // and 0 * 4 + 3 = 3 in row-major. Setting just this one entry relies on a default mat4 being
    // the identity.
    t.data[cm() ? 12 : 3] = 1.0f;
    EXPECT_TRUE(SameFlat(t, T(1, 0, 0)));

    mat4 const rz = Rz(0.1f);
    EXPECT_NEAR(0.9950042, rz.data[0], 1e-7);
    EXPECT_NEAR(0.9950042, rz.data[5], 1e-7);
    // Index 1 is entry (1, 0), +sin, in column-major but entry (0, 1), -sin, in row-major. Index 4
    // is the other of the two, so the signs swap together. The diagonal indices 0 and 5 do not
    // depend on the mode.
    EXPECT_NEAR(cm() ? 0.09983342 : -0.09983342, rz.data[1], 1e-8);
    EXPECT_NEAR(cm() ? -0.09983342 : 0.09983342, rz.data[4], 1e-8);

    mat4 const ry = Ry(3.14159274f);
    EXPECT_EQ(-1.0f, ry.data[0]);
    EXPECT_EQ(-1.0f, ry.data[10]);
    // The tolerance is about one float step at this magnitude (2^-47, near 7e-15), so even a
    // neighbouring sine value is noticed.
    EXPECT_NEAR(-8.742278e-08, at(ry, 0, 2), 1e-14);
    EXPECT_NEAR(8.742278e-08, at(ry, 2, 0), 1e-14);
}

// Arguments are stored, not computed with: every bit survives.
TEST_P(Builders, TranslationAndScaleStoreTheirArgumentsBitForBit) {
    // Two quiet NaNs with distinct payloads and opposite signs. They are compared as bits because
    // NaN never equals itself, and because == would also accept +0 for -0, which is what an
    // addition such as 0 + -0 produces.
    float const payload = tvu::fromBits(0x7fd12345u);
    float const negNaN = tvu::fromBits(0xffc00001u);
    mat4 const t = T(payload, -0.0f, negNaN);
    EXPECT_EQ(0x7fd12345u, bits(at(t, 0, 3)));
    EXPECT_EQ(0x80000000u, bits(at(t, 1, 3)));
    EXPECT_EQ(0xffc00001u, bits(at(t, 2, 3)));
    mat4 const s = S(negNaN, -0.0f, payload);
    // Scale factors lie on the diagonal, where flat indices 0, 5 and 10 are the same in both
    // modes, so no row and column lookup is needed.
    EXPECT_EQ(0xffc00001u, bits(s.data[0]));
    EXPECT_EQ(0x80000000u, bits(s.data[5]));
    EXPECT_EQ(0x7fd12345u, bits(s.data[10]));
}

TEST_P(Builders, RotationsAreRightHanded) {
    float const quarter = static_cast<float>(M_PI / 2);
    // The float nearest pi/2 has a cosine of about -4e-8 instead of zero, so x, y and z get a
    // tolerance. The w component is compared exactly, since a rotation's last row is 0, 0, 0, 1
    // and must pass it through.
    auto near = [](vec4 const& want, vec4 const& got) {
        return std::fabs(want.x - got.x) < 1e-6f && std::fabs(want.y - got.y) < 1e-6f &&
               std::fabs(want.z - got.z) < 1e-6f && want.w == got.w;
    };
    // A positive quarter turn must carry x to y about z, y to z about x, and z to x about y. A
    // flipped sine sign would land on the negative axis. The last check uses a point on the
    // rotation axis, which must stay put.
    EXPECT_TRUE(near(vec4(0, 1, 0, 0), Rz(quarter) * vec4(1, 0, 0, 0)));
    EXPECT_TRUE(near(vec4(0, 0, 1, 0), Rx(quarter) * vec4(0, 1, 0, 0)));
    EXPECT_TRUE(near(vec4(1, 0, 0, 0), Ry(quarter) * vec4(0, 0, 1, 0)));
    EXPECT_TRUE(near(vec4(0, 0, 1, 1), Rz(quarter) * vec4(0, 0, 1, 1)));
}

TEST_P(Builders, CrossMatrixAppliesTheCrossProduct) {
    std::vector<vec3> const vs = {vec3(1, 2, 3), vec3(-0.5f, 4, 0.25f), vec3(0, 0, 7)};
    std::vector<vec3> const ws = {vec3(4, -5, 6), vec3(1, 0, 0), vec3(0.3f, 0.6f, -0.9f)};
    for (vec3 const& v : vs) {
        mat4 const m = crossMatrix(v);
        for (vec3 const& w : ws) {
            vec4 const got = m * vec4(w, 0.0f);
            vec3 const want = cross(v, w);
            // Equal values; the sign of a zero may differ from cross().
            EXPECT_EQ(want.x, got.x) << v << " x " << w;
            EXPECT_EQ(want.y, got.y) << v << " x " << w;
            EXPECT_EQ(want.z, got.z) << v << " x " << w;
            EXPECT_EQ(0.0f, got.w);
        }
        // A cross matrix is skew-symmetric, so its transpose is the matrix of the negated vector.
        // For v = (1, 2, 3), entry (0, 1) is -3, and after transposing it is 3, as in
        // crossMatrix(-v).
        Rows4 const t = math(transpose(m));
        Rows4 const neg = math(crossMatrix(-v));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(neg[r][c], t[r][c]) << v;
    }
}

// One operation of the shared table in both storage modes, on math inputs
// (matrix operands written row by row). Placed for each mode, they must give
// the same math result where the table says so; an operation that does not
// read the mode must give the same flat bits for the same flat input. Returns
// whether the same flat input gives different flat bits in the two modes.
bool checkBothModes(tarn_test::Operation const& op, std::vector<float> const& math) {
    std::size_t const nIn = static_cast<std::size_t>(op.nIn), nOut = static_cast<std::size_t>(op.nOut);
    std::vector<float> inCM(nIn), inRM(nIn);
    // The same math operands are laid out once per mode, so both runs see equal matrices although
    // their flat arrays differ.
    tarn_test::placeOperands(op.in, true, math.data(), inCM.data());
    tarn_test::placeOperands(op.in, false, math.data(), inRM.data());
    // The storage mode is shared state that run() depends on, so it is set before each pair of
    // runs and put back to column-major afterwards for the code that follows.
    tarn::setAutomaticTranspose(true);
    std::vector<float> const outCM = tarn_test::run(op, inCM);
    // This run takes the array as flat data without placing it. Both modes then receive identical
    // floats, and any difference in the output comes from how the mode interprets them.
    std::vector<float> const flatCM = tarn_test::run(op, math);
    tarn::setAutomaticTranspose(false);
    std::vector<float> const outRM = tarn_test::run(op, inRM);
    std::vector<float> const flatRM = tarn_test::run(op, math);
    tarn::setAutomaticTranspose(true);
    if (op.sameMathInBothModes) {
        std::vector<float> mathCM(nOut), mathRM(nOut);
        // The outputs are still in each mode's own layout and have to be brought back to math
        // order before they can be compared element by element.
        tarn_test::readOperands(op.out, true, outCM.data(), mathCM.data());
        tarn_test::readOperands(op.out, false, outRM.data(), mathRM.data());
        for (std::size_t i = 0; i < nOut; ++i)
            EXPECT_TRUE(tarn_test::same(mathCM[i], mathRM[i]))
                << "math float " << i << ": " << tvu::describe(mathCM[i]) << " in column-major, "
                << tvu::describe(mathRM[i]) << " in row-major";
    }
    if (!op.readsMode) {
        for (std::size_t i = 0; i < nOut; ++i)
            EXPECT_EQ(bits(flatCM[i]), bits(flatRM[i])) << "flat float " << i;
    }
    return !tarn_test::sameBits(flatCM.data(), flatRM.data(), nOut);
}

// Every operation of the shared table on its fixed inputs (made in
// column-major mode) and on seeded ones; those that read the mode show it on
// some input.
TEST(OperationsInBothModes, SameMathOrSameBits) {
    for (tarn_test::Operation const& op : tarn_test::operations()) {
        SCOPED_TRACE(op.name);
        std::vector<std::vector<float>> inputs;
        tarn::setAutomaticTranspose(true);
        for (std::vector<float> const& flat : op.fixedInputs()) {
            std::vector<float> math(flat.size());
            tarn_test::readOperands(op.in, true, flat.data(), math.data());
            inputs.push_back(math);
        }
        // Mixing the name into the seed gives each operation a repeatable stream that does not
        // depend on its position in the table. The unsigned arithmetic wraps harmlessly, and the
        // cast keeps a negative char from being sign-extended.
        std::uint64_t seed = 0x6d6f646573ull;
        for (char c : op.name) seed = seed * 131 + static_cast<unsigned char>(c);
        tarn_test::Rng r(seed);
        for (int k = 0; k < 24; ++k) {
            std::vector<float> math(static_cast<std::size_t>(op.nIn));
            tarn_test::fill(r, math.data(), op.nIn, k);
            inputs.push_back(math);
        }
        bool differs = false;
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            SCOPED_TRACE("input " + std::to_string(i));
            // The call stands to the left of ||, because otherwise short-circuiting would skip the
            // checks on every input after the first that differs.
            differs = checkBothModes(op, inputs[i]) || differs;
        }
        // One differing input is enough, since some inputs may give the same bits in both modes.
        // An operation without output floats has nothing to show and is exempt.
        if (op.readsMode && op.nOut > 0) {
            EXPECT_TRUE(differs) << "never shows that it reads the mode";
        }
    }
}

// Particular calls, and chains of builders and products.
TEST(BuildersInBothModes, SameMathMatrix) {
    // Arguments are flattened into one float list per call. Degenerate ones are included, such as
    // a lookAt whose first two points coincide; the modes must agree there as well, whatever the
    // result is.
    std::vector<std::pair<char const*, std::vector<float>>> const calls = {
        {"T", {1.5f, -2, 0.25f}},
        {"S", {2, -0.0f, 3}},
        {"Rx", {0.9f}},
        {"Ry", {-2.1f}},
        {"Rz", {0.0f}},
        {"crossMatrix", {1, -2, 0}},
        {"perspective", {60, 16.0f / 9, 0.1f, 100}},
        {"perspective", {0, 1.5f, 1, 200}},
        {"frustum", {-1, 3, -2, 1, 1, 10}},
        {"frustum", {-1, 1, -1, 1, 0, 30}},
        {"ortho", {-2, 2, -1, 3, 0.5f, 10}},
        {"lookAt_floats", {5, 2, 0, 3, 0, 0, 0, 1, 0}},
        {"lookAt", {1, 2, 3, -4, 0.5f, 2, 0.1f, 1, 0.2f}},
        {"lookAt", {1, 1, 1, 1, 1, 1, 0, 1, 0}},
        {"arbRotate", {1, 2, 3, 0.4f}},
        {"arbRotate", {-0.3f, 0.8f, -2, 2.5f}},
        {"arbRotate", {0, 0, -1, 0.4f}},
    };
    for (auto const& c : calls) {
        SCOPED_TRACE(c.first);
        // The returned flag is ignored here, since a single call need not expose the mode: S gives
        // a diagonal matrix, which is stored alike in both.
        checkBothModes(tarn_test::operation(c.first), c.second);
    }

    // Chains are stored as functions so that each is rebuilt after the mode switch; a matrix built
    // before it would keep the other mode's layout.
    std::vector<std::pair<char const*, std::function<mat4()>>> const chains = {
        {"R * T * S", [] { return Rx(0.3f) * T(1, 2, 3) * S(2, 2, 2); }},
        {"orthoNormalizeMatrix", [] {
             mat4 m = Rz(0.3f) * Rx(0.2f) * T(4, 5, 6);
             // This works in place, so the chain needs a local matrix to modify and return.
             orthoNormalizeMatrix(m);
             return m;
         }},
    };
    for (auto const& b : chains) {
        tarn::setAutomaticTranspose(true);
        Rows4 const colMajor = tvu::mathOf(true, b.second());
        tarn::setAutomaticTranspose(false);
        Rows4 const rowMajor = tvu::mathOf(false, b.second());
        tarn::setAutomaticTranspose(true);
        EXPECT_TRUE(SameMath(colMajor, rowMajor)) << b.first;
    }
}

}  // namespace
