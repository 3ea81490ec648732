// SPDX-License-Identifier: MIT
// Correctly rounded exp, log, asin and acos (tarn::cr): special values,
// the edges of overflow, underflow and the domains, and inputs whose result
// lies closest to a float midpoint (they take the double-double path).
// Expected bits from MPFR at 24 bits, round to nearest, with the float
// exponent range and subnormals; tools/cr_check compares every float.
#include "test_support.h"

#include <cstdint>

namespace {

using tvu::bits;
using tvu::fromBits;

struct Case {
    std::uint32_t x, want;
};

template <std::size_t N>
void expectAll(float (*f)(float), Case const (&cases)[N]) {
    for (Case const& c : cases) {
        SCOPED_TRACE(tvu::describe(fromBits(c.x)));
        EXPECT_BITS(fromBits(c.want), f(fromBits(c.x)));
    }
}

constexpr Case kExp[] = {
    {0x00000000u, 0x3f800000u},  // exp(+0) = 1
    {0x80000000u, 0x3f800000u},  // exp(-0) = 1
    {0x7f800000u, 0x7f800000u},  // exp(+inf) = +inf
    {0xff800000u, 0x00000000u},  // exp(-inf) = +0
    {0x7f7fffffu, 0x7f800000u},  // exp(FLT_MAX) = +inf
    {0xff7fffffu, 0x00000000u},  // exp(-FLT_MAX) = +0
    {0x42b17217u, 0x7f7fff84u},  // 88.7228317: the largest x with a finite result
    {0x42b17218u, 0x7f800000u},  // 88.7228394: the smallest that overflows
    {0x42ae0000u, 0x7e36d809u},  // 87
    {0x42b1ffabu, 0x7f800000u},  // 88.9993515: the fast path's highest x
    {0x42b1ffacu, 0x7f800000u},  // 88.9993591: the next one up, out of line
    {0x42b20000u, 0x7f800000u},  // 89
    {0xc2ae0000u, 0x00b33687u},  // -87
    {0xc2aeac23u, 0x00800b26u},  // -87.3362045: the fast path's lowest x
    {0xc2aeac24u, 0x00800ae6u},  // -87.3362122: the next one down, out of line
    {0xc2aeac4fu, 0x00800026u},  // -87.3365402: the last normal result
    {0xc2aeac50u, 0x007fffe6u},  // -87.3365479: the first subnormal one
    {0xc2be0000u, 0x00000f64u},  // -95
    {0xc2c80000u, 0x0000001bu},  // -100
    {0xc2cff1b4u, 0x00000001u},  // -103.972076: rounds up to the smallest subnormal
    {0xc2cff1b5u, 0x00000000u},  // -103.972084: rounds to +0
    {0xc2d00000u, 0x00000000u},  // -104
    {0x33000000u, 0x3f800000u},  // 2^-25
    {0xb3000000u, 0x3f800000u},  // -2^-25
    {0x33800000u, 0x3f800001u},  // 2^-24
    {0xb3800000u, 0x3f7fffffu},  // -2^-24
    {0x3f000000u, 0x3fd3094cu},  // 0.5
    {0x3f800000u, 0x402df854u},  // 1
    {0xbf800000u, 0x3ebc5ab2u},  // -1
    {0x41200000u, 0x46ac14eeu},  // 10
    {0xc1200000u, 0x383e6bceu},  // -10
    // Within 2^-26 ulps of a midpoint.
    {0x356ffff9u, 0x3f800008u},
    {0x377eff81u, 0x3f800080u},
    {0x383a3ef1u, 0x3f800175u},
    {0x3d1a274eu, 0x3f84e8bau},
    {0x4001b249u, 0x40f2cd14u},
    {0x40315b33u, 0x417fa47du},
    {0x4288942bu, 0x70b7a4c5u},
    {0xbae0e25cu, 0x3f7f8fa7u},
    {0xbbf0edf1u, 0x3f7e1fe9u},
    {0xc16912cdu, 0x34fd331bu},
};

constexpr Case kLog[] = {
    {0x00000000u, 0xff800000u},  // log(+0) = -inf
    {0x80000000u, 0xff800000u},  // log(-0) = -inf
    {0x7f800000u, 0x7f800000u},  // log(+inf) = +inf
    {0xff800000u, 0x7fc00000u},  // log(-inf) = NaN
    {0xbf800000u, 0x7fc00000u},  // log(-1) = NaN
    {0x80000001u, 0x7fc00000u},  // the negative subnormals too
    {0x3f800000u, 0x00000000u},  // log(1) = +0
    {0x00000001u, 0xc2ce8ed0u},  // smallest subnormal
    {0x007fffffu, 0xc2aeac50u},  // largest subnormal
    {0x00800000u, 0xc2aeac50u},  // FLT_MIN
    {0x7f7fffffu, 0x42b17218u},  // FLT_MAX
    {0x40000000u, 0x3f317218u},  // 2
    {0x3f000000u, 0xbf317218u},  // 0.5
    {0x3f7fffffu, 0xb3800000u},  // 1 - 2^-24
    {0x3f800001u, 0x33ffffffu},  // 1 + 2^-23
    {0x3f7f8000u, 0xbb00200bu},  // 1 - 2^-9: a table chunk's edge
    {0x3f338000u, 0xbeb5c2dau},  // the split's edges: z = 0.701171875 ...
    {0x3f337fffu, 0xbeb5c2ddu},  // ... and the float below it, z = 1.40234363
    {0x402df854u, 0x3f7fffffu},  // float nearest e
    {0x447a0000u, 0x40dd0c55u},  // 1000
    {0x3a83126fu, 0xc0dd0c55u},  // 0.001
    // Within 2^-26 ulps of a midpoint.
    {0x022ae487u, 0xc2a9efaau},
    {0x064cb44bu, 0xc29e7c1au},
    {0x07c060fau, 0xc29a733au},
    {0x0b265d7bu, 0xc291095fu},
};

constexpr Case kAsin[] = {
    {0x00000000u, 0x00000000u},  // asin(+0) = +0
    {0x80000000u, 0x80000000u},  // asin(-0) = -0
    {0x00000001u, 0x00000001u},  // subnormals: asin x = x
    {0x80000001u, 0x80000001u},
    {0x327fffffu, 0x327fffffu},  // just below 2^-26
    {0x32800000u, 0x32800000u},  // 2^-26
    {0x39ffffffu, 0x3a000000u},  // tiny x whose result rounds up in magnitude
    {0x3a000000u, 0x3a000000u},  // 2^-11: rounds to x
    {0x3a400000u, 0x3a400001u},  // rounds up
    {0x3a7fffffu, 0x3a800001u},
    {0xba7fffffu, 0xba800001u},
    {0x3e800000u, 0x3e815f4eu},  // 0.25
    {0x3effffffu, 0x3f060a91u},  // just below 0.5, where the formula changes
    {0x3f000000u, 0x3f060a92u},  // 0.5
    {0xbf000000u, 0xbf060a92u},  // -0.5
    {0x3f7fffffu, 0x3fc9048au},  // 1 - 2^-24
    {0x3f800000u, 0x3fc90fdbu},  // asin(1): pi/2 rounded
    {0xbf800000u, 0xbfc90fdbu},  // asin(-1)
    {0x3f800001u, 0x7fc00000u},  // 1 + 2^-23: NaN
    {0xbf800001u, 0x7fc00000u},
    {0x7f800000u, 0x7fc00000u},  // +-inf: NaN
    {0xff800000u, 0x7fc00000u},
    // Within 2^-26 ulps of a midpoint.
    {0x39e89768u, 0x39e89769u},
    {0x3d07959cu, 0x3d079bf3u},
    {0xbd09bf86u, 0xbd09c62du},
    {0x3d17817cu, 0x3d178a55u},
    {0x3de5fa1eu, 0x3de6768eu},
    {0x3eb7f139u, 0x3ebc25fau},
    {0xbf083a1au, 0xbf0fa5b2u},
};

constexpr Case kAcos[] = {
    {0x00000000u, 0x3fc90fdbu},  // acos(+-0) = pi/2
    {0x80000000u, 0x3fc90fdbu},
    {0x00000001u, 0x3fc90fdbu},
    {0x32800000u, 0x3fc90fdbu},
    {0x3effffffu, 0x3f860a92u},  // just below 0.5
    {0x3f000000u, 0x3f860a92u},  // 0.5
    {0xbf000000u, 0x40060a92u},  // -0.5
    {0x3f7ffffeu, 0x3a000000u},  // 1 - 2^-23
    {0x3f7fffffu, 0x39b504f3u},  // 1 - 2^-24
    {0xbf7fffffu, 0x40490a32u},  // -1 + 2^-24
    {0x3f800000u, 0x00000000u},  // acos(1) = +0
    {0xbf800000u, 0x40490fdbu},  // acos(-1): pi rounded
    {0x3f800001u, 0x7fc00000u},  // |x| > 1: NaN
    {0xbf800001u, 0x7fc00000u},
    {0x7f800000u, 0x7fc00000u},
    {0xff800000u, 0x7fc00000u},
    // Within 2^-26 ulps of a midpoint.
    {0x328885a3u, 0x3fc90fdbu},
    {0x328885a4u, 0x3fc90fdau},
    {0x39826222u, 0x3fc907b5u},
    {0x3a6a490fu, 0x3fc8f292u},
    {0x3b7d281bu, 0x3fc89147u},
    {0x3c8a2f9bu, 0x3fc6e716u},
};

TEST(CrExpLog, Exp) { expectAll(tarn::cr::exp, kExp); }
TEST(CrExpLog, Log) { expectAll(tarn::cr::log, kLog); }
TEST(CrExpLog, Asin) { expectAll(tarn::cr::asin, kAsin); }
TEST(CrExpLog, Acos) { expectAll(tarn::cr::acos, kAcos); }

// Every NaN argument, quiet or signalling, of either sign and any payload,
// gives the one quiet NaN 0x7fc00000.
TEST(CrExpLog, NaNArgumentsGiveTheQuietNaN) {
    for (std::uint32_t n : {0x7fc00000u, 0xffc00000u, 0x7fa00000u, 0x7f800001u, 0xff800001u, 0x7fffffffu}) {
        SCOPED_TRACE(n);
        float const x = fromBits(n);
        EXPECT_EQ(bits(tarn::cr::exp(x)), 0x7fc00000u);
        EXPECT_EQ(bits(tarn::cr::log(x)), 0x7fc00000u);
        EXPECT_EQ(bits(tarn::cr::asin(x)), 0x7fc00000u);
        EXPECT_EQ(bits(tarn::cr::acos(x)), 0x7fc00000u);
    }
}

// asin is odd for every float of its domain, bit for bit; acos(-x) is
// pi - acos(x) only up to rounding, so it is not checked that way.
TEST(CrExpLog, AsinIsOdd) {
    for (std::uint32_t u = 0; u <= 0x3f800000u; u += 0x1357u) {
        float const x = fromBits(u);
        ASSERT_EQ(bits(tarn::cr::asin(-x)), bits(tarn::cr::asin(x)) ^ 0x80000000u) << u;
    }
}

}  // namespace
