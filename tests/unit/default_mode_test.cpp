// SPDX-License-Identifier: MIT
// The storage mode before anything has set it. Kept in an executable of its
// own so that no other test can have changed the mode first.
#include "test_support.h"

namespace {

TEST(DefaultMode, IsColumnMajor) {
    mat4 const t = T(1, 2, 3);
    EXPECT_EQ(1.0f, t.data[12]);
    EXPECT_EQ(2.0f, t.data[13]);
    EXPECT_EQ(3.0f, t.data[14]);
    EXPECT_EQ(0.0f, t.data[3]);
    // Products read the same flag: T * point adds the translation.
    vec4 const p = t * vec4(0, 0, 0, 1);
    EXPECT_TRUE(tvu::SameVec(vec4(1, 2, 3, 1), p));
}

}  // namespace
