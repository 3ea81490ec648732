// SPDX-License-Identifier: MIT
// Which kernel each instruction set runs. The dispatch (tarn_vector_utils.cpp)
// calls set::fn for every set and operation. A set runs its own kernel where
// it has one (kernels_<set>.h, the shared kernels of kernels_set.inc that its
// namespace instantiates, or the quaternion kernels named in kernels_quat.h),
// and its base's otherwise (the base column of the registry, isa.h): the
// using-directives below, one per set, generated from that column.
//
// So the code of an operation on a set is that of the nearest set along the
// base column, the set itself first, that the list below names for the
// operation. The list is checked when this file compiles: a set named
// without a kernel of its own, or a kernel of its own that is not named,
// fails, and the dispatch refuses an operation the list does not have.
//
// Included last, by kernels_sets.h.
#ifndef TARN_VECTOR_UTILS_KERNELS_TABLE_H
#define TARN_VECTOR_UTILS_KERNELS_TABLE_H

#include <initializer_list>
#include <type_traits>

#include "isa.h"
#include "kernels_quat.h"
#include "kernels_ref.h"

// K(operation, the sets with a kernel of their own for it). The chains of
// this build: avx512 -> avx2 -> sse2 -> ref, neon -> ref, simd128 -> ref.
#define TARN_VU_OPERATIONS(K)                                            \
    K(translation, ref)                                                  \
    K(rotationX, ref)                                                    \
    K(rotationY, ref)                                                    \
    K(rotationZ, ref)                                                    \
    K(crossMatrix, ref)                                                  \
    K(perspective, ref)                                                  \
    K(frustum, ref)                                                      \
    K(ortho, ref)                                                        \
    K(orthoNormalize, ref)                                               \
    K(transpose3, ref)                                                   \
    K(norm3, ref, sse2)                                                  \
    K(norm4, ref, sse2)                                                  \
    K(inverse3, ref, sse2)                                               \
    K(cross3, ref, sse2, neon, simd128)                                  \
    K(normalize3, ref, sse2, neon, simd128)                              \
    /* normalize(vec4) over the SIMD128 vocabulary (which lacks its   */ \
    /* loads) took 1.05 times the reference's time under node 20.     */ \
    K(normalize4, ref, sse2, neon)                                       \
    K(transpose4, ref, sse2, neon, simd128)                              \
    K(mulVec4, ref, sse2, neon, simd128)                                 \
    K(mul3, ref, sse2, neon, simd128)                                    \
    K(mulVec3, ref, sse2, neon, simd128)                                 \
    K(transformVec3s, ref, sse2, neon, simd128)                          \
    K(multiplyMat3s, ref, sse2, neon, simd128)                           \
    K(mul4, ref, sse2, avx2, neon, simd128)                              \
    K(inverse4, ref, sse2, avx2)                                         \
    K(lookAt, ref, sse2, avx2)                                           \
    K(arbRotate, ref, sse2, avx2, neon, simd128)                         \
    K(transformPoints, ref, sse2, avx2, neon, simd128)                   \
    K(transformVec4s, ref, sse2, avx2, avx512, neon, simd128)            \
    K(multiplyMat4s, ref, sse2, avx2, avx512, neon, simd128)             \
    K(quatMul, ref, sse2, avx2)                                          \
    K(quatRotate, ref, sse2)                                             \
    K(quatSlerp, ref, sse2, avx2)                                        \
    K(quatToMat4, ref, sse2, avx2)

namespace tarn {

// Each set of this build's twin family takes what it lacks from its base.
#define TARN_VU_BORROW(name, family, check, base, ...) \
    TARN_VU_IN_##family(namespace name { using namespace base; })
TARN_VU_ISAS(TARN_VU_BORROW)
#undef TARN_VU_BORROW

namespace detail {

// Whether two kernels are one function (a set's name for its base's kernel).
template <class A, class B>
constexpr bool sameKernel(A a, B b) {
    if constexpr (std::is_same<A, B>::value)
        return a == b;
    else
        return false;
}

// Some sets of the registry, in any order.
struct IsaList {
    Isa v[16] = {};
    unsigned n = 0;
    constexpr IsaList(std::initializer_list<Isa> l) {
        for (Isa i : l) v[n++] = i;
    }
};

// Whether own (per set of the registry: 1 a kernel of its own, 0 its base's,
// -1 not in this build) agrees with the sets listed.
template <unsigned N>
constexpr bool ownersAre(int const (&own)[N], IsaList listed) {
    for (unsigned k = 0; k < N; ++k) {
        bool named = false;
        for (unsigned i = 0; i < listed.n; ++i) named = named || static_cast<unsigned>(listed.v[i]) == k;
        if (own[k] != -1 && named != (own[k] == 1)) return false;
    }
    return true;
}

#define TARN_VU_OWN_FLAG(name, family, check, base, fast, op) \
    TARN_VU_IF_BUILT_##family((Isa::name == Isa::ref || !sameKernel(&name::op, &base::op)) ? 1 : 0, -1),
#define TARN_VU_AS_ISA(name, ...) [[maybe_unused]] constexpr Isa name = Isa::name;
#define TARN_VU_OPERATION(op, ...)                                                  \
    constexpr int kOwn_##op[] = {TARN_VU_ISAS_WITH(TARN_VU_OWN_FLAG, op)};          \
    constexpr bool kListed_##op = ownersAre(kOwn_##op, [] {                         \
        TARN_VU_ISAS(TARN_VU_AS_ISA)                                                \
        return IsaList{__VA_ARGS__};                                                \
    }());                                                                           \
    static_assert(kListed_##op, "kernels_table.h: the sets named for " #op          \
                                " are not those with a kernel of their own");
TARN_VU_OPERATIONS(TARN_VU_OPERATION)
#undef TARN_VU_OPERATION
#undef TARN_VU_AS_ISA
#undef TARN_VU_OWN_FLAG

}  // namespace detail
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_TABLE_H
