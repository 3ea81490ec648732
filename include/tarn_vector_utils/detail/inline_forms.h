// SPDX-License-Identifier: MIT
// tarn_vector_utils: the bodies of the inline forms. tarn_vector_utils.h
// includes this file when TARN_VECTOR_UTILS_INLINE is defined and the
// compiler and target have the forms; not meant to be included on its own.
#ifndef TARN_VECTOR_UTILS_DETAIL_INLINE_FORMS_H
#define TARN_VECTOR_UTILS_DETAIL_INLINE_FORMS_H

#if !defined(TARN_VECTOR_UTILS_INLINE_FORMS)
#error "define TARN_VECTOR_UTILS_INLINE and include <tarn_vector_utils.h>, not this file"
#endif

#include <emmintrin.h>
#if defined(__AVX__)
#include <immintrin.h>
#endif

namespace tarn {

// ===========================================================================
// Inline forms (TARN_VECTOR_UTILS_INLINE, see the top of tarn_vector_utils.h).
//
// Each step is one SSE (or AVX) instruction whose operands have passed
// through an empty asm statement and whose result passes through another: to
// the compiler every operand is a value it knows nothing about and every
// result one it must produce as it stands, so no flag can fuse a product into
// a sum, regroup a sum, fold x - x or x * 0, or merge a step with the
// caller's own expressions. The two operands of a step share ONE barrier:
// two separate barriers on equal values could be merged, and cross(v, v)
// would fold to 0. (Matrix columns that serve several products pass through
// one barrier when loaded: a barrier per use would copy them each time.)
// Divisions and square roots are written as instructions, since -ffast-math
// and -mrecip would otherwise turn them into reciprocal estimates. The
// operations and their order are the library's, so are the bits.
//
// The bodies below are GNU "extern inline" definitions (gnu_inline): they are
// used for inlining only and never emitted, so the library's exported
// definition stays the one definition of each function in the program.
// ===========================================================================

#define TARN_VU_INLINE_STEP inline __attribute__((always_inline))
#define TARN_VU_INLINE_FORM inline __attribute__((gnu_inline, always_inline))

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

using f4 = __m128;

TARN_VU_INLINE_STEP void opaque(f4& a) { __asm__("" : "+x"(a)); }
TARN_VU_INLINE_STEP void opaque(f4& a, f4& b) { __asm__("" : "+x"(a), "+x"(b)); }
TARN_VU_INLINE_STEP void opaque(f4& a, f4& b, f4& c) { __asm__("" : "+x"(a), "+x"(b), "+x"(c)); }
TARN_VU_INLINE_STEP void opaque(f4& a, f4& b, f4& c, f4& d) {
    __asm__("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d));
}
TARN_VU_INLINE_STEP void opaque(float& a, float& b) { __asm__("" : "+x"(a), "+x"(b)); }
TARN_VU_INLINE_STEP void opaque(float& a) { __asm__("" : "+x"(a)); }

TARN_VU_INLINE_STEP f4 add(f4 a, f4 b) {
    opaque(a, b);
    f4 r = _mm_add_ps(a, b);
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP f4 sub(f4 a, f4 b) {
    opaque(a, b);
    f4 r = _mm_sub_ps(a, b);
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP f4 mul(f4 a, f4 b) {
    opaque(a, b);
    f4 r = _mm_mul_ps(a, b);
    opaque(r);
    return r;
}
// a * b for operands that have passed through a barrier already (matrix
// columns used more than once: a barrier on each use would copy them).
TARN_VU_INLINE_STEP f4 product(f4 a, f4 b) {
    f4 r = _mm_mul_ps(a, b);
    opaque(r);
    return r;
}
// Lane 0 of a + b; lanes 1..3 of a.
TARN_VU_INLINE_STEP f4 addLow(f4 a, f4 b) {
    opaque(a, b);
    f4 r = _mm_add_ss(a, b);
    opaque(r);
    return r;
}
// Written out in both assembler dialects ({AT&T|Intel}), for -masm=intel.
TARN_VU_INLINE_STEP f4 div(f4 a, f4 b) {
    f4 r;
#if defined(__AVX__)
    __asm__("{vdivps %2, %1, %0|vdivps %0, %1, %2}" : "=x"(r) : "x"(a), "x"(b));
#else
    r = a;
    __asm__("{divps %1, %0|divps %0, %1}" : "+x"(r) : "x"(b));
#endif
    return r;
}
// The square root of lane 0 (correctly rounded: the float root of the
// library's double root); lanes 1..3 of a.
TARN_VU_INLINE_STEP f4 sqrtLow(f4 a) {
    f4 r;
#if defined(__AVX__)
    __asm__("{vsqrtss %1, %1, %0|vsqrtss %0, %1, %1}" : "=x"(r) : "x"(a));
#else
    r = a;
    __asm__("sqrtss %0, %0" : "+x"(r));
#endif
    return r;
}

// One float with one float: the scalar steps of the compound forms.
TARN_VU_INLINE_STEP float addS(float a, float b) {
    opaque(a, b);
    float r = a + b;
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP float subS(float a, float b) {
    opaque(a, b);
    float r = a - b;
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP float mulS(float a, float b) {
    opaque(a, b);
    float r = a * b;
    opaque(r);
    return r;
}
TARN_VU_INLINE_STEP float divS(float a, float b) {
    float r;
#if defined(__AVX__)
    __asm__("{vdivss %2, %1, %0|vdivss %0, %1, %2}" : "=x"(r) : "x"(a), "x"(b));
#else
    r = a;
    __asm__("{divss %1, %0|divss %0, %1}" : "+x"(r) : "x"(b));
#endif
    return r;
}

template <int k>
TARN_VU_INLINE_STEP f4 splat(f4 a) {
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(k, k, k, k));
}
// The sign bit of every lane, made from integers (a -0.0f constant could lose
// its sign under -fno-signed-zeros).
TARN_VU_INLINE_STEP f4 negate(f4 a) {
    f4 sign = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    opaque(a, sign);
    f4 r = _mm_xor_ps(a, sign);
    opaque(r);
    return r;
}

// Lane 3 of a vec3 is a copy of z: it is computed along and dropped.
TARN_VU_INLINE_STEP f4 load(vec3 const& v) { return _mm_setr_ps(v.x, v.y, v.z, v.z); }
TARN_VU_INLINE_STEP f4 load(vec4 const& v) { return _mm_loadu_ps(&v.x); }
template <class V>
V as(f4 r);
template <>
TARN_VU_INLINE_STEP vec3 as<vec3>(f4 r) {
    float t[4];
    _mm_storeu_ps(t, r);
    return vec3(t[0], t[1], t[2]);
}
template <>
TARN_VU_INLINE_STEP vec4 as<vec4>(f4 r) {
    float t[4];
    _mm_storeu_ps(t, r);
    return vec4(t[0], t[1], t[2], t[3]);
}

// (a.x b.x + a.y b.y) + a.z b.z [+ a.w b.w], in lane 0.
TARN_VU_INLINE_STEP f4 dot3(f4 a, f4 b) {
    f4 const p = mul(a, b);
    return addLow(addLow(p, splat<1>(p)), splat<2>(p));
}
TARN_VU_INLINE_STEP f4 dot4(f4 a, f4 b) {
    f4 const p = mul(a, b);
    return addLow(addLow(addLow(p, splat<1>(p)), splat<2>(p)), splat<3>(p));
}
// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x).
TARN_VU_INLINE_STEP f4 cross(f4 a, f4 b) {
    f4 const ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    f4 const byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    f4 const t = sub(mul(a, byzx), mul(ayzx, b));
    return _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 0, 2, 1));
}

// Column-major arrays: one column of A * B, ((a0 b0 + a1 b1) + a2 b2) + a3 b3
// with bk every lane k of the column b of B. The columns of A have passed
// through a barrier already, b has not.
TARN_VU_INLINE_STEP f4 column4(f4 a0, f4 a1, f4 a2, f4 a3, f4 b) {
    opaque(b);
    f4 const p0 = product(a0, splat<0>(b));
    f4 const p1 = product(a1, splat<1>(b));
    f4 const p2 = product(a2, splat<2>(b));
    f4 const p3 = product(a3, splat<3>(b));
    return add(add(add(p0, p1), p2), p3);
}
TARN_VU_INLINE_STEP f4 column3(f4 a0, f4 a1, f4 a2, f4 b0, f4 b1, f4 b2) {
    opaque(b0, b1, b2);
    f4 const p0 = product(a0, b0);
    f4 const p1 = product(a1, b1);
    f4 const p2 = product(a2, b2);
    return add(add(p0, p1), p2);
}
// The three flat triples of a 3x3 array, lane 3 unused; reads nine floats.
TARN_VU_INLINE_STEP void load3x3(float const* A, f4& a0, f4& a1, f4& a2) {
    a0 = _mm_loadu_ps(A);
    a1 = _mm_loadu_ps(A + 3);
    f4 const t = _mm_loadu_ps(A + 5);
    a2 = _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 2, 1));
}

// The sum of four products that are barrier outputs already: each partial
// sum is rounded on its own and passes through a barrier, so the order
// ((p0 + p1) + p2) + p3 stands. (Barriers on the operands would add nothing:
// no two of them are known to be equal, and each copy costs an instruction.)
TARN_VU_INLINE_STEP f4 sum4(f4 p0, f4 p1, f4 p2, f4 p3) {
    f4 r = _mm_add_ps(p0, p1);
    opaque(r);
    r = _mm_add_ps(r, p2);
    opaque(r);
    r = _mm_add_ps(r, p3);
    opaque(r);
    return r;
}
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
// The four columns of a flat array M in the kernels' column-major view: the
// flat columns in column-major mode, the transposed rows in row-major mode.
// The transpose is out of the straight line of the column-major path.
TARN_VU_INLINE_STEP void loadColumns4(float const* M, f4& c0, f4& c1, f4& c2, f4& c3) {
    c0 = _mm_loadu_ps(M);
    c1 = _mm_loadu_ps(M + 4);
    c2 = _mm_loadu_ps(M + 8);
    c3 = _mm_loadu_ps(M + 12);
    if (__builtin_expect(!storageColumnMajor, 0)) _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
}

#if defined(__AVX__)
// a * (the four floats at p), the load folded into the multiplication. The
// instruction is the asm statement itself, so neither operand nor the result
// is anything the compiler can see into.
// (The operand's type says 4-byte alignment: p need not be 16-byte aligned,
// and the compiler must not take it to be.)
typedef float f4Unaligned __attribute__((vector_size(16), may_alias, aligned(4)));
TARN_VU_INLINE_STEP f4 productFrom(f4 a, float const* p) {
    f4 r;
    __asm__("{vmulps %2, %1, %0|vmulps %0, %1, %2}"
            : "=x"(r)
            : "x"(a), "m"(*reinterpret_cast<f4Unaligned const*>(p)));
    return r;
}
#else
// The same before AVX, where an operand read from memory must be 16-byte
// aligned: p must be.
TARN_VU_INLINE_STEP f4 productFromAligned(f4 a, float const* p) {
    f4 r = a;
    __asm__("{mulps %1, %0|mulps %0, %1}" : "+x"(r) : "m"(*reinterpret_cast<f4 const*>(p)));
    return r;
}
#endif

// In row-major mode the kernels' column-major matrix is the transpose of the
// flat array (products of two matrices swap their operands instead).
//
// v is loaded, and passes its barrier, before the mode is tested: the two
// sides then share the one load, and the compiler keeps no pointer to v for
// the side it may take later (which cost two integer instructions in every
// product, a third more time in a loop of products at -O3 -march=native).
// Each product is an asm instruction, so its operands and result are opaque;
// sum4 keeps the order of the sums.
TARN_VU_INLINE_STEP vec4 mulVec4(float const* M, vec4 const& v) {
    f4 b = load(v);
    opaque(b);
    f4 p0, p1, p2, p3;
#if defined(__AVX__)
    // Column-major: each column read by its multiplication. (v is splatted
    // from the one load: a broadcast load per component measured slower, the
    // loads being the scarcer resource here.)
    if (__builtin_expect(storageColumnMajor, 1)) {
        p0 = productFrom(broadcastLane<0>(b), M);
        p1 = productFrom(broadcastLane<1>(b), M + 4);
        p2 = productFrom(broadcastLane<2>(b), M + 8);
        p3 = productFrom(broadcastLane<3>(b), M + 12);
        return as<vec4>(sum4(p0, p1, p2, p3));
    }
#else
    // Column-major with M 16-byte aligned (the compiler often knows, and then
    // the test costs nothing): each column read by its multiplication.
    if (__builtin_expect(storageColumnMajor, 1) && (reinterpret_cast<unsigned long>(M) & 15) == 0) {
        p0 = productFromAligned(broadcastLane<0>(b), M);
        p1 = productFromAligned(broadcastLane<1>(b), M + 4);
        p2 = productFromAligned(broadcastLane<2>(b), M + 8);
        p3 = productFromAligned(broadcastLane<3>(b), M + 12);
        return as<vec4>(sum4(p0, p1, p2, p3));
    }
#endif
    f4 c0, c1, c2, c3;
    loadColumns4(M, c0, c1, c2, c3);
    opaque(c0, c1, c2, c3);
    p0 = product(c0, broadcastLane<0>(b));
    p1 = product(c1, broadcastLane<1>(b));
    p2 = product(c2, broadcastLane<2>(b));
    p3 = product(c3, broadcastLane<3>(b));
    return as<vec4>(sum4(p0, p1, p2, p3));
}
#if defined(__AVX__)
// mat4 * mat4, for callers compiled for AVX only: two columns of A * B at
// once, j and j + 1 in the two halves of a 256-bit register, the same
// products and sums lane by lane as column4. (An SSE2 body is slower than
// the call, where the library runs its AVX2 path on any machine that has it.)
TARN_VU_INLINE_STEP __m256 columnPair4(__m256 a0, __m256 a1, __m256 a2, __m256 a3, __m256 b) {
    __asm__("" : "+x"(b));
    __m256 p0 = _mm256_mul_ps(a0, _mm256_permute_ps(b, 0x00));
    __m256 p1 = _mm256_mul_ps(a1, _mm256_permute_ps(b, 0x55));
    __m256 p2 = _mm256_mul_ps(a2, _mm256_permute_ps(b, 0xaa));
    __m256 p3 = _mm256_mul_ps(a3, _mm256_permute_ps(b, 0xff));
    __asm__("" : "+x"(p0), "+x"(p1), "+x"(p2), "+x"(p3));
    __m256 r = _mm256_add_ps(p0, p1);
    __asm__("" : "+x"(r));
    r = _mm256_add_ps(r, p2);
    __asm__("" : "+x"(r));
    r = _mm256_add_ps(r, p3);
    __asm__("" : "+x"(r));
    return r;
}
// a in both halves.
TARN_VU_INLINE_STEP __m256 both(f4 a) { return _mm256_insertf128_ps(_mm256_castps128_ps256(a), a, 1); }
TARN_VU_INLINE_STEP mat4 mul4From(float const* A, float const* B) {
    // Each column of A in both halves.
    __m256 a0 = both(_mm_loadu_ps(A)), a1 = both(_mm_loadu_ps(A + 4));
    __m256 a2 = both(_mm_loadu_ps(A + 8)), a3 = both(_mm_loadu_ps(A + 12));
    __asm__("" : "+x"(a0), "+x"(a1), "+x"(a2), "+x"(a3));
    __m256 const r01 = columnPair4(a0, a1, a2, a3, _mm256_loadu_ps(B));
    __m256 const r23 = columnPair4(a0, a1, a2, a3, _mm256_loadu_ps(B + 8));
    mat4 r;
    _mm256_storeu_ps(r.data, r01);
    _mm256_storeu_ps(r.data + 8, r23);
    return r;
}
// A branch on the mode, each side with its own copy of the product: the
// column-major side runs straight through, where choosing the two pointers
// by conditional moves costs four instructions on every call.
TARN_VU_INLINE_STEP mat4 mul4(mat4 const& a, mat4 const& b) {
    if (__builtin_expect(storageColumnMajor, 1)) return mul4From(a.data, b.data);
    return mul4From(b.data, a.data);
}
#endif
TARN_VU_INLINE_STEP vec3 mulVec3(float const* M, vec3 const& v) {
    f4 c0, c1, c2;
    load3x3(M, c0, c1, c2);
    if (!storageColumnMajor) {
        f4 c3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    }
    opaque(c0, c1, c2);
    return as<vec3>(column3(c0, c1, c2, _mm_set1_ps(v.x), _mm_set1_ps(v.y), _mm_set1_ps(v.z)));
}
TARN_VU_INLINE_STEP mat3 mul3(mat3 const& a, mat3 const& b) {
    bool const columnMajor = storageColumnMajor;
    float const* A = columnMajor ? a.data : b.data;
    float const* B = columnMajor ? b.data : a.data;
    f4 a0, a1, a2;
    load3x3(A, a0, a1, a2);
    opaque(a0, a1, a2);
    f4 const r0 = column3(a0, a1, a2, _mm_set1_ps(B[0]), _mm_set1_ps(B[1]), _mm_set1_ps(B[2]));
    f4 const r1 = column3(a0, a1, a2, _mm_set1_ps(B[3]), _mm_set1_ps(B[4]), _mm_set1_ps(B[5]));
    f4 const r2 = column3(a0, a1, a2, _mm_set1_ps(B[6]), _mm_set1_ps(B[7]), _mm_set1_ps(B[8]));
    // Nine floats written, the overlapping stores in order.
    mat3 r;
    _mm_storeu_ps(r.data, r0);
    _mm_storeu_ps(r.data + 3, r1);
    _mm_storel_pi(reinterpret_cast<__m64*>(r.data + 6), r2);
    _mm_store_ss(r.data + 8, _mm_movehl_ps(r2, r2));
    return r;
}

// Quaternions, (x, y, z, w) in lanes 0..3.
TARN_VU_INLINE_STEP f4 load(quat const& q) { return _mm_loadu_ps(&q.x); }
template <>
TARN_VU_INLINE_STEP quat as<quat>(f4 r) {
    float t[4];
    _mm_storeu_ps(t, r);
    return quat(t[0], t[1], t[2], t[3]);
}
// A lane mask made from integers (a -0.0f constant could lose its sign
// under -fno-signed-zeros): the sign bit in lane k where bit k of m is set.
template <int m>
TARN_VU_INLINE_STEP f4 signs() {
    return _mm_castsi128_ps(_mm_setr_epi32(m & 1 ? static_cast<int>(0x80000000u) : 0,
                                           m & 2 ? static_cast<int>(0x80000000u) : 0,
                                           m & 4 ? static_cast<int>(0x80000000u) : 0,
                                           m & 8 ? static_cast<int>(0x80000000u) : 0));
}
// a with the sign of lane k flipped where bit k of m is set, as an asm
// instruction: to the compiler neither a nor the result is anything it can
// see into (nor turn into 0 - a, which would lose the sign of a zero), and
// the mask, an input only, can stay in a register across calls.
template <int m>
TARN_VU_INLINE_STEP f4 flip(f4 a) {
    f4 r;
#if defined(__AVX__)
    __asm__("{vxorps %2, %1, %0|vxorps %0, %1, %2}" : "=x"(r) : "x"(a), "x"(signs<m>()));
#else
    r = a;
    __asm__("{xorps %1, %0|xorps %0, %1}" : "+x"(r) : "x"(signs<m>()));
#endif
    return r;
}
// (a[X], a[Y], a[Z], a[W]), without the copy the two-operand shufps needs
// before AVX.
template <int X, int Y, int Z, int W>
TARN_VU_INLINE_STEP f4 lanes(f4 a) {
#if defined(__AVX__)
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(W, Z, Y, X));
#else
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(a), _MM_SHUFFLE(W, Z, Y, X)));
#endif
}

// q * r lane by lane: w r, then +- x (rw, rz, ry, rx), +- y (rz, rw, rx, ry)
// and +- z (ry, rx, rw, rz), summed in the order of the definition. A term
// the definition subtracts is added negated (its sign bit flipped after the
// product): a - b and a + (-b) round alike, a zero's sign included. The
// products and flipped products are barrier outputs, so sum4 keeps the order
// of the sums. (The shuffles of r come first, so that r's barrier in the
// first product is its last use and costs no copy.)
TARN_VU_INLINE_STEP f4 quatMul(quat const& q, quat const& r) {
    f4 const b = load(r);
    f4 const bx = lanes<3, 2, 1, 0>(b), by = lanes<2, 3, 0, 1>(b), bz = lanes<1, 0, 3, 2>(b);
#if defined(__AVX__)
    // q's components broadcast from memory: loads, not shuffles.
    f4 const ax = _mm_broadcast_ss(&q.x), ay = _mm_broadcast_ss(&q.y);
    f4 const az = _mm_broadcast_ss(&q.z), aw = _mm_broadcast_ss(&q.w);
#else
    f4 const a = load(q);
    f4 const ax = broadcastLane<0>(a), ay = broadcastLane<1>(a);
    f4 const az = broadcastLane<2>(a), aw = broadcastLane<3>(a);
#endif
    f4 const t2 = flip<0xa>(mul(ax, bx));
    f4 const t3 = flip<0xc>(mul(ay, by));
    f4 const t4 = flip<0x9>(mul(az, bz));
    f4 const t1 = mul(aw, b);
    return sum4(t1, t2, t3, t4);
}
// v rotated by q: t = cross(u, v), t = t + t, (v + w t) + cross(u, t), with
// u the vector part. q and v pass through one barrier when loaded; after
// that every product, sum and difference is of barrier outputs and passes
// through a barrier itself. Each cross is a b_yzx - a_yzx b, its lanes in
// (z, x, y) order (lane 3 holds w's terms and is dropped): t + t is formed
// in that order, and the one value gives both t and the t_yzx the second
// cross needs, a shuffle each.
TARN_VU_INLINE_STEP vec3 quatRotate(quat const& q, vec3 const& v) {
    f4 u = load(q), p = load(v);
    opaque(u, p);
    f4 const uyzx = lanes<1, 2, 0, 3>(u);
    f4 t = _mm_sub_ps(product(u, lanes<1, 2, 0, 3>(p)), product(uyzx, p));
    opaque(t);
    t = _mm_add_ps(t, t);
    opaque(t);
    f4 const tn = lanes<1, 2, 0, 3>(t);  // t in (x, y, z) order
    f4 c = _mm_sub_ps(product(u, lanes<2, 0, 1, 3>(t)), product(uyzx, tn));
    opaque(c);
    f4 r = _mm_add_ps(p, product(broadcastLane<3>(u), tn));
    opaque(r);
    r = _mm_add_ps(r, lanes<1, 2, 0, 3>(c));
    opaque(r);
    return as<vec3>(r);
}
// The rotation matrix in the kernels' column-major view, placed for the
// mode: row-major stores the transpose, which is the column-major matrix of
// (x, y, z, -w). Column j is K + (+-S) with S the sum of two products, the
// diagonal's lane of K 1 and the others -0 (which leaves a sum, a zero's
// sign included, as it is); lane 3 is masked to +0, and column 3 is
// (0, 0, 0, 1).
TARN_VU_INLINE_STEP mat4 quatToMat4(quat const& q) {
    f4 v = load(q);
    if (__builtin_expect(!storageColumnMajor, 0)) v = flip<0x8>(v);
    f4 const v2 = add(v, v);
    // (yy + zz, xy + wz, xz - wy), (xy - wz, xx + zz, yz + wx),
    // (xz + wy, yz - wx, xx + yy).
    f4 const s0 = add(mul(lanes<1, 0, 0, 3>(v), lanes<1, 1, 2, 3>(v2)),
                      flip<0x4>(mul(lanes<2, 3, 3, 3>(v), lanes<2, 2, 1, 3>(v2))));
    f4 const s1 = add(mul(lanes<0, 0, 1, 3>(v), lanes<1, 0, 2, 3>(v2)),
                      flip<0x1>(mul(lanes<3, 2, 3, 3>(v), lanes<2, 2, 0, 3>(v2))));
    f4 const s2 = add(mul(lanes<0, 1, 0, 3>(v), lanes<2, 2, 0, 3>(v2)),
                      flip<0x2>(mul(lanes<3, 3, 1, 3>(v), lanes<1, 0, 1, 3>(v2))));
    int const one = 0x3f800000, nz = static_cast<int>(0x80000000u);
    f4 const keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    f4 const c0 = add(_mm_castsi128_ps(_mm_setr_epi32(one, nz, nz, 0)), flip<0x1>(s0));
    f4 const c1 = add(_mm_castsi128_ps(_mm_setr_epi32(nz, one, nz, 0)), flip<0x2>(s1));
    f4 const c2 = add(_mm_castsi128_ps(_mm_setr_epi32(nz, nz, one, 0)), flip<0x4>(s2));
    mat4 m;
    _mm_storeu_ps(m.data, _mm_and_ps(c0, keep));
    _mm_storeu_ps(m.data + 4, _mm_and_ps(c1, keep));
    _mm_storeu_ps(m.data + 8, _mm_and_ps(c2, keep));
    _mm_storeu_ps(m.data + 12, _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, one)));
    return m;
}

}  // inline namespace avx or sse2
}  // namespace inl
}  // namespace detail

#if defined(__clang__)
#pragma clang diagnostic push
// In C++ the attribute alone gives the "extern inline" meaning wanted here.
#pragma clang diagnostic ignored "-Wgnu-inline-cpp-without-extern"
#endif

// Vector with vector, and with a scalar, component-wise.
#define TARN_VU_INLINE_VECTOR_OPS(V)                                                        \
    TARN_VU_INLINE_FORM V V::operator+(V const& o) const {                                  \
        return detail::inl::as<V>(detail::inl::add(detail::inl::load(*this), detail::inl::load(o))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V V::operator-(V const& o) const {                                  \
        return detail::inl::as<V>(detail::inl::sub(detail::inl::load(*this), detail::inl::load(o))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V V::operator*(V const& o) const {                                  \
        return detail::inl::as<V>(detail::inl::mul(detail::inl::load(*this), detail::inl::load(o))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V V::operator+(float const& s) const {                              \
        return detail::inl::as<V>(detail::inl::add(detail::inl::load(*this), _mm_set1_ps(s))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V V::operator-(float const& s) const {                              \
        return detail::inl::as<V>(detail::inl::sub(detail::inl::load(*this), _mm_set1_ps(s))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V V::operator*(float const& s) const {                              \
        return detail::inl::as<V>(detail::inl::mul(detail::inl::load(*this), _mm_set1_ps(s))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V V::operator/(float const& s) const {                              \
        return detail::inl::as<V>(detail::inl::div(detail::inl::load(*this), _mm_set1_ps(s))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V& V::operator+=(V const& o) {                                      \
        return *this = detail::inl::as<V>(detail::inl::add(detail::inl::load(*this), detail::inl::load(o))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V& V::operator-=(V const& o) {                                      \
        return *this = detail::inl::as<V>(detail::inl::sub(detail::inl::load(*this), detail::inl::load(o))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V& V::operator*=(V const& o) {                                      \
        return *this = detail::inl::as<V>(detail::inl::mul(detail::inl::load(*this), detail::inl::load(o))); \
    }                                                                                       \
    TARN_VU_INLINE_FORM V V::operator-() const {                                            \
        return detail::inl::as<V>(detail::inl::negate(detail::inl::load(*this)));           \
    }                                                                                       \
    TARN_VU_INLINE_FORM V operator*(float const& s, V const& v) {                           \
        return detail::inl::as<V>(detail::inl::mul(detail::inl::load(v), _mm_set1_ps(s))); \
    }

TARN_VU_INLINE_VECTOR_OPS(vec3)
TARN_VU_INLINE_VECTOR_OPS(vec4)
#undef TARN_VU_INLINE_VECTOR_OPS

// With a scalar in place: component by component, the scalar read anew each
// time (it may be one of the components).
TARN_VU_INLINE_FORM vec3& vec3::operator+=(float const& s) {
    x = detail::inl::addS(x, s);
    y = detail::inl::addS(y, s);
    z = detail::inl::addS(z, s);
    return *this;
}
TARN_VU_INLINE_FORM vec3& vec3::operator-=(float const& s) {
    x = detail::inl::subS(x, s);
    y = detail::inl::subS(y, s);
    z = detail::inl::subS(z, s);
    return *this;
}
TARN_VU_INLINE_FORM vec3& vec3::operator*=(float const& s) {
    x = detail::inl::mulS(x, s);
    y = detail::inl::mulS(y, s);
    z = detail::inl::mulS(z, s);
    return *this;
}
TARN_VU_INLINE_FORM vec3& vec3::operator/=(float const& s) {
    x = detail::inl::divS(x, s);
    y = detail::inl::divS(y, s);
    z = detail::inl::divS(z, s);
    return *this;
}
TARN_VU_INLINE_FORM vec4& vec4::operator+=(float const& s) {
    x = detail::inl::addS(x, s);
    y = detail::inl::addS(y, s);
    z = detail::inl::addS(z, s);
    w = detail::inl::addS(w, s);
    return *this;
}
TARN_VU_INLINE_FORM vec4& vec4::operator-=(float const& s) {
    x = detail::inl::subS(x, s);
    y = detail::inl::subS(y, s);
    z = detail::inl::subS(z, s);
    w = detail::inl::subS(w, s);
    return *this;
}
TARN_VU_INLINE_FORM vec4& vec4::operator*=(float const& s) {
    x = detail::inl::mulS(x, s);
    y = detail::inl::mulS(y, s);
    z = detail::inl::mulS(z, s);
    w = detail::inl::mulS(w, s);
    return *this;
}
TARN_VU_INLINE_FORM vec4& vec4::operator/=(float const& s) {
    x = detail::inl::divS(x, s);
    y = detail::inl::divS(y, s);
    z = detail::inl::divS(z, s);
    w = detail::inl::divS(w, s);
    return *this;
}

TARN_VU_INLINE_FORM float dot(vec3 a, vec3 b) {
    return _mm_cvtss_f32(detail::inl::dot3(detail::inl::load(a), detail::inl::load(b)));
}
TARN_VU_INLINE_FORM float dot(vec4 a, vec4 b) {
    return _mm_cvtss_f32(detail::inl::dot4(detail::inl::load(a), detail::inl::load(b)));
}
TARN_VU_INLINE_FORM vec3 cross(vec3 a, vec3 b) {
    return detail::inl::as<vec3>(detail::inl::cross(detail::inl::load(a), detail::inl::load(b)));
}
TARN_VU_INLINE_FORM float norm(vec3 v) {
    detail::inl::f4 const p = detail::inl::load(v);
    return _mm_cvtss_f32(detail::inl::sqrtLow(detail::inl::dot3(p, p)));
}
TARN_VU_INLINE_FORM float norm(vec4 v) {
    detail::inl::f4 const p = detail::inl::load(v);
    return _mm_cvtss_f32(detail::inl::sqrtLow(detail::inl::dot4(p, p)));
}
TARN_VU_INLINE_FORM vec3 normalize(vec3 v) {
    detail::inl::f4 const p = detail::inl::load(v);
    detail::inl::f4 const n = detail::inl::sqrtLow(detail::inl::dot3(p, p));
    return detail::inl::as<vec3>(detail::inl::div(p, detail::inl::splat<0>(n)));
}
TARN_VU_INLINE_FORM vec4 normalize(vec4 v) {
    detail::inl::f4 const p = detail::inl::load(v);
    detail::inl::f4 const n = detail::inl::sqrtLow(detail::inl::dot4(p, p));
    return detail::inl::as<vec4>(detail::inl::div(p, detail::inl::splat<0>(n)));
}

TARN_VU_INLINE_FORM vec4 mat4::operator*(vec4 const& v) const { return detail::inl::mulVec4(data, v); }
#if defined(__AVX__)
TARN_VU_INLINE_FORM mat4 mat4::operator*(mat4 const& o) const { return detail::inl::mul4(*this, o); }
#endif
TARN_VU_INLINE_FORM vec3 mat3::operator*(vec3 const& v) const { return detail::inl::mulVec3(data, v); }
TARN_VU_INLINE_FORM mat3 mat3::operator*(mat3 const& o) const { return detail::inl::mul3(*this, o); }

TARN_VU_INLINE_FORM quat quat::operator*(quat const& r) const {
    return detail::inl::as<quat>(detail::inl::quatMul(*this, r));
}
TARN_VU_INLINE_FORM vec3 quat::operator*(vec3 const& v) const { return detail::inl::quatRotate(*this, v); }
TARN_VU_INLINE_FORM vec3 rotate(quat const& q, vec3 const& v) { return detail::inl::quatRotate(q, v); }
TARN_VU_INLINE_FORM mat4 toMat4(quat const& q) { return detail::inl::quatToMat4(q); }

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#undef TARN_VU_INLINE_FORM
#undef TARN_VU_INLINE_STEP

}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_DETAIL_INLINE_FORMS_H
