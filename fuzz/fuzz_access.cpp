// SPDX-License-Identifier: MIT
// Element access with arbitrary indices: an index in range reaches exactly
// the flat element it names and nothing else; any other index throws
// std::out_of_range with the fixed message and leaves the matrix as it was.
#include <stdexcept>
#include <string>
#include <utility>

#include "fuzz_common.h"

namespace {

using Pair = std::pair<unsigned long, unsigned long>;

char const* const kMat4Index = "Index must be between [0, 15] when accesing mat4";
char const* const kMat4Pair = "Index must be between {[0, 3], [0, 3]} when accesing mat4";
char const* const kMat3Index = "Index must be between [0, 8] when accesing mat3";
char const* const kMat3Pair = "Index must be between {[0, 2], [0, 2]} when accesing mat3";

// Runs one access; `flat` is the element it must reach, or -1 if it must throw.
template <class M, class Key>
void check(M& m, Key const& key, long flat, float value, bool write, char const* message) {
    M const before = m;
    bool threw = false;
    try {
        if (write) {
            m[key] = value;
        } else {
            M const& c = m;
            float const& got = c[key];
            FUZZ_CHECK(flat >= 0 && &got == &m.data[flat]);
        }
    } catch (std::out_of_range const& e) {
        threw = true;
        FUZZ_CHECK(std::string(e.what()) == message);
    }
    FUZZ_CHECK(threw == (flat < 0));
    for (long k = 0; k < static_cast<long>(sizeof m.data / sizeof m.data[0]); ++k) {
        float const want = (write && k == flat) ? value : before.data[k];
        FUZZ_CHECK(fuzz::bitsOf(m.data[k]) == fuzz::bitsOf(want));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    fuzz::Reader in(data, size);
    tarn::setAutomaticTranspose((in.u8() & 1u) != 0);  // access must not care
    tarn::mat4 m4;
    tarn::mat3 m3;
    for (float& x : m4.data) x = in.f();
    for (float& x : m3.data) x = in.f();
    while (!in.empty()) {
        std::uint8_t const op = in.u8();
        unsigned long const i = in.index();
        unsigned long const j = in.index();
        float const value = in.f();
        bool const write = (op & 1u) != 0;
        switch ((op >> 1) % 4) {
            case 0:
                check(m4, i, i <= 15 ? static_cast<long>(i) : -1, value, write, kMat4Index);
                break;
            case 1:
                check(m4, Pair(i, j), (i <= 3 && j <= 3) ? static_cast<long>(4 * i + j) : -1, value,
                      write, kMat4Pair);
                break;
            case 2:
                check(m3, i, i <= 8 ? static_cast<long>(i) : -1, value, write, kMat3Index);
                break;
            default:
                check(m3, Pair(i, j), (i <= 2 && j <= 2) ? static_cast<long>(3 * i + j) : -1, value,
                      write, kMat3Pair);
                break;
        }
    }
    return 0;
}
