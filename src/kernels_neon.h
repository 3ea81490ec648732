// SPDX-License-Identifier: MIT
// NEON twins for AArch64: the kernels written once (kernels_*.inc) that this
// file instantiates over the NEON vocabulary; every other kernel is the
// reference's (kernels_table.h). Multiplications and
// additions are separate instructions (never fmla: fusing would change bits;
// the library is compiled with -ffp-contract=off so the compiler does not
// fuse them either).
#ifndef TARN_VECTOR_UTILS_KERNELS_NEON_H
#define TARN_VECTOR_UTILS_KERNELS_NEON_H

#include <arm_neon.h>

#include <cstddef>

#include "kernels_ref.h"
#include "lanes_neon.h"

namespace tarn {
namespace neon {

// The shared kernels over this vocabulary; it lacks primitives of the
// inverses and of lookAt, whose reference NEON runs (kernels_table.h).
#define TARN_VU_TARGET TARN_VU_NEON_TARGET
#define TARN_VU_SET_WITHOUT_INVERSE3 1
#define TARN_VU_SET_WITHOUT_INVERSE4 1
#define TARN_VU_SET_WITHOUT_LOOKAT 1
#include "kernels_set.inc"
#undef TARN_VU_TARGET

}  // namespace neon
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_NEON_H
