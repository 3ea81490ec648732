// SPDX-License-Identifier: MIT
// tarn_vector_utils: single-precision vectors and matrices for 3D graphics.
//
// Conventions, said once:
//   * Column vectors, v' = M * v. Math element (r, c) is row r, column c.
//   * One library-wide storage mode, set with setAutomaticTranspose():
//       column-major (true, the default): element (r, c) at data[N*c + r],
//         the layout a graphics API expecting column-major matrices takes as is;
//       row-major (false): element (r, c) at data[N*r + c].
//     Every builder writes the same math matrix in either mode; every product
//     computes the math product in either mode. Existing matrices are not
//     converted when the mode changes: their floats are just read differently.
//   * Angles are in radians, EXCEPT perspective(), whose field of view is in
//     DEGREES.
//   * Results are bit-exact: single precision, each product rounded before it
//     is summed, sums left to right in the documented order, no fused
//     multiply-add. All arithmetic is compiled inside the library, so the
//     flags a caller's code is compiled with (-ffast-math,
//     -ffp-contract=fast) cannot change a result. Linking with -ffast-math
//     is another matter: it turns on flush-to-zero for the whole process,
//     which changes results that involve subnormals.
//   * Only element access reports errors (std::out_of_range). Everything else
//     follows IEEE 754: zero vectors normalise to NaN, singular mat4 inverses
//     give inf/NaN, and so on. mat3 inverse alone tests for a zero determinant.
//
// All names live in namespace tarn and are also made visible at global scope
// unless TARN_VECTOR_UTILS_NO_GLOBAL_NAMES is defined before this header.
//
// Inline forms (opt-in): define TARN_VECTOR_UTILS_INLINE before including
// this header to have g++ and clang++ on x86-64 inline the small operations
// into your code instead of calling the library: the vec3/vec4 arithmetic,
// dot, cross, norm, normalize, mat4 * vec4, mat3 * vec3, mat3 * mat3,
// mat4 * mat4 when your code is compiled for AVX, quat * quat, quat * vec3
// and rotate, and the scalar cr::sin, cr::cos and cr::sinCos (their path
// for |x| <= 6.3078; other inputs call the library). They give exactly the
// library's bits (a NaN's payload aside) whatever your code is compiled
// with, -ffast-math and -ffp-contract=fast included: every operand and every rounded
// intermediate passes through an empty asm statement, so the compiler can
// neither fuse, fold nor regroup them, and divisions and square roots are
// issued as instructions. They are extra bodies of the same functions (GNU
// "extern inline", gnu_inline): your object files define no symbol of the
// library, a call the compiler does not inline and every address taken go to
// the library's exported function, and files with and without the macro mix
// freely. With other compilers or targets (x86-64 ELF systems such as Linux
// only) the macro changes nothing. The bodies are in
// tarn_vector_utils/detail/inline_forms.h (the sine and cosine in
// detail/inline_trig.h), included at the end of this header only when the
// forms are on.
// TARN_VECTOR_UTILS_INLINE_FORMS is defined to 1 when the inline forms are on.
#ifndef TARN_VECTOR_UTILS_H
#define TARN_VECTOR_UTILS_H

#include <cstddef>   // std::size_t
#include <iosfwd>    // std::ostream
#include <typeindex> // the std::hash primary template, specialised at the end
#include <utility>   // std::pair, for m[{a, b}]

#if defined(TARN_VECTOR_UTILS_INLINE) && !defined(TARN_VECTOR_UTILS_BUILDING) && \
    defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(__INTEL_COMPILER) && !defined(__INTEL_LLVM_COMPILER)
#define TARN_VECTOR_UTILS_INLINE_FORMS 1
#endif

#define TARN_VECTOR_UTILS_VERSION_MAJOR 1
#define TARN_VECTOR_UTILS_VERSION_MINOR 0
#define TARN_VECTOR_UTILS_VERSION_PATCH 0

// Symbols of the compiled library. A shared build hides everything else.
#if defined(_WIN32) && defined(TARN_VECTOR_UTILS_SHARED)
#  if defined(TARN_VECTOR_UTILS_BUILDING)
#    define TARN_VECTOR_UTILS_API __declspec(dllexport)
#  else
#    define TARN_VECTOR_UTILS_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__) || defined(__clang__)
#  define TARN_VECTOR_UTILS_API __attribute__((visibility("default")))
#else
#  define TARN_VECTOR_UTILS_API
#endif

namespace tarn {

struct vec2;
struct vec3;
struct vec4;
struct mat3;
struct mat4;

namespace detail {
// Out-of-line throwers keep the inline accessors small.
[[noreturn]] TARN_VECTOR_UTILS_API void throwMat4Index();
[[noreturn]] TARN_VECTOR_UTILS_API void throwMat4Pair();
[[noreturn]] TARN_VECTOR_UTILS_API void throwMat3Index();
[[noreturn]] TARN_VECTOR_UTILS_API void throwMat3Pair();
[[noreturn]] TARN_VECTOR_UTILS_API void throwVec2Index();
[[noreturn]] TARN_VECTOR_UTILS_API void throwVec3Index();
[[noreturn]] TARN_VECTOR_UTILS_API void throwVec4Index();
// The storage mode (true: column-major), for the inline forms to read. Only
// setAutomaticTranspose() writes it.
TARN_VECTOR_UTILS_API extern bool const& storageColumnMajor;
}  // namespace detail

// ===========================================================================
// Vectors
//
// Plain values of public float components. Constructors that would silently
// invent or drop components (one float, or a vector of another size) are
// explicit; assignment from another size is offered instead, as operator=.
// vec2, vec3 and vec4 share their arithmetic and comparison.
//
// v[i] is component i (0 = x, 1 = y, ...), never reading past the vector: an
// index above the last component (every unsigned long is checked) throws
// std::out_of_range and leaves the vector alone.
// ===========================================================================

struct TARN_VECTOR_UTILS_API vec2 {
    float x, y;

    constexpr vec2() : x(0.0f), y(0.0f) {}
    constexpr explicit vec2(float const& s) : x(s), y(s) {}
    constexpr vec2(float const& x_, float const& y_) : x(x_), y(y_) {}
    constexpr explicit vec2(vec3 const& v);  // drops z
    constexpr explicit vec2(vec4 const& v);  // drops z, w

    float& operator[](unsigned long const& i);
    float const& operator[](unsigned long const& i) const;

    // As vec3's: float equality per component, component-wise arithmetic,
    // compound forms x then y with a scalar re-read for each component.
    bool operator==(vec2 const& o) const;
    bool operator!=(vec2 const& o) const;

    vec2 operator+(vec2 const& o) const;
    vec2 operator-(vec2 const& o) const;
    vec2 operator*(vec2 const& o) const;  // component-wise
    vec2 operator+(float const& s) const;
    vec2 operator-(float const& s) const;
    vec2 operator*(float const& s) const;
    vec2 operator/(float const& s) const;

    vec2& operator+=(vec2 const& o);
    vec2& operator-=(vec2 const& o);
    vec2& operator*=(vec2 const& o);
    vec2& operator+=(float const& s);
    vec2& operator-=(float const& s);
    vec2& operator*=(float const& s);
    vec2& operator/=(float const& s);

    vec2 operator-() const;  // sign-bit flip
};

struct TARN_VECTOR_UTILS_API vec3 {
    float x, y, z;

    constexpr vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr explicit vec3(float const& s) : x(s), y(s), z(s) {}
    constexpr vec3(float const& x_, float const& y_, float const& z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit vec3(vec2 const& v) : x(v.x), y(v.y), z(0.0f) {}
    constexpr vec3(vec2 const& v, float const& z_) : x(v.x), y(v.y), z(z_) {}
    constexpr explicit vec3(vec4 const& v);  // drops w

    vec3& operator=(vec2 const& v);  // (v.x, v.y, 0)
    vec3& operator=(vec4 const& v);  // (v.x, v.y, v.z)

    float& operator[](unsigned long const& i);
    float const& operator[](unsigned long const& i) const;

    // Ordinary float equality per component: +0 == -0, NaN equals nothing.
    bool operator==(vec3 const& o) const;
    bool operator!=(vec3 const& o) const;

    vec3 operator+(vec3 const& o) const;
    vec3 operator-(vec3 const& o) const;
    vec3 operator*(vec3 const& o) const;  // component-wise
    vec3 operator+(float const& s) const;
    vec3 operator-(float const& s) const;
    vec3 operator*(float const& s) const;
    vec3 operator/(float const& s) const;

    // In place, x then y then z; a scalar is re-read for each component, so
    // v /= v.x gives (1, y/1, z/1).
    vec3& operator+=(vec3 const& o);
    vec3& operator-=(vec3 const& o);
    vec3& operator*=(vec3 const& o);
    vec3& operator+=(float const& s);
    vec3& operator-=(float const& s);
    vec3& operator*=(float const& s);
    vec3& operator/=(float const& s);

    vec3 operator-() const;  // sign-bit flip: -(+0) is -0
};

struct TARN_VECTOR_UTILS_API vec4 {
    float x, y, z, w;

    constexpr vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr explicit vec4(float const& s) : x(s), y(s), z(s), w(s) {}
    constexpr vec4(float const& x_, float const& y_, float const& z_, float const& w_)
        : x(x_), y(y_), z(z_), w(w_) {}
    constexpr explicit vec4(vec2 const& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}  // a direction
    constexpr vec4(vec2 const& v, float const& z_) : x(v.x), y(v.y), z(z_), w(0.0f) {}
    constexpr vec4(vec2 const& v, float const& z_, float const& w_)
        : x(v.x), y(v.y), z(z_), w(w_) {}
    constexpr explicit vec4(vec3 const& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}  // a point
    constexpr vec4(vec3 const& v, float const& w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    vec4& operator=(vec2 const& v);  // (v.x, v.y, 0, 0)
    vec4& operator=(vec3 const& v);  // (v.x, v.y, v.z, 1)

    float& operator[](unsigned long const& i);
    float const& operator[](unsigned long const& i) const;

    bool operator==(vec4 const& o) const;
    bool operator!=(vec4 const& o) const;

    vec4 operator+(vec4 const& o) const;
    vec4 operator-(vec4 const& o) const;
    vec4 operator*(vec4 const& o) const;  // component-wise
    vec4 operator+(float const& s) const;
    vec4 operator-(float const& s) const;
    vec4 operator*(float const& s) const;
    vec4 operator/(float const& s) const;

    vec4& operator+=(vec4 const& o);
    vec4& operator-=(vec4 const& o);
    vec4& operator*=(vec4 const& o);
    vec4& operator+=(float const& s);
    vec4& operator-=(float const& s);
    vec4& operator*=(float const& s);
    vec4& operator/=(float const& s);

    vec4 operator-() const;
};

constexpr vec2::vec2(vec3 const& v) : x(v.x), y(v.y) {}
constexpr vec2::vec2(vec4 const& v) : x(v.x), y(v.y) {}
constexpr vec3::vec3(vec4 const& v) : x(v.x), y(v.y), z(v.z) {}

TARN_VECTOR_UTILS_API vec2 operator*(float const& s, vec2 const& v);
TARN_VECTOR_UTILS_API vec3 operator*(float const& s, vec3 const& v);
TARN_VECTOR_UTILS_API vec4 operator*(float const& s, vec4 const& v);

// a.x*b.x + a.y*b.y [+ a.z*b.z] [+ a.w*b.w], summed left to right.
TARN_VECTOR_UTILS_API float dot(vec2 a, vec2 b);
TARN_VECTOR_UTILS_API float dot(vec3 a, vec3 b);
TARN_VECTOR_UTILS_API float dot(vec4 a, vec4 b);
// Right-handed a x b.
TARN_VECTOR_UTILS_API vec3 cross(vec3 a, vec3 b);
// Squares summed in float, square root in double, narrowed: +inf once a
// component exceeds ~1.8e19, 0 once all squares underflow (~1e-23).
TARN_VECTOR_UTILS_API float norm(vec2 v);
TARN_VECTOR_UTILS_API float norm(vec3 v);
TARN_VECTOR_UTILS_API float norm(vec4 v);
// v / norm(v), untested: the zero vector gives NaN in every component.
TARN_VECTOR_UTILS_API vec2 normalize(vec2 v);
TARN_VECTOR_UTILS_API vec3 normalize(vec3 v);
TARN_VECTOR_UTILS_API vec4 normalize(vec4 v);

// norm(a - b).
TARN_VECTOR_UTILS_API float distance(vec2 a, vec2 b);
TARN_VECTOR_UTILS_API float distance(vec3 a, vec3 b);
TARN_VECTOR_UTILS_API float distance(vec4 a, vec4 b);
// i - n * (2 * dot(n, i)): the scalar d = dot(n, i) first, then d + d, then
// per component i - n * (d + d). n is taken as given (normalise it for a
// mirror reflection).
TARN_VECTOR_UTILS_API vec2 reflect(vec2 i, vec2 n);
TARN_VECTOR_UTILS_API vec3 reflect(vec3 i, vec3 n);
TARN_VECTOR_UTILS_API vec4 reflect(vec4 i, vec4 n);

// The names below also exist in <cmath>, <cstdlib> or <algorithm>, so they
// are never made global: an unqualified call finds them through the
// argument's namespace (ADL). They are declared as (min) and (max) so that
// function-like min and max macros (<windows.h> without NOMINMAX) do not
// expand here; with such macros call them as (min)(a, b) or (tarn::min)(a, b).
//
// Component-wise, exactly std::min's and std::max's rule per component:
// min = (b < a) ? b : a, max = (a < b) ? b : a. So min(+0, -0) = +0 and
// min(-0, +0) = -0 (the first argument when neither is less), min(NaN, x) =
// NaN and min(x, NaN) = x; max alike. Every instruction-set path follows it.
TARN_VECTOR_UTILS_API vec2 (min)(vec2 a, vec2 b);
TARN_VECTOR_UTILS_API vec3 (min)(vec3 a, vec3 b);
TARN_VECTOR_UTILS_API vec4 (min)(vec4 a, vec4 b);
TARN_VECTOR_UTILS_API vec2 (max)(vec2 a, vec2 b);
TARN_VECTOR_UTILS_API vec3 (max)(vec3 a, vec3 b);
TARN_VECTOR_UTILS_API vec4 (max)(vec4 a, vec4 b);
// The sign bit of each component cleared: abs(-0) = +0, a NaN keeps its
// payload with the sign cleared.
TARN_VECTOR_UTILS_API vec2 abs(vec2 v);
TARN_VECTOR_UTILS_API vec3 abs(vec3 v);
TARN_VECTOR_UTILS_API vec4 abs(vec4 v);
// min(max(v, lo), hi), component-wise with the rule above: a NaN component
// of v stays NaN, a NaN bound is ignored, and lo > hi gives hi. The float
// forms take lo and hi for every component.
TARN_VECTOR_UTILS_API vec2 clamp(vec2 v, vec2 lo, vec2 hi);
TARN_VECTOR_UTILS_API vec3 clamp(vec3 v, vec3 lo, vec3 hi);
TARN_VECTOR_UTILS_API vec4 clamp(vec4 v, vec4 lo, vec4 hi);
TARN_VECTOR_UTILS_API vec2 clamp(vec2 v, float lo, float hi);
TARN_VECTOR_UTILS_API vec3 clamp(vec3 v, float lo, float hi);
TARN_VECTOR_UTILS_API vec4 clamp(vec4 v, float lo, float hi);
// (1 - t) * a + t * b per component, 1 - t formed once: exactly a at t = 0
// and exactly b at t = 1 for finite a and b (a zero result may carry either
// sign), and an infinite a or b gives NaN at the other end (inf * 0).
TARN_VECTOR_UTILS_API vec2 lerp(vec2 a, vec2 b, float t);
TARN_VECTOR_UTILS_API vec3 lerp(vec3 a, vec3 b, float t);
TARN_VECTOR_UTILS_API vec4 lerp(vec4 a, vec4 b, float t);

// "(x, y, z)" with the stream's own float format; no newline, no flush.
TARN_VECTOR_UTILS_API std::ostream& operator<<(std::ostream& os, vec2 const& v);
TARN_VECTOR_UTILS_API std::ostream& operator<<(std::ostream& os, vec3 const& v);
TARN_VECTOR_UTILS_API std::ostream& operator<<(std::ostream& os, vec4 const& v);

// Unit normal of the triangle p0, p1, p2, right-handed: it points to the side
// from which the points run counter-clockwise. Degenerate triangles give NaN.
TARN_VECTOR_UTILS_API vec3 calculateNormalVector(vec3 const& p0, vec3 const& p1, vec3 const& p2);
// Splits v into *along = (v.n) n / |n|^2 and *perp = v - *along. A direction
// whose squared length is 0 in float (|n| below ~2.6e-23) gives *along = 0 and
// *perp = v. Neither pointer may be null; they may alias v or n.
TARN_VECTOR_UTILS_API void splitVector(vec3 const& v, vec3 const& n, vec3* along, vec3* perp);

// ===========================================================================
// Hashing
//
// seed ^= (seed << 6) + (seed >> 2) + value + 0x9e3779b9. Vector hashes fold
// std::hash<float> of each component into a seed that starts at 0; +0 and -0
// hash alike, as they compare equal.
// ===========================================================================

TARN_VECTOR_UTILS_API void hash_combine(unsigned long& seed, unsigned long value);

// ===========================================================================
// Matrices
//
// data is a plain float array: no alignment is demanded. The printed form is
// data shown N values per line (line i = data[N*i .. N*i+N-1]); in
// column-major mode each printed line is one math column.
//
// Element access never reads the mode:
//   m[i]       flat index i (0..15 / 0..8)
//   m[{a, b}]  flat index N*a + b: printed line a, position b. In column-major
//              mode that is math element (b, a)!
// Out-of-range indices throw std::out_of_range and leave the matrix alone.
// ===========================================================================

struct TARN_VECTOR_UTILS_API mat4 {
    float data[16];

    // Identity.
    constexpr mat4()
        : data{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
               0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    // d on the diagonal, +0 elsewhere.
    constexpr explicit mat4(float const& d)
        : data{d, 0.0f, 0.0f, 0.0f, 0.0f, d, 0.0f, 0.0f, 0.0f, 0.0f, d, 0.0f, 0.0f, 0.0f, 0.0f, d} {}
    // Diagonal (a, b, c, d).
    constexpr mat4(float const& a, float const& b, float const& c, float const& d)
        : data{a, 0.0f, 0.0f, 0.0f, 0.0f, b, 0.0f, 0.0f, 0.0f, 0.0f, c, 0.0f, 0.0f, 0.0f, 0.0f, d} {}
    // Stores argument 4c + r at data[4r + c], in both modes: in column-major
    // mode the arguments are the math matrix written row by row, as on paper.
    constexpr mat4(float const& a0, float const& a1, float const& a2, float const& a3,
                   float const& a4, float const& a5, float const& a6, float const& a7,
                   float const& a8, float const& a9, float const& a10, float const& a11,
                   float const& a12, float const& a13, float const& a14, float const& a15)
        : data{a0, a4, a8, a12, a1, a5, a9, a13, a2, a6, a10, a14, a3, a7, a11, a15} {}
    // Upper-left block m, (3, 3) = 1, the rest of row 3 and column 3 +0.
    constexpr explicit mat4(mat3 const& m);

    float& operator[](unsigned long const& i);
    float const& operator[](unsigned long const& i) const;
    float& operator[](std::pair<unsigned long, unsigned long> const& p);
    float const& operator[](std::pair<unsigned long, unsigned long> const& p) const;

    // Element-wise sum; independent of the mode.
    mat4 operator+(mat4 const& o) const;
    // Math product (*this) * o in the current mode:
    // R(r,c) = ((A(r,0)B(0,c) + A(r,1)B(1,c)) + A(r,2)B(2,c)) + A(r,3)B(3,c).
    mat4 operator*(mat4 const& o) const;
    // Math product M * v in the current mode, no term skipped, no w divide.
    vec4 operator*(vec4 const& v) const;

    // Element-wise data[k] - o.data[k], and data[k] * s; independent of the
    // mode. float * mat4 is the same product.
    mat4 operator-(mat4 const& o) const;
    mat4 operator*(float const& s) const;
    // Float equality per element: +0 == -0, NaN equals nothing.
    bool operator==(mat4 const& o) const;
    bool operator!=(mat4 const& o) const;
};

struct TARN_VECTOR_UTILS_API mat3 {
    float data[9];

    constexpr mat3() : data{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}
    constexpr explicit mat3(float const& d) : data{d, 0.0f, 0.0f, 0.0f, d, 0.0f, 0.0f, 0.0f, d} {}
    constexpr mat3(float const& a, float const& b, float const& c)
        : data{a, 0.0f, 0.0f, 0.0f, b, 0.0f, 0.0f, 0.0f, c} {}
    // Stores argument k at data[k], NOT transposed (unlike mat4's sixteen-value
    // constructor): in column-major mode a0, a1, a2 are the first math column.
    constexpr mat3(float const& a0, float const& a1, float const& a2,
                   float const& a3, float const& a4, float const& a5,
                   float const& a6, float const& a7, float const& a8)
        : data{a0, a1, a2, a3, a4, a5, a6, a7, a8} {}
    // u, v, t become printed lines 0, 1, 2: the math columns in column-major
    // mode, the math rows in row-major mode.
    constexpr mat3(vec3 const& u, vec3 const& v, vec3 const& t)
        : data{u.x, u.y, u.z, v.x, v.y, v.z, t.x, t.y, t.z} {}
    // The math upper-left 3x3 block of m, in either mode. Reads data directly
    // (constant indices in range), so that it can be constexpr.
    constexpr explicit mat3(mat4 const& m)
        : data{m.data[0], m.data[1], m.data[2], m.data[4], m.data[5], m.data[6],
               m.data[8], m.data[9], m.data[10]} {}

    float& operator[](unsigned long const& i);
    float const& operator[](unsigned long const& i) const;
    float& operator[](std::pair<unsigned long, unsigned long> const& p);
    float const& operator[](std::pair<unsigned long, unsigned long> const& p) const;

    mat3 operator+(mat3 const& o) const;
    // R(r,c) = (A(r,0)B(0,c) + A(r,1)B(1,c)) + A(r,2)B(2,c), current mode.
    mat3 operator*(mat3 const& o) const;
    vec3 operator*(vec3 const& v) const;

    // As mat4's: element-wise, mode-free; float equality per element.
    mat3 operator-(mat3 const& o) const;
    mat3 operator*(float const& s) const;
    bool operator==(mat3 const& o) const;
    bool operator!=(mat3 const& o) const;
};

TARN_VECTOR_UTILS_API mat4 operator*(float const& s, mat4 const& m);
TARN_VECTOR_UTILS_API mat3 operator*(float const& s, mat3 const& m);

constexpr mat4::mat4(mat3 const& m)
    : data{m.data[0], m.data[1], m.data[2], 0.0f, m.data[3], m.data[4], m.data[5], 0.0f,
           m.data[6], m.data[7], m.data[8], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}

// Selects the storage mode for every later operation: true = column-major
// (the default), false = row-major. A plain flag, not synchronised: do not
// change it while another thread uses the library.
TARN_VECTOR_UTILS_API void setAutomaticTranspose(bool const& on);

// The instruction-set path the library runs: "ref" (the portable reference),
// "sse2", "avx2" or "neon". Chosen once, on first use or at start-up: the
// best path this build and CPU can run, or the lower one the environment
// variable TARN_VECTOR_UTILS_ISA names. Every path gives the same bits (a
// NaN's payload aside); the choice changes speed only. Safe from any thread,
// before main too.
TARN_VECTOR_UTILS_API char const* instructionSet();
// The paths this build and CPU can run, from the reference up, separated by
// single spaces: for example "ref sse2 avx2".
TARN_VECTOR_UTILS_API char const* availableInstructionSets();
// false if TARN_VECTOR_UTILS_ISA was set to a name that is unknown or that
// this build or CPU cannot run (the library then runs its best path, and
// says nothing); true if it was honoured, or not set or empty. The library never
// prints: a program or test that forces a path checks this.
TARN_VECTOR_UTILS_API bool instructionSetRequestHonoured();

// Transposes the math matrix in either mode (bits copied unchanged).
TARN_VECTOR_UTILS_API mat4 transpose(mat4 const& m);
TARN_VECTOR_UTILS_API mat3 transpose(mat3 const& m);
// Closed-form inverse from 2x2 minors, no pivoting, no singularity test:
// det = +-0 gives inf/NaN, NaN anywhere gives NaN everywhere.
TARN_VECTOR_UTILS_API mat4 inverse(mat4 const& m);
// Cofactor inverse. A determinant exactly +-0 returns nine quiet NaN
// (0x7fc00000), including when it merely underflows (e.g. diag 1e-20).
TARN_VECTOR_UTILS_API mat3 inverse(mat3 const& m);

// The determinant that inverse() divides by, from the same minors in the
// same order, so the two agree bit for bit. Read from the flat array (d[k] =
// data[k]), mode-free like inverse():
//   mat4: s0 = d0 d5 - d1 d4, s1 = d0 d6 - d2 d4, s2 = d0 d7 - d3 d4,
//         s3 = d1 d6 - d2 d5, s4 = d1 d7 - d3 d5, s5 = d2 d7 - d3 d6,
//         c0..c5 the same of d8..d15;
//         det = ((((s0 c5 - s1 c4) + s2 c3) + s3 c2) - s4 c1) + s5 c0.
//   mat3: det = ((d8 d4 - d7 d5) d0 - (d8 d1 - d7 d2) d3) + (d5 d1 - d4 d2) d6.
TARN_VECTOR_UTILS_API float determinant(mat4 const& m);
TARN_VECTOR_UTILS_API float determinant(mat3 const& m);
// The normal matrix of m: transpose(inverse(mat3(m))), the inverse-transpose
// of the upper-left 3x3 block, with the bits of those functions (a singular
// block gives nine quiet NaN). Mode-free like them.
TARN_VECTOR_UTILS_API mat3 normalMatrix(mat4 const& m);

// A point p through m (w = 1): the first three components of m * vec4(p, 1),
// the same bits, in the current mode.
TARN_VECTOR_UTILS_API vec3 transformPoint(mat4 const& m, vec3 const& p);
// q = m * vec4(p, 1), then (q.x / q.w, q.y / q.w, q.z / q.w): a point through
// a projection. Untested: w = 0 gives +-inf (or NaN where q.x, q.y or q.z is
// 0 too).
TARN_VECTOR_UTILS_API vec3 transformPointProjective(mat4 const& m, vec3 const& p);
// A direction d through m (w = 0): the first three components of
// m * vec4(d, 0), the same bits (the translation's terms are multiplied by
// 0 and added like the others, so an infinite translation gives NaN).
TARN_VECTOR_UTILS_API vec3 transformDirection(mat4 const& m, vec3 const& d);
// out[i] = transformPoint(m, in[i]) for i < n, the bits of the single form.
// No alignment is demanded and n may be 0; out may be in (in place) but must
// not overlap it partially.
TARN_VECTOR_UTILS_API void transformPoints(mat4 const& m, vec3 const* in, vec3* out, std::size_t n);

// Window coordinates of an object-space point, OpenGL's conventions (as
// gluProject and GLM's default): viewport = (x, y, width, height), window
// y up from the viewport's bottom, depth 0 at the near plane and 1 at the
// far plane. In this order, with the library's products in the current mode:
//   c = proj * (model * vec4(obj, 1));
//   n = (c.x / c.w, c.y / c.w, c.z / c.w);
//   win = ((n.x * 0.5 + 0.5) * vp.z + vp.x, (n.y * 0.5 + 0.5) * vp.w + vp.y,
//          n.z * 0.5 + 0.5).
// c.w = 0 (a point in the eye's plane) gives inf/NaN.
TARN_VECTOR_UTILS_API vec3 project(vec3 const& obj, mat4 const& model, mat4 const& proj,
                                   vec4 const& viewport);
// The inverse of project:
//   a = (((win.x - vp.x) / vp.z) * 2 - 1, ((win.y - vp.y) / vp.w) * 2 - 1,
//        win.z * 2 - 1, 1);
//   o = inverse(proj * model) * a;  return (o.x / o.w, o.y / o.w, o.z / o.w).
// The bits are those of that expression in column-major mode, in both modes
// (the product is inverted as a column-major array). A singular proj * model
// gives inf/NaN.
TARN_VECTOR_UTILS_API vec3 unProject(vec3 const& win, mat4 const& model, mat4 const& proj,
                                     vec4 const& viewport);

// Framed table of the printed form: fixed notation, 2 decimals, width 11.
// The stream is left in fixed notation with precision 2 afterwards.
TARN_VECTOR_UTILS_API std::ostream& operator<<(std::ostream& os, mat3 const& m);
TARN_VECTOR_UTILS_API std::ostream& operator<<(std::ostream& os, mat4 const& m);

// ===========================================================================
// Batches
//
// The matrix products above applied to whole arrays in one call, with the
// bits of the single forms. No alignment is demanded and n may be 0. out may
// be the very array of an input (in place), but must not overlap one
// partially.
// ===========================================================================

// out[i] = m * in[i] for i < n, as mat4 * vec4 in the current mode.
TARN_VECTOR_UTILS_API void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n);
// out[i] = m * in[i] for i < n, as mat3 * vec3 in the current mode.
TARN_VECTOR_UTILS_API void transformVec3s(mat3 const& m, vec3 const* in, vec3* out, std::size_t n);
// out[i] = a[i] * b[i] for i < n, the math product in the current mode.
TARN_VECTOR_UTILS_API void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n);
TARN_VECTOR_UTILS_API void multiplyMat3s(mat3 const* a, mat3 const* b, mat3* out, std::size_t n);

// ===========================================================================
// Quaternions
//
// q = (x, y, z, w) = w + x i + y j + z k: (x, y, z) is the vector part u, w
// the scalar part. A unit quaternion (cos(a/2), sin(a/2) n) rotates by angle
// a (radians, right-handed) about the unit axis n; q and -q are the same
// rotation. Products apply the right operand first: (q * r) * v rotates v by
// r, then by q. Single precision, each product rounded before it is summed,
// sums in the order written below, no fused multiply-add; the angles come
// from the library's correctly rounded cr:: functions (slerp's weights from
// fixed polynomials in double), so the bits are the same on every platform. Matrices in and out follow the storage mode.
// ===========================================================================

struct TARN_VECTOR_UTILS_API quat {
    float x, y, z, w;

    constexpr quat() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}  // identity
    constexpr quat(float const& x_, float const& y_, float const& z_, float const& w_)
        : x(x_), y(y_), z(z_), w(w_) {}

    // Float equality per component, as vec4: +0 == -0, NaN equals nothing.
    bool operator==(quat const& o) const;
    bool operator!=(quat const& o) const;

    // Hamilton product (*this) * r: r applied first, then *this.
    //   x = ((w r.x + x r.w) + y r.z) - z r.y
    //   y = ((w r.y - x r.z) + y r.w) + z r.x
    //   z = ((w r.z + x r.y) - y r.x) + z r.w
    //   w = ((w r.w - x r.x) - y r.y) - z r.z
    // Has an inline form (TARN_VECTOR_UTILS_INLINE), as has quat * vec3.
    quat operator*(quat const& r) const;
    // v rotated by this quaternion (taken as unit, not normalised):
    //   t = cross(u, v), t = t + t;  result = (v + w t) + cross(u, t),
    // with cross as cross(vec3, vec3) and every step per component.
    vec3 operator*(vec3 const& v) const;
    quat operator-() const;  // sign-bit flip of every component: the same rotation
};

// (-x, -y, -z, w).
TARN_VECTOR_UTILS_API quat conjugate(quat const& q);
// ((a.x b.x + a.y b.y) + a.z b.z) + a.w b.w, as dot(vec4, vec4).
TARN_VECTOR_UTILS_API float dot(quat const& a, quat const& b);
// As norm(vec4): squares summed in float, square root in double, narrowed.
TARN_VECTOR_UTILS_API float norm(quat const& q);
// q / norm(q) per component, untested: the zero quaternion gives NaN.
TARN_VECTOR_UTILS_API quat normalize(quat const& q);
// conjugate(q) / dot(q, q): (-x / d, -y / d, -z / d, w / d) with d = dot(q, q).
// The zero quaternion gives inf/NaN.
TARN_VECTOR_UTILS_API quat inverse(quat const& q);
// v rotated by q: q * v, the same bits. (Not global: std::rotate.) Has an
// inline form.
TARN_VECTOR_UTILS_API vec3 rotate(quat const& q, vec3 const& v);

// The rotation by angle (radians) about axis, which is normalised first as
// normalize(vec3) does: n = axis / norm(axis); then h = angle * 0.5,
// (s, c) = (cr::sin(h), cr::cos(h)), and the result is
// (n.x s, n.y s, n.z s, c). An axis whose squared length is 0 in float (the
// zero axis, or |axis| below ~2.6e-23) gives the identity; a NaN or infinite
// axis gives NaN, and one whose squares overflow (a component above ~1.8e19)
// gives (0, 0, 0, c), as normalize does.
TARN_VECTOR_UTILS_API quat quatFromAxisAngle(vec3 const& axis, float const& angle);

// The rotation matrix of q, taken as unit (not normalised), placed for the
// current mode like every builder. With x2 = x + x, y2 = y + y, z2 = z + z,
// xx = x x2, yy = y y2, zz = z z2, xy = x y2, xz = x z2, yz = y z2,
// wx = w x2, wy = w y2, wz = w z2, the math matrix is
//   | 1 - (yy + zz)   xy - wz         xz + wy       |
//   | xy + wz         1 - (xx + zz)   yz - wx       |
//   | xz - wy         yz + wx         1 - (xx + yy) |
// toMat4 adds row 3 and column 3 of the identity (+0 and 1); it has an
// inline form.
TARN_VECTOR_UTILS_API mat3 toMat3(quat const& q);
TARN_VECTOR_UTILS_API mat4 toMat4(quat const& q);

// The unit quaternion of a rotation matrix (math elements m(r, c) read in the
// current mode; for mat4 the upper-left 3x3 block). The first case that holds,
// in this order, with tr = (m00 + m11) + m22 and sqrt as in norm():
//   tr > 0:                   s = sqrt(tr + 1) * 2, w = s * 0.25,
//                             x = (m21 - m12) / s, y = (m02 - m20) / s,
//                             z = (m10 - m01) / s;
//   m00 >= m11 and m00 >= m22: s = sqrt(((1 + m00) - m11) - m22) * 2,
//                             x = s * 0.25, y = (m01 + m10) / s,
//                             z = (m02 + m20) / s, w = (m21 - m12) / s;
//   m11 >= m22:               s = sqrt(((1 + m11) - m00) - m22) * 2,
//                             x = (m01 + m10) / s, y = s * 0.25,
//                             z = (m12 + m21) / s, w = (m02 - m20) / s;
//   otherwise:                s = sqrt(((1 + m22) - m00) - m11) * 2,
//                             x = (m02 + m20) / s, y = (m12 + m21) / s,
//                             z = s * 0.25, w = (m10 - m01) / s.
// (Ties go to the lower index; a NaN diagonal ends in the last case and
// gives NaN.) Not normalised further; w may come out negative outside the
// first case. A matrix that is not a rotation gives some quaternion, not an
// error.
TARN_VECTOR_UTILS_API quat quatFromMatrix(mat3 const& m);
TARN_VECTOR_UTILS_API quat quatFromMatrix(mat4 const& m);

// Normalised linear interpolation, the short way: b' = -b if dot(a, b) < 0,
// else b; then normalize(((1 - t) a + t b') per component), 1 - t formed once.
TARN_VECTOR_UTILS_API quat nlerp(quat const& a, quat const& b, float const& t);
// Spherical linear interpolation of unit quaternions, the short way. In
// double, from the components widened: m2 = |a - b|^2, p2 = |a + b|^2
// (each (x^2 + y^2) + (z^2 + w^2)); b' = -b if m2 > p2, else b;
//   t == 0 returns a and t == 1 returns b', exactly;
//   s = max(m2, p2), d = min(m2, p2) (|a + b'|^2 and |a - b'|^2, so d comes
//     from differences: accurate for nearly equal ends, and nearly opposite
//     ones become nearly equal through the flip);
//   P = N(d, s) / M(d, s) and v = d / s, with N and M fixed quartics
//     (P = atan(sqrt(v)) / sqrt(v) to 1.8e-12; s and d scaled by 2^-256
//     when s >= 2^255, by 2^256 when s < 2^-250);
//   for 0 < t < 1: wa = ((1 - t) k) Q(((1 - t)^2 v) P^2) and
//     wb = (t k) Q((t^2 v) P^2), k = P (1 + v), Q a fixed polynomial
//     (sin(2x) / (2x) of x^2 to 3.3e-13): sin((1 - t) theta) / sin(theta)
//     and sin(t theta) / sin(theta) without forming theta;
//   other t (extrapolation, NaN): theta = 2 sqrt(v) P, wa and wb from
//     cr::sin of (1 - t) theta and t theta, narrowed, over
//     sin(theta) = 2 sqrt(v) / (1 + v);
//   result = float(wa a + wb b') per component.
// The README gives every coefficient and the order of each sum. Not
// renormalised; two zero quaternions give NaN.
TARN_VECTOR_UTILS_API quat slerp(quat const& a, quat const& b, float const& t);

// Splits q into a twist about axis and the swing that follows it, so that
// q = (*swing) * (*twist) up to rounding (twist applied first). In order:
// n = axis / norm(axis) as normalize(vec3); d = dot(u, n) with u = (x, y, z);
// p = n * d; tw = (p.x, p.y, p.z, w); l = norm(tw); if l == 0 the twist is
// the identity and the swing is q (this is the 180-degree rotation about an
// axis perpendicular to n, where the twist is undefined; also the zero
// axis); otherwise *twist = tw / l per component and
// *swing = q * conjugate(*twist). q is taken as unit. Neither pointer may be
// null; they may alias q.
TARN_VECTOR_UTILS_API void swingTwist(quat const& q, vec3 const& axis, quat* swing, quat* twist);

// The rotation angle of a unit q: 2 cr::atan2(norm(u), w) with u = (x, y, z)
// as a vec3, in [0, 2 pi] (q and -q give a and 2 pi - a); accurate near 0
// and pi, where an acos of w is not.
TARN_VECTOR_UTILS_API float quatAngle(quat const& q);
// The rotation axis: u / norm(u) per component; (0, 0, 1) when norm(u) == 0
// (the identity, or u underflowing), so that quatFromAxisAngle(quatAxis(q),
// quatAngle(q)) is a rotation for every q. NaN in gives NaN.
TARN_VECTOR_UTILS_API vec3 quatAxis(quat const& q);

// "(x, y, z, w)" with the stream's own float format; no newline, no flush.
TARN_VECTOR_UTILS_API std::ostream& operator<<(std::ostream& os, quat const& q);

// ===========================================================================
// Builders
//
// Each returns the same math matrix in either mode, placed per the mode.
// Right-handed, column vectors; projections map to clip space with depth -1..1
// and an eye looking down -z.
// ===========================================================================

TARN_VECTOR_UTILS_API mat4 identityMatrix();
// Translation by (x, y, z): math column 3. Arguments stored bit for bit.
TARN_VECTOR_UTILS_API mat4 T(float const& x, float const& y, float const& z);
// Scaling: diagonal (x, y, z, 1).
TARN_VECTOR_UTILS_API mat4 S(float const& x, float const& y, float const& z);
// Rotations about the axes, angle in radians, right-handed (Rz of a quarter
// turn takes +x to +y). At angle 0 the -sin entry is -0.
TARN_VECTOR_UTILS_API mat4 Rx(float const& angle);
TARN_VECTOR_UTILS_API mat4 Ry(float const& angle);
TARN_VECTOR_UTILS_API mat4 Rz(float const& angle);
// M with M * (w, 0) = (v x w, 0). Singular: row 3 and column 3 are all zero.
TARN_VECTOR_UTILS_API mat4 crossMatrix(vec3 const& v);

// Symmetric perspective. fovy is the full vertical field of view in DEGREES;
// aspect = width / height. f = 1 / tan(fovy/2) is formed in double, the rest
// in float. fovy 0 gives +inf entries; near == far gives inf/NaN.
TARN_VECTOR_UTILS_API mat4 perspective(float const& fovy, float const& aspect, float const& zNear,
                                       float const& zFar);
// Perspective from the near-plane window [left, right] x [bottom, top].
TARN_VECTOR_UTILS_API mat4 frustum(float const& left, float const& right, float const& bottom,
                                   float const& top, float const& zNear, float const& zFar);
// Orthographic projection of the box.
TARN_VECTOR_UTILS_API mat4 ortho(float const& left, float const& right, float const& bottom,
                                 float const& top, float const& zNear, float const& zFar);

// View matrix: camera at eye looking at center, +y roughly along up. Rows are
// the camera axes, then the translation by -eye. eye == center, or up parallel
// to the view direction, gives NaN rows.
TARN_VECTOR_UTILS_API mat4 lookAt(vec3 const& eye, vec3 const& center, vec3 up);
TARN_VECTOR_UTILS_API mat4 lookAt(float const& eyeX, float const& eyeY, float const& eyeZ,
                                  float const& centerX, float const& centerY, float const& centerZ,
                                  float const& upX, float const& upY, float const& upZ);

// Rotation by angle (radians) about axis (any length), right-handed. An axis
// with |x| and |y| both below 1e-7 (absolute, not relative to its length) is
// taken as the z axis: Rz(angle) if z > 0, else Rz(-angle), the zero axis
// included.
TARN_VECTOR_UTILS_API mat4 arbRotate(vec3 const& axis, float const& angle);
// Re-orthonormalises the rotation in place from its first two math columns;
// the third column and the translation are discarded, row 3 becomes
// (0, 0, 0, 1). Parallel first columns give NaN in columns 1 and 2.
TARN_VECTOR_UTILS_API void orthoNormalizeMatrix(mat4& m);

// ===========================================================================
// Elementary functions, correctly rounded (namespace tarn::cr)
//
// Each gives the float nearest to the exact mathematical value (round to
// nearest, ties to even) for every float argument, computed by the library's
// own code with IEEE +, -, *, / and integer operations only: no C library, no
// fused multiply-add, so the same bits on every platform. The names live in
// the nested namespace cr and never at global scope, so they cannot collide
// with <cmath>'s: call them as tarn::cr::sin(x), or cr::sin(x) after
// `using namespace tarn;` (which leaves an unqualified sin(x) to <cmath>).
//
// Special values follow C's Annex F: odd functions keep the sign of a zero
// argument; +-inf gives NaN for sin, cos, tan, and +-pi/2 for atan; asin and
// acos of |x| > 1 give NaN; exp(+inf) = +inf, exp(-inf) = +0, exp overflows
// to +inf and underflows through the subnormals to +0; log(+-0) = -inf,
// log(x < 0) = NaN, log(+inf) = +inf; atan2 gives Annex F's results for
// every combination of signed zeros and infinities. Every NaN result is the
// quiet NaN 0x7fc00000. No errno is set; the floating-point exception flags
// are unspecified (intermediate steps may raise inexact, underflow or
// overflow where the result does not), so do not test them after a call.
// ===========================================================================
namespace cr {

TARN_VECTOR_UTILS_API float sin(float x);
TARN_VECTOR_UTILS_API float cos(float x);
// *s = sin(x), *c = cos(x) from one argument reduction.
TARN_VECTOR_UTILS_API void sinCos(float x, float* s, float* c);
TARN_VECTOR_UTILS_API float tan(float x);
TARN_VECTOR_UTILS_API float asin(float x);
TARN_VECTOR_UTILS_API float acos(float x);
TARN_VECTOR_UTILS_API float atan(float x);
// The angle of the point (x, y) in [-pi, pi]; note the order (y, x), as in C.
TARN_VECTOR_UTILS_API float atan2(float y, float x);
TARN_VECTOR_UTILS_API float exp(float x);
// The natural logarithm.
TARN_VECTOR_UTILS_API float log(float x);

// Array forms: out[i] = sin(in[i]) (resp. cos) for i < n, and
// s[i], c[i] = sin(in[i]), cos(in[i]); the bits of the single forms. No
// alignment is demanded and n may be 0. An output may be the very array of
// the input (in place), but must not overlap it partially; s and c must be
// distinct.
TARN_VECTOR_UTILS_API void sin(float const* in, float* out, std::size_t n);
TARN_VECTOR_UTILS_API void cos(float const* in, float* out, std::size_t n);
TARN_VECTOR_UTILS_API void sinCos(float const* in, float* s, float* c, std::size_t n);

}  // namespace cr

}  // namespace tarn

// The bodies of the element accessors, and of the inline forms when they are
// on (tarn_vector_utils/detail/inline_forms.h, which alone brings in the SSE
// and AVX intrinsics).
#include "tarn_vector_utils/detail/element_access.h"
#if defined(TARN_VECTOR_UTILS_INLINE_FORMS)
#include "tarn_vector_utils/detail/inline_forms.h"
#endif

// The primary template comes from <typeindex>: the standard declares it there
// as in <functional>, and <typeindex> costs a small fraction of <functional>
// to compile. Code that uses the unordered containers includes them; they
// need no <functional>.
namespace std {
template <>
struct TARN_VECTOR_UTILS_API hash<tarn::vec2> {
    std::size_t operator()(tarn::vec2 const& v) const;
};
template <>
struct TARN_VECTOR_UTILS_API hash<tarn::vec3> {
    std::size_t operator()(tarn::vec3 const& v) const;
};
template <>
struct TARN_VECTOR_UTILS_API hash<tarn::vec4> {
    std::size_t operator()(tarn::vec4 const& v) const;
};
// As vec4's: x, y, z, w folded into the seed 0.
template <>
struct TARN_VECTOR_UTILS_API hash<tarn::quat> {
    std::size_t operator()(tarn::quat const& q) const;
};
}  // namespace std

#ifndef TARN_VECTOR_UTILS_NO_GLOBAL_NAMES
using tarn::vec2;
using tarn::vec3;
using tarn::vec4;
using tarn::mat3;
using tarn::mat4;
using tarn::operator*;
using tarn::operator<<;
using tarn::dot;
using tarn::cross;
using tarn::norm;
using tarn::normalize;
using tarn::calculateNormalVector;
using tarn::splitVector;
using tarn::hash_combine;
using tarn::setAutomaticTranspose;
using tarn::instructionSet;
using tarn::availableInstructionSets;
using tarn::instructionSetRequestHonoured;
using tarn::transpose;
using tarn::inverse;
using tarn::transformVec4s;
using tarn::transformVec3s;
using tarn::multiplyMat4s;
using tarn::multiplyMat3s;
using tarn::identityMatrix;
using tarn::T;
using tarn::S;
using tarn::Rx;
using tarn::Ry;
using tarn::Rz;
using tarn::crossMatrix;
using tarn::perspective;
using tarn::frustum;
using tarn::ortho;
using tarn::lookAt;
using tarn::arbRotate;
using tarn::orthoNormalizeMatrix;
// (min, max, abs, clamp and lerp stay in tarn: found through ADL.)
using tarn::distance;
using tarn::reflect;
using tarn::determinant;
using tarn::normalMatrix;
using tarn::transformPoint;
using tarn::transformPointProjective;
using tarn::transformDirection;
using tarn::transformPoints;
using tarn::project;
using tarn::unProject;
// Quaternions (rotate stays in tarn: std::rotate).
using tarn::quat;
using tarn::conjugate;
using tarn::quatFromAxisAngle;
using tarn::toMat3;
using tarn::toMat4;
using tarn::quatFromMatrix;
using tarn::nlerp;
using tarn::slerp;
using tarn::swingTwist;
using tarn::quatAngle;
using tarn::quatAxis;
#endif

#endif  // TARN_VECTOR_UTILS_H
