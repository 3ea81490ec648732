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

// K(operation, how, the sets with a kernel of their own for it), how named
// when only the sets listed have one. An operation of kernels_set.inc, which
// every set that instantiates that list runs as its own (sse2, neon, simd128
// and every set with a vocabulary only, less the files a vocabulary leaves
// out, and the reference), is read from that list's markers: it has a line,
// how shared, only when some sets have a kernel of their own beyond it
// (named after ref). The chains of the registry today: avx512 -> avx2 ->
// sse2 -> ref, neon -> ref, simd128 -> ref. SIMD128 leaves out
// normalize(vec4) (its vocabulary lacks the loads; written for it, it took
// 1.05 times the reference's time under node 20).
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
    K(mul4, shared, ref, avx2)                                           \
    K(transformVec4s, shared, ref, avx2, avx512)                         \
    K(multiplyMat4s, shared, ref, avx2, avx512)                          \
    K(inverse4, shared, ref, avx2)                                       \
    K(lookAt, shared, ref, avx2)                                         \
    K(arbRotate, shared, ref, avx2)                                      \
    K(transformPoints, shared, ref, avx2)                                \
    K(quatMul, shared, ref, avx2)                                        \
    K(quatSlerp, named, ref, sse2, avx2)                                 \
    K(quatToMat4, shared, ref, avx2)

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
// The sets named, as an IsaList.
#define TARN_VU_LISTED(...)          \
    [] {                             \
        TARN_VU_ISAS(TARN_VU_AS_ISA) \
        return IsaList{__VA_ARGS__}; \
    }()
// The check of one operation, how named or shared, against the sets listed.
#define TARN_VU_CHECK(op, how, listed)                                              \
    constexpr int kOwn_##op[] = {TARN_VU_ISAS_WITH(TARN_VU_OWN_FLAG, op)};          \
    constexpr int kShared_##op[] = {TARN_VU_ISAS_WITH(TARN_VU_SHARED_FLAG_##how, op)}; \
    constexpr bool kListed_##op = ownersAre(kOwn_##op, kShared_##op, listed);      \
    static_assert(kListed_##op, "kernels_table.h: the sets named for " #op          \
                                " are not those with a kernel of their own");

// The named operations, each against its line.
#define TARN_VU_OPERATION_named(op, ...) TARN_VU_CHECK(op, named, TARN_VU_LISTED(__VA_ARGS__))
#define TARN_VU_OPERATION_shared(op, ...)
#define TARN_VU_OPERATION(op, how, ...) TARN_VU_OPERATION_##how(op, __VA_ARGS__)
TARN_VU_OPERATIONS(TARN_VU_OPERATION)
#undef TARN_VU_OPERATION
#undef TARN_VU_OPERATION_shared
#undef TARN_VU_OPERATION_named

// The shared operations, read from the markers of kernels_set.inc (its
// kernel files left out): the sets with a kernel of their own beyond the
// list, the reference alone unless the operation has a line above.
#undef TARN_VU_SHARED
#undef TARN_VU_KERNEL_FILE
#define TARN_VU_KERNEL_FILE(file) "kernels_none.inc"
namespace sharedOnly {
#define TARN_VU_SHARED(op) [[maybe_unused]] constexpr IsaList kOwners_##op{Isa::ref};
#include "kernels_set.inc"
#undef TARN_VU_SHARED
}  // namespace sharedOnly
namespace sharedOwners {
using namespace sharedOnly;
#define TARN_VU_OWNERS_shared(op, ...)                                                    \
    static_assert(sharedOnly::kOwners_##op.n == 1, #op " is an operation of kernels_set.inc"); \
    [[maybe_unused]] constexpr IsaList kOwners_##op = TARN_VU_LISTED(__VA_ARGS__);
#define TARN_VU_OWNERS_named(op, ...)
#define TARN_VU_OWNERS(op, how, ...) TARN_VU_OWNERS_##how(op, __VA_ARGS__)
TARN_VU_OPERATIONS(TARN_VU_OWNERS)
#undef TARN_VU_OWNERS
#undef TARN_VU_OWNERS_named
#undef TARN_VU_OWNERS_shared
}  // namespace sharedOwners
// One check per marker (sharedOwners names the line's sets where there is
// one, else takes sharedOnly's).
#define TARN_VU_SHARED(op) TARN_VU_CHECK(op, shared, sharedOwners::kOwners_##op)
#include "kernels_set.inc"
#undef TARN_VU_SHARED
#undef TARN_VU_KERNEL_FILE

#undef TARN_VU_CHECK
#undef TARN_VU_LISTED
#undef TARN_VU_AS_ISA
#undef TARN_VU_SHARED_FLAG_named
#undef TARN_VU_SHARED_FLAG_shared
#undef TARN_VU_OWN_FLAG

}  // namespace detail
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_KERNELS_TABLE_H
