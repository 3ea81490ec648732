// SPDX-License-Identifier: MIT
// Built with TARN_VECTOR_UTILS_NO_GLOBAL_NAMES: the whole interface through
// tarn:: names, and the global namespace free for names of our own.
#ifndef TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#error "this suite must be built with TARN_VECTOR_UTILS_NO_GLOBAL_NAMES"
#endif

#include <tarn_vector_utils.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <unordered_set>

// These would clash with the library's using-declarations at global scope.
struct vec3 {
    int local;
};
struct mat4 {
    int local;
};
static int T(int x) { return x + 1; }
static int dot(int a, int b) { return a * b; }

namespace {

TEST(Namespaced, QualifiedNamesAndOperatorsByArgumentLookup) {
    vec3 const mine{41};
    EXPECT_EQ(42, T(mine.local));
    EXPECT_EQ(6, dot(2, 3));
    EXPECT_EQ(0, mat4{0}.local);

    tarn::vec3 const a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(32.0f, tarn::dot(a, b));
    EXPECT_TRUE(tarn::cross(tarn::vec3(1, 0, 0), tarn::vec3(0, 1, 0)) == tarn::vec3(0, 0, 1));
    EXPECT_TRUE(2.0f * a == a + a);  // operators are found through their arguments

    tarn::setAutomaticTranspose(true);
    tarn::mat4 const m = tarn::T(1, 2, 3) * tarn::S(2, 2, 2);
    tarn::vec4 const p = m * tarn::vec4(tarn::vec3(1, 1, 1));
    EXPECT_TRUE(p == tarn::vec4(3, 4, 5, 1));
    EXPECT_TRUE(tarn::inverse(tarn::mat3()) * tarn::vec3(1, 2, 3) == tarn::vec3(1, 2, 3));

    std::ostringstream os;
    os << a << tarn::mat3();
    EXPECT_EQ("(1, 2, 3)", os.str().substr(0, 9));

    std::unordered_set<tarn::vec3> set{a, b, a};
    EXPECT_EQ(2u, set.size());
    unsigned long seed = 0;
    tarn::hash_combine(seed, 0);
    EXPECT_EQ(0x9e3779b9ul, seed);
}

}  // namespace
