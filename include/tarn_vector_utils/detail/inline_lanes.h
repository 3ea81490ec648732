// SPDX-License-Identifier: MIT
// tarn_vector_utils: the inline forms' lane vocabulary. inline_forms.h
// includes this file; not meant to be included on its own.
//
// The library's kernels are written once over a small vocabulary of lane
// operations (src/lanes_*.h in the library, one per instruction set); the
// inline forms instantiate the same kernels (kernels/*.inc) over the
// vocabulary here: SSE (or AVX) registers with a barrier after each
// operation. The barrier is an empty asm statement that a value passes
// through: to the compiler the value that comes out is one it knows nothing
// about. The caller's code is compiled with any flags, -ffast-math and
// -ffp-contract=fast included, so the rules are:
//
//   * Every arithmetic operation is one instruction whose result passes
//     through a barrier: no product can be fused into a sum, no sum
//     regrouped, no step merged with the caller's own expressions.
//   * Every value a kernel reads from outside passes through a barrier when
//     it enters (fromVec3, fromVec4, load3x3, splatValue, splat3, enter): the
//     compiler cannot fold x * 0 or x - x on inputs it knows. Values that
//     could be equal enter through ONE barrier (enter(a, b)): two barriers on
//     equal values could be merged, and cross(v, v) would fold to 0.
//   * So every operand of an operation is a barrier output already, and the
//     operations need no barrier on their operands (one there would copy a
//     register used again, such as a matrix column).
//   * Divisions and square roots are asm instructions, since -ffast-math and
//     -mrecip would otherwise turn them into reciprocal estimates.
//
// The operations and their order are the kernels', so are the bits.
#ifndef TARN_VECTOR_UTILS_DETAIL_INLINE_LANES_H
#define TARN_VECTOR_UTILS_DETAIL_INLINE_LANES_H

#if !defined(TARN_VECTOR_UTILS_INLINE_FORMS)
#error "define TARN_VECTOR_UTILS_INLINE and include <tarn_vector_utils.h>, not this file"
#endif

#include <emmintrin.h>
#if defined(__AVX__)
#include <immintrin.h>
#endif

#define TARN_VU_INLINE_STEP inline __attribute__((always_inline))

namespace tarn {
namespace detail {
namespace inl {
// Named after the instruction set the caller is compiled for, so that files
// compiled with and without AVX define different helpers, not one helper in
// two ways.
#if defined(__AVX__)
inline namespace avx {
#else
inline namespace sse2 {
#endif

typedef __m128 f4;

TARN_VU_INLINE_STEP void opaque(f4& a) { __asm__("" : "+x"(a)); }
TARN_VU_INLINE_STEP void opaque(f4& a, f4& b) { __asm__("" : "+x"(a), "+x"(b)); }
TARN_VU_INLINE_STEP void opaque(f4& a, f4& b, f4& c) { __asm__("" : "+x"(a), "+x"(b), "+x"(c)); }
TARN_VU_INLINE_STEP void opaque(f4& a, f4& b, f4& c, f4& d) {
    __asm__("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d));
}
TARN_VU_INLINE_STEP void opaque(float& a, float& b) { __asm__("" : "+x"(a), "+x"(b)); }
TARN_VU_INLINE_STEP void opaque(float& a) { __asm__("" : "+x"(a)); }

// Lane k in every lane, without the copy the two-operand shufps needs before
// AVX.
template <int k>
TARN_VU_INLINE_STEP f4 broadcastLane(f4 a) {
#if defined(__AVX__)
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(k, k, k, k));
#else
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(a), _MM_SHUFFLE(k, k, k, k)));
#endif
}

// A column of a matrix left in memory: the multiplication reads it as its
// memory operand, so it is nothing the compiler can see into. Before AVX an
// operand read from memory must be 16-byte aligned: p must be.
// (The operand's type says 4-byte alignment with AVX: p need not be 16-byte
// aligned, and the compiler must not take it to be.)
struct ColumnAt {
    float const* p;
};
#if defined(__AVX__)
typedef float f4Unaligned __attribute__((vector_size(16), may_alias, aligned(4)));
#endif

// One group of four lanes in an SSE register.
struct Lanes {
    typedef f4 Reg;
    static constexpr int kGroups = 1;

    TARN_VU_INLINE_STEP static Reg add(Reg a, Reg b) {
        Reg r = _mm_add_ps(a, b);
        opaque(r);
        return r;
    }
    TARN_VU_INLINE_STEP static Reg sub(Reg a, Reg b) {
        Reg r = _mm_sub_ps(a, b);
        opaque(r);
        return r;
    }
    TARN_VU_INLINE_STEP static Reg mul(Reg a, Reg b) {
        Reg r = _mm_mul_ps(a, b);
        opaque(r);
        return r;
    }
    // Written out in both assembler dialects ({AT&T|Intel}), for -masm=intel.
    TARN_VU_INLINE_STEP static Reg div(Reg a, Reg b) {
        Reg r;
#if defined(__AVX__)
        __asm__("{vdivps %2, %1, %0|vdivps %0, %1, %2}" : "=x"(r) : "x"(a), "x"(b));
#else
        r = a;
        __asm__("{divps %1, %0|divps %0, %1}" : "+x"(r) : "x"(b));
#endif
        return r;
    }
    // Lane 0 of a + b; lanes 1..3 of a.
    TARN_VU_INLINE_STEP static Reg addLow(Reg a, Reg b) {
        Reg r = _mm_add_ss(a, b);
        opaque(r);
        return r;
    }
    // The square root of lane 0 (correctly rounded: the float root of the
    // library's double root); lanes 1..3 of a.
    TARN_VU_INLINE_STEP static Reg sqrtLow(Reg a) {
        Reg r;
#if defined(__AVX__)
        __asm__("{vsqrtss %1, %1, %0|vsqrtss %0, %1, %1}" : "=x"(r) : "x"(a));
#else
        r = a;
        __asm__("sqrtss %0, %0" : "+x"(r));
#endif
        return r;
    }
    // a times lane k of b.
    template <int k>
    TARN_VU_INLINE_STEP static Reg mulLane(Reg a, Reg b) {
        return mul(a, broadcastLane<k>(b));
    }
    // The column at a.p times lane k of b, the column read by the
    // multiplication. The instruction is the asm statement itself, so
    // neither operand nor the result is anything the compiler can see into.
    template <int k>
    TARN_VU_INLINE_STEP static Reg mulLane(ColumnAt a, Reg b) {
        Reg r;
#if defined(__AVX__)
        __asm__("{vmulps %2, %1, %0|vmulps %0, %1, %2}"
                : "=x"(r)
                : "x"(broadcastLane<k>(b)), "m"(*reinterpret_cast<f4Unaligned const*>(a.p)));
#else
        r = broadcastLane<k>(b);
        __asm__("{mulps %1, %0|mulps %0, %1}" : "+x"(r) : "m"(*reinterpret_cast<f4 const*>(a.p)));
#endif
        return r;
    }

    // Lane k in every lane.
    template <int k>
    TARN_VU_INLINE_STEP static Reg splat(Reg a) {
        return _mm_shuffle_ps(a, a, _MM_SHUFFLE(k, k, k, k));
    }
    // Lanes (1, 2, 0, 3) of a.
    TARN_VU_INLINE_STEP static Reg yzx(Reg a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)); }
    // Lanes 2, 3 of a in lanes 0, 1 (and again in 2, 3).
    TARN_VU_INLINE_STEP static Reg high(Reg a) { return _mm_movehl_ps(a, a); }

    // Values that could be equal enter through one barrier.
    TARN_VU_INLINE_STEP static void enter(Reg& a, Reg& b) { opaque(a, b); }
    TARN_VU_INLINE_STEP static void enter(Reg& a, Reg& b, Reg& c) { opaque(a, b, c); }
    TARN_VU_INLINE_STEP static void enter(Reg& a, Reg& b, Reg& c, Reg& d) { opaque(a, b, c, d); }
    // Loads without a barrier, for enter. Lane 3 of a vec3 is a copy of z:
    // it is computed along and dropped.
    TARN_VU_INLINE_STEP static Reg load(vec3 const& v) { return _mm_setr_ps(v.x, v.y, v.z, v.z); }
    TARN_VU_INLINE_STEP static Reg load(vec4 const& v) { return _mm_loadu_ps(&v.x); }
    // The three flat triples of a 3x3 array, lane 3 unused; reads nine
    // floats.
    TARN_VU_INLINE_STEP static void load3x3Raw(float const* A, Reg& a0, Reg& a1, Reg& a2) {
        a0 = _mm_loadu_ps(A);
        a1 = _mm_loadu_ps(A + 3);
        Reg const t = _mm_loadu_ps(A + 5);
        a2 = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 2, 1));
    }
    // The kernels' loads, each through a barrier.
    TARN_VU_INLINE_STEP static Reg fromVec3(vec3 const& v) {
        Reg r = load(v);
        opaque(r);
        return r;
    }
    TARN_VU_INLINE_STEP static Reg fromVec4(vec4 const& v) {
        Reg r = load(v);
        opaque(r);
        return r;
    }
    TARN_VU_INLINE_STEP static void load3x3(float const* A, Reg& a0, Reg& a1, Reg& a2) {
        load3x3Raw(A, a0, a1, a2);
        opaque(a0, a1, a2);
    }
    // s in every lane.
    TARN_VU_INLINE_STEP static Reg splatValue(float s) {
        Reg r = _mm_set1_ps(s);
        opaque(r);
        return r;
    }
    // b0, b1, b2 each in every lane of s0, s1, s2, through one barrier (one
    // per splat costs a register copy in the 3x3 products).
    TARN_VU_INLINE_STEP static void splat3(float b0, float b1, float b2, Reg& s0, Reg& s1, Reg& s2) {
        s0 = _mm_set1_ps(b0);
        s1 = _mm_set1_ps(b1);
        s2 = _mm_set1_ps(b2);
        opaque(s0, s1, s2);
    }

    TARN_VU_INLINE_STEP static vec3 toVec3(Reg r) {
        float t[4];
        _mm_storeu_ps(t, r);
        return vec3(t[0], t[1], t[2]);
    }
    TARN_VU_INLINE_STEP static vec4 toVec4(Reg r) {
        float t[4];
        _mm_storeu_ps(t, r);
        return vec4(t[0], t[1], t[2], t[3]);
    }
    // Lanes 0..2 to p; writes exactly three floats.
    TARN_VU_INLINE_STEP static void store3(float* p, Reg v) {
        _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
        _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
    }
    // Writes exactly nine floats; the overlapping stores run in order.
    TARN_VU_INLINE_STEP static void store3x3(float* R, Reg r0, Reg r1, Reg r2) {
        _mm_storeu_ps(R, r0);
        _mm_storeu_ps(R + 3, r1);
        store3(R + 6, r2);
    }
};
// The registers have four lanes: the kernels that fill a vec4 take this
// vocabulary as their four-lane one.
typedef Lanes Lanes4;

#if defined(__AVX__)
TARN_VU_INLINE_STEP void opaque(__m256& a) { __asm__("" : "+x"(a)); }
TARN_VU_INLINE_STEP void opaque(__m256& a, __m256& b, __m256& c, __m256& d) {
    __asm__("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d));
}

// Two groups of four lanes in an AVX register, for callers compiled for AVX.
struct Lanes2 {
    typedef __m256 Reg;
    static constexpr int kGroups = 2;

    TARN_VU_INLINE_STEP static Reg add(Reg a, Reg b) {
        Reg r = _mm256_add_ps(a, b);
        opaque(r);
        return r;
    }
    // a times lane k of each group of b.
    template <int k>
    TARN_VU_INLINE_STEP static Reg mulLane(Reg a, Reg b) {
        Reg r = _mm256_mul_ps(a, _mm256_permute_ps(b, k * 0x55));
        opaque(r);
        return r;
    }
    // The four floats at p in both groups, without a barrier (for enter).
    TARN_VU_INLINE_STEP static Reg loadBoth(float const* p) {
        __m128 const a = _mm_loadu_ps(p);
        return _mm256_insertf128_ps(_mm256_castps128_ps256(a), a, 1);
    }
    // The eight floats at p, through a barrier.
    TARN_VU_INLINE_STEP static Reg load8(float const* p) {
        Reg r = _mm256_loadu_ps(p);
        opaque(r);
        return r;
    }
    TARN_VU_INLINE_STEP static void store8(float* p, Reg v) { _mm256_storeu_ps(p, v); }
    // Values that could be equal enter through one barrier.
    TARN_VU_INLINE_STEP static void enter(Reg& a, Reg& b, Reg& c, Reg& d) { opaque(a, b, c, d); }
};
#endif

}  // inline namespace avx or sse2
}  // namespace inl
}  // namespace detail
}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_DETAIL_INLINE_LANES_H
