// SPDX-License-Identifier: MIT
// transformVec4s, transformVec3s, multiplyMat4s and multiplyMat3s give the
// bits of the single forms, in both storage modes, for any n, in place, and
// on arrays with no particular alignment; they write nothing past out[n-1].
#include <operations.h>
#include <tarn_vector_utils.h>
#include <test_bits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using tarn_test::fromBits;
float bitsToFloat(std::uint32_t b) { return fromBits(b); }
std::uint32_t floatToBits(float f) { return tarn_test::bitsOf(f); }

// Same bits; two NaN count as equal (only a NaN's payload may differ).
::testing::AssertionResult sameFloats(float const* a, float const* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // A NaN against a number is not skipped here: the bit patterns then differ and the next
        // check fails.
        if (std::isnan(a[i]) && std::isnan(b[i])) continue;
        // Bits are compared because == would take +0 and -0 as equal and miss a wrong sign of
        // zero.
        if (floatToBits(a[i]) != floatToBits(b[i]))
            return ::testing::AssertionFailure()
                   << "float " << i << ": " << std::hex << floatToBits(a[i]) << " vs " << floatToBits(b[i]);
    }
    return ::testing::AssertionSuccess();
}

// Ordinary values, zeros of both signs, infinities, NaN, subnormals and
// values whose products cancel exactly (so that signs of zero matter).
class Floats {
public:
    float next() {
        // A xorshift step on 64 bits. It is deterministic, so a failure repeats on every run, and
        // it maps zero to zero, so the state must never start at 0.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        std::uint32_t const r = static_cast<std::uint32_t>(state_ >> 16);
        static float const special[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -0.5f,
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::quiet_NaN(),
                                        bitsToFloat(0x00000001u), bitsToFloat(0x80400000u), 3e38f};
        // The two lowest bits of r pick the kind of value and the bits from 8 up pick the value
        // itself, so the two choices share no bits.
        switch (r % 4) {
            case 0: return special[(r >> 8) % (sizeof special / sizeof special[0])];
            // Small integers from -2 to 2: (r >> 8) % 5 gives 0 to 4. With so few values, products
            // often cancel to exactly zero.
            case 1: return static_cast<float>(static_cast<int>((r >> 8) % 5) - 2);
            // Cases 2 and 3, half of the draws: multiples of 1/64 from -156.25 to 156.25, all
            // exact in float. The cast to int must come before the subtraction, which would wrap
            // around in unsigned arithmetic.
            default: return static_cast<float>(static_cast<int>((r >> 8) % 20001) - 10000) / 64.0f;
        }
    }

private:
    // Any nonzero start works; changing it changes the inputs of every test that uses the
    // fixture's generator.
    std::uint64_t state_ = 0x243f6a8885a308d3ull;
};

// n objects of T placed at a byte offset from a 64-byte boundary, so that
// arrays start misaligned for 16-byte vector loads.
template <class T>
class Placed {
public:
    // Room for n objects and the guard, plus up to 63 bytes lost to reach the boundary and the
    // offset itself.
    Placed(std::size_t n, std::size_t offset)
        : storage_(new unsigned char[(n + 1) * sizeof(T) + 64 + offset]) {
        auto base = reinterpret_cast<std::uintptr_t>(storage_.get());
        // With base % 64 == 16 this skips 48 bytes. The outer % 64 turns the 64 of an already
        // aligned base into 0.
        unsigned char* p = storage_.get() + ((64 - base % 64) % 64) + offset;
        data_ = reinterpret_cast<T*>(p);
        // Placement new starts the objects' lifetimes in the raw bytes. Their destructors are not
        // run; storage_ only releases the bytes.
        for (std::size_t i = 0; i <= n; ++i) new (data_ + i) T();  // one extra as a guard
    }
    T* data() { return data_; }
    // Index n is valid too and names the guard object.
    T& operator[](std::size_t i) { return data_[i]; }

private:
    std::unique_ptr<unsigned char[]> storage_;
    T* data_;
};

// Walks the components as an array starting at x, so V must consist of nothing but consecutive
// floats.
template <class V>
void fill(V& v, Floats& f) {
    float* p = &v.x;
    for (std::size_t k = 0; k < sizeof(V) / sizeof(float); ++k) p[k] = f.next();
}
// Fills the flat data array whatever the storage mode, so the same draws stand for transposed
// matrices in the two modes.
template <class M>
void fillMatrix(M& m, Floats& f) {
    for (float& x : m.data) x = f.next();
}
template <class T>
float const* floats(T const& t) {
    return reinterpret_cast<float const*>(&t);
}

// Guard contents no operation may change.
constexpr std::uint32_t kGuard = 0x7fbadbadu;
template <class T>
void setGuard(T& t) {
    float* p = reinterpret_cast<float*>(&t);
    for (std::size_t k = 0; k < sizeof(T) / sizeof(float); ++k) p[k] = bitsToFloat(kGuard);
}
// The guard is itself a NaN, so it must be compared by bits: == would fail even on an untouched
// guard, and sameFloats would accept any other NaN in its place.
template <class T>
bool guardIntact(T const& t) {
    float const* p = floats(t);
    for (std::size_t k = 0; k < sizeof(T) / sizeof(float); ++k)
        if (floatToBits(p[k]) != kGuard) return false;
    return true;
}

// Each test runs in both storage modes.
class Batch : public ::testing::TestWithParam<bool> {
protected:
    // The storage mode outlives a single test, so it is set before each one and put back to true
    // in TearDown, whatever the parameter was.
    void SetUp() override { setAutomaticTranspose(GetParam()); }
    void TearDown() override { setAutomaticTranspose(true); }
    // googletest builds a new fixture for each test, so every test, in either mode, starts from
    // the same sequence.
    Floats f;
};

// 64 divides evenly into groups of 4, 8 or 16; the other sizes leave a remainder, and 1, 2 and 3
// do not fill even one group of 4.
std::size_t const kSizes[] = {1, 2, 3, 5, 17, 64, 101};
// In bytes: the four positions a float can have within 16 bytes.
std::size_t const kOffsets[] = {0, 4, 8, 12};

TEST_P(Batch, TransformVec4sMatchesSingleForm) {
    for (std::size_t n : kSizes) {
        for (std::size_t off : kOffsets) {
            mat4 m;
            fillMatrix(m, f);
            // The output is shifted 4 bytes further than the input (12 becomes 0), so the two
            // never have the same alignment.
            Placed<vec4> in(n, off), out(n, (off + 4) % 16);
            for (std::size_t i = 0; i < n; ++i) fill(in[i], f);
            setGuard(out[n]);
            transformVec4s(m, in.data(), out.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                vec4 const single = m * in[i];
                // ASSERT leaves the test at the first mismatch, so one bad element does not print
                // a message for each one after it.
                ASSERT_TRUE(sameFloats(floats(out[i]), floats(single), 4)) << "n " << n << " i " << i;
            }
            EXPECT_TRUE(guardIntact(out[n]));
        }
    }
}

// If four floats were written per result, going upwards, the next result would cover the extra
// one. Only after the last element does it stay visible, in the first float of the guard.
TEST_P(Batch, TransformVec3sMatchesSingleFormAndWritesThreeFloats) {
    for (std::size_t n : kSizes) {
        for (std::size_t off : kOffsets) {
            mat3 m;
            fillMatrix(m, f);
            Placed<vec3> in(n, off), out(n, (off + 8) % 16);
            for (std::size_t i = 0; i < n; ++i) fill(in[i], f);
            setGuard(out[n]);
            transformVec3s(m, in.data(), out.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                vec3 const single = m * in[i];
                ASSERT_TRUE(sameFloats(floats(out[i]), floats(single), 3)) << "n " << n << " i " << i;
            }
            EXPECT_TRUE(guardIntact(out[n]));
        }
    }
}

TEST_P(Batch, MultiplyMat4sMatchesSingleForm) {
    for (std::size_t n : kSizes) {
        // One offset per size instead of a loop over all: sizes 1, 2, 3 and 64 give 4, 8, 12 and
        // 0, so all four positions still occur.
        std::size_t const off = 4 * (n % 4);
        // The three arrays always differ in alignment: for n = 3, a is at 12, b at 4 and out at 0.
        Placed<mat4> a(n, off), b(n, (off + 8) % 16), out(n, (off + 4) % 16);
        for (std::size_t i = 0; i < n; ++i) {
            fillMatrix(a[i], f);
            fillMatrix(b[i], f);
        }
        setGuard(out[n]);
        multiplyMat4s(a.data(), b.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            mat4 const single = a[i] * b[i];
            ASSERT_TRUE(sameFloats(out[i].data, single.data, 16)) << "n " << n << " i " << i;
        }
        EXPECT_TRUE(guardIntact(out[n]));
    }
}

// A mat3 takes 36 bytes, 4 more than a multiple of 16, so successive matrices in one array run
// through all four alignments.
TEST_P(Batch, MultiplyMat3sMatchesSingleFormAndWritesNineFloats) {
    for (std::size_t n : kSizes) {
        std::size_t const off = 4 * (n % 4);
        Placed<mat3> a(n, off), b(n, (off + 8) % 16), out(n, (off + 4) % 16);
        for (std::size_t i = 0; i < n; ++i) {
            fillMatrix(a[i], f);
            fillMatrix(b[i], f);
        }
        setGuard(out[n]);
        multiplyMat3s(a.data(), b.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            mat3 const single = a[i] * b[i];
            ASSERT_TRUE(sameFloats(out[i].data, single.data, 9)) << "n " << n << " i " << i;
        }
        EXPECT_TRUE(guardIntact(out[n]));
    }
}

// out may be the very array of an input.
TEST_P(Batch, InPlace) {
    std::size_t const n = 9;
    std::vector<vec4> v4(n), e4(n);
    std::vector<vec3> v3(n), e3(n);
    std::vector<mat4> a4(n), b4(n), p4(n), q4(n), s4(n);
    std::vector<mat3> a3(n), b3(n), p3(n), q3(n);
    mat4 m4;
    mat3 m3;
    fillMatrix(m4, f);
    fillMatrix(m3, f);
    for (std::size_t i = 0; i < n; ++i) {
        fill(v4[i], f);
        fill(v3[i], f);
        fillMatrix(a4[i], f);
        fillMatrix(b4[i], f);
        fillMatrix(a3[i], f);
        fillMatrix(b3[i], f);
        // The expected results are taken from the single forms now, because the batch calls below
        // overwrite their inputs.
        e4[i] = m4 * v4[i];
        e3[i] = m3 * v3[i];
        p4[i] = a4[i] * b4[i];
        s4[i] = a4[i] * a4[i];
        p3[i] = a3[i] * b3[i];
    }
    transformVec4s(m4, v4.data(), v4.data(), n);
    transformVec3s(m3, v3.data(), v3.data(), n);
    // Works on a copy, since a4 and b4 are still needed unchanged by the calls that follow.
    q4 = a4;
    multiplyMat4s(q4.data(), b4.data(), q4.data(), n);  // out == a
    std::vector<mat4> r4 = b4;
    multiplyMat4s(a4.data(), r4.data(), r4.data(), n);  // out == b
    std::vector<mat4> t4 = a4;
    multiplyMat4s(t4.data(), t4.data(), t4.data(), n);  // out == a == b
    q3 = a3;
    multiplyMat3s(q3.data(), b3.data(), q3.data(), n);
    std::vector<mat3> r3 = b3;
    multiplyMat3s(a3.data(), r3.data(), r3.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_TRUE(sameFloats(floats(v4[i]), floats(e4[i]), 4)) << i;
        EXPECT_TRUE(sameFloats(floats(v3[i]), floats(e3[i]), 3)) << i;
        // Writing over a and writing over b must both give the same products p4; the squares in t4
        // have their own reference, s4.
        EXPECT_TRUE(sameFloats(q4[i].data, p4[i].data, 16)) << i;
        EXPECT_TRUE(sameFloats(r4[i].data, p4[i].data, 16)) << i;
        EXPECT_TRUE(sameFloats(t4[i].data, s4[i].data, 16)) << i;
        EXPECT_TRUE(sameFloats(q3[i].data, p3[i].data, 9)) << i;
        EXPECT_TRUE(sameFloats(r3[i].data, p3[i].data, 9)) << i;
    }
}

// n = 0 reads and writes nothing; null pointers are then fine.
TEST_P(Batch, EmptyArrays) {
    mat4 const m4(2.0f);
    mat3 const m3(2.0f);
    vec4 out4;
    vec3 out3;
    mat4 outM4;
    mat3 outM3;
    // Real objects with guards stand in for the outputs, so that a stray write with n = 0 shows up
    // as a changed guard.
    setGuard(out4);
    setGuard(out3);
    setGuard(outM4);
    setGuard(outM3);
    transformVec4s(m4, nullptr, &out4, 0);
    transformVec3s(m3, nullptr, &out3, 0);
    multiplyMat4s(nullptr, nullptr, &outM4, 0);
    multiplyMat3s(nullptr, nullptr, &outM3, 0);
    transformVec4s(m4, nullptr, nullptr, 0);
    multiplyMat4s(nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(guardIntact(out4));
    EXPECT_TRUE(guardIntact(out3));
    EXPECT_TRUE(guardIntact(outM4));
    EXPECT_TRUE(guardIntact(outM3));
}

// Known results: the products keep signs of zero and propagate inf and NaN.
TEST_P(Batch, SignedZeroInfinityAndNaN) {
    float const inf = std::numeric_limits<float>::infinity();
    // The identity is its own transpose, so the results expected below hold in both storage modes.
    mat4 const id;
    vec4 const in[3] = {vec4(-0.0f, -0.0f, -0.0f, -0.0f), vec4(inf, 1.0f, 0.0f, 0.0f),
                        vec4(std::nanf(""), 0.0f, 0.0f, 1.0f)};
    vec4 out[3];
    transformVec4s(id, in, out, 3);
    // 1 * -0 and 0 * -0 are both -0, and -0 + -0 stays -0.
    for (float const* p = floats(out[0]); p != floats(out[0]) + 4; ++p)
        EXPECT_EQ(floatToBits(*p), 0x80000000u);
    // The first row gives 1 * inf + 0 * 1 + 0 * 0 + 0 * 0 = inf.
    EXPECT_EQ(out[1].x, inf);
    EXPECT_TRUE(std::isnan(out[1].y));  // 0 * inf in the other rows
    EXPECT_TRUE(std::isnan(out[1].w));
    // 0 * NaN is NaN as well, so the NaN in x reaches every row, including those where its factor
    // is 0.
    for (float const* p = floats(out[2]); p != floats(out[2]) + 4; ++p) EXPECT_TRUE(std::isnan(*p));
}

// Every batch entry of the shared table (each count, in place or not) against
// the table's single form, element by element, on the shared generator's
// inputs (zeros, subnormals, values near the limits, inf and NaN).
TEST_P(Batch, EveryTableBatchMatchesItsSingleForm) {
    // Tells how to cut a batch entry's flat input into the operands of one single-form call. A new
    // batch operation needs a row here to be covered by this test.
    struct Form {
        char const* prefix;
        char const* single;
        std::size_t first, element, result;  // floats: shared operand, each element, each result
        bool twoArrays;                       // a[0..n) then b[0..n), or one array after the first
    };
    Form const forms[] = {{"transformVec4s_", "mat4_mulvec", 16, 4, 4, false},
                          {"transformVec3s_", "mat3_mulvec", 9, 3, 3, false},
                          {"multiplyMat4s_", "mat4_mul", 0, 16, 16, true},
                          {"multiplyMat3s_", "mat3_mul", 0, 9, 9, true}};
    tarn_test::Rng r(0xba7c4);
    int batches = 0;
    for (tarn_test::Operation const& op : tarn_test::operations()) {
        for (Form const& form : forms) {
            // rfind from position 0 matches only at the start of the name, so this also takes the
            // in-place entries such as transformVec4s_5_in_place.
            if (op.name.rfind(form.prefix, 0) != 0) continue;
            SCOPED_TRACE(op.name);
            ++batches;
            tarn_test::Operation const& single = tarn_test::operation(form.single);
            // The count comes from the output size: transformVec3s_13 writes 39 floats, so n = 13.
            // For the entries with count 0 the batch still runs, but there is nothing to compare.
            std::size_t const n = static_cast<std::size_t>(op.nOut) / form.result;
            for (int k = 0; k < 8; ++k) {
                std::vector<float> in(static_cast<std::size_t>(op.nIn));
                tarn_test::fill(r, in.data(), op.nIn, k);
                // The in-place entries overwrite their own copies of the operands, so in stays
                // intact for the single calls below.
                std::vector<float> const out = tarn_test::run(op, in);
                for (std::size_t i = 0; i < n; ++i) {
                    std::vector<float> operands;
                    if (form.twoArrays) {
                        // For multiplyMat4s_5 and i = 2, a[2] is floats 32 to 47 and b[2] is
                        // floats 112 to 127, as b starts after all five a. The order a, then b
                        // must be kept, since matrix products do not commute.
                        operands.assign(in.begin() + static_cast<std::ptrdiff_t>(i * form.element),
                                        in.begin() + static_cast<std::ptrdiff_t>((i + 1) * form.element));
                        auto const b = in.begin() + static_cast<std::ptrdiff_t>((n + i) * form.element);
                        operands.insert(operands.end(), b, b + static_cast<std::ptrdiff_t>(form.element));
                    } else {
                        // For transformVec3s_5 and i = 2, the matrix is floats 0 to 8, repeated
                        // for each element, and the vector is floats 15 to 17.
                        operands.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(form.first));
                        auto const v = in.begin() + static_cast<std::ptrdiff_t>(form.first + i * form.element);
                        operands.insert(operands.end(), v, v + static_cast<std::ptrdiff_t>(form.element));
                    }
                    // run stops the program if the operand count is not the single entry's nIn, so
                    // wrong sizes in forms cannot go unnoticed here.
                    std::vector<float> const want = tarn_test::run(single, operands);
                    ASSERT_TRUE(sameFloats(out.data() + i * form.result, want.data(), form.result))
                        << "case " << k << " element " << i;
                }
            }
        }
    }
    // Without this the test would pass without checking anything if the table's names no longer
    // matched the prefixes.
    EXPECT_GT(batches, 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, Batch, ::testing::Values(true, false),
                         [](::testing::TestParamInfo<bool> const& i) {
                             // Becomes the last part of the test name. googletest needs these
                             // names to be unique and made of letters, digits and underscores.
                             return i.param ? std::string("ColumnMajor") : std::string("RowMajor");
                         });

}  // namespace
