// SPDX-License-Identifier: MIT
// Every instruction set's kernels that this build compiles, read from the
// registry (isa.h) in its order. For each set whose family the build compiles
// (TARN_VU_IF_BUILT_<family>, defined by the includer): kernels_<name>.h when
// the set has named kernels of its own, else its vocabulary lanes_<name>.h,
// with the shared kernels (kernels_set.inc) instantiated over it in namespace
// tarn::<name> under the target attribute TARN_VU_TARGET_<name> that the
// vocabulary defines. Then the quaternion kernels and the table of which
// kernel each set runs (kernels_table.h).
#ifndef TARN_VECTOR_UTILS_KERNELS_SETS_H
#define TARN_VECTOR_UTILS_KERNELS_SETS_H

#include "isa.h"
#include "kernels_ref.h"

#define TARN_VU_CAT(a, b) TARN_VU_CAT_I(a, b)
#define TARN_VU_CAT_I(a, b) a##b
#define TARN_VU_STR(x) TARN_VU_STR_I(x)
#define TARN_VU_STR_I(x) #x

// Entry k of a list: TARN_VU_NTH(k, e0, e1, ...); nothing past its end.
#define TARN_VU_NTH(k, ...) TARN_VU_CAT(TARN_VU_NTH_, k)(__VA_ARGS__, , , , , , , , , , , , )
#define TARN_VU_NTH_0(a, ...) a
#define TARN_VU_NTH_1(a, ...) TARN_VU_NTH_0(__VA_ARGS__)
#define TARN_VU_NTH_2(a, ...) TARN_VU_NTH_1(__VA_ARGS__)
#define TARN_VU_NTH_3(a, ...) TARN_VU_NTH_2(__VA_ARGS__)
#define TARN_VU_NTH_4(a, ...) TARN_VU_NTH_3(__VA_ARGS__)
#define TARN_VU_NTH_5(a, ...) TARN_VU_NTH_4(__VA_ARGS__)
#define TARN_VU_NTH_6(a, ...) TARN_VU_NTH_5(__VA_ARGS__)
#define TARN_VU_NTH_7(a, ...) TARN_VU_NTH_6(__VA_ARGS__)
#define TARN_VU_NTH_8(a, ...) TARN_VU_NTH_7(__VA_ARGS__)
#define TARN_VU_NTH_9(a, ...) TARN_VU_NTH_8(__VA_ARGS__)
#define TARN_VU_NTH_10(a, ...) TARN_VU_NTH_9(__VA_ARGS__)
#define TARN_VU_NTH_11(a, ...) TARN_VU_NTH_10(__VA_ARGS__)
// The elements of a list of at most twelve in the opposite order, each
// element followed by nothing (the elements may be empty).
#define TARN_VU_REVERSED(...)                                                            \
    TARN_VU_NTH(11, __VA_ARGS__) TARN_VU_NTH(10, __VA_ARGS__) TARN_VU_NTH(9, __VA_ARGS__) \
    TARN_VU_NTH(8, __VA_ARGS__) TARN_VU_NTH(7, __VA_ARGS__) TARN_VU_NTH(6, __VA_ARGS__)   \
    TARN_VU_NTH(5, __VA_ARGS__) TARN_VU_NTH(4, __VA_ARGS__) TARN_VU_NTH(3, __VA_ARGS__)   \
    TARN_VU_NTH(2, __VA_ARGS__) TARN_VU_NTH(1, __VA_ARGS__) TARN_VU_NTH(0, __VA_ARGS__)
#define TARN_VU_SET_NAME_(name, ...) name,
#define TARN_VU_SET_FAMILY_(name, family, ...) family,
#define TARN_VU_SET_ONE_(...) 1 +
#if TARN_VU_ISAS(TARN_VU_SET_ONE_) 0 > 12
#error "kernels_sets.h reads twelve entries of the registry: add slots below"
#endif

// One slot per entry of the registry (kernels_slot.inc).
#define TARN_VU_SLOT 0
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 1
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 2
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 3
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 4
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 5
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 6
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 7
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 8
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 9
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 10
#include "kernels_slot.inc"
#undef TARN_VU_SLOT
#define TARN_VU_SLOT 11
#include "kernels_slot.inc"
#undef TARN_VU_SLOT

#include "kernels_quat.h"
#include "kernels_table.h"

#endif  // TARN_VECTOR_UTILS_KERNELS_SETS_H
