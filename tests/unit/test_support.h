// SPDX-License-Identifier: MIT
// Shared helpers of the unit suites: bit-exact float comparison, math-element
// placement per storage mode, and a fixture that runs a test in both modes.
#ifndef TARN_UNIT_TEST_SUPPORT_H
#define TARN_UNIT_TEST_SUPPORT_H

#include <tarn_vector_utils.h>
#include <test_bits.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace tvu {

inline std::uint32_t bits(float f) { return tarn_test::bitsOf(f); }
using tarn_test::fromBits;

inline float nan() { return std::numeric_limits<float>::quiet_NaN(); }
inline float inf() { return std::numeric_limits<float>::infinity(); }

inline std::string describe(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g (0x%08x)", static_cast<double>(f),
                  static_cast<unsigned>(bits(f)));
    return buf;
}

// Exactly the same 32 bits: tells -0 from +0 and one NaN from another.
inline ::testing::AssertionResult SameBits(char const* expectedExpr, char const* actualExpr,
                                           float expected, float actual) {
    if (bits(expected) == bits(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpr << " is " << describe(actual) << ", expected "
                                         << expectedExpr << " = " << describe(expected);
}

// The same bits, except that any NaN matches any NaN. For results whose NaN
// comes out of arithmetic, where only the NaN-ness is promised.
inline ::testing::AssertionResult SameValue(char const* expectedExpr, char const* actualExpr,
                                            float expected, float actual) {
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    return SameBits(expectedExpr, actualExpr, expected, actual);
}

#define EXPECT_BITS(expected, actual) EXPECT_PRED_FORMAT2(::tvu::SameBits, expected, actual)
#define EXPECT_SAME(expected, actual) EXPECT_PRED_FORMAT2(::tvu::SameValue, expected, actual)

template <std::size_t N>
::testing::AssertionResult SameFloats(float const* expected, float const* actual, bool anyNaN,
                                      char const* what) {
    bool ok = true;
    std::string msg;
    for (std::size_t k = 0; k < N; ++k) {
        bool const same = bits(expected[k]) == bits(actual[k]) ||
                          (anyNaN && std::isnan(expected[k]) && std::isnan(actual[k]));
        if (!same) {
            ok = false;
            msg += std::string("\n  ") + what + "[" + std::to_string(k) + "] is " +
                   describe(actual[k]) + ", expected " + describe(expected[k]);
        }
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << msg;
}

inline ::testing::AssertionResult SameVec(tarn::vec3 const& e, tarn::vec3 const& a,
                                          bool anyNaN = false) {
    float const ef[3] = {e.x, e.y, e.z};
    float const af[3] = {a.x, a.y, a.z};
    return SameFloats<3>(ef, af, anyNaN, "xyz");
}
inline ::testing::AssertionResult SameVec(tarn::vec4 const& e, tarn::vec4 const& a,
                                          bool anyNaN = false) {
    float const ef[4] = {e.x, e.y, e.z, e.w};
    float const af[4] = {a.x, a.y, a.z, a.w};
    return SameFloats<4>(ef, af, anyNaN, "xyzw");
}
inline ::testing::AssertionResult SameVec(tarn::vec2 const& e, tarn::vec2 const& a) {
    float const ef[2] = {e.x, e.y};
    float const af[2] = {a.x, a.y};
    return SameFloats<2>(ef, af, false, "xy");
}
// All flat elements, bit for bit (or NaN for NaN with anyNaN).
inline ::testing::AssertionResult SameFlat(tarn::mat4 const& e, tarn::mat4 const& a,
                                           bool anyNaN = false) {
    return SameFloats<16>(e.data, a.data, anyNaN, "data");
}
inline ::testing::AssertionResult SameFlat(tarn::mat3 const& e, tarn::mat3 const& a,
                                           bool anyNaN = false) {
    return SameFloats<9>(e.data, a.data, anyNaN, "data");
}

// Math matrices written row by row, as on paper.
using Rows4 = std::array<std::array<float, 4>, 4>;
using Rows3 = std::array<std::array<float, 3>, 3>;

// Flat index of math element (r, c): column-major N*c + r, row-major N*r + c.
inline int flat4(bool columnMajor, int r, int c) {
    return static_cast<int>(tarn_test::flatIndex(4, columnMajor, static_cast<unsigned>(r),
                                                 static_cast<unsigned>(c)));
}
inline int flat3(bool columnMajor, int r, int c) {
    return static_cast<int>(tarn_test::flatIndex(3, columnMajor, static_cast<unsigned>(r),
                                                 static_cast<unsigned>(c)));
}

// Through a flat row-by-row copy, which is what the shared helpers take.
template <std::size_t N>
void placeRows(bool columnMajor, std::array<std::array<float, N>, N> const& m, float* flat) {
    float rows[N * N];
    for (std::size_t r = 0; r < N; ++r)
        for (std::size_t c = 0; c < N; ++c) rows[N * r + c] = m[r][c];
    tarn_test::placeMath(N, columnMajor, rows, flat);
}
template <std::size_t N>
std::array<std::array<float, N>, N> readRows(bool columnMajor, float const* flat) {
    float rows[N * N];
    tarn_test::readMath(N, columnMajor, flat, rows);
    std::array<std::array<float, N>, N> out{};
    for (std::size_t r = 0; r < N; ++r)
        for (std::size_t c = 0; c < N; ++c) out[r][c] = rows[N * r + c];
    return out;
}

inline tarn::mat4 place(bool columnMajor, Rows4 const& m) {
    tarn::mat4 out;
    placeRows(columnMajor, m, out.data);
    return out;
}
inline tarn::mat3 place(bool columnMajor, Rows3 const& m) {
    tarn::mat3 out;
    placeRows(columnMajor, m, out.data);
    return out;
}
inline Rows4 mathOf(bool columnMajor, tarn::mat4 const& m) { return readRows<4>(columnMajor, m.data); }
inline Rows3 mathOf(bool columnMajor, tarn::mat3 const& m) { return readRows<3>(columnMajor, m.data); }

inline Rows4 identityRows4() {
    return Rows4{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// The math product in float, each product rounded, sums left to right: the
// reference the library's flat-index formulas must reproduce bit for bit.
inline Rows4 mathProduct(Rows4 const& a, Rows4 const& b) {
    Rows4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = a[i][0] * b[0][j];
            for (int k = 1; k < 4; ++k) s = s + a[i][k] * b[k][j];
            r[i][j] = s;
        }
    return r;
}
inline Rows3 mathProduct(Rows3 const& a, Rows3 const& b) {
    Rows3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = a[i][0] * b[0][j];
            for (int k = 1; k < 3; ++k) s = s + a[i][k] * b[k][j];
            r[i][j] = s;
        }
    return r;
}

// Bit-exact comparison of math matrices (any NaN matches any NaN).
template <std::size_t N>
::testing::AssertionResult SameMath(std::array<std::array<float, N>, N> const& e,
                                    std::array<std::array<float, N>, N> const& a) {
    bool ok = true;
    std::string msg;
    for (std::size_t r = 0; r < N; ++r)
        for (std::size_t c = 0; c < N; ++c) {
            float const x = e[r][c], y = a[r][c];
            if (bits(x) == bits(y) || (std::isnan(x) && std::isnan(y))) continue;
            ok = false;
            msg += "\n  math (" + std::to_string(r) + ", " + std::to_string(c) + ") is " +
                   describe(y) + ", expected " + describe(x);
        }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << msg;
}

// Math comparison within an absolute tolerance, for results the library does
// not promise to the bit (inverse products, rotations checked by formula).
template <std::size_t N>
::testing::AssertionResult NearMath(std::array<std::array<float, N>, N> const& e,
                                    std::array<std::array<float, N>, N> const& a, double tol) {
    bool ok = true;
    std::string msg;
    for (std::size_t r = 0; r < N; ++r)
        for (std::size_t c = 0; c < N; ++c) {
            double const d = std::fabs(static_cast<double>(e[r][c]) - static_cast<double>(a[r][c]));
            if (d <= tol) continue;
            ok = false;
            msg += "\n  math (" + std::to_string(r) + ", " + std::to_string(c) + ") is " +
                   describe(a[r][c]) + ", expected " + describe(e[r][c]);
        }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << msg;
}

// Sets the storage mode for one scope and restores the default afterwards.
class ModeGuard {
public:
    explicit ModeGuard(bool columnMajor) { tarn::setAutomaticTranspose(columnMajor); }
    ~ModeGuard() { tarn::setAutomaticTranspose(true); }
    ModeGuard(ModeGuard const&) = delete;
    ModeGuard& operator=(ModeGuard const&) = delete;
};

// Runs each test once per storage mode: GetParam() true = column-major.
class ModeTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { tarn::setAutomaticTranspose(GetParam()); }
    void TearDown() override { tarn::setAutomaticTranspose(true); }

    bool cm() const { return GetParam(); }
    float at(tarn::mat4 const& m, int r, int c) const { return m.data[flat4(cm(), r, c)]; }
    float at(tarn::mat3 const& m, int r, int c) const { return m.data[flat3(cm(), r, c)]; }
    tarn::mat4 place(Rows4 const& rows) const { return tvu::place(cm(), rows); }
    tarn::mat3 place(Rows3 const& rows) const { return tvu::place(cm(), rows); }
    Rows4 math(tarn::mat4 const& m) const { return mathOf(cm(), m); }
    Rows3 math(tarn::mat3 const& m) const { return mathOf(cm(), m); }
};

inline std::string modeName(::testing::TestParamInfo<bool> const& info) {
    return info.param ? "ColumnMajor" : "RowMajor";
}

}  // namespace tvu

#define TVU_BOTH_MODES(Suite) \
    INSTANTIATE_TEST_SUITE_P(BothModes, Suite, ::testing::Bool(), ::tvu::modeName)

#endif  // TARN_UNIT_TEST_SUPPORT_H
