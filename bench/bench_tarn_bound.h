// SPDX-License-Identifier: MIT
// The measured bound of this library's rows: each operation's kernel for the
// instruction set the library runs here, called directly as one out-of-line
// function (no choice of kernel, no storage-mode test, no public wrapper).
// Timed in the same loop as the public call, so both pay the same call and
// loop overhead; the difference is what the library adds around its kernel.
#ifndef TARN_BENCH_TARN_BOUND_H
#define TARN_BENCH_TARN_BOUND_H

#include <tarn_vector_utils.h>

namespace bench {
namespace bound {

// Whether this build has the kernels below for the instruction set the
// library runs (AVX2, or AVX-512, which runs the same kernels for these).
bool available();

tarn::mat4 inverse4(tarn::mat4 const& m);
tarn::mat3 inverse3(tarn::mat3 const& m);
tarn::mat4 lookAt(tarn::vec3 const& eye, tarn::vec3 const& center, tarn::vec3 const& up);

}  // namespace bound
}  // namespace bench

#endif
