// SPDX-License-Identifier: MIT
// Round trips and text output: transposing twice, and embedding a mat3 in a
// mat4 and taking it back, return the argument bit for bit in both modes; the
// stream operators accept any value in any stream state.
#include <ios>
#include <sstream>
#include <string>

#include "fuzz_common.h"

namespace {

// A stream state chosen by the input: notation, precision, width, fill, flags.
void configure(std::ostringstream& os, fuzz::Reader& in) {
    std::uint8_t const a = in.u8(), b = in.u8(), c = in.u8();
    switch (a % 5) {
        case 0: break;
        case 1: os.setf(std::ios::fixed, std::ios::floatfield); break;
        case 2: os.setf(std::ios::scientific, std::ios::floatfield); break;
        case 3: os.setf(std::ios::fixed | std::ios::scientific, std::ios::floatfield); break;
        default: os.setf(std::ios::left, std::ios::adjustfield); break;
    }
    if (a & 0x08u) os.setf(std::ios::showpos);
    if (a & 0x10u) os.setf(std::ios::uppercase);
    if (a & 0x20u) os.setf(std::ios::showpoint);
    if (a & 0x40u) os.fill('*');
    os.precision(b % 64);
    os.width(c % 48);
    if ((a & 0x87u) == 0x87u) os.setstate(std::ios::failbit);
}

std::size_t lines(std::string const& s) {
    std::size_t n = 0;
    for (char ch : s) n += ch == '\n';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    fuzz::Reader in(data, size);
    tarn::setAutomaticTranspose((in.u8() & 1u) != 0);

    tarn::mat4 m4;
    tarn::mat3 m3;
    for (float& x : m4.data) x = in.f();
    for (float& x : m3.data) x = in.f();

    FUZZ_CHECK(fuzz::sameBits(tarn::transpose(tarn::transpose(m4)).data, m4.data));
    FUZZ_CHECK(fuzz::sameBits(tarn::transpose(tarn::transpose(m3)).data, m3.data));
    FUZZ_CHECK(fuzz::sameBits(tarn::mat3(tarn::mat4(m3)).data, m3.data));
    // Transposition moves bits: each element lands at its mirrored place.
    tarn::mat4 const t4 = tarn::transpose(m4);
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            FUZZ_CHECK(fuzz::bitsOf(t4.data[4 * r + c]) == fuzz::bitsOf(m4.data[4 * c + r]));

    float const x2 = in.f(), y2 = in.f();
    tarn::vec2 const v2(x2, y2);
    tarn::vec3 const v3 = in.v3();
    tarn::vec4 const v4 = in.v4();
    {
        std::ostringstream os;
        configure(os, in);
        bool const good = os.good();
        os << v2 << v3 << v4;
        std::string const s = os.str();
        FUZZ_CHECK(!good || (s.size() >= 2 && s.back() == ')'));
    }
    {
        std::ostringstream os;
        configure(os, in);
        bool const good = os.good();
        os << m4;
        FUZZ_CHECK(!good || lines(os.str()) == 6);
        if (good) {
            FUZZ_CHECK((os.flags() & std::ios::floatfield) == std::ios::fixed);
            FUZZ_CHECK(os.precision() == 2);
        }
    }
    {
        std::ostringstream os;
        configure(os, in);
        bool const good = os.good();
        os << m3;
        FUZZ_CHECK(!good || lines(os.str()) == 5);
    }
    return 0;
}
