// SPDX-License-Identifier: MIT
// tarn::cr::tan, atan and atan2: correctly rounded, bit for bit. Expected
// values are MPFR's (24 bits, round to nearest, binary32 range with
// subnormals); tools/cr_check compares every float for tan and atan, and
// tools/cr_check/atan2_check lines and families of pairs for atan2.
#include <tarn_vector_utils.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float fromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

constexpr std::uint32_t kQuietNaN = 0x7fc00000u;
constexpr std::uint32_t kSign = 0x80000000u;

struct OneCase {
    std::uint32_t x, want;
};

// Positive arguments; both functions are odd, so each row is checked with
// its negation too.
constexpr OneCase kAtan[] = {
    {0x00000000u, 0x00000000u},  // +0
    {0x00000001u, 0x00000001u},  // smallest subnormal
    {0x397fffffu, 0x397fffffu},  // just below 2^-12: atan x rounds to x
    {0x39800000u, 0x39800000u},  // 2^-12, the first argument of the table
    {0x3dcccccdu, 0x3dcc1f14u},  // 0.1
    {0x3f000000u, 0x3eed6338u},  // 0.5
    {0x3f800000u, 0x3f490fdbu},  // 1: pi/4
    {0x3f800001u, 0x3f490fdcu},
    {0x40000000u, 0x3f8db70du},  // 2
    {0x4c7fffffu, 0x3fc90fdbu},  // the last argument of the table
    {0x4c800000u, 0x3fc90fdbu},  // 2^26: pi/2 from here on
    {0x7f7fffffu, 0x3fc90fdbu},  // FLT_MAX
    {0x7f800000u, 0x3fc90fdbu},  // +inf: pi/2
    // Among the arguments closest to a float midpoint (under 2^-27 ulp from one).
    {0x3a27ba3bu, 0x3a27ba3au},
    {0x3aac434bu, 0x3aac4344u},
    {0x3ad637fau, 0x3ad637eeu},
    {0x3b7c1bc9u, 0x3b7c1b78u},
    {0x3d8d6b23u, 0x3d8d31c3u},  // 2.5e-10 ulp from one
    {0x4c700517u, 0x3fc90fdau},  // near 2^26, just below pi/2
};

constexpr OneCase kTan[] = {
    {0x00000000u, 0x00000000u},  // +0
    {0x00000001u, 0x00000001u},  // smallest subnormal
    {0x397fffffu, 0x397fffffu},  // just below 2^-12: tan x rounds to x
    {0x39800000u, 0x39800000u},  // 2^-12
    {0x3dcccccdu, 0x3dcd7c44u},  // 0.1
    {0x3f490fdbu, 0x3f800000u},  // float nearest pi/4
    {0x3f800000u, 0x3fc75923u},  // 1
    {0x3fc90fdbu, 0xcbae8a4au},  // float nearest pi/2: large and negative
    {0x40490fdbu, 0x33bbbd2eu},  // float nearest pi: tiny
    {0x417fffffu, 0x3e99ec55u},  // both sides of 16 (two- or three-part reduction)
    {0x41800000u, 0x3e99ec78u},
    {0x49ffffffu, 0x3f1c7b05u},  // both sides of 2^21 (the exact reduction)
    {0x4a000000u, 0x3f4c57dfu},
    {0x5922aa80u, 0xbfcab514u},  // 2.86165081e+15
    {0x7f7fffffu, 0xbf1c9ecau},  // FLT_MAX
    // Among the arguments closest to a float midpoint (under 2^-26 ulp from one).
    {0x39b89ba2u, 0x39b89ba2u},
    {0x3e19205eu, 0x3e1a4733u},
    {0x408174ddu, 0x3fa29b31u},
    {0x5d5873aeu, 0x3ea6bfedu},  // huge arguments (the exact reduction)
    {0x5ffd33a4u, 0x3fd06c8cu},  // 5.3e-10 ulp from one
};

TEST(CrAtan, TableOfArgumentsBothSigns) {
    for (OneCase const& c : kAtan) {
        SCOPED_TRACE(testing::Message() << std::hex << "x = 0x" << c.x);
        EXPECT_EQ(c.want, bits(tarn::cr::atan(fromBits(c.x))));
        EXPECT_EQ(c.want ^ kSign, bits(tarn::cr::atan(fromBits(c.x ^ kSign))));
    }
}

TEST(CrTan, TableOfArgumentsBothSigns) {
    for (OneCase const& c : kTan) {
        SCOPED_TRACE(testing::Message() << std::hex << "x = 0x" << c.x);
        EXPECT_EQ(c.want, bits(tarn::cr::tan(fromBits(c.x))));
        EXPECT_EQ(c.want ^ kSign, bits(tarn::cr::tan(fromBits(c.x ^ kSign))));
    }
}

// Every NaN result is the one quiet NaN, whatever NaN came in.
TEST(CrAtan, NaNResultsAreTheQuietNaN) {
    for (std::uint32_t n : {0x7fc00000u, 0xffc00000u, 0x7f800001u, 0x7fa00000u, 0xffffffffu}) {
        SCOPED_TRACE(testing::Message() << std::hex << "NaN 0x" << n);
        EXPECT_EQ(kQuietNaN, bits(tarn::cr::atan(fromBits(n))));
        EXPECT_EQ(kQuietNaN, bits(tarn::cr::tan(fromBits(n))));
        EXPECT_EQ(kQuietNaN, bits(tarn::cr::atan2(fromBits(n), 1.0f)));
        EXPECT_EQ(kQuietNaN, bits(tarn::cr::atan2(1.0f, fromBits(n))));
        EXPECT_EQ(kQuietNaN, bits(tarn::cr::atan2(fromBits(n), fromBits(n))));
    }
    EXPECT_EQ(kQuietNaN, bits(tarn::cr::tan(fromBits(0x7f800000u))));  // tan(+-inf)
    EXPECT_EQ(kQuietNaN, bits(tarn::cr::tan(fromBits(0xff800000u))));
}

struct PairCase {
    std::uint32_t y, x, want;
};

// C Annex F's cases of signed zeros and infinities (pi, pi/2, pi/4, 3pi/4
// each rounded to float), then ordinary and extreme quotients.
constexpr PairCase kAtan2[] = {
    {0x00000000u, 0x80000000u, 0x40490fdbu},  // atan2(+-0, -0) = +-pi
    {0x80000000u, 0x80000000u, 0xc0490fdbu},
    {0x00000000u, 0x00000000u, 0x00000000u},  // atan2(+-0, +0) = +-0
    {0x80000000u, 0x00000000u, 0x80000000u},
    {0x00000000u, 0xbf800000u, 0x40490fdbu},  // atan2(+-0, x < 0) = +-pi
    {0x80000000u, 0xbf800000u, 0xc0490fdbu},
    {0x00000000u, 0xff800000u, 0x40490fdbu},
    {0x80000000u, 0xff800000u, 0xc0490fdbu},
    {0x00000000u, 0x3f800000u, 0x00000000u},  // atan2(+-0, x > 0) = +-0
    {0x80000000u, 0x3f800000u, 0x80000000u},
    {0x80000000u, 0x7f800000u, 0x80000000u},
    {0xbf800000u, 0x00000000u, 0xbfc90fdbu},  // atan2(y < 0, +-0) = -pi/2
    {0xbf800000u, 0x80000000u, 0xbfc90fdbu},
    {0x3f800000u, 0x00000000u, 0x3fc90fdbu},  // atan2(y > 0, +-0) = pi/2
    {0x3f800000u, 0x80000000u, 0x3fc90fdbu},
    {0x00000001u, 0x80000000u, 0x3fc90fdbu},
    {0x3f800000u, 0xff800000u, 0x40490fdbu},  // atan2(+-y, -inf) = +-pi, y finite
    {0xbf800000u, 0xff800000u, 0xc0490fdbu},
    {0x7f7fffffu, 0xff800000u, 0x40490fdbu},
    {0x3f800000u, 0x7f800000u, 0x00000000u},  // atan2(+-y, +inf) = +-0, y finite
    {0xbf800000u, 0x7f800000u, 0x80000000u},
    {0x7f800000u, 0x3f800000u, 0x3fc90fdbu},  // atan2(+-inf, x) = +-pi/2, x finite
    {0xff800000u, 0xbf800000u, 0xbfc90fdbu},
    {0x7f800000u, 0x00000000u, 0x3fc90fdbu},
    {0xff800000u, 0x80000000u, 0xbfc90fdbu},
    {0x7f800000u, 0xff800000u, 0x4016cbe4u},  // atan2(+-inf, -inf) = +-3pi/4
    {0xff800000u, 0xff800000u, 0xc016cbe4u},
    {0x7f800000u, 0x7f800000u, 0x3f490fdbu},  // atan2(+-inf, +inf) = +-pi/4
    {0xff800000u, 0x7f800000u, 0xbf490fdbu},
    // The four quadrants and the octant boundaries.
    {0x3f800000u, 0x3f800000u, 0x3f490fdbu},  // (1, 1): pi/4
    {0x3f800000u, 0xbf800000u, 0x4016cbe4u},  // (1, -1): 3pi/4
    {0xbf800000u, 0xbf800000u, 0xc016cbe4u},
    {0x3f800000u, 0x40000000u, 0x3eed6338u},  // atan(1/2)
    {0x40000000u, 0x3f800000u, 0x3f8db70du},  // pi/2 - atan(1/2)
    {0x40400000u, 0xc0800000u, 0x401fe0bbu},  // (3, -4)
    {0x3dcccccdu, 0x3f4ccccdu, 0x3dfeadd5u},  // (0.1, 0.8)
    {0x00800000u, 0x00800001u, 0x3f490fdau},  // just below pi/4, tiny arguments
    // Quotients below the float range, and exactly halfway between two
    // subnormals (3 2^-150 and 7 2^-150): atan lies just below, so these
    // round towards zero, not to even.
    {0x00000001u, 0x7f7fffffu, 0x00000000u},
    {0x03800000u, 0x4e800000u, 0x00000000u},  // 2^-120 / 2^30 = 2^-150
    {0x04400000u, 0x4e800000u, 0x00000001u},
    {0x04e00000u, 0x4e800000u, 0x00000003u},
    {0x84e00000u, 0x4e800000u, 0x80000003u},
    // Quotients beyond the float range, and tiny ones on the negative side.
    {0x7f7fffffu, 0x00000001u, 0x3fc90fdbu},
    {0xd9800000u, 0x00000001u, 0xbfc90fdbu},
    {0x00000001u, 0xbf800000u, 0x40490fdbu},
    {0x80000001u, 0xbf800000u, 0xc0490fdbu},
};

TEST(CrAtan2, AnnexFCasesAndQuotients) {
    for (PairCase const& c : kAtan2) {
        SCOPED_TRACE(testing::Message() << std::hex << "y = 0x" << c.y << ", x = 0x" << c.x);
        EXPECT_EQ(c.want, bits(tarn::cr::atan2(fromBits(c.y), fromBits(c.x))));
    }
}

// atan2(y, x) for x > 0 is atan(y/x): where y/x is exact the two agree.
TEST(CrAtan2, AgreesWithAtanOnExactQuotients) {
    for (std::uint32_t y : {0x3dcccccdu, 0x3f000000u, 0x3f800001u, 0x40490fdbu, 0x4b7fffffu, 0x39800000u}) {
        for (float x : {1.0f, 0.5f, 4.0f, 0x1p-40f}) {
            float const yf = fromBits(y) * x;  // exact: a power of two
            SCOPED_TRACE(testing::Message() << "y = " << yf << ", x = " << x);
            EXPECT_EQ(bits(tarn::cr::atan(fromBits(y))), bits(tarn::cr::atan2(yf, x)));
            EXPECT_EQ(bits(tarn::cr::atan(-fromBits(y))), bits(tarn::cr::atan2(-yf, x)));
        }
    }
}

}  // namespace
