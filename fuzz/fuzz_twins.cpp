// SPDX-License-Identifier: MIT
// Instruction-set twins against the reference on inputs the fuzzer chooses:
// the input picks an operation of the shared table and a storage mode, then
// every operand float. Every twin this machine runs must give the reference's
// bits; two NaN count as equal.
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "isa.h"
#include "operations.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using tarn::detail::Isa;
    static Isa const best = tarn::detail::activeIsa();
    auto const& ops = tarn_test::operations();
    fuzz::Reader in(data, size);
    tarn_test::Operation const& op = ops[in.u32() % ops.size()];
    bool const columnMajor = (in.u8() & 1u) != 0;
    std::vector<float> x(static_cast<std::size_t>(op.nIn));
    std::vector<float> want(static_cast<std::size_t>(op.nOut)), got(want.size());
    for (float& f : x) f = in.f();

    tarn::setAutomaticTranspose(columnMajor);
    tarn::detail::setIsa(Isa::ref);
    op.call(x.data(), want.data());
    for (Isa twin : {Isa::sse2, Isa::avx2, Isa::neon}) {
        if (!tarn::detail::setIsa(twin)) continue;
        op.call(x.data(), got.data());
        for (std::size_t i = 0; i < want.size(); ++i) FUZZ_CHECK(fuzz::same(want[i], got[i]));
    }
    tarn::detail::setIsa(best);
    tarn::setAutomaticTranspose(true);
    return 0;
}
