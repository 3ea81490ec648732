// SPDX-License-Identifier: MIT
// hash_combine and the std::hash specialisations of the vectors.
#include "test_support.h"

#include <functional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

static_assert(std::is_same_v<std::size_t, unsigned long>, "hash values are 64-bit unsigned long");
static_assert(std::is_default_constructible_v<std::hash<vec2>> &&
              std::is_default_constructible_v<std::hash<vec3>> &&
              std::is_default_constructible_v<std::hash<vec4>>);

struct CombineCase {
    unsigned long seed, value, want;
};

TEST(HashCombine, MixesSeedAndValue) {
    std::vector<CombineCase> const cases = {
        {0, 0, 0x9e3779b9ul},
        {1, 0, 0x9e3779f8ul},
        {0, 5, 0x9e3779beul},
        // The top bit is shifted out on the left; the right shift is logical.
        {1ul << 63, 0, 0xa00000009e3779b9ul},
        // Every sum wraps modulo 2^64.
        {~0ul, ~0ul, 0xbfffffff61c88688ul},
        {0x123456789abcdef0ul, 0x0fedcba987654321ul, 0xb3a42916613f6e66ul},
    };
    for (auto const& c : cases) {
        unsigned long seed = c.seed;
        hash_combine(seed, c.value);
        EXPECT_EQ(c.want, seed) << std::hex << "seed 0x" << c.seed << ", value 0x" << c.value;
    }
}

TEST(VectorHash, ZeroVectorsHaveFixedHashes) {
    EXPECT_EQ(0x28cd94bfdeul, std::hash<vec2>{}(vec2()));
    EXPECT_EQ(0xa16fb581eeeul, std::hash<vec3>{}(vec3()));
    EXPECT_EQ(0x28253c84d221aul, std::hash<vec4>{}(vec4()));
    // Negative zeros hash like positive ones, as they compare equal.
    EXPECT_EQ(0x28cd94bfdeul, std::hash<vec2>{}(vec2(-0.0f)));
    EXPECT_EQ(0xa16fb581eeeul, std::hash<vec3>{}(vec3(-0.0f)));
    EXPECT_EQ(0x28253c84d221aul, std::hash<vec4>{}(vec4(-0.0f)));
}

// Components are folded in the order x, y, z, w into a seed that starts at 0.
TEST(VectorHash, FoldsComponentHashesInOrder) {
    auto fold = [](std::vector<float> const& cs) {
        unsigned long seed = 0;
        for (float c : cs) hash_combine(seed, std::hash<float>{}(c));
        return seed;
    };
    std::hash<vec2> const h2{};
    std::hash<vec3> const h3{};
    std::hash<vec4> const h4{};
    EXPECT_EQ(fold({1.5f, -2.0f}), h2(vec2(1.5f, -2.0f)));
    EXPECT_EQ(fold({1.0f, 2.0f, 3.0f}), h3(vec3(1, 2, 3)));
    EXPECT_EQ(fold({1.0f, 2.0f, 3.0f, 4.0f}), h4(vec4(1, 2, 3, 4)));
    EXPECT_NE(h3(vec3(1, 2, 3)), h3(vec3(3, 2, 1)));
    EXPECT_NE(h4(vec4(1, 2, 3, 4)), h4(vec4(1, 2, 4, 3)));
    EXPECT_EQ(h3(vec3(0, 1, 2)), h3(vec3(-0.0f, 1, 2)));
    EXPECT_EQ(h4(vec4(1, -0.0f, 2, 0)), h4(vec4(1, 0, 2, -0.0f)));
}

TEST(VectorHash, Vec3AndVec4AreKeysOfUnorderedContainers) {
    std::unordered_map<vec3, int> names;
    names[vec3(0, 1, 2)] = 1;
    names[vec3(-0.0f, 1, 2)] += 10;  // the same key
    names[vec3(2, 1, 0)] = 5;
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(11, names.at(vec3(0, 1, 2)));
    EXPECT_EQ(5, names.at(vec3(2, 1, 0)));
    EXPECT_EQ(0u, names.count(vec3(0, 1, 3)));

    std::unordered_set<vec4> points;
    for (int i = 0; i < 100; ++i) points.insert(vec4(static_cast<float>(i % 10), 0, 0, 1));
    EXPECT_EQ(10u, points.size());
    EXPECT_EQ(1u, points.count(vec4(vec3(9, 0, 0))));
    EXPECT_EQ(0u, points.count(vec4(vec3(10, 0, 0))));
}

// vec2 keys work with the default hash and key-equal, as vec3's and vec4's.
TEST(VectorHash, Vec2KeysInAnUnorderedSet) {
    std::unordered_set<vec2> grid;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) grid.insert(vec2(static_cast<float>(i), static_cast<float>(j)));
    grid.insert(vec2(-0.0f, 0.0f));
    EXPECT_EQ(16u, grid.size());
    EXPECT_EQ(1u, grid.count(vec2(3, 3)));
    EXPECT_EQ(0u, grid.count(vec2(4, 3)));
}

}  // namespace
