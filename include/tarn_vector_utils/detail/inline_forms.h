// SPDX-License-Identifier: MIT
// tarn_vector_utils: the bodies of the inline forms. tarn_vector_utils.h
// includes this file when TARN_VECTOR_UTILS_INLINE is defined and the
// compiler and target have the forms; not meant to be included on its own.
#ifndef TARN_VECTOR_UTILS_DETAIL_INLINE_FORMS_H
#define TARN_VECTOR_UTILS_DETAIL_INLINE_FORMS_H

#if !defined(TARN_VECTOR_UTILS_INLINE_FORMS)
#error "define TARN_VECTOR_UTILS_INLINE and include <tarn_vector_utils.h>, not this file"
#endif

#include "inline_lanes.h"
#include "inline_trig.h"

namespace tarn {

// ===========================================================================
// Inline forms (TARN_VECTOR_UTILS_INLINE, see the top of tarn_vector_utils.h).
//
// The column products, dot, cross, norm and normalize are the library's own
// kernels (kernels/*.inc, the bodies its instruction sets instantiate too),
// instantiated over the inline forms' lane vocabulary (inline_lanes.h): SSE
// or AVX registers with a barrier after each operation, so that no flag can
// fuse a product into a sum, regroup a sum, fold x - x or x * 0, or merge a
// step with the caller's own expressions. What is left here loads a form's
// operands, places them for the storage mode and calls the kernel; the
// vector arithmetic and the quaternion forms are written here over the same
// vocabulary; the scalar tarn::cr::sin, cos and sinCos (their grid path on
// the usual range) in inline_trig.h. The operations and their order are the
// library's, so are the bits.
//
// The bodies below are GNU "extern inline" definitions (gnu_inline): they are
// used for inlining only and never emitted, so the library's exported
// definition stays the one definition of each function in the program.
// ===========================================================================

#define TARN_VU_INLINE_FORM inline __attribute__((gnu_inline, always_inline))

namespace detail {
namespace inl {
#if defined(__AVX__)
inline namespace avx {
#else
inline namespace sse2 {
#endif

// The library's kernels over this vocabulary, inlined into the caller.
#define TARN_VU_TARGET __attribute__((always_inline))
#include "kernels/kernels_columns.inc"
#include "kernels/kernels_mat3.inc"
#include "kernels/kernels_vec3.inc"
#include "kernels/kernels_vec4.inc"
#undef TARN_VU_TARGET

// A step on two values from outside (the vector arithmetic): both enter
// through one barrier, then the vocabulary's operation.
TARN_VU_INLINE_STEP f4 add(f4 a, f4 b) {
    Lanes::enter(a, b);
    return Lanes::add(a, b);
}
TARN_VU_INLINE_STEP f4 sub(f4 a, f4 b) {
    Lanes::enter(a, b);
    return Lanes::sub(a, b);
}
TARN_VU_INLINE_STEP f4 mul(f4 a, f4 b) {
    Lanes::enter(a, b);
    return Lanes::mul(a, b);
}
// An asm instruction: its operands need no barrier.
TARN_VU_INLINE_STEP f4 div(f4 a, f4 b) { return Lanes::div(a, b); }
TARN_VU_INLINE_STEP f4 load(vec3 const& v) { return Lanes::load(v); }
TARN_VU_INLINE_STEP f4 load(vec4 const& v) { return Lanes::load(v); }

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

// The sign bit of every lane, made from integers (a -0.0f constant could lose
// its sign under -fno-signed-zeros).
TARN_VU_INLINE_STEP f4 negate(f4 a) {
    f4 sign = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(0x80000000u)));
    opaque(a, sign);
    f4 r = _mm_xor_ps(a, sign);
    opaque(r);
    return r;
}

template <class V>
V as(f4 r);
template <>
TARN_VU_INLINE_STEP vec3 as<vec3>(f4 r) {
    return Lanes::toVec3(r);
}
template <>
TARN_VU_INLINE_STEP vec4 as<vec4>(f4 r) {
    return Lanes::toVec4(r);
}

// a x b and a . b with a and b through one barrier: cross(v, v) and
// dot(v, v) see two values the compiler cannot tell equal. (Not the kernel's
// cross3, whose two fromVec3 are two barriers that the compiler may merge:
// cross(v, v) would then fold to 0, as the inline test's V3_cross_self shows.)
TARN_VU_INLINE_STEP vec3 crossOf(vec3 const& a, vec3 const& b) {
    f4 p = Lanes::load(a), q = Lanes::load(b);
    Lanes::enter(p, q);
    return Lanes::toVec3(crossLanes(p, q));
}
TARN_VU_INLINE_STEP float dotOf(vec3 const& a, vec3 const& b) {
    f4 p = Lanes::load(a), q = Lanes::load(b);
    Lanes::enter(p, q);
    return _mm_cvtss_f32(dot3Lanes(p, q));
}
TARN_VU_INLINE_STEP float dotOf(vec4 const& a, vec4 const& b) {
    f4 p = Lanes::load(a), q = Lanes::load(b);
    Lanes::enter(p, q);
    return _mm_cvtss_f32(dot4Lanes(p, q));
}
// The square root of the dot of v with itself, as normalize forms it.
TARN_VU_INLINE_STEP float normOf(vec3 const& v) {
    f4 const p = Lanes::fromVec3(v);
    return _mm_cvtss_f32(Lanes::sqrtLow(dot3Lanes(p, p)));
}
TARN_VU_INLINE_STEP float normOf(vec4 const& v) {
    f4 const p = Lanes::fromVec4(v);
    return _mm_cvtss_f32(Lanes::sqrtLow(dot4Lanes(p, p)));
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

// M * v by columns4. In row-major mode the kernels' column-major matrix is
// the transpose of the flat array (products of two matrices swap their
// operands instead).
//
// v is loaded, and passes its barrier, before the mode is tested: the two
// sides then share the one load, and the compiler keeps no pointer to v for
// the side it may take later (which cost two integer instructions in every
// product, a third more time in a loop of products at -O3 -march=native).
TARN_VU_INLINE_STEP vec4 mat4TimesVec4(float const* M, vec4 const& v) {
    f4 b = Lanes::load(v);
    opaque(b);
#if defined(__AVX__)
    // Column-major: each column read by its multiplication. (v is splatted
    // from the one load: a broadcast load per component measured slower, the
    // loads being the scarcer resource here.)
    if (__builtin_expect(storageColumnMajor, 1)) {
#else
    // Column-major with M 16-byte aligned (the compiler often knows, and then
    // the test costs nothing): each column read by its multiplication.
    if (__builtin_expect(storageColumnMajor, 1) && (reinterpret_cast<unsigned long>(M) & 15) == 0) {
#endif
        ColumnAt const c0 = {M}, c1 = {M + 4}, c2 = {M + 8}, c3 = {M + 12};
        return Lanes::toVec4(columns4(c0, c1, c2, c3, b));
    }
    f4 c0, c1, c2, c3;
    loadColumns4(M, c0, c1, c2, c3);
    Lanes::enter(c0, c1, c2, c3);
    return Lanes::toVec4(columns4(c0, c1, c2, c3, b));
}
#if defined(__AVX__)
// mat4 * mat4, for callers compiled for AVX only: columns4 on two columns of
// A * B at once, j and j + 1 in the two groups of a 256-bit register. (An
// SSE2 body is slower than the call, where the library runs its AVX2 path on
// any machine that has it.)
TARN_VU_INLINE_STEP mat4 mat4TimesMat4(float const* A, float const* B) {
    typedef Lanes2 W;
    // Each column of A in both groups.
    W::Reg a0 = W::loadBoth(A), a1 = W::loadBoth(A + 4), a2 = W::loadBoth(A + 8), a3 = W::loadBoth(A + 12);
    W::enter(a0, a1, a2, a3);
    W::Reg const r01 = columns4<W>(a0, a1, a2, a3, W::load8(B));
    W::Reg const r23 = columns4<W>(a0, a1, a2, a3, W::load8(B + 8));
    mat4 r;
    W::store8(r.data, r01);
    W::store8(r.data + 8, r23);
    return r;
}
// A branch on the mode, each side with its own copy of the product: the
// column-major side runs straight through, where choosing the two pointers
// by conditional moves costs four instructions on every call.
TARN_VU_INLINE_STEP mat4 mat4Product(mat4 const& a, mat4 const& b) {
    if (__builtin_expect(storageColumnMajor, 1)) return mat4TimesMat4(a.data, b.data);
    return mat4TimesMat4(b.data, a.data);
}
#endif
// M * v by columns3, M's triples transposed in row-major mode.
TARN_VU_INLINE_STEP vec3 mat3TimesVec3(float const* M, vec3 const& v) {
    f4 c0, c1, c2;
    Lanes::load3x3Raw(M, c0, c1, c2);
    if (!storageColumnMajor) {
        f4 c3 = _mm_setzero_ps();
        _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    }
    Lanes::enter(c0, c1, c2);
    return Lanes::toVec3(columns3(c0, c1, c2, v.x, v.y, v.z));
}
// a * b by product3, its two operands swapped in row-major mode. (Chosen as
// pointers: choosing the matrices, g++ -O2 puts the swap on the column-major
// path.)
TARN_VU_INLINE_STEP mat3 mat3Product(mat3 const& a, mat3 const& b) {
    bool const columnMajor = storageColumnMajor;
    float const* A = columnMajor ? a.data : b.data;
    float const* B = columnMajor ? b.data : a.data;
    Lanes::Reg R[3];
    product3(A, B, R);
    mat3 r;
    Lanes::store3x3(r.data, R[0], R[1], R[2]);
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
// products and flipped products are barrier outputs, and so is each sum.
// (The shuffles of r come first, so that r's barrier in the first product is
// its last use and costs no copy.)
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
    return Lanes::add(Lanes::add(Lanes::add(t1, t2), t3), t4);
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
    f4 t = Lanes::sub(Lanes::mul(u, lanes<1, 2, 0, 3>(p)), Lanes::mul(uyzx, p));
    t = Lanes::add(t, t);
    f4 const tn = lanes<1, 2, 0, 3>(t);  // t in (x, y, z) order
    f4 const c = Lanes::sub(Lanes::mul(u, lanes<2, 0, 1, 3>(t)), Lanes::mul(uyzx, tn));
    f4 const r = Lanes::add(p, Lanes::mul(broadcastLane<3>(u), tn));
    return as<vec3>(Lanes::add(r, lanes<1, 2, 0, 3>(c)));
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

TARN_VU_INLINE_FORM float dot(vec3 a, vec3 b) { return detail::inl::dotOf(a, b); }
TARN_VU_INLINE_FORM float dot(vec4 a, vec4 b) { return detail::inl::dotOf(a, b); }
TARN_VU_INLINE_FORM vec3 cross(vec3 a, vec3 b) { return detail::inl::crossOf(a, b); }
TARN_VU_INLINE_FORM float norm(vec3 v) { return detail::inl::normOf(v); }
TARN_VU_INLINE_FORM float norm(vec4 v) { return detail::inl::normOf(v); }
TARN_VU_INLINE_FORM vec3 normalize(vec3 v) { return detail::inl::normalize3(v); }
TARN_VU_INLINE_FORM vec4 normalize(vec4 v) { return detail::inl::normalize4(v); }

TARN_VU_INLINE_FORM vec4 mat4::operator*(vec4 const& v) const { return detail::inl::mat4TimesVec4(data, v); }
#if defined(__AVX__)
TARN_VU_INLINE_FORM mat4 mat4::operator*(mat4 const& o) const { return detail::inl::mat4Product(*this, o); }
#endif
TARN_VU_INLINE_FORM vec3 mat3::operator*(vec3 const& v) const { return detail::inl::mat3TimesVec3(data, v); }
TARN_VU_INLINE_FORM mat3 mat3::operator*(mat3 const& o) const { return detail::inl::mat3Product(*this, o); }

TARN_VU_INLINE_FORM quat quat::operator*(quat const& r) const {
    return detail::inl::as<quat>(detail::inl::quatMul(*this, r));
}
TARN_VU_INLINE_FORM vec3 quat::operator*(vec3 const& v) const { return detail::inl::quatRotate(*this, v); }
TARN_VU_INLINE_FORM vec3 rotate(quat const& q, vec3 const& v) { return detail::inl::quatRotate(q, v); }

// The scalar sine and cosine on their grid (inline_trig.h); the rest calls the library.
TARN_VU_INLINE_FORM float cr::sin(float x) { return detail::inl::crSinOrCos<0>(x); }
TARN_VU_INLINE_FORM float cr::cos(float x) { return detail::inl::crSinOrCos<1>(x); }
TARN_VU_INLINE_FORM void cr::sinCos(float x, float* s, float* c) { detail::inl::crSinCos(x, s, c); }

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#undef TARN_VU_INLINE_FORM
#undef TARN_VU_INLINE_STEP

}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_DETAIL_INLINE_FORMS_H
