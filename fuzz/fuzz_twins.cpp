// SPDX-License-Identifier: MIT
// Instruction-set twins against the reference on inputs the fuzzer chooses:
// the input picks an operation of the shared table and a storage mode, then
// every operand float. Every twin this machine runs must give the reference's
// bits; two NaN count as equal. Built with TARN_FUZZ_TWINS_REPLAY defined,
// a plain program replays files and random inputs instead (see its main).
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
    for (Isa twin : tarn::detail::kIsas) {
        if (twin == Isa::ref || !tarn::detail::setIsa(twin)) continue;
        op.call(x.data(), got.data());
        for (std::size_t i = 0; i < want.size(); ++i) FUZZ_CHECK(fuzz::same(want[i], got[i]));
    }
    tarn::detail::setIsa(best);
    tarn::setAutomaticTranspose(true);
    return 0;
}

#ifdef TARN_FUZZ_TWINS_REPLAY
// Without libFuzzer (a target whose clang has no fuzzer runtime, such as
// AArch64 here): the same check replayed on corpus files and directories,
// then on N random inputs.
//   tarn_vector_utils_fuzz_twins_replay [--random N] [FILE | DIRECTORY]...
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::uint64_t replayFile(std::filesystem::path const& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<std::uint8_t> const bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t random = 0, files = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc) {
            random = std::strtoull(argv[++i], nullptr, 10);
        } else if (std::filesystem::is_directory(argv[i])) {
            for (auto const& e : std::filesystem::directory_iterator(argv[i]))
                if (e.is_regular_file()) files += replayFile(e.path());
        } else if (std::filesystem::is_regular_file(argv[i])) {
            files += replayFile(argv[i]);
        } else {
            std::fprintf(stderr, "no such file or directory: %s\n", argv[i]);
            return 2;
        }
    }
    tarn_test::Rng r(0xf022);
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t k = 0; k < random; ++k) {
        bytes.resize(5 + r.below(600));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(r.next() >> 56);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("twins fuzz replay under %s: %" PRIu64 " corpus files and %" PRIu64
                " random inputs, every twin as the reference\n",
                tarn::instructionSet(), files, random);
    return 0;
}
#endif
