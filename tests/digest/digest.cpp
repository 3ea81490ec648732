// SPDX-License-Identifier: MIT
// Cross-target digest: every operation of the shared table
// (tests/common/operations.h) on a fixed, seeded set of inputs in both
// storage modes, hashed block by block. One line per block goes to standard
// output:
//
//   <operation> <cm|rm> <block> <first input> <inputs> <input hash> <result hash>
//
// and tests/digest/compare_digest.cmake compares the lines with the committed
// tests/digest/expected.txt. A change of one bit of one result on any target
// changes its block's result hash; the input hash tells a difference of the
// inputs themselves (a byte-order or flag fault of this program) from one of
// the library.
//
//   tarn_vector_utils_digest                          every block's hashes
//   tarn_vector_utils_digest --dump OP cm|rm BLOCK    that block input by input,
//                                                     "<i> <input bits> : <result bits>"
//   tarn_vector_utils_digest --paths                  the instruction-set paths here
//
// Inputs. The angle builders, perspective and the one-argument functions of
// tarn::cr (kAngleOperand) get their angle
// from: the table's fixed inputs, the inputs closest to a rounding boundary of
// the sine, cosine and perspective cotangent (kHard, as in tools/trig_check),
// the inputs on which glibc's x86-64 FMA and baseline sinf/cosf differ
// (kLibmVariants), dense sweeps of [-2 pi, 2 pi] and of [-360, 360] (every
// multiple of 2^-12, resp. 2^-6), sweeps of the bit patterns of [0, 2 pi], of
// the larger floats and, denser, of [16, 2^24] (where the argument reduction
// changes twice), both signs, and random bit patterns; their other
// operands are ordinary random values. Every other operation gets the twin
// test's random mix (tests/twins/input_mix.h) after its fixed inputs.
//
// Hash: 64-bit FNV-1a over each 32-bit word serialised little-endian by
// shifts, so the hash is the same on either byte order. A NaN result hashes
// as 0x7fc00000 (its sign and payload follow operand order, which a
// compiler may commute); inputs hash as they are.
//
// This program does no floating-point arithmetic on values that could
// round: every input is made from bits or is an integer times a power of two.
//
// When TARN_VECTOR_UTILS_ISA asks for a path, the program checks through the
// library's query that this path runs (exit status 3 otherwise, and for a
// name that is no path), and for a path this build or CPU cannot run prints
// "SKIPPED: ..." and nothing else.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input_mix.h"
#include "operations.h"
#include "tarn_vector_utils.h"
#include "test_bits.h"

namespace {

using tarn_test::fromBits;
using tarn_test::Operation;
using tarn_test::Rng;
using tarn_test::u32;
using tarn_test::u64;

// Operations whose inputs include an angle (or field of view), by name, and
// the position of that float in the input. An operation of this kind added
// to the table later gets the angle inputs by adding its name here.
struct AngleOperand {
    char const* name;
    int index;
};
constexpr AngleOperand kAngleOperand[] = {
    {"Rx", 0}, {"Ry", 0}, {"Rz", 0}, {"arbRotate", 3}, {"perspective", 0},
    // The correctly rounded functions: the same dense and hard inputs.
    {"cr_sin", 0}, {"cr_cos", 0}, {"cr_sinCos", 0}, {"cr_tan", 0}, {"cr_asin", 0}, {"cr_acos", 0},
    {"cr_atan", 0}, {"cr_atan2", 0}, {"cr_exp", 0}, {"cr_log", 0},
};

// The inputs of tools/trig_check's kHard table: those of the exhaustive run
// whose sine, cosine or perspective cotangent lies closest to a rounding
// boundary (taken with both signs below). Keep the two lists equal.
constexpr u32 kHard[] = {
    0x00000001u, 0x397fffffu, 0x39800000u, 0x3a0f1bbdu, 0x3a544395u, 0x3b8c6e0du, 0x3c03829fu,
    0x3c107fe6u, 0x3d0650eau, 0x3dcf5597u, 0x3dd5515au, 0x3e279f5bu, 0x3e5fa70eu, 0x3ed81763u,
    0x3ef3830fu, 0x3fb6dbc0u, 0x3fc90fdbu, 0x40490fdbu, 0x40c90fdbu, 0x418a3adbu, 0x41f00000u,
    0x42378db8u, 0x424790ceu, 0x42b40000u, 0x42d44528u, 0x42f00000u, 0x43340000u, 0x4371ade3u,
    0x45a8abb3u, 0x46199998u, 0x46d90936u, 0x46f85a22u, 0x473790a0u, 0x47849050u, 0x47a0e238u,
    0x47d62050u, 0x48afe014u, 0x4929800au, 0x4967cb9bu, 0x497b100au, 0x4986afeeu, 0x49cf1805u,
    0x49ffffffu, 0x4a000000u, 0x4a01dca4u, 0x4a987933u, 0x4aa5a796u, 0x4b000000u, 0x4df947f3u,
    0x4e5b65ffu, 0x4e6aa42au, 0x4ea2216bu, 0x4ecd11c7u, 0x4f45dcabu, 0x4f4faae9u, 0x4fb56937u,
    0x504be581u, 0x51abf5aau, 0x521945edu, 0x52272383u, 0x52d9d3feu, 0x52f88494u, 0x5426d489u,
    0x54344340u, 0x543f6e04u, 0x545bb734u, 0x54e98fb8u, 0x55cafb2au, 0x55da572eu, 0x55e5235du,
    0x5661af2bu, 0x57c37384u, 0x58dfb085u, 0x5922aa80u, 0x59443c0au, 0x59a11297u, 0x5a1a3626u,
    0x5a8c921bu, 0x5a935f4cu, 0x5b71dc81u, 0x5c09f099u, 0x5cdaa4f7u, 0x5d39b4d1u, 0x5dadd689u,
    0x5de78921u, 0x5e3ab78bu, 0x5f18b878u, 0x5f208d82u, 0x5fc75e88u, 0x6115cb11u, 0x616d8730u,
    0x61703976u, 0x61dfc847u, 0x621e2b54u, 0x6446cec0u, 0x64933b14u, 0x649606afu, 0x64e5a461u,
    0x650247d7u, 0x6504cef1u, 0x653cee8fu, 0x658ce783u, 0x65c21726u, 0x65e56df7u, 0x664b14b8u,
    0x66d0083cu, 0x67051b8du, 0x67a9242bu, 0x69141cadu, 0x6978e912u, 0x6a3f60ffu, 0x6a9ef5a3u,
    0x6c70dbcfu, 0x6c9312d2u, 0x6d734599u, 0x6dcea82eu, 0x6e649053u, 0x6e671317u, 0x6fc4321du,
    0x71510edbu, 0x7181eb21u, 0x71867ce4u, 0x73243f06u, 0x7403c71cu, 0x744fd5d8u, 0x74a078deu,
    0x75da4c95u, 0x76d7173fu, 0x77f7b624u, 0x7908cd73u, 0x7970a79du, 0x797cef4fu, 0x79d1f6d3u,
    0x7a38ab34u, 0x7a4b1a27u, 0x7a5aacdbu, 0x7a817b08u, 0x7bb31133u, 0x7c2e964au, 0x7c5d6b82u,
    0x7c64841eu, 0x7c69ae1eu, 0x7db91687u, 0x7e2dfb09u, 0x7e82fea4u, 0x7ee2b344u, 0x7f2a2ca7u,
    0x7f65b645u, 0x7f7fffffu,
};

// Every float on which glibc 2.36's x86-64 sinf or cosf gives other bits in
// its FMA variant than in its baseline one (GLIBC_TUNABLES=
// glibc.cpu.hwcaps=-AVX2,-FMA), found by comparing both on all 2^32 floats:
// 12 sines and 22 cosines (perspective's tan agreed on every float). A build
// with the C library's trigonometry gives two different digests there.
constexpr u32 kLibmVariants[] = {
    0x418a3adbu, 0x418a3adcu, 0x418a3addu, 0x418a3adeu, 0x41bc76d9u, 0x4202eb4bu, 0x4255b0a9u,
    0x42687a55u, 0x4280ce28u, 0x42870e40u, 0x42a35c07u, 0x42a35d44u, 0x42a97360u, 0x42c55faau,
    0x42cf5854u, 0x42d8d23eu, 0x42e87a55u, 0xc18a3adbu, 0xc18a3adcu, 0xc18a3addu, 0xc18a3adeu,
    0xc1bc76d9u, 0xc202eb4bu, 0xc255b0a9u, 0xc2687a55u, 0xc280ce28u, 0xc2870e40u, 0xc2a35c07u,
    0xc2a35d44u, 0xc2a97360u, 0xc2c55faau, 0xc2cf5854u, 0xc2d8d23eu, 0xc2e87a55u,
};

constexpr u32 kTwoPiBits = 0x40c90fdbu;    // float nearest 2 pi
constexpr u32 kLargestBits = 0x7f7fffffu;  // FLT_MAX
constexpr u32 kSixteenBits = 0x41800000u, kTwo24Bits = 0x4b800000u;
constexpr int kSweepSteps = 1 << 14;       // each bit-pattern sweep, per sign
constexpr int kRandomAngles = 1 << 14;
constexpr int kAngleBlock = 4096;
// Inputs of every other operation; an array form gets as many floats as
// this many mat4 products (as in the twin test).
constexpr int kMixInputs = 4096;
constexpr int kMixBlock = 1024;

// The angles, in a fixed order, as bits.
std::vector<u32> angleInputs() {
    std::vector<u32> a;
    for (u32 h : kHard) {
        a.push_back(h);
        a.push_back(h | 0x80000000u);
    }
    for (u32 v : kLibmVariants) a.push_back(v);
    // Multiples of 2^-12 in [-2 pi, 2 pi], of 2^-6 in [-360, 360]: integers
    // below 2^24 times a power of two, exact.
    float const k12 = fromBits(0x39800000u), k6 = fromBits(0x3c800000u);
    for (int i = -25735; i <= 25735; ++i) a.push_back(tarn_test::bitsOf(static_cast<float>(i) * k12));
    for (int i = -23040; i <= 23040; ++i) a.push_back(tarn_test::bitsOf(static_cast<float>(i) * k6));
    // Bit patterns: [0, 2 pi] and (2 pi, FLT_MAX], evenly in the bits.
    for (u32 sign : {0u, 0x80000000u}) {
        for (int i = 0; i < kSweepSteps; ++i)
            a.push_back(sign | static_cast<u32>(static_cast<u64>(kTwoPiBits) * i / kSweepSteps));
        for (int i = 1; i <= kSweepSteps; ++i)
            a.push_back(sign | static_cast<u32>(kTwoPiBits + static_cast<u64>(kLargestBits - kTwoPiBits) * i /
                                                                 kSweepSteps));        // Denser where the reductions change: [16, 2^24].
        for (int i = 0; i < 2 * kSweepSteps; ++i)
            a.push_back(sign | static_cast<u32>(kSixteenBits + static_cast<u64>(kTwo24Bits - kSixteenBits) * i /
                                                                   (2 * kSweepSteps)));
    }
    Rng r(0xd16e57);
    for (int i = 0; i < kRandomAngles; ++i) a.push_back(static_cast<u32>(r.next() >> 32));
    return a;
}

int angleOperand(Operation const& op) {
    for (AngleOperand const& a : kAngleOperand)
        if (op.name == a.name) return a.index;
    return -1;
}

// The inputs of op in the current storage mode, nIn words of float bits
// each, one after another: the fixed ones first. Bits, not floats: a float
// passed by value may lose a signalling NaN's bit on its way (through the
// x87 stack of 32-bit x86).
std::vector<u32> inputsOf(Operation const& op) {
    std::size_t const nIn = static_cast<std::size_t>(op.nIn);
    std::vector<u32> in;
    tarn_test::Inputs const fixed = op.fixedInputs();
    for (auto const& f : fixed) {
        if (f.size() != nIn) continue;
        std::size_t const at = in.size();
        in.resize(at + nIn);
        if (nIn) std::memcpy(in.data() + at, f.data(), nIn * sizeof(float));
    }
    // Seeded by the operation's name, so that an operation added to the
    // table leaves every other operation's inputs as they were.
    u64 seed = 0x916e57;
    for (char c : op.name) seed = seed * 131 + static_cast<unsigned char>(c);
    Rng r(seed);
    int const angle = angleOperand(op);
    std::vector<u32> x(nIn + 1);
    if (angle >= 0) {
        for (u32 a : angleInputs()) {
            // The other operands: ordinary magnitudes only.
            tarn_test::makeInputBits(r, x.data(), op.nIn, 0);
            x[static_cast<std::size_t>(angle)] = a;
            in.insert(in.end(), x.begin(), x.end() - 1);
        }
    } else {
        u64 count = kMixInputs;
        if (op.nIn > 32) count = count * 32 / static_cast<u64>(op.nIn);
        for (u64 k = 0; k < count; ++k) {
            tarn_test::makeInputBits(r, x.data(), op.nIn, k);
            in.insert(in.end(), x.begin(), x.end() - 1);
        }
    }
    return in;
}

struct Fnv {
    u64 h = 0xcbf29ce484222325ull;
    void word(u32 w) {
        for (int i = 0; i < 4; ++i) {
            h ^= (w >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    }
};

u32 resultBits(float const& f) {
    u32 b;
    std::memcpy(&b, &f, sizeof b);
    return tarn_test::isNaNBits(b) ? 0x7fc00000u : b;
}

bool listed(std::string const& list, std::string const& name) {
    return (" " + list + " ").find(" " + name + " ") != std::string::npos;
}

// The path check; returns false (after saying why) if the program must stop.
bool confirmPath(int& status) {
    std::string const active = tarn::instructionSet(), available = tarn::availableInstructionSets();
    char const* want = std::getenv("TARN_VECTOR_UTILS_ISA");
    if (want && !*want) want = nullptr;
    bool const honoured = tarn::instructionSetRequestHonoured();
    std::fprintf(stderr, "digest: instruction set %s (available: %s; requested: %s, %s)\n", active.c_str(),
                 available.c_str(), want ? want : "nothing", honoured ? "honoured" : "refused");
    if (!want) return true;
    if (!listed("ref sse2 avx2 neon", want)) {
        std::fprintf(stderr, "FAIL: %s names no instruction-set path\n", want);
        status = 3;
        return false;
    }
    if (listed(available, want)) {
        if (honoured && active == want) return true;
        std::fprintf(stderr, "FAIL: %s was requested and is available, but %s runs\n", want, active.c_str());
        status = 3;
        return false;
    }
    if (honoured) {
        std::fprintf(stderr, "FAIL: %s is not available, yet the request counts as honoured\n", want);
        status = 3;
        return false;
    }
    std::printf("SKIPPED: %s is not available here (available: %s)\n", want, available.c_str());
    status = 0;
    return false;
}

int usage(char const* self) {
    std::fprintf(stderr, "usage: %s [--dump OPERATION cm|rm BLOCK | --paths]\n", self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool dump = false;
    std::string dumpOp, dumpMode;
    long dumpBlock = -1;
    if (argc == 5 && std::strcmp(argv[1], "--dump") == 0) {
        dump = true;
        dumpOp = argv[2];
        dumpMode = argv[3];
        dumpBlock = std::strtol(argv[4], nullptr, 10);
        if (dumpMode != "cm" && dumpMode != "rm") return usage(argv[0]);
    } else if (argc == 2 && std::strcmp(argv[1], "--paths") == 0) {
        std::printf("%s\n", tarn::availableInstructionSets());
        return 0;
    } else if (argc != 1) {
        return usage(argv[0]);
    }
    int status = 0;
    if (!confirmPath(status)) return status;

    auto const& ops = tarn_test::operations();
    bool found = false;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        Operation const& op = ops[k];
        if (dump && op.name != dumpOp) continue;
        std::size_t const nIn = static_cast<std::size_t>(op.nIn), nOut = static_cast<std::size_t>(op.nOut);
        std::size_t const block = angleOperand(op) >= 0 ? kAngleBlock : kMixBlock;
        for (bool cm : {true, false}) {
            char const* mode = cm ? "cm" : "rm";
            if (dump && dumpMode != mode) continue;
            tarn::setAutomaticTranspose(cm);
            std::vector<u32> const in = inputsOf(op);
            std::size_t const count = nIn ? in.size() / nIn : kMixInputs;
            std::vector<float> x(nIn + 1), out(nOut + 1);
            for (std::size_t b = 0, first = 0; first < count; ++b, first += block) {
                std::size_t const n = count - first < block ? count - first : block;
                if (dump && static_cast<long>(b) != dumpBlock) continue;
                found = true;
                Fnv hin, hout;
                for (std::size_t i = first; i < first + n; ++i) {
                    u32 const* bits = in.data() + i * nIn;
                    if (nIn) std::memcpy(x.data(), bits, nIn * sizeof(float));
                    op.call(x.data(), out.data());
                    for (std::size_t j = 0; j < nIn; ++j) hin.word(bits[j]);
                    for (std::size_t j = 0; j < nOut; ++j) hout.word(resultBits(out[j]));
                    if (dump) {
                        std::printf("%zu", i);
                        for (std::size_t j = 0; j < nIn; ++j) std::printf(" %08" PRIx32, bits[j]);
                        std::printf(" :");
                        for (std::size_t j = 0; j < nOut; ++j) std::printf(" %08" PRIx32, resultBits(out[j]));
                        std::printf("\n");
                    }
                }
                if (!dump)
                    std::printf("%s %s %zu %zu %zu %016" PRIx64 " %016" PRIx64 "\n", op.name.c_str(), mode, b,
                                first, n, hin.h, hout.h);
            }
        }
    }
    tarn::setAutomaticTranspose(true);
    if (dump && !found) {
        std::fprintf(stderr, "no block %ld of %s in mode %s\n", dumpBlock, dumpOp.c_str(), dumpMode.c_str());
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
