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

// K(operation, how, the sets with a kernel of their own for it): how is
// shared when the operation is one of kernels_set.inc's, which every set that
// instantiates that list runs as its own too (sse2, neon, simd128 and every
// set with a vocabulary only, less the files a vocabulary leaves out), named
// when only the sets listed have one. The chains of the registry today:
// avx512 -> avx2 -> sse2 -> ref, neon -> ref, simd128 -> ref.
#define TARN_VU_OPERATIONS(K)                                            \
    K(translation, named, ref)                                           \
    K(rotationX, named, ref)                                             \
    K(rotationY, named, ref)                                             \
    K(rotationZ, named, ref)                                             \
    K(crossMatrix, named, ref)                                           \
    K(perspective, named, ref)                                           \
    K(frustum, named, ref)                                               \
    K(ortho, named, ref)                                                 \
    K(orthoNormalize, named, ref)                                        \
    K(transpose3, named, ref)                                            \
    K(norm3, named, ref, sse2)                                           \
    K(norm4, named, ref, sse2)                                           \
    K(mulVec4, shared, ref)                                              \
    K(mul4, shared, ref, avx2)                                           \
    K(transformVec4s, shared, ref, avx2, avx512)                         \
    K(multiplyMat4s, shared, ref, avx2, avx512)                          \
    K(cross3, shared, ref)                                               \
    K(normalize3, shared, ref)                                           \
    /* SIMD128 leaves out normalize(vec4) (its vocabulary lacks the   */ \
    /* loads; written for it, it took 1.05 times the reference's time */ \
    /* under node 20).                                                */ \
    K(normalize4, shared, ref)                                           \
    K(transpose4, shared, ref)                                           \
    K(mul3, shared, ref)                                                 \
    K(mulVec3, shared, ref)                                              \
    K(transformVec3s, shared, ref)                                       \
    K(multiplyMat3s, shared, ref)                                        \
    K(inverse3, shared, ref)                                             \
    K(inverse4, shared, ref, avx2)                                       \
    K(lookAt, shared, ref, avx2)                                         \
    K(arbRotate, shared, ref, avx2)                                      \
    K(transformPoints, shared, ref, avx2)                                \
    K(quatMul, named, ref, sse2, avx2)                                   \
    K(quatRotate, named, ref, sse2)                                      \
    K(quatSlerp, named, ref, sse2, avx2)                                 \
    K(quatToMat4, named, ref, sse2, avx2)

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
// -1 not in this build) agrees with the sets listed and those with their own
// instantiation of a shared kernel (shared, 1 or 0 per set).
template <unsigned N>
constexpr bool ownersAre(int const (&own)[N], int const (&shared)[N], IsaList listed) {
    for (unsigned k = 0; k < N; ++k) {
        bool named = shared[k] == 1;
        for (unsigned i = 0; i < listed.n; ++i) named = named || static_cast<unsigned>(listed.v[i]) == k;
        if (own[k] != -1 && named != (own[k] == 1)) return false;
    }
    return true;
}

#define TARN_VU_OWN_FLAG(name, family, check, base, fast, op) \
    TARN_VU_IF_BUILT_##family((Isa::name == Isa::ref || !sameKernel(&name::op, &base::op)) ? 1 : 0, -1),
#define TARN_VU_SHARED_FLAG_shared(name, family, check, base, fast, op) \
    TARN_VU_IF_BUILT_##family((&name::kShared_##op != &base::kShared_##op) ? 1 : 0, 0),
#define TARN_VU_SHARED_FLAG_named(...) 0,
#define TARN_VU_AS_ISA(name, ...) [[maybe_unused]] constexpr Isa name = Isa::name;
#define TARN_VU_OPERATION(op, how, ...)                                             \
    constexpr int kOwn_##op[] = {TARN_VU_ISAS_WITH(TARN_VU_OWN_FLAG, op)};          \
    constexpr int kShared_##op[] = {TARN_VU_ISAS_WITH(TARN_VU_SHARED_FLAG_##how, op)}; \
    constexpr bool kListed_##op = ownersAre(kOwn_##op, kShared_##op, [] {           \
        TARN_VU_ISAS(TARN_VU_AS_ISA)                                                \
        return IsaList{__VA_ARGS__};                                                \
    }());                                                                           \
    static_assert(kListed_##op, "kernels_table.h: the sets named for " #op          \
                                " are not those with a kernel of their own");
TARN_VU_OPERATIONS(TARN_VU_OPERATION)
#undef TARN_VU_OPERATION
#undef TARN_VU_AS_ISA
#undef TARN_VU_SHARED_FLAG_named
#undef TARN_VU_SHARED_FLAG_shared
#undef TARN_VU_OWN_FLAG

}  // namespace detail
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_TABLE_H
