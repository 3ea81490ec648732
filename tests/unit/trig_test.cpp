// SPDX-License-Identifier: MIT
// The library's own sine, cosine and perspective cotangent: correctly
// rounded, the same bits everywhere. Expected values come from MPFR (sin and
// cos at 24 bits, round to nearest; tan at 53 bits, then (float)(1.0 / T));
// tools/trig_check compares every float.
#include "trig.h"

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

struct SinCosCase {
    std::uint32_t x, sin, cos;
};

// Signed zeros, subnormals, the edge of the small-argument shortcut, pi and
// pi/2, the largest floats, two notoriously hard arguments (0x5922aa80,
// 0x418a3adb: glibc's FMA and SSE2 cosf disagree on the second), and inputs
// where this machine's glibc sinf or cosf is one unit off.
constexpr SinCosCase kSinCos[] = {
    {0x00000000u, 0x00000000u, 0x3f800000u},  // +0
    {0x80000000u, 0x80000000u, 0x3f800000u},  // -0: sin keeps the sign
    {0x00000001u, 0x00000001u, 0x3f800000u},  // smallest subnormal
    {0x80000001u, 0x80000001u, 0x3f800000u},
    {0x39800000u, 0x39800000u, 0x3f800000u},  // 2^-12: cos within 2^-28.6 ulp of a midpoint
    {0xb9800000u, 0xb9800000u, 0x3f800000u},
    {0x40490fdbu, 0xb3bbbd2eu, 0xbf800000u},  // float nearest pi
    {0xc0490fdbu, 0x33bbbd2eu, 0xbf800000u},
    {0x3fc90fdbu, 0x3f800000u, 0xb33bbd2eu},  // float nearest pi/2
    {0x3dcccccdu, 0x3dcc7577u, 0x3f7eb898u},  // 0.1
    {0x7f7fffffu, 0xbf0599b3u, 0x3f5a5f96u},  // FLT_MAX
    {0xff7fffffu, 0x3f0599b3u, 0x3f5a5f96u},
    {0x5922aa80u, 0xbf587522u, 0x3f08aebfu},  // 2.86165081e+15
    {0x418a3adbu, 0xbf800000u, 0xb7b4f770u},  // 17.278738
    {0x39e89769u, 0x39e89768u, 0x3f7ffffeu},  // glibc sinf: 0x39e89769
    {0x3a5352c7u, 0x3a5352c5u, 0x3f7ffffbu},  // glibc sinf: 0x3a5352c6
    {0x3a0f1bbdu, 0x3a0f1bbdu, 0x3f7ffffdu},  // glibc cosf: 0x3f7ffffe
    {0x3f8000e0u, 0x3f576b97u, 0x3f0a4fc8u},  // glibc cosf: 0x3f0a4fc7
    // The cosines closest to a float midpoint of all floats (within 2^-29 ulp):
    // the double-double path finds its high part on the midpoint itself.
    {0x59443c0au, 0x3f269965u, 0x3f425f62u},
    {0x5f18b878u, 0x3dad60f7u, 0x3f7f14bbu},
    {0x6115cb11u, 0xbe7cc1e1u, 0x3f78142fu},
    {0x7a4b1a27u, 0xbe2cbc24u, 0x3f7c54dau},
};

TEST(Trig, SinCosCorrectlyRoundedBitForBit) {
    for (SinCosCase const& t : kSinCos) {
        float s = 0, c = 0;
        tarn::detail::sinCos(fromBits(t.x), &s, &c);
        EXPECT_EQ(bits(s), t.sin) << std::hex << "sin of 0x" << t.x;
        EXPECT_EQ(bits(c), t.cos) << std::hex << "cos of 0x" << t.x;
    }
}

TEST(Trig, SinCosOfInfinityOrNaNIsTheQuietNaN) {
    for (std::uint32_t x : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u, 0x7fa00000u, 0x7fffffffu}) {
        float s = 0, c = 0;
        tarn::detail::sinCos(fromBits(x), &s, &c);
        EXPECT_EQ(bits(s), kQuietNaN) << std::hex << "sin of 0x" << x;
        EXPECT_EQ(bits(c), kQuietNaN) << std::hex << "cos of 0x" << x;
    }
}

// Sine odd, cosine even, through every path: the small-argument shortcut, the
// two short reductions, the exact reduction of huge arguments.
TEST(Trig, SinCosSymmetry) {
    for (std::uint32_t u = 0x00800000u; u < 0x7f800000u; u += 0x00012345u) {
        float sp, cp, sn, cn;
        tarn::detail::sinCos(fromBits(u), &sp, &cp);
        tarn::detail::sinCos(fromBits(u | 0x80000000u), &sn, &cn);
        ASSERT_EQ(bits(sn), bits(sp) ^ 0x80000000u) << std::hex << "0x" << u;
        ASSERT_EQ(bits(cn), bits(cp)) << std::hex << "0x" << u;
    }
}

struct CotCase {
    std::uint32_t fovy, f;
};

constexpr CotCase kCot[] = {
    {0x41f00000u, 0x406ed9ecu},  // 30: 3.7320509
    {0x42700000u, 0x3fddb3d7u},  // 60: 1.73205078
    {0x42b40000u, 0x3f800000u},  // 90: 1 (tan is 0.9999999999999999)
    {0xc2b40000u, 0xbf800000u},  // -90
    {0x43340000u, 0x248d3132u},  // 180: 6.12323426e-17, not 0
    {0x3f800000u, 0x42e52d64u},  // 1: 114.588654
    {0x00000001u, 0x7f800000u},  // smallest subnormal: overflows to +inf
    {0x4f000000u, 0x3ef9b816u},  // 2^31
    {0x5a000000u, 0x40605180u},  // 2^53
    {0x7f7fffffu, 0x3fa363dcu},  // FLT_MAX
    {0xff7fffffu, 0xbfa363dcu},
    {0x00000000u, 0x7f800000u},  // +0: 1 / +0 = +inf
    {0x80000000u, 0xff800000u},  // -0: x = -0, tan = -0, 1 / -0 = -inf
    {0x7f800000u, kQuietNaN},    // tan(inf) is NaN
    {0xff800000u, kQuietNaN},
    {0x7fc00000u, kQuietNaN},
    {0xffc00001u, kQuietNaN},
    // Two of the fields of view whose f lies closest to a float midpoint.
    {0x5661af2bu, 0x3e7f61b4u},
    {0x66d0083cu, 0xbf4c587eu},
};

TEST(Trig, PerspectiveCotangentBitForBit) {
    for (CotCase const& t : kCot)
        EXPECT_EQ(bits(tarn::detail::perspectiveF(fromBits(t.fovy))), t.f) << std::hex << "fovy 0x" << t.fovy;
}

}  // namespace
