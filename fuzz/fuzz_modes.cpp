// SPDX-License-Identifier: MIT
// Storage modes, for every operation of the shared table (tests/common) and
// any input: one that reads the mode must give the same math result in
// column-major and in row-major mode from the same math inputs, matrices
// placed for each mode and results read through each mode's placement; one
// that does not read the mode must give the same flat bits for the same flat
// input, and, unless it is an inverse, the same math result from placed
// inputs too. Two NaN count as equal in math results: in row-major mode a
// product runs with its factors swapped (b * a for a * b), and x86 keeps the
// payload of the first NaN operand.
//
// Besides the table: the conversions between mat3 and mat4, both lookAt forms
// against each other, and a chain of two builders.
#include <vector>

#include "fuzz_common.h"
#include "operations.h"

namespace {

using fuzz::same;
using fuzz::sameMath;

// One operation of the table on math inputs read from the fuzz input.
void checkTableEntry(tarn_test::Operation const& op, fuzz::Reader& in) {
    std::size_t const nIn = static_cast<std::size_t>(op.nIn), nOut = static_cast<std::size_t>(op.nOut);
    std::vector<float> math(nIn), inCM(nIn), inRM(nIn);
    for (float& x : math) x = in.f();
    tarn_test::placeOperands(op.in, true, math.data(), inCM.data());
    tarn_test::placeOperands(op.in, false, math.data(), inRM.data());

    tarn::setAutomaticTranspose(true);
    std::vector<float> const cm = tarn_test::run(op, inCM.data());
    std::vector<float> const flatCM = tarn_test::run(op, math.data());
    tarn::setAutomaticTranspose(false);
    std::vector<float> const rm = tarn_test::run(op, inRM.data());
    std::vector<float> const flatRM = tarn_test::run(op, math.data());
    tarn::setAutomaticTranspose(true);

    if (op.sameMathInBothModes) {
        std::vector<float> mathCM(nOut), mathRM(nOut);
        tarn_test::readOperands(op.out, true, cm.data(), mathCM.data());
        tarn_test::readOperands(op.out, false, rm.data(), mathRM.data());
        if (!same(mathCM.data(), mathRM.data(), nOut)) {
            std::fprintf(stderr, "%s: math results differ between the modes\n", op.name.c_str());
            FUZZ_CHECK(same(mathCM.data(), mathRM.data(), nOut));
        }
    }
    if (!op.readsMode && !tarn_test::sameBits(flatCM.data(), flatRM.data(), nOut)) {
        std::fprintf(stderr, "%s: flat results differ between the modes\n", op.name.c_str());
        FUZZ_CHECK(tarn_test::sameBits(flatCM.data(), flatRM.data(), nOut));
    }
}

struct Args {
    float f[4];
    float a[4][4];
    float c[3][3];
    tarn::vec3 u, v, w;
};

Args read(fuzz::Reader& in) {
    Args x;
    for (float& f : x.f) f = in.f();
    for (auto& row : x.a)
        for (float& e : row) e = in.f();
    for (auto& row : x.c)
        for (float& e : row) e = in.f();
    x.u = in.v3();
    x.v = in.v3();
    x.w = in.v3();
    return x;
}

// The checks outside the table, in the current mode; matrix inputs are
// placed for it.
struct Result {
    bool isMat3 = false;
    tarn::mat4 m4;
    tarn::mat3 m3;
};

Result runExtra(unsigned which, Args const& x, bool cm) {
    Result r;
    switch (which) {
        case 0: {
            r.m4 = tarn::lookAt(x.u, x.v, x.w);
            tarn::mat4 const nine = tarn::lookAt(x.u.x, x.u.y, x.u.z, x.v.x, x.v.y, x.v.z, x.w.x,
                                                 x.w.y, x.w.z);
            FUZZ_CHECK(fuzz::sameBits(nine.data, r.m4.data));
            break;
        }
        case 1:
            r.isMat3 = true;
            r.m3 = tarn::mat3(fuzz::place4(x.a, cm));
            break;
        case 2: r.m4 = tarn::mat4(fuzz::place3(x.c, cm)); break;
        default:
            // A chain: the view-projection product of two builders.
            r.m4 = tarn::perspective(x.f[0], x.f[1], x.f[2], x.f[3]) * tarn::lookAt(x.u, x.v, x.w);
            break;
    }
    return r;
}

constexpr unsigned kExtras = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::vector<tarn_test::Operation> const& table = tarn_test::operations();
    fuzz::Reader in(data, size);
    unsigned const hi = in.u8();
    unsigned const choice = ((hi << 8) | in.u8()) % static_cast<unsigned>(table.size() + kExtras);

    if (choice < table.size()) {
        checkTableEntry(table[choice], in);
        return 0;
    }
    unsigned const which = choice - static_cast<unsigned>(table.size());
    Args const x = read(in);
    tarn::setAutomaticTranspose(true);
    Result const cm = runExtra(which, x, true);
    tarn::setAutomaticTranspose(false);
    Result const rm = runExtra(which, x, false);
    tarn::setAutomaticTranspose(true);
    if (cm.isMat3)
        FUZZ_CHECK(sameMath(cm.m3, rm.m3));
    else
        FUZZ_CHECK(sameMath(cm.m4, rm.m4));
    return 0;
}
