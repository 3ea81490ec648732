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
#include "isa.h"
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

// tools/trig_check's hardest inputs (taken with both signs below).
constexpr u32 kHard[] = {
#include "../../tools/trig_check/hard_inputs.inc"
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
    std::string known;
    for (tarn::detail::Isa isa : tarn::detail::kIsas) known += std::string(tarn::detail::isaName(isa)) + " ";
    if (!listed(known, want)) {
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
