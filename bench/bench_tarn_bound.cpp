// SPDX-License-Identifier: MIT
// The kernels of the measured bound (bench_tarn_bound.h), compiled with the
// library's own flags (CMakeLists.txt) from the library's kernel sources:
// each entry point is the kernel alone, inlined whole into one function.
#define TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
#include "bench_tarn_bound.h"

#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include "kernels_avx2.h"
#define TARN_BENCH_BOUND 1
#endif

namespace bench {
namespace bound {

#if defined(TARN_BENCH_BOUND)
bool available() {
    char const* const isa = tarn::instructionSet();
    return std::strcmp(isa, "avx2") == 0 || std::strcmp(isa, "avx512") == 0;
}

// What the library runs for each operation on AVX2 and AVX-512: the AVX2
// twins of inverse(mat4) and lookAt, the SSE2 twin of inverse(mat3).
__attribute__((noinline, flatten)) TARN_VU_AVX2 tarn::mat4 inverse4(tarn::mat4 const& m) {
    return tarn::avx2::inverse4(m);
}
__attribute__((noinline, flatten)) tarn::mat3 inverse3(tarn::mat3 const& m) {
    return tarn::sse2::inverse3(m);
}
__attribute__((noinline, flatten)) TARN_VU_AVX2 tarn::mat4 lookAt(tarn::vec3 const& eye,
                                                                  tarn::vec3 const& center,
                                                                  tarn::vec3 const& up) {
    return tarn::avx2::lookAt(eye, center, up);
}
#else
bool available() { return false; }
tarn::mat4 inverse4(tarn::mat4 const& m) { return m; }
tarn::mat3 inverse3(tarn::mat3 const& m) { return m; }
tarn::mat4 lookAt(tarn::vec3 const&, tarn::vec3 const&, tarn::vec3 const&) { return tarn::mat4(); }
#endif

}  // namespace bound
}  // namespace bench
