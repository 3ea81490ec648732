// SPDX-License-Identifier: MIT
// Which instruction-set twin of the kernels runs. Internal to the library and
// its tests; not installed.
//
// The library picks the best twin the running CPU supports once, at start-up
// (never one that fuses multiply-adds: that would change bits). The
// environment variable TARN_VECTOR_UTILS_ISA names a lower one (any name of
// the list below); a request above what the build or the CPU offers falls
// back to the best available. Every twin gives the reference's bits (NaN
// payloads aside), so the choice changes speed only.
#ifndef TARN_VECTOR_UTILS_ISA_H
#define TARN_VECTOR_UTILS_ISA_H

#include "tarn_vector_utils.h"

// The instruction sets, one line each: X(name, family, cpu check, base, fast
// path). Everything that enumerates them reads this list: the enum, the
// names, the availability checks, the environment variable, the public query,
// the dispatch, the kernels each set compiles, the array sine and cosine, the
// twin test, the twin fuzzer, the test list and CI. Within a family the list
// runs from the lowest to the best twin; a twin is available when the build
// compiles its family and the check (run only then) holds.
//   base       the set whose kernel a set runs for an operation it has no
//              kernel of its own for (kernels_table.h lists who has which)
//   fast path  the set's place in the dispatch of its family
//              (TARN_VU_KERNEL in tarn_vector_utils.cpp): floor, the
//              family's lowest set, run when no other matches; step, a set
//              tested between the floor and the lead; lead, the set laid out
//              first, the likely one; wide, a set with kernels of its own
//              only where TARN_VU_KERNEL_WIDE dispatches (elsewhere it runs
//              the lead's, which must then be its base's); none, the
//              reference, outside every family
//   ref      the portable reference, always built
//   sse2     x86-64 baseline (and 32-bit x86 with SSE2 arithmetic)
//   avx2     x86 with AVX2 (no FMA is ever used)
//   avx512   x86 with AVX-512F: its own batch kernels, AVX2's for the rest
//   neon     AArch64 Advanced SIMD
//   simd128  WebAssembly SIMD128, in builds that target it (-msimd128)
// A set's kernels are kernels_<name>.h where the set has named kernels of its
// own, else its vocabulary lanes_<name>.h (kernels_sets.h includes either);
// the X-macro's callbacks take the columns they need and `...`.
#define TARN_VU_ISAS(X) TARN_VU_ISAS_WITH(X, )
// The same list with one more argument passed to every X, after the columns.
#define TARN_VU_ISAS_WITH(X, arg)                                      \
    X(ref, any, true, ref, none, arg)                                  \
    X(sse2, x86, true, ref, floor, arg)                                \
    X(avx2, x86, TARN_VU_CPU_HAS("avx2"), sse2, lead, arg)             \
    X(avx512, x86, TARN_VU_CPU_HAS("avx512f"), avx2, wide, arg)        \
    X(neon, arm64, true, ref, floor, arg)                              \
    X(simd128, wasm, true, ref, floor, arg)

namespace tarn {
namespace detail {

#define TARN_VU_ISA_ENUM(name, ...) name,
enum class Isa : unsigned char { TARN_VU_ISAS(TARN_VU_ISA_ENUM) };
#undef TARN_VU_ISA_ENUM

#define TARN_VU_ISA_ENTRY(name, ...) Isa::name,
// Every instruction set, in the list's order.
constexpr Isa kIsas[] = {TARN_VU_ISAS(TARN_VU_ISA_ENTRY)};
#undef TARN_VU_ISA_ENTRY

// The twin in use.
TARN_VECTOR_UTILS_API Isa activeIsa();
// Whether this build holds the twin and the running CPU can execute it.
TARN_VECTOR_UTILS_API bool isaAvailable(Isa isa);
// Switches to isa if available and returns whether it did. For tests: not
// synchronised, like the storage mode.
TARN_VECTOR_UTILS_API bool setIsa(Isa isa);
// The list's name: "ref", "sse2", ...
TARN_VECTOR_UTILS_API char const* isaName(Isa isa);

}  // namespace detail
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_ISA_H
