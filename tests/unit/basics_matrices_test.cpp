// SPDX-License-Identifier: MIT
// Matrix differences, scalings and comparison, determinants (and their
// agreement with the inverses), the normal matrix, and points and directions
// through a mat4, single and in arrays, in both storage modes.
#include "test_support.h"

#include <vector>

using tvu::bits;
using tvu::fromBits;
using tvu::inf;
using tvu::nan;
using tvu::SameFlat;
using tvu::SameVec;

namespace {

template <class M>
M randomMatrix(tarn_test::Rng& r, int k) {
    M m;
    tarn_test::fill(r, m.data, static_cast<int>(sizeof m.data / sizeof m.data[0]), k);
    return m;
}

// Element-wise, and independent of the mode: the same flat bits in both.
class ElementWise : public tvu::ModeTest {};
TEST_P(ElementWise, DifferenceScalingAndEquality) {
    tarn_test::Rng r(0x656c74);
    for (int k = 0; k < 300; ++k) {
        SCOPED_TRACE(k);
        mat4 const a = randomMatrix<mat4>(r, k), b = randomMatrix<mat4>(r, k);
        mat3 const c = randomMatrix<mat3>(r, k), d = randomMatrix<mat3>(r, k);
        float s;
        tarn_test::fill(r, &s, 1, k);
        mat4 e4, s4;
        for (int i = 0; i < 16; ++i) {
            e4.data[i] = a.data[i] - b.data[i];
            s4.data[i] = a.data[i] * s;
        }
        mat3 e3, s3;
        for (int i = 0; i < 9; ++i) {
            e3.data[i] = c.data[i] - d.data[i];
            s3.data[i] = c.data[i] * s;
        }
        EXPECT_TRUE(SameFlat(e4, a - b));
        EXPECT_TRUE(SameFlat(s4, a * s));
        EXPECT_TRUE(SameFlat(s4, s * a));
        EXPECT_TRUE(SameFlat(e3, c - d));
        EXPECT_TRUE(SameFlat(s3, c * s));
        EXPECT_TRUE(SameFlat(s3, s * c));
    }
    // A scalar that is an element of the matrix is read once.
    mat4 m = S(2.0f, 3.0f, 4.0f);
    m = m * m.data[0];
    EXPECT_TRUE(SameFlat(mat4(4.0f, 6.0f, 8.0f, 2.0f), m));

    // Float equality per element: +0 == -0, NaN unequal, one element decides.
    float const nz = fromBits(0x80000000u);
    mat4 z(0.0f), zn(nz);
    EXPECT_TRUE(z == zn);
    EXPECT_FALSE(z != zn);
    mat4 q = T(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(q == T(1.0f, 2.0f, 3.0f));
    for (int i = 0; i < 16; ++i) {
        mat4 p = q;
        p.data[i] = nan();
        EXPECT_FALSE(p == p) << i;
        EXPECT_TRUE(p != p) << i;
        p.data[i] = 7.5f;
        EXPECT_TRUE(p != q) << i;
    }
    mat3 h(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f);
    EXPECT_TRUE(h == mat3(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f));
    EXPECT_TRUE(mat3(nz) == mat3(0.0f));
    for (int i = 0; i < 9; ++i) {
        mat3 p = h;
        p.data[i] = nan();
        EXPECT_TRUE(p != h) << i;
        EXPECT_FALSE(p == p) << i;
    }
}
TVU_BOTH_MODES(ElementWise);

// The stated formulas on the flat array, in the order written.
float det4(float const* d) {
    float const s0 = d[0] * d[5] - d[1] * d[4], s1 = d[0] * d[6] - d[2] * d[4];
    float const s2 = d[0] * d[7] - d[3] * d[4], s3 = d[1] * d[6] - d[2] * d[5];
    float const s4 = d[1] * d[7] - d[3] * d[5], s5 = d[2] * d[7] - d[3] * d[6];
    float const c0 = d[8] * d[13] - d[9] * d[12], c1 = d[8] * d[14] - d[10] * d[12];
    float const c2 = d[8] * d[15] - d[11] * d[12], c3 = d[9] * d[14] - d[10] * d[13];
    float const c4 = d[9] * d[15] - d[11] * d[13], c5 = d[10] * d[15] - d[11] * d[14];
    return ((((s0 * c5 - s1 * c4) + s2 * c3) + s3 * c2) - s4 * c1) + s5 * c0;
}
float det3(float const* d) {
    return ((d[8] * d[4] - d[7] * d[5]) * d[0] - (d[8] * d[1] - d[7] * d[2]) * d[3]) +
           (d[5] * d[1] - d[4] * d[2]) * d[6];
}

TEST(Determinant, StatedOrderAndAgreementWithTheInverses) {
    tarn_test::Rng r(0x646574);
    for (int k = 0; k < 4000; ++k) {
        SCOPED_TRACE(k);
        mat4 const a = randomMatrix<mat4>(r, k);
        mat3 const c = randomMatrix<mat3>(r, k);
        float const d4 = determinant(a), d3 = determinant(c);
        EXPECT_SAME(det4(a.data), d4);
        EXPECT_SAME(det3(c.data), d3);
        // inverse(mat4) scales its first cofactor by 1 / det: with the same
        // det, the same bits (whatever path runs the inverse).
        float const* m = a.data;
        float const c3 = m[9] * m[14] - m[10] * m[13], c4 = m[9] * m[15] - m[11] * m[13];
        float const c5 = m[10] * m[15] - m[11] * m[14];
        EXPECT_SAME(((m[5] * c5 - m[6] * c4) + m[7] * c3) * (1.0f / d4), inverse(a).data[0]);
        // inverse(mat3) divides its first cofactor by det, and is NaN exactly
        // when det is zero.
        mat3 const ic = inverse(c);
        if (d3 == 0.0f) {
            EXPECT_EQ(0x7fc00000u, bits(ic.data[0]));
        } else {
            EXPECT_SAME((c.data[8] * c.data[4] - c.data[7] * c.data[5]) / d3, ic.data[0]);
        }
    }
    // Values, and a determinant that underflows to the singular case.
    EXPECT_BITS(24.0f, determinant(mat4(2.0f, 3.0f, 4.0f, 1.0f)));
    EXPECT_BITS(-6.0f, determinant(mat3(1.0f, -2.0f, 3.0f)));
    EXPECT_BITS(0.0f, determinant(mat3(1e-20f)));
    EXPECT_EQ(0x7fc00000u, bits(inverse(mat3(1e-20f)).data[4]));
    EXPECT_BITS(1.0f, determinant(Rz(0.0f) * T(4.0f, 5.0f, 6.0f)));
}

class NormalMatrix : public tvu::ModeTest {};
TEST_P(NormalMatrix, InverseTransposeOfTheUpperBlock) {
    tarn_test::Rng r(0x6e6d);
    for (int k = 0; k < 500; ++k) {
        mat4 const a = randomMatrix<mat4>(r, k);
        EXPECT_TRUE(SameFlat(transpose(inverse(mat3(a))), normalMatrix(a), true)) << k;
    }
    // Scaling x by 2 and moving: normals scale x by 1/2, the translation is
    // ignored; a rotation is its own normal matrix.
    mat3 const n = normalMatrix(T(5.0f, 6.0f, 7.0f) * S(2.0f, 1.0f, 1.0f));
    tvu::Rows3 const expected{{{0.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    EXPECT_TRUE(tvu::NearMath(expected, math(n), 0.0));  // off-diagonal zeros may be -0
    mat4 const rot = Rx(0.7f);
    EXPECT_TRUE(tvu::NearMath(math(mat3(rot)), math(normalMatrix(rot)), 1e-6));
    EXPECT_EQ(0x7fc00000u, bits(normalMatrix(mat4(0.0f)).data[0]));
}
TVU_BOTH_MODES(NormalMatrix);

class Points : public tvu::ModeTest {};
TEST_P(Points, TheProductsFirstThreeComponents) {
    tarn_test::Rng r(0x707473);
    for (int k = 0; k < 2000; ++k) {
        SCOPED_TRACE(k);
        mat4 const m = randomMatrix<mat4>(r, k);
        float f[3];
        tarn_test::fill(r, f, 3, k);
        vec3 const p(f[0], f[1], f[2]);
        vec4 const q = m * vec4(p, 1.0f), d = m * vec4(p, 0.0f);
        EXPECT_TRUE(SameVec(vec3(q.x, q.y, q.z), transformPoint(m, p), true));
        EXPECT_TRUE(SameVec(vec3(d.x, d.y, d.z), transformDirection(m, p), true));
        EXPECT_TRUE(SameVec(vec3(q.x / q.w, q.y / q.w, q.z / q.w), transformPointProjective(m, p), true));
    }
    // The mode is read: a translation moves points, not directions.
    mat4 const t = T(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(SameVec(vec3(2.0f, 2.0f, 4.0f), transformPoint(t, vec3(1.0f, 0.0f, 1.0f))));
    EXPECT_TRUE(SameVec(vec3(1.0f, 0.0f, 1.0f), transformDirection(t, vec3(1.0f, 0.0f, 1.0f))));
    // Through a projection: the divide by w; w = 0 (the eye's plane) gives inf.
    mat4 const p = perspective(90.0f, 1.0f, 1.0f, 3.0f);
    vec3 const nearCorner = transformPointProjective(p, vec3(1.0f, 1.0f, -1.0f));
    EXPECT_NEAR(1.0, nearCorner.x, 1e-6);
    EXPECT_NEAR(-1.0, nearCorner.z, 1e-6);
    vec3 const eyePlane = transformPointProjective(p, vec3(1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(std::isinf(eyePlane.x) && std::isinf(eyePlane.z));
}

TEST_P(Points, ArraysGiveTheSingleFormsBitsInPlaceAndNothingPastN) {
    tarn_test::Rng r(0x61727273);
    float const guard = fromBits(0x7fbadbadu);
    for (std::size_t n = 0; n <= 19; ++n) {
        SCOPED_TRACE(n);
        mat4 const m = randomMatrix<mat4>(r, static_cast<int>(n));
        // One spare vector on each side, so that the arrays start at every
        // offset modulo 16 bytes and a write out of range shows.
        std::vector<vec3> in(n + 2), out(n + 2, vec3(guard));
        for (vec3& v : in) tarn_test::fill(r, &v.x, 3, static_cast<int>(n));
        transformPoints(m, in.data() + 1, out.data() + 1, n);
        std::vector<vec3> same(in);
        transformPoints(m, same.data() + 1, same.data() + 1, n);
        for (std::size_t i = 0; i < n; ++i) {
            vec3 const e = transformPoint(m, in[i + 1]);
            EXPECT_TRUE(SameVec(e, out[i + 1], true)) << i;
            EXPECT_TRUE(SameVec(e, same[i + 1], true)) << i;
        }
        EXPECT_EQ(0x7fbadbadu, bits(out[0].z));
        EXPECT_EQ(0x7fbadbadu, bits(out[n + 1].x));
        EXPECT_EQ(0, std::memcmp(&in[n + 1], &same[n + 1], sizeof(vec3)));
    }
    transformPoints(mat4(), nullptr, nullptr, 0);  // n = 0 touches nothing
}
TVU_BOTH_MODES(Points);

}  // namespace
