// SPDX-License-Identifier: MIT
// tarn::cr::sin, cos and sinCos: the scalar forms bit for bit against MPFR's
// correctly rounded values (24 bits, round to nearest), and the array forms
// under every instruction-set twin this machine runs against the scalar
// forms: every length 0 to 17 (whole blocks and every tail), misaligned
// pointers, in place, special values and lanes the twins hand to the scalar
// function. tools/cr_arrays compares every float.
#include <tarn_vector_utils.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "isa.h"

namespace tarn {
namespace detail {
// Test names and messages show the twin's name.
void PrintTo(Isa isa, std::ostream* os) { *os << isaName(isa); }
}  // namespace detail
}  // namespace tarn

namespace {

using tarn::detail::Isa;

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

struct Case {
    std::uint32_t x, sin, cos;
};

// Signed zeros, a subnormal, the path boundaries (2^-12, 16, 2^21), pi and
// pi/2, FLT_MAX, hard huge arguments whose cosine lies within 2^-29 ulp of a
// float midpoint, and arguments of the fast range where only one of the two
// results fails the rounding test (the sine of 0x3ca025c6 and 0x42d44528, the
// cosine of 0x3c107fe6 and 0x4215bfe0, 0x4967cb9b), among them 0x46199998,
// whose fast double rounds to the wrong float sine; and four where glibc
// 2.36's sinf or cosf is one unit off (a build with
// TARN_VECTOR_UTILS_SYSTEM_LIBM must still give the library's own bits).
// The last five are inputs whose double from the fast path of the sine alone
// (0x3e5c11ed, 0x40471c9b and, beyond 16, 0x42b7a68f) or of the cosine alone
// (0x3caebcc6, 0x3f44a58a) rounds to the wrong float: its rounding test
// must send them to the accurate path. The grid path of the usual range
// (|x| <= 0x40c9d8ea, about 6.3078) has 5 such floats for the sine and 7 for
// the cosine, each with both signs; the table holds 0x3e5c11ed, 0x40471c9b,
// 0x3ef32001 and 0x3f69b541 (sine) and 0x3caebcc6, 0x3f44a58a, 0x3ce3983c
// and 0x3cfcfbff (cosine). The grid's last float, 0x40c9d8ea, and the first
// beyond it close the table.
constexpr Case kCases[] = {
    {0x00000000u, 0x00000000u, 0x3f800000u}, {0x80000000u, 0x80000000u, 0x3f800000u},
    {0x00000001u, 0x00000001u, 0x3f800000u}, {0x80000001u, 0x80000001u, 0x3f800000u},
    {0x39800000u, 0x39800000u, 0x3f800000u}, {0xb9800000u, 0xb9800000u, 0x3f800000u},
    {0x3f800000u, 0x3f576aa4u, 0x3f0a5140u}, {0x40490fdbu, 0xb3bbbd2eu, 0xbf800000u},
    {0xc0490fdbu, 0x33bbbd2eu, 0xbf800000u}, {0x3fc90fdbu, 0x3f800000u, 0xb33bbd2eu},
    {0x417fffffu, 0xbe9367f2u, 0xbf752931u}, {0x41800000u, 0xbe936810u, 0xbf75292cu},
    {0x49ffffffu, 0x3f05837du, 0x3f5a6d2cu}, {0x4a000000u, 0x3f1fb444u, 0x3f481391u},
    {0x7f7fffffu, 0xbf0599b3u, 0x3f5a5f96u}, {0xff7fffffu, 0x3f0599b3u, 0x3f5a5f96u},
    {0x59443c0au, 0x3f269965u, 0x3f425f62u}, {0x5f18b878u, 0x3dad60f7u, 0x3f7f14bbu},
    {0x3c107fe6u, 0x3c107f6bu, 0x3f7ffd74u}, {0x3ca025c6u, 0x3ca0232au, 0x3f7ff37au},
    {0x4215bfe0u, 0xbe847ba4u, 0x3f774807u}, {0x42d44528u, 0xbf20c9a7u, 0x3f4734ebu},
    {0x4967cb9bu, 0x3ec9df85u, 0x3f6b42dbu}, {0x46199998u, 0xbeb1fa5du, 0xbf70090bu},
    {0x39e89769u, 0x39e89768u, 0x3f7ffffeu}, {0x3a5352c7u, 0x3a5352c5u, 0x3f7ffffbu},
    {0x3a0f1bbdu, 0x3a0f1bbdu, 0x3f7ffffdu}, {0x3f8000e0u, 0x3f576b97u, 0x3f0a4fc8u},
    {0x3e5c11edu, 0x3e5a613fu, 0x3f7a1c5au}, {0x40471c9bu, 0x3cf995eeu, 0xbf7fe194u},
    {0x42b7a68fu, 0xbf28a233u, 0xbf409c3au}, {0x3caebcc6u, 0x3caeb962u, 0x3f7ff118u},
    {0x3f44a58au, 0x3f31ded8u, 0x3f381d46u}, {0x3ef32001u, 0x3eea1732u, 0x3f63ad14u},
    {0x3f69b541u, 0x3f4a923au, 0x3f1c8716u}, {0x3ce3983cu, 0x3ce390bdu, 0x3f7fe6b6u},
    {0x3cfcfbffu, 0x3cfcf1b4u, 0x3f7fe0c1u}, {0x40c9d8eau, 0x3cc90a33u, 0x3f7fec43u},
    {0x40c9d8ebu, 0x3cc90b33u, 0x3f7fec43u},
};

constexpr std::uint32_t kNaNInputs[] = {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u, 0x7fa00000u,
                                        0x7fffffffu};

TEST(CrSinCos, ScalarFormsCorrectlyRounded) {
    for (Case const& t : kCases) {
        float const x = fromBits(t.x);
        float s = 0, c = 0;
        tarn::cr::sinCos(x, &s, &c);
        EXPECT_EQ(bits(tarn::cr::sin(x)), t.sin) << std::hex << "sin of 0x" << t.x;
        EXPECT_EQ(bits(tarn::cr::cos(x)), t.cos) << std::hex << "cos of 0x" << t.x;
        EXPECT_EQ(bits(s), t.sin) << std::hex << "sinCos.sin of 0x" << t.x;
        EXPECT_EQ(bits(c), t.cos) << std::hex << "sinCos.cos of 0x" << t.x;
    }
    for (std::uint32_t u : kNaNInputs) {
        float s = 0, c = 0;
        tarn::cr::sinCos(fromBits(u), &s, &c);
        EXPECT_EQ(bits(tarn::cr::sin(fromBits(u))), kQuietNaN) << std::hex << "sin of 0x" << u;
        EXPECT_EQ(bits(tarn::cr::cos(fromBits(u))), kQuietNaN) << std::hex << "cos of 0x" << u;
        EXPECT_EQ(bits(s), kQuietNaN) << std::hex << "sinCos.sin of 0x" << u;
        EXPECT_EQ(bits(c), kQuietNaN) << std::hex << "sinCos.cos of 0x" << u;
    }
}

// Inputs of every kind, in an order that puts each kind in every lane.
std::vector<float> mixedInputs() {
    std::vector<float> v;
    for (Case const& t : kCases) v.push_back(fromBits(t.x)), v.push_back(-fromBits(t.x));
    for (std::uint32_t u : kNaNInputs) v.push_back(fromBits(u));
    std::uint32_t r = 12345u;
    for (int i = 0; i < 64; ++i) {  // ordinary angles, mostly of the fast path
        r = r * 1664525u + 1013904223u;
        v.push_back(static_cast<float>(static_cast<std::int32_t>(r)) * 3.0e-9f);
    }
    return v;
}

class CrSinCosArrays : public ::testing::TestWithParam<Isa> {
protected:
    void SetUp() override {
        start_ = tarn::detail::activeIsa();
        if (!tarn::detail::isaAvailable(GetParam())) GTEST_SKIP() << "twin not available here";
        ASSERT_TRUE(tarn::detail::setIsa(GetParam()));
    }
    void TearDown() override { tarn::detail::setIsa(start_); }
    Isa start_ = Isa::ref;
};

// Every length 0..35 (up to two whole blocks of sixteen and a tail) from
// every offset 0..3 (so unaligned too) of the mixed inputs, out of place and
// in place, against the scalar forms.
TEST_P(CrSinCosArrays, SameBitsAsTheScalarForms) {
    std::vector<float> const in = mixedInputs();
    for (std::size_t first = 0; first + 35 < in.size(); first += 3) {
        for (std::size_t n = 0; n <= 35; ++n) {
            for (std::size_t off = 0; off < 4; ++off) {
                // Guard elements around each output show writes past its end.
                std::vector<float> src(n + 8, 7.0f), s(n + 8, 7.0f), c(n + 8, 7.0f), inPlace(n + 8, 7.0f);
                std::vector<float> pairS(n + 8, 7.0f), pairC(n + 8, 7.0f);
                for (std::size_t i = 0; i < n; ++i) src[off + i] = inPlace[off + i] = pairS[off + i] = in[first + i];
                tarn::cr::sin(src.data() + off, s.data() + off, n);
                tarn::cr::cos(src.data() + off, c.data() + off, n);
                tarn::cr::cos(inPlace.data() + off, inPlace.data() + off, n);
                tarn::cr::sinCos(pairS.data() + off, pairS.data() + off, pairC.data() + off, n);  // sines in place
                for (std::size_t i = 0; i < n + 8; ++i) {
                    bool const inside = i >= off && i < off + n;
                    float ws = 7.0f, wc = 7.0f;
                    if (inside) tarn::cr::sinCos(in[first + i - off], &ws, &wc);
                    SCOPED_TRACE(testing::Message() << "n " << n << " offset " << off << " element " << i
                                                    << std::hex << " input 0x" << bits(src[i]));
                    ASSERT_EQ(bits(s[i]), bits(ws));
                    ASSERT_EQ(bits(c[i]), bits(wc));
                    ASSERT_EQ(bits(inPlace[i]), bits(wc));
                    ASSERT_EQ(bits(pairS[i]), bits(ws));
                    ASSERT_EQ(bits(pairC[i]), bits(wc));
                }
            }
        }
    }
}

// n = 0 touches nothing, null pointers included; the cosine written over the
// input of a sine-cosine pair.
TEST_P(CrSinCosArrays, EmptyArraysAndCosinesInPlace) {
    tarn::cr::sin(nullptr, nullptr, 0);
    tarn::cr::cos(nullptr, nullptr, 0);
    tarn::cr::sinCos(nullptr, nullptr, nullptr, 0);
    std::vector<float> const in = mixedInputs();
    std::vector<float> s(in.size()), c = in;
    tarn::cr::sinCos(c.data(), s.data(), c.data(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        float ws, wc;
        tarn::cr::sinCos(in[i], &ws, &wc);
        ASSERT_EQ(bits(s[i]), bits(ws)) << std::hex << "input 0x" << bits(in[i]);
        ASSERT_EQ(bits(c[i]), bits(wc)) << std::hex << "input 0x" << bits(in[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Twins, CrSinCosArrays, ::testing::ValuesIn(tarn::detail::kIsas),
                         [](testing::TestParamInfo<Isa> const& i) {
                             return std::string(tarn::detail::isaName(i.param));
                         });

}  // namespace
