// SPDX-License-Identifier: MIT
// Which kernel each instruction set runs. The dispatch (tarn_vector_utils.cpp)
// calls set::fn for every set and operation; a set's namespace holds fn
// either because kernels_<set>.h defines it or because the set's block below
// names the set whose kernel it takes. So the code of an operation on a set
// is in kernels_<set>.h, or in the file of the set this table names for it.
// The quaternion kernels of the x86 sets and NEON are named in
// kernels_quat.h, beside their code.
//
// Included after every kernels_*.h (kernels_quat.h last); a kernel missing
// from both a set's file and its block fails to compile in the dispatch.
#ifndef TARN_VECTOR_UTILS_KERNELS_TABLE_H
#define TARN_VECTOR_UTILS_KERNELS_TABLE_H

#include "kernels_quat.h"
#include "kernels_ref.h"

namespace tarn {

#if defined(TARN_VU_X86)
namespace sse2 {
using ref::crossMatrix, ref::frustum, ref::ortho, ref::orthoNormalize, ref::perspective;
using ref::rotationX, ref::rotationY, ref::rotationZ, ref::translation, ref::transpose3;
}  // namespace sse2

namespace avx2 {
using ref::crossMatrix, ref::frustum, ref::ortho, ref::orthoNormalize, ref::perspective;
using ref::rotationX, ref::rotationY, ref::rotationZ, ref::translation, ref::transpose3;
using sse2::cross3, sse2::norm3, sse2::norm4, sse2::normalize3, sse2::normalize4;
using sse2::transpose4, sse2::mulVec4, sse2::inverse3;
using sse2::mul3, sse2::mulVec3, sse2::transformVec3s, sse2::multiplyMat3s;
}  // namespace avx2

namespace avx512 {
using ref::crossMatrix, ref::frustum, ref::ortho, ref::orthoNormalize, ref::perspective;
using ref::rotationX, ref::rotationY, ref::rotationZ, ref::translation, ref::transpose3;
using sse2::cross3, sse2::norm3, sse2::norm4, sse2::normalize3, sse2::normalize4;
using sse2::transpose4, sse2::mulVec4, sse2::inverse3;
using sse2::mul3, sse2::mulVec3, sse2::transformVec3s, sse2::multiplyMat3s;
using avx2::mul4, avx2::inverse4, avx2::lookAt, avx2::arbRotate, avx2::transformPoints;
using avx2::quatMul, avx2::quatRotate, avx2::quatSlerp, avx2::quatToMat4;
}  // namespace avx512
#endif

#if defined(TARN_VU_NEON)
namespace neon {
using ref::crossMatrix, ref::frustum, ref::ortho, ref::orthoNormalize, ref::perspective;
using ref::rotationX, ref::rotationY, ref::rotationZ, ref::translation, ref::transpose3;
using ref::norm3, ref::norm4, ref::inverse3, ref::inverse4, ref::lookAt;
}  // namespace neon
#endif

#if defined(TARN_VU_WASM)
namespace simd128 {
using ref::crossMatrix, ref::frustum, ref::ortho, ref::orthoNormalize, ref::perspective;
using ref::rotationX, ref::rotationY, ref::rotationZ, ref::translation, ref::transpose3;
using ref::norm3, ref::norm4, ref::inverse3, ref::inverse4, ref::lookAt;
// normalize(vec4) over this vocabulary took 1.05 times the reference's time
// under node 20.
using ref::normalize4;
using ref::quatMul, ref::quatRotate, ref::quatSlerp, ref::quatToMat4;
}  // namespace simd128
#endif

}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_TABLE_H
