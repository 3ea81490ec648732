// SPDX-License-Identifier: MIT
// Which instruction-set twin of the kernels runs. Internal to the library and
// its tests; not installed.
//
// The library picks the best twin the running CPU supports once, at start-up
// (never one that fuses multiply-adds: that would change bits). The
// environment variable TARN_VECTOR_UTILS_ISA=ref|sse2|avx2|neon asks for a
// lower one; a request above what the build or the CPU offers falls back to
// the best available. Every twin gives the reference's bits (NaN payloads
// aside), so the choice changes speed only.
#ifndef TARN_VECTOR_UTILS_ISA_H
#define TARN_VECTOR_UTILS_ISA_H

#include "tarn_vector_utils.h"

namespace tarn {
namespace detail {

enum class Isa : unsigned char { ref = 0, sse2 = 1, avx2 = 2, neon = 3 };

// The twin in use.
TARN_VECTOR_UTILS_API Isa activeIsa();
// Whether this build holds the twin and the running CPU can execute it.
TARN_VECTOR_UTILS_API bool isaAvailable(Isa isa);
// Switches to isa if available and returns whether it did. For tests: not
// synchronised, like the storage mode.
TARN_VECTOR_UTILS_API bool setIsa(Isa isa);
// "ref", "sse2", "avx2" or "neon".
TARN_VECTOR_UTILS_API char const* isaName(Isa isa);

}  // namespace detail
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_ISA_H
