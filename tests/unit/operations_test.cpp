// SPDX-License-Identifier: MIT
// The shared table of operations that the golden generator, the concurrency
// test and the fuzzers iterate: every entry is well formed, reads and writes
// exactly the floats it declares, and tells the truth about the storage mode.
#include "test_support.h"

#include <operations.h>

#include <set>
#include <string>
#include <vector>

using tarn_test::Operation;
using tarn_test::operations;

namespace {

TEST(OperationTable, EntriesAreWellFormed) {
    std::set<std::string> names;
    ASSERT_FALSE(operations().empty());
    for (Operation const& op : operations()) {
        SCOPED_TRACE(op.name);
        EXPECT_TRUE(names.insert(op.name).second) << "duplicate name";
        EXPECT_EQ(tarn_test::floatsOf(op.in), op.nIn);
        EXPECT_EQ(tarn_test::floatsOf(op.out), op.nOut);
        EXPECT_NE(nullptr, op.call);
        // An operation that reads the mode promises the same math result.
        if (op.readsMode) {
            EXPECT_TRUE(op.sameMathInBothModes);
        }
        for (std::vector<float> const& in : op.fixedInputs())
            EXPECT_EQ(static_cast<std::size_t>(op.nIn), in.size());
        EXPECT_EQ(&op, &tarn_test::operation(op.name));
    }
}

// The public operations that compute floats, each under its golden name.
TEST(OperationTable, CoversThePublicArithmetic) {
    char const* const expected[] = {
        "vec3_add", "vec3_sub", "vec3_mul", "vec3_adds", "vec3_subs", "vec3_muls", "vec3_divs",
        "vec3_smul", "vec3_neg", "vec3_iadd", "vec3_isub", "vec3_imul", "vec3_iadds",
        "vec3_isubs", "vec3_imuls", "vec3_idivs", "vec3_dot", "vec3_norm", "vec3_normalize",
        "vec3_cross", "vec4_add", "vec4_smul", "vec4_idivs", "vec4_dot", "vec4_norm",
        "vec4_normalize", "calculateNormalVector", "splitVector", "splitVector_alias", "mat4_add",
        "mat4_mul", "mat4_mulvec", "mat4_transpose", "mat4_inverse", "mat3_add", "mat3_mul",
        "mat3_mulvec", "mat3_transpose", "mat3_inverse", "identityMatrix", "T", "S", "Rx", "Ry",
        "Rz", "crossMatrix", "perspective", "frustum", "ortho", "lookAt", "lookAt_floats",
        "arbRotate", "orthoNormalizeMatrix", "transformVec4s_0", "transformVec4s_13",
        "transformVec4s_5_in_place", "transformVec3s_8", "transformVec3s_3_in_place",
        "multiplyMat4s_2", "multiplyMat4s_13_into_b", "multiplyMat3s_1", "multiplyMat3s_5_into_a"};
    std::set<std::string> names;
    for (Operation const& op : operations()) names.insert(op.name);
    for (char const* n : expected) EXPECT_EQ(1u, names.count(n)) << n;
}

// Each call writes its nOut floats and nothing after them. The input array
// holds exactly nIn floats, so that a read past it shows under
// AddressSanitizer.
TEST(OperationTable, CallsWriteExactlyTheirResult) {
    float const guard = tarn_test::fromBits(0x7fbadbadu);
    tarn_test::Rng r(0x5eed);
    for (Operation const& op : operations()) {
        SCOPED_TRACE(op.name);
        std::vector<float> in(static_cast<std::size_t>(op.nIn));
        tarn_test::fill(r, in.data(), op.nIn, 0);
        std::vector<float> out(static_cast<std::size_t>(op.nOut) + 16, guard);
        op.call(in.data(), out.data());
        for (int i = 0; i < op.nOut; ++i)
            EXPECT_NE(0x7fbadbadu, tvu::bits(out[static_cast<std::size_t>(i)])) << "float " << i;
        for (std::size_t i = static_cast<std::size_t>(op.nOut); i < out.size(); ++i)
            EXPECT_EQ(0x7fbadbadu, tvu::bits(out[i])) << "past the end, float " << i;
        // The same input again gives the same bits: nothing depends on memory
        // the call does not own.
        std::vector<float> again(out.size(), guard);
        op.call(in.data(), again.data());
        EXPECT_TRUE(tarn_test::sameBits(out.data(), again.data(), out.size()));
    }
}

}  // namespace
