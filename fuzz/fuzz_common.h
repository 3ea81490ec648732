// SPDX-License-Identifier: MIT
// Shared pieces of the fuzz targets: a byte reader that turns arbitrary input
// into floats and indices, and, from the helpers all tests share
// (tests/common/test_bits.h), bit-level float comparison and the placement of
// math elements in each storage mode.
#ifndef TARN_FUZZ_COMMON_H
#define TARN_FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tarn_vector_utils.h"
#include "test_bits.h"

// A violated property: say which, then stop so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "property violated: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

namespace fuzz {

using tarn_test::bitsOf;
using tarn_test::fromBits;
using tarn_test::isNaN;
// Same bits, or both NaN (NaN payloads depend on the order of the operands).
using tarn_test::same;

template <std::size_t N>
bool sameBits(float const (&a)[N], float const (&b)[N]) {
    return tarn_test::sameBits(a, b, N);
}

// Reads the input front to back; past its end every read gives zeros.
class Reader {
public:
    Reader(std::uint8_t const* data, std::size_t size) : p_(data), n_(size) {}

    bool empty() const { return n_ == 0; }

    std::uint8_t u8() {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | u8();
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t const hi = u32();
        return (hi << 32) | u32();
    }

    // A control byte chooses raw bits, an ordinary magnitude or an edge value.
    float f() {
        std::uint8_t const c = u8();
        if (c < 80) return fromBits(u32());
        if (c < 200) {
            std::uint32_t const r = u32();
            std::uint32_t const e = 121u + (r >> 24) % 13u;  // 2^-6 .. 2^6
            return fromBits((r & 0x80000000u) | (e << 23) | (r & 0x7fffffu));
        }
        static std::uint32_t const edges[] = {
            0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x00800000u, 0x7f7fffffu,
            0xff7fffffu, 0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00000u, 0x7fa00001u,
            0x3f800000u, 0xbf800000u, 0x5f800000u, 0x1a000000u, 0x33d6bf95u, 0x33d6bf94u,
        };
        return fromBits(edges[u8() % (sizeof edges / sizeof edges[0])]);
    }

    // Mostly small indices around the valid range, sometimes any value.
    unsigned long index() {
        std::uint8_t const c = u8();
        if (c < 224) return c % 20u;
        return static_cast<unsigned long>(u64());
    }

    tarn::vec3 v3() {
        float const a = f(), b = f(), c = f();
        return tarn::vec3(a, b, c);
    }
    tarn::vec4 v4() {
        float const a = f(), b = f(), c = f(), d = f();
        return tarn::vec4(a, b, c, d);
    }

private:
    std::uint8_t const* p_;
    std::size_t n_;
};

// Flat index of math element (r, c) in an N x N matrix stored in a mode.
inline unsigned at(unsigned n, bool columnMajor, unsigned r, unsigned c) {
    return tarn_test::flatIndex(n, columnMajor, r, c);
}

// A matrix holding math[r][c] at its place in the given mode.
template <unsigned N, class M>
M placeRows(float const (&math)[N][N], bool columnMajor) {
    float rows[N * N];
    for (unsigned r = 0; r < N; ++r)
        for (unsigned c = 0; c < N; ++c) rows[N * r + c] = math[r][c];
    M m;
    tarn_test::placeMath(N, columnMajor, rows, m.data);
    return m;
}
inline tarn::mat4 place4(float const (&math)[4][4], bool columnMajor) {
    return placeRows<4, tarn::mat4>(math, columnMajor);
}
inline tarn::mat3 place3(float const (&math)[3][3], bool columnMajor) {
    return placeRows<3, tarn::mat3>(math, columnMajor);
}

// The same math matrix: a from column-major mode, b from row-major mode.
inline bool sameMath(tarn::mat4 const& a, tarn::mat4 const& b) {
    float x[16], y[16];
    tarn_test::readMath(4, true, a.data, x);
    tarn_test::readMath(4, false, b.data, y);
    return same(x, y, 16);
}
inline bool sameMath(tarn::mat3 const& a, tarn::mat3 const& b) {
    float x[9], y[9];
    tarn_test::readMath(3, true, a.data, x);
    tarn_test::readMath(3, false, b.data, y);
    return same(x, y, 9);
}

}  // namespace fuzz

#endif  // TARN_FUZZ_COMMON_H
