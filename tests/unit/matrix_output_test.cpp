// SPDX-License-Identifier: MIT
// operator<< of mat3 and mat4: the framed table of the printed form.
#include "test_support.h"

#include <initializer_list>
#include <ios>
#include <sstream>
#include <string>

using tvu::inf;
using tvu::nan;

namespace {

std::string const kRule4(65, '-');
std::string const kRule3(49, '-');

// One value line; the fields are given already padded, as they must appear.
std::string line(std::initializer_list<char const*> fields) {
    std::string s = "|";
    for (char const* f : fields) s += std::string(f) + "\t| ";
    return s + "\n";
}

std::string frame(std::string const& rule, std::initializer_list<std::string> lines) {
    std::string s = rule + "\n";
    for (auto const& l : lines) s += l;
    return s + rule + "\n";
}

template <class M>
std::string show(M const& m) {
    std::ostringstream os;
    os << m;
    return os.str();
}

TEST(MatrixOutput, IdentityMat4) {
    std::string const want = frame(kRule4, {
        line({"       1.00", "       0.00", "       0.00", "       0.00"}),
        line({"       0.00", "       1.00", "       0.00", "       0.00"}),
        line({"       0.00", "       0.00", "       1.00", "       0.00"}),
        line({"       0.00", "       0.00", "       0.00", "       1.00"}),
    });
    EXPECT_EQ(want, show(mat4()));
    // Spelled out once in full.
    EXPECT_EQ(kRule4 + "\n|       1.00\t|        0.00\t|        0.00\t|        0.00\t| \n",
              show(mat4()).substr(0, 66 + 58));
}

TEST(MatrixOutput, IdentityMat3) {
    std::string const want = frame(kRule3, {
        line({"       1.00", "       0.00", "       0.00"}),
        line({"       0.00", "       1.00", "       0.00"}),
        line({"       0.00", "       0.00", "       1.00"}),
    });
    EXPECT_EQ(want, show(mat3()));
}

// Negative zeros keep their sign, non-finite values are right-aligned, and a
// value wider than the field pushes the rest of its line to the right.
TEST(MatrixOutput, SpecialAndWideValues) {
    mat3 const m(-0.0f, nan(), -inf(), 1e8f, -1e8f, -0.004f, 123.456f, inf(), 2.5f);
    std::string const want = frame(kRule3, {
        line({"      -0.00", "        nan", "       -inf"}),
        line({"100000000.00", "-100000000.00", "      -0.00"}),
        line({"     123.46", "        inf", "       2.50"}),
    });
    EXPECT_EQ(want, show(m));

    std::string const inverseOfIdentity = frame(kRule3, {
        line({"       1.00", "      -0.00", "       0.00"}),
        line({"      -0.00", "       1.00", "      -0.00"}),
        line({"       0.00", "      -0.00", "       1.00"}),
    });
    EXPECT_EQ(inverseOfIdentity, show(inverse(mat3())));

    std::string const nanLine = line({"        nan", "        nan", "        nan"});
    EXPECT_EQ(frame(kRule3, {nanLine, nanLine, nanLine}), show(inverse(mat3(0.0f))));
}

// The text shows the flat array line by line and never looks at the mode.
TEST(MatrixOutput, PrintedFormIsTheSameInBothModes) {
    std::string const want = frame(kRule4, {
        line({"       1.00", "       0.00", "       0.00", "       0.00"}),
        line({"       0.00", "       1.00", "       0.00", "       0.00"}),
        line({"       0.00", "       0.00", "       1.00", "       0.00"}),
        line({"       1.00", "       2.00", "       3.00", "       1.00"}),
    });
    mat4 const t = T(1, 2, 3);  // column-major: the translation is the last line
    EXPECT_EQ(want, show(t));
    {
        tvu::ModeGuard rowMajor(false);
        EXPECT_EQ(want, show(t));
        std::string const rowMajorT = frame(kRule4, {
            line({"       1.00", "       0.00", "       0.00", "       1.00"}),
            line({"       0.00", "       1.00", "       0.00", "       2.00"}),
            line({"       0.00", "       0.00", "       1.00", "       3.00"}),
            line({"       0.00", "       0.00", "       0.00", "       1.00"}),
        });
        EXPECT_EQ(rowMajorT, show(T(1, 2, 3)));
    }
}

TEST(MatrixOutput, LeavesTheStreamInFixedTwoDecimals) {
    std::ostringstream os;
    std::ostream& r = os << mat3() << mat4();
    EXPECT_EQ(&r, &os);
    EXPECT_EQ(show(mat3()) + show(mat4()), os.str());
    EXPECT_EQ(std::ios_base::fixed, os.flags() & std::ios_base::floatfield);
    EXPECT_EQ(2, os.precision());
    EXPECT_EQ(0, os.width());

    std::ostringstream v;
    v << mat4() << vec3(1.0f / 3.0f, 0.0f, 1.0f);
    EXPECT_EQ(show(mat4()) + "(0.33, 0.00, 1.00)", v.str());
}

}  // namespace
