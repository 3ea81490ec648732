// All arithmetic of tarn_vector_utils. Compiled with -ffp-contract=off and
// never with fast-math: every product is rounded before it is summed, and
// sums run in the order written here. Do not regroup an expression: the
// exact bits (and the signs of zeros) are part of the interface.
#include "tarn_vector_utils.h"

#include "trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <stdexcept>

// SSE2 is part of x86-64; the fast paths below give the same bits as the
// portable code (only the payload of a NaN may differ).
#if defined(__SSE2__) && !defined(TARN_VECTOR_UTILS_NO_SIMD)
#define TARN_VU_SSE2 1
#include <emmintrin.h>
#ifdef __AVX__
#include <immintrin.h>
#endif
#endif

namespace tarn {

namespace {

// The storage mode: true = column-major, false = row-major.
bool _automaticTranspose = true;

// Flat index of math element (r, c) of a 4x4 matrix in the given mode.
inline unsigned long at4(bool columnMajor, unsigned r, unsigned c) {
    return columnMajor ? 4u * c + r : 4u * r + c;
}

float quietNaN() {
    std::uint32_t const bits = 0x7fc00000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The math product R = A * B for column-major storage. Row-major storage of
// the same math matrices is their transposes, and (A B)^T = B^T A^T, so the
// row-major product is this kernel with the operands swapped; the products
// a*b and b*a are the same float, so the bits match the row-major formula.
[[maybe_unused]] void mul4ColumnMajor(float const* A, float const* B, float* R) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            R[4 * j + i] = ((A[i] * B[4 * j] + A[i + 4] * B[4 * j + 1]) + A[i + 8] * B[4 * j + 2]) +
                           A[i + 12] * B[4 * j + 3];
        }
    }
}

[[maybe_unused]] void mul3ColumnMajor(float const* A, float const* B, float* R) {
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            R[3 * c + r] = (A[r] * B[3 * c] + A[r + 3] * B[3 * c + 1]) + A[r + 6] * B[3 * c + 2];
        }
    }
}


#ifdef TARN_VU_SSE2
// The fast paths do, lane by lane, exactly the operations of the portable
// formulas in the same order: products rounded on their own, sums left to
// right, no fused multiply-add (-ffp-contract=off), no reciprocal estimates.
// Loads and stores are unaligned: the API demands no alignment.

// Lanes (i0, i1) of a, then (i2, i3) of b.
#define TARN_VU_SHUF(a, b, i0, i1, i2, i3) _mm_shuffle_ps((a), (b), _MM_SHUFFLE(i3, i2, i1, i0))
#define TARN_VU_SPLAT(a, i) TARN_VU_SHUF(a, a, i, i, i, i)

// Three floats into lanes 0..2; lane 3 is +0. Reads exactly three floats.
inline __m128 load3(float const* p) {
    double xy;
    std::memcpy(&xy, p, sizeof xy);
    return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_load_ss(p + 2));
}
inline void store3(float* p, __m128 v) {
    double const xy = _mm_cvtsd_f64(_mm_castps_pd(v));
    std::memcpy(p, &xy, sizeof xy);
    _mm_store_ss(p + 2, _mm_movehl_ps(v, v));
}
// Written so that a vec3 or vec4 passed in registers (x, y in one, z, w in
// the next) is combined with one movlhps, without a trip through the stack.
// Lane 3 of a vec3 is a copy of z: every user ignores it.
inline __m128 fromVec3(vec3 const& v) {
    double xy;
    std::memcpy(&xy, &v.x, sizeof xy);
    return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_set1_ps(v.z));
}
inline __m128 fromVec4(vec4 const& v) {
    double xy, zw;
    std::memcpy(&xy, &v.x, sizeof xy);
    std::memcpy(&zw, &v.z, sizeof zw);
    return _mm_castpd_ps(_mm_unpacklo_pd(_mm_set_sd(xy), _mm_set_sd(zw)));
}
inline vec3 toVec3(__m128 v) {
    float t[4];
    _mm_storeu_ps(t, v);
    return vec3(t[0], t[1], t[2]);
}
inline vec4 toVec4(__m128 v) {
    float t[4];
    _mm_storeu_ps(t, v);
    return vec4(t[0], t[1], t[2], t[3]);
}

// The sign bits of lanes 1 and 3, and of lanes 0 and 2.
inline __m128 signsOdd() { return _mm_castsi128_ps(_mm_setr_epi32(0, INT32_MIN, 0, INT32_MIN)); }
inline __m128 signsEven() { return _mm_castsi128_ps(_mm_setr_epi32(INT32_MIN, 0, INT32_MIN, 0)); }

// One column of the column-major product: ((a0 b0 + a1 b1) + a2 b2) + a3 b3.
inline __m128 combine4(__m128 a0, __m128 a1, __m128 a2, __m128 a3, __m128 b0, __m128 b1, __m128 b2,
                       __m128 b3) {
    __m128 r = _mm_add_ps(_mm_mul_ps(a0, b0), _mm_mul_ps(a1, b1));
    r = _mm_add_ps(r, _mm_mul_ps(a2, b2));
    return _mm_add_ps(r, _mm_mul_ps(a3, b3));
}

// A 4x4 array held in registers: flat vectors 0..3 (the columns of a
// column-major matrix). Kept unrolled so that it stays in registers.
struct Regs4 {
    __m128 v0, v1, v2, v3;
};

inline Regs4 load4x4(float const* A) {
    return Regs4{_mm_loadu_ps(A), _mm_loadu_ps(A + 4), _mm_loadu_ps(A + 8), _mm_loadu_ps(A + 12)};
}
inline void store4x4(float* d, Regs4 const& R) {
    _mm_storeu_ps(d, R.v0);
    _mm_storeu_ps(d + 4, R.v1);
    _mm_storeu_ps(d + 8, R.v2);
    _mm_storeu_ps(d + 12, R.v3);
}
inline Regs4 transpose4(Regs4 R) {
    _MM_TRANSPOSE4_PS(R.v0, R.v1, R.v2, R.v3);
    return R;
}

// Column j of A * B, with column j of B given as a register ...
[[maybe_unused]] inline __m128 column4(Regs4 const& A, __m128 b) {
    return combine4(A.v0, A.v1, A.v2, A.v3, TARN_VU_SPLAT(b, 0), TARN_VU_SPLAT(b, 1),
                    TARN_VU_SPLAT(b, 2), TARN_VU_SPLAT(b, 3));
}
// ... or as four floats in memory: broadcast from memory where AVX makes
// that a plain load, else one load and four shuffles.
inline __m128 column4(Regs4 const& A, float const* b) {
#ifdef __AVX__
    return combine4(A.v0, A.v1, A.v2, A.v3, _mm_set1_ps(b[0]), _mm_set1_ps(b[1]), _mm_set1_ps(b[2]),
                    _mm_set1_ps(b[3]));
#else
    return column4(A, _mm_loadu_ps(b));
#endif
}

// mul4ColumnMajor into registers (product4); nothing is written, so the
// caller may store the result over A or B.
#ifdef __AVX__
// Where AVX is available (the build targets it), two columns per 256-bit
// register: each 128-bit half does exactly what the SSE2 code does.
struct Wide4 {
    __m256 v0, v1, v2, v3;  // the columns of A, each in both halves
};
inline Wide4 loadWide(Regs4 const& a) {
    return Wide4{_mm256_set_m128(a.v0, a.v0), _mm256_set_m128(a.v1, a.v1),
                 _mm256_set_m128(a.v2, a.v2), _mm256_set_m128(a.v3, a.v3)};
}
// Columns j and j + 1 of A * B, given columns j and j + 1 of B.
inline __m256 columns4x2(Wide4 const& A, __m256 b) {
    __m256 r = _mm256_add_ps(_mm256_mul_ps(A.v0, _mm256_permute_ps(b, 0x00)),
                             _mm256_mul_ps(A.v1, _mm256_permute_ps(b, 0x55)));
    r = _mm256_add_ps(r, _mm256_mul_ps(A.v2, _mm256_permute_ps(b, 0xaa)));
    return _mm256_add_ps(r, _mm256_mul_ps(A.v3, _mm256_permute_ps(b, 0xff)));
}
struct Product4 {
    __m256 c01, c23;
};
inline Product4 product4(float const* A, float const* B) {
    Wide4 const a = loadWide(load4x4(A));
    return Product4{columns4x2(a, _mm256_loadu_ps(B)), columns4x2(a, _mm256_loadu_ps(B + 8))};
}
inline void store(float* d, Product4 const& p) {
    _mm256_storeu_ps(d, p.c01);
    _mm256_storeu_ps(d + 8, p.c23);
}
#else
using Product4 = Regs4;
inline Product4 product4(float const* A, float const* B) {
    Regs4 const a = load4x4(A);
    return Regs4{column4(a, B), column4(a, B + 4), column4(a, B + 8), column4(a, B + 12)};
}
inline void store(float* d, Product4 const& p) { store4x4(d, p); }
#endif

// The three flat triples of a 3x3 array, lane 3 unused. Reads exactly nine floats.
inline void load3x3(float const* A, __m128& a0, __m128& a1, __m128& a2) {
    a0 = _mm_loadu_ps(A);
    a1 = _mm_loadu_ps(A + 3);
    __m128 const t = _mm_loadu_ps(A + 5);
    a2 = TARN_VU_SHUF(t, t, 1, 2, 3, 3);
}
// Writes exactly nine floats; the overlapping stores run in order.
inline void store3x3(float* R, __m128 r0, __m128 r1, __m128 r2) {
    _mm_storeu_ps(R, r0);
    _mm_storeu_ps(R + 3, r1);
    store3(R + 6, r2);
}

// (a0 b0 + a1 b1) + a2 b2.
inline __m128 combine3(__m128 a0, __m128 a1, __m128 a2, __m128 b0, __m128 b1, __m128 b2) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, b0), _mm_mul_ps(a1, b1)), _mm_mul_ps(a2, b2));
}

// mul3ColumnMajor into registers (lane 3 unused).
inline void mul3Sse(float const* A, float const* B, __m128* R) {
    __m128 a0, a1, a2;
    load3x3(A, a0, a1, a2);
    R[0] = combine3(a0, a1, a2, _mm_set1_ps(B[0]), _mm_set1_ps(B[1]), _mm_set1_ps(B[2]));
    R[1] = combine3(a0, a1, a2, _mm_set1_ps(B[3]), _mm_set1_ps(B[4]), _mm_set1_ps(B[5]));
    R[2] = combine3(a0, a1, a2, _mm_set1_ps(B[6]), _mm_set1_ps(B[7]), _mm_set1_ps(B[8]));
}

// The math columns of a 3x3 array in the given mode.
inline void columns3(float const* M, bool columnMajor, __m128& c0, __m128& c1, __m128& c2) {
    if (columnMajor) {
        load3x3(M, c0, c1, c2);
        return;
    }
    __m128 const r0 = _mm_loadu_ps(M), r1 = _mm_loadu_ps(M + 3), r2 = _mm_loadu_ps(M + 5);
    __m128 const t = _mm_unpacklo_ps(r0, r1);  // m0 m3 m1 m4
    __m128 const u = _mm_unpackhi_ps(r0, r1);  // m2 m5 m3 m6
    c0 = TARN_VU_SHUF(t, r2, 0, 1, 1, 1);      // m0 m3 m6
    c1 = TARN_VU_SHUF(t, r2, 2, 3, 2, 2);      // m1 m4 m7
    c2 = TARN_VU_SHUF(u, r2, 0, 1, 3, 3);      // m2 m5 m8
}

// v / norm(v) for v in lanes 0..2 (lane 3 ignored): the square root of a float
// taken in double and narrowed is sqrtss, for every input.
inline __m128 normalize3(__m128 v) {
    __m128 const q = _mm_mul_ps(v, v);
    __m128 const s =
        _mm_add_ss(_mm_add_ss(q, TARN_VU_SPLAT(q, 1)), _mm_movehl_ps(q, q));
    __m128 const n = _mm_sqrt_ss(s);
    return _mm_div_ps(v, TARN_VU_SPLAT(n, 0));
}

// a x b: (a b.yzx - a.yzx b).yzx has lanes (ay bz - az by, az bx - ax bz,
// ax by - ay bx), the products in the order of the portable formula.
inline __m128 cross3(__m128 a, __m128 b) {
    __m128 const ayzx = TARN_VU_SHUF(a, a, 1, 2, 0, 3);
    __m128 const byzx = TARN_VU_SHUF(b, b, 1, 2, 0, 3);
    __m128 const t = _mm_sub_ps(_mm_mul_ps(a, byzx), _mm_mul_ps(ayzx, b));
    return TARN_VU_SHUF(t, t, 1, 2, 0, 3);
}

// The matrix whose math rows are lanes 0..2 of a, b, c and (0, 0, 0, 1), as
// stored in row-major mode (transpose it for column-major). Lanes 3 of a, b,
// c are ignored (they may hold NaN) and become +0.
inline Regs4 rowsRegs(__m128 a, __m128 b, __m128 c) {
    __m128 const xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    return Regs4{_mm_and_ps(a, xyz), _mm_and_ps(b, xyz), _mm_and_ps(c, xyz),
                 _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f)};
}
#endif  // TARN_VU_SSE2

}  // namespace

namespace detail {
void throwMat4Index() {
    throw std::out_of_range("Index must be between [0, 15] when accesing mat4");
}
void throwMat4Pair() {
    throw std::out_of_range("Index must be between {[0, 3], [0, 3]} when accesing mat4");
}
void throwMat3Index() {
    throw std::out_of_range("Index must be between [0, 8] when accesing mat3");
}
void throwMat3Pair() {
    throw std::out_of_range("Index must be between {[0, 2], [0, 2]} when accesing mat3");
}
}  // namespace detail

// ===========================================================================
// Vectors
// ===========================================================================

vec3& vec3::operator=(vec2 const& v) {
    x = v.x;
    y = v.y;
    z = 0.0f;
    return *this;
}
vec3& vec3::operator=(vec4 const& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

bool vec3::operator==(vec3 const& o) const { return x == o.x && y == o.y && z == o.z; }
bool vec3::operator!=(vec3 const& o) const { return !(*this == o); }

vec3 vec3::operator+(vec3 const& o) const { return vec3(x + o.x, y + o.y, z + o.z); }
vec3 vec3::operator-(vec3 const& o) const { return vec3(x - o.x, y - o.y, z - o.z); }
vec3 vec3::operator*(vec3 const& o) const { return vec3(x * o.x, y * o.y, z * o.z); }
vec3 vec3::operator+(float const& s) const { return vec3(x + s, y + s, z + s); }
vec3 vec3::operator-(float const& s) const { return vec3(x - s, y - s, z - s); }
vec3 vec3::operator*(float const& s) const { return vec3(x * s, y * s, z * s); }
vec3 vec3::operator/(float const& s) const { return vec3(x / s, y / s, z / s); }

// The scalar is read through its reference for every component on purpose:
// it may be one of this vector's own components.
vec3& vec3::operator+=(vec3 const& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
}
vec3& vec3::operator-=(vec3 const& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
}
vec3& vec3::operator*=(vec3 const& o) {
    x *= o.x;
    y *= o.y;
    z *= o.z;
    return *this;
}
vec3& vec3::operator+=(float const& s) {
    x += s;
    y += s;
    z += s;
    return *this;
}
vec3& vec3::operator-=(float const& s) {
    x -= s;
    y -= s;
    z -= s;
    return *this;
}
vec3& vec3::operator*=(float const& s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}
vec3& vec3::operator/=(float const& s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

vec3 vec3::operator-() const { return vec3(-x, -y, -z); }

vec4& vec4::operator=(vec2 const& v) {
    x = v.x;
    y = v.y;
    z = 0.0f;
    w = 0.0f;
    return *this;
}
vec4& vec4::operator=(vec3 const& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = 1.0f;
    return *this;
}

bool vec4::operator==(vec4 const& o) const {
    return x == o.x && y == o.y && z == o.z && w == o.w;
}
bool vec4::operator!=(vec4 const& o) const { return !(*this == o); }

vec4 vec4::operator+(vec4 const& o) const { return vec4(x + o.x, y + o.y, z + o.z, w + o.w); }
vec4 vec4::operator-(vec4 const& o) const { return vec4(x - o.x, y - o.y, z - o.z, w - o.w); }
vec4 vec4::operator*(vec4 const& o) const { return vec4(x * o.x, y * o.y, z * o.z, w * o.w); }
vec4 vec4::operator+(float const& s) const { return vec4(x + s, y + s, z + s, w + s); }
vec4 vec4::operator-(float const& s) const { return vec4(x - s, y - s, z - s, w - s); }
vec4 vec4::operator*(float const& s) const { return vec4(x * s, y * s, z * s, w * s); }
vec4 vec4::operator/(float const& s) const { return vec4(x / s, y / s, z / s, w / s); }

vec4& vec4::operator+=(vec4 const& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    w += o.w;
    return *this;
}
vec4& vec4::operator-=(vec4 const& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    w -= o.w;
    return *this;
}
vec4& vec4::operator*=(vec4 const& o) {
    x *= o.x;
    y *= o.y;
    z *= o.z;
    w *= o.w;
    return *this;
}
vec4& vec4::operator+=(float const& s) {
    x += s;
    y += s;
    z += s;
    w += s;
    return *this;
}
vec4& vec4::operator-=(float const& s) {
    x -= s;
    y -= s;
    z -= s;
    w -= s;
    return *this;
}
vec4& vec4::operator*=(float const& s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
}
vec4& vec4::operator/=(float const& s) {
    x /= s;
    y /= s;
    z /= s;
    w /= s;
    return *this;
}

vec4 vec4::operator-() const { return vec4(-x, -y, -z, -w); }

vec3 operator*(float const& s, vec3 const& v) { return v * s; }
vec4 operator*(float const& s, vec4 const& v) { return v * s; }

float dot(vec3 a, vec3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
float dot(vec4 a, vec4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }

vec3 cross(vec3 a, vec3 b) {
#ifdef TARN_VU_SSE2
    return toVec3(cross3(fromVec3(a), fromVec3(b)));
#else
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
#endif
}

namespace {
// The square root taken in double and narrowed. Double has more than twice
// float's precision, so this is the correctly rounded float square root:
// sqrtss gives the same bits, without the errno check of std::sqrt.
inline float sqrtNarrowed(float s) {
#ifdef TARN_VU_SSE2
    return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(s)));
#else
    return static_cast<float>(std::sqrt(static_cast<double>(s)));
#endif
}
}  // namespace

float norm(vec3 v) {
    float const s = (v.x * v.x + v.y * v.y) + v.z * v.z;
    return sqrtNarrowed(s);
}
float norm(vec4 v) {
    float const s = ((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w;
    return sqrtNarrowed(s);
}

#ifdef TARN_VU_SSE2
vec3 normalize(vec3 v) { return toVec3(normalize3(fromVec3(v))); }
vec4 normalize(vec4 v) {
    __m128 const p = fromVec4(v);
    __m128 const q = _mm_mul_ps(p, p);
    __m128 const hi = _mm_movehl_ps(q, q);
    __m128 s = _mm_add_ss(_mm_add_ss(q, TARN_VU_SPLAT(q, 1)), hi);
    s = _mm_add_ss(s, TARN_VU_SPLAT(hi, 1));
    __m128 const n = _mm_sqrt_ss(s);
    return toVec4(_mm_div_ps(p, TARN_VU_SPLAT(n, 0)));
}
#else
vec3 normalize(vec3 v) { return v / norm(v); }
vec4 normalize(vec4 v) { return v / norm(v); }
#endif

std::ostream& operator<<(std::ostream& os, vec2 const& v) {
    os << "(" << v.x << ", " << v.y << ")";
    return os;
}
std::ostream& operator<<(std::ostream& os, vec3 const& v) {
    os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return os;
}
std::ostream& operator<<(std::ostream& os, vec4 const& v) {
    os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
    return os;
}

vec3 calculateNormalVector(vec3 const& p0, vec3 const& p1, vec3 const& p2) {
    vec3 const e1 = p0 - p1;
    vec3 const e2 = p0 - p2;
    vec3 c = cross(e1, e2);
    float const l = norm(c);
    c /= l;
    return c;
}

void splitVector(vec3 const& v, vec3 const& n, vec3* along, vec3* perp) {
    float const d = dot(v, n);
    double const nx = static_cast<double>(n.x);
    double const ny = static_cast<double>(n.y);
    double const nz = static_cast<double>(n.z);
    float const L = static_cast<float>((std::pow(nx, 2.0) + std::pow(ny, 2.0)) + std::pow(nz, 2.0));
    // Both results are formed before either target is written, so a target may
    // alias v or n.
    if (L == 0.0f) {
        vec3 const q = v;
        *perp = q;
        *along = vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    vec3 const p = (n * d) / L;
    vec3 const q = v - p;
    *along = p;
    *perp = q;
}

// ===========================================================================
// Hashing
// ===========================================================================

void hash_combine(unsigned long& seed, unsigned long value) {
    seed ^= (seed << 6) + (seed >> 2) + value + 0x9e3779b9ul;
}

// ===========================================================================
// Matrices
// ===========================================================================

void setAutomaticTranspose(bool const& on) { _automaticTranspose = on; }

mat4 mat4::operator+(mat4 const& o) const {
    mat4 r;
    for (int k = 0; k < 16; ++k) r.data[k] = o.data[k] + data[k];
    return r;
}

mat4 mat4::operator*(mat4 const& o) const {
#ifdef TARN_VU_SSE2
    // Computed in full before the result is constructed: the identity the
    // constructor writes is then dead and never stored.
    Product4 const R = _automaticTranspose ? product4(data, o.data) : product4(o.data, data);
    mat4 r;
    store(r.data, R);
    return r;
#else
    mat4 r;
    if (_automaticTranspose)
        mul4ColumnMajor(data, o.data, r.data);
    else
        mul4ColumnMajor(o.data, data, r.data);
    return r;
#endif
}

vec4 mat4::operator*(vec4 const& v) const {
    float const* M = data;
#ifdef TARN_VU_SSE2
    if (_automaticTranspose) {
        return toVec4(column4(load4x4(M), &v.x));
    }
    // Row i times v, then the four products of each row summed in order.
    __m128 const x = fromVec4(v);
    Regs4 const p = transpose4(Regs4{_mm_mul_ps(_mm_loadu_ps(M), x), _mm_mul_ps(_mm_loadu_ps(M + 4), x),
                                     _mm_mul_ps(_mm_loadu_ps(M + 8), x),
                                     _mm_mul_ps(_mm_loadu_ps(M + 12), x)});
    return toVec4(_mm_add_ps(_mm_add_ps(_mm_add_ps(p.v0, p.v1), p.v2), p.v3));
#else
    if (_automaticTranspose) {
        return vec4(((M[0] * v.x + M[4] * v.y) + M[8] * v.z) + M[12] * v.w,
                    ((M[1] * v.x + M[5] * v.y) + M[9] * v.z) + M[13] * v.w,
                    ((M[2] * v.x + M[6] * v.y) + M[10] * v.z) + M[14] * v.w,
                    ((M[3] * v.x + M[7] * v.y) + M[11] * v.z) + M[15] * v.w);
    }
    return vec4(((M[0] * v.x + M[1] * v.y) + M[2] * v.z) + M[3] * v.w,
                ((M[4] * v.x + M[5] * v.y) + M[6] * v.z) + M[7] * v.w,
                ((M[8] * v.x + M[9] * v.y) + M[10] * v.z) + M[11] * v.w,
                ((M[12] * v.x + M[13] * v.y) + M[14] * v.z) + M[15] * v.w);
#endif
}

mat3 mat3::operator+(mat3 const& o) const {
    mat3 r;
    for (int k = 0; k < 9; ++k) r.data[k] = o.data[k] + data[k];
    return r;
}

mat3 mat3::operator*(mat3 const& o) const {
#ifdef TARN_VU_SSE2
    __m128 R[3];
    if (_automaticTranspose)
        mul3Sse(data, o.data, R);
    else
        mul3Sse(o.data, data, R);
    mat3 r;
    store3x3(r.data, R[0], R[1], R[2]);
    return r;
#else
    mat3 r;
    if (_automaticTranspose)
        mul3ColumnMajor(data, o.data, r.data);
    else
        mul3ColumnMajor(o.data, data, r.data);
    return r;
#endif
}

vec3 mat3::operator*(vec3 const& v) const {
    float const* M = data;
#ifdef TARN_VU_SSE2
    __m128 c0, c1, c2;
    columns3(M, _automaticTranspose, c0, c1, c2);
    return toVec3(combine3(c0, c1, c2, _mm_set1_ps(v.x), _mm_set1_ps(v.y), _mm_set1_ps(v.z)));
#else
    if (_automaticTranspose) {
        return vec3((M[0] * v.x + M[3] * v.y) + M[6] * v.z, (M[1] * v.x + M[4] * v.y) + M[7] * v.z,
                    (M[2] * v.x + M[5] * v.y) + M[8] * v.z);
    }
    return vec3((M[0] * v.x + M[1] * v.y) + M[2] * v.z, (M[3] * v.x + M[4] * v.y) + M[5] * v.z,
                (M[6] * v.x + M[7] * v.y) + M[8] * v.z);
#endif
}

// ===========================================================================
// Batches
// ===========================================================================

void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
#ifdef TARN_VU_SSE2
    // The math columns, loaded once; each output is read in full before it
    // is written, so out may be in.
    Regs4 c = load4x4(m.data);
    if (!_automaticTranspose) c = transpose4(c);
    // Two at a time, both read before either is written (in place stays
    // correct, and no load waits behind a store to a possibly equal address).
    std::size_t i = 0;
#ifdef __AVX__
    Wide4 const w = loadWide(c);
    for (; i + 4 <= n; i += 4) {
        __m256 const r0 = columns4x2(w, _mm256_loadu_ps(&in[i].x));
        __m256 const r1 = columns4x2(w, _mm256_loadu_ps(&in[i + 2].x));
        _mm256_storeu_ps(&out[i].x, r0);
        _mm256_storeu_ps(&out[i + 2].x, r1);
    }
#endif
    for (; i + 2 <= n; i += 2) {
        __m128 const r0 = column4(c, &in[i].x);
        __m128 const r1 = column4(c, &in[i + 1].x);
        _mm_storeu_ps(&out[i].x, r0);
        _mm_storeu_ps(&out[i + 1].x, r1);
    }
    if (i < n) _mm_storeu_ps(&out[i].x, column4(c, &in[i].x));
#else
    for (std::size_t i = 0; i < n; ++i) out[i] = m * in[i];
#endif
}

void transformVec3s(mat3 const& m, vec3 const* in, vec3* out, std::size_t n) {
#ifdef TARN_VU_SSE2
    __m128 c0, c1, c2;
    columns3(m.data, _automaticTranspose, c0, c1, c2);
    for (std::size_t i = 0; i < n; ++i) {
        __m128 const r =
            combine3(c0, c1, c2, _mm_set1_ps(in[i].x), _mm_set1_ps(in[i].y), _mm_set1_ps(in[i].z));
        store3(&out[i].x, r);
    }
#else
    for (std::size_t i = 0; i < n; ++i) out[i] = m * in[i];
#endif
}

void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
#ifdef TARN_VU_SSE2
    // Each product is read in full before it is stored, so out may be a or b;
    // two at a time, so that the loads of one overlap the stores of the other.
    bool const cm = _automaticTranspose;
    mat4 const* const l = cm ? a : b;
    mat4 const* const r = cm ? b : a;
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        Product4 const p0 = product4(l[i].data, r[i].data);
        Product4 const p1 = product4(l[i + 1].data, r[i + 1].data);
        store(out[i].data, p0);
        store(out[i + 1].data, p1);
    }
    if (i < n) store(out[i].data, product4(l[i].data, r[i].data));
#else
    for (std::size_t i = 0; i < n; ++i) out[i] = a[i] * b[i];
#endif
}

void multiplyMat3s(mat3 const* a, mat3 const* b, mat3* out, std::size_t n) {
#ifdef TARN_VU_SSE2
    __m128 R[3];
    if (_automaticTranspose) {
        for (std::size_t i = 0; i < n; ++i) {
            mul3Sse(a[i].data, b[i].data, R);
            store3x3(out[i].data, R[0], R[1], R[2]);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            mul3Sse(b[i].data, a[i].data, R);
            store3x3(out[i].data, R[0], R[1], R[2]);
        }
    }
#else
    for (std::size_t i = 0; i < n; ++i) out[i] = a[i] * b[i];
#endif
}

mat4 transpose(mat4 const& m) {
    float const* d = m.data;
    // The sixteen-value constructor places its arguments transposed.
    return mat4(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12],
                d[13], d[14], d[15]);
}

mat3 transpose(mat3 const& m) {
    float const* d = m.data;
    return mat3(d[0], d[3], d[6], d[1], d[4], d[7], d[2], d[5], d[8]);
}

#ifdef TARN_VU_SSE2
// The portable inverse below, four results per vector. The expressions of
// the shape ((-a)b + de) - gh are computed as ((-a)b - (-d)e) + (-g)h, the
// same bits (x + y is x - (-y), and (-a)b is -(ab)), so one lane pattern
// (ab - de) + gh serves all sixteen, with a, d, g sign-flipped in the lanes
// of that shape.
mat4 inverse(mat4 const& M) {
    __m128 const r0 = _mm_loadu_ps(M.data), r1 = _mm_loadu_ps(M.data + 4);
    __m128 const r2 = _mm_loadu_ps(M.data + 8), r3 = _mm_loadu_ps(M.data + 12);

    // Minors (s0, s1, s2, s3), (c0, c1, c2, c3) and (c4, c5, s4, s5).
    __m128 const s03 = _mm_sub_ps(_mm_mul_ps(TARN_VU_SHUF(r0, r0, 0, 0, 0, 1), TARN_VU_SHUF(r1, r1, 1, 2, 3, 2)),
                                  _mm_mul_ps(TARN_VU_SHUF(r0, r0, 1, 2, 3, 2), TARN_VU_SHUF(r1, r1, 0, 0, 0, 1)));
    __m128 const c03 = _mm_sub_ps(_mm_mul_ps(TARN_VU_SHUF(r2, r2, 0, 0, 0, 1), TARN_VU_SHUF(r3, r3, 1, 2, 3, 2)),
                                  _mm_mul_ps(TARN_VU_SHUF(r2, r2, 1, 2, 3, 2), TARN_VU_SHUF(r3, r3, 0, 0, 0, 1)));
    __m128 const x45 = _mm_sub_ps(_mm_mul_ps(TARN_VU_SHUF(r2, r0, 1, 2, 1, 2), TARN_VU_SHUF(r3, r1, 3, 3, 3, 3)),
                                  _mm_mul_ps(TARN_VU_SHUF(r2, r0, 3, 3, 3, 3), TARN_VU_SHUF(r3, r1, 1, 2, 1, 2)));

    // det = ((((s0 c5 - s1 c4) + s2 c3) + s3 c2) - s4 c1) + s5 c0.
    __m128 const p1 = _mm_mul_ps(s03, TARN_VU_SHUF(x45, c03, 1, 0, 3, 2));  // s0c5 s1c4 s2c3 s3c2
    __m128 const p2 = _mm_mul_ps(x45, TARN_VU_SHUF(c03, c03, 0, 0, 1, 0));  // - - s4c1 s5c0
    __m128 det = _mm_sub_ps(TARN_VU_SPLAT(p1, 0), TARN_VU_SPLAT(p1, 1));
    det = _mm_add_ps(det, TARN_VU_SPLAT(p1, 2));
    det = _mm_add_ps(det, TARN_VU_SPLAT(p1, 3));
    det = _mm_sub_ps(det, TARN_VU_SPLAT(p2, 2));
    det = _mm_add_ps(det, TARN_VU_SPLAT(p2, 3));
    __m128 const inv = _mm_div_ps(_mm_set1_ps(1.0f), det);

    // Dk = (ck, ck, sk, sk).
    __m128 const d0 = TARN_VU_SHUF(c03, s03, 0, 0, 0, 0);
    __m128 const d1 = TARN_VU_SHUF(c03, s03, 1, 1, 1, 1);
    __m128 const d2 = TARN_VU_SHUF(c03, s03, 2, 2, 2, 2);
    __m128 const d3 = TARN_VU_SHUF(c03, s03, 3, 3, 3, 3);
    __m128 const d4 = TARN_VU_SHUF(x45, x45, 0, 0, 2, 2);
    __m128 const d5 = TARN_VU_SHUF(x45, x45, 1, 1, 3, 3);

    // Kk = (m[4+k], m[k], m[12+k], m[8+k]).
    __m128 const t0 = _mm_unpacklo_ps(r1, r0), t1 = _mm_unpacklo_ps(r3, r2);
    __m128 const u0 = _mm_unpackhi_ps(r1, r0), u1 = _mm_unpackhi_ps(r3, r2);
    __m128 const k0 = _mm_movelh_ps(t0, t1), k1 = _mm_movehl_ps(t1, t0);
    __m128 const k2 = _mm_movelh_ps(u0, u1), k3 = _mm_movehl_ps(u1, u0);
    __m128 const odd = signsOdd(), even = signsEven();
    __m128 const k0o = _mm_xor_ps(k0, odd), k1o = _mm_xor_ps(k1, odd), k3o = _mm_xor_ps(k3, odd);
    __m128 const k2o = _mm_xor_ps(k2, odd);
    __m128 const k0e = _mm_xor_ps(k0, even), k1e = _mm_xor_ps(k1, even), k2e = _mm_xor_ps(k2, even);
    __m128 const k3e = _mm_xor_ps(k3, even);

    mat4 r;
    float* o = r.data;
    __m128 v;
    v = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(k1o, d5), _mm_mul_ps(k2o, d4)), _mm_mul_ps(k3o, d3));
    _mm_storeu_ps(o, _mm_mul_ps(v, inv));
    v = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(k0e, d5), _mm_mul_ps(k2e, d2)), _mm_mul_ps(k3e, d1));
    _mm_storeu_ps(o + 4, _mm_mul_ps(v, inv));
    v = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(k0o, d4), _mm_mul_ps(k1o, d2)), _mm_mul_ps(k3o, d0));
    _mm_storeu_ps(o + 8, _mm_mul_ps(v, inv));
    v = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(k0e, d3), _mm_mul_ps(k1e, d1)), _mm_mul_ps(k2e, d0));
    _mm_storeu_ps(o + 12, _mm_mul_ps(v, inv));
    return r;
}
#else
mat4 inverse(mat4 const& M) {
    float const m0 = M.data[0], m1 = M.data[1], m2 = M.data[2], m3 = M.data[3];
    float const m4 = M.data[4], m5 = M.data[5], m6 = M.data[6], m7 = M.data[7];
    float const m8 = M.data[8], m9 = M.data[9], m10 = M.data[10], m11 = M.data[11];
    float const m12 = M.data[12], m13 = M.data[13], m14 = M.data[14], m15 = M.data[15];

    // 2x2 minors of the top (s) and bottom (c) halves, flat array read as rows.
    float const s0 = m0 * m5 - m1 * m4;
    float const s1 = m0 * m6 - m2 * m4;
    float const s2 = m0 * m7 - m3 * m4;
    float const s3 = m1 * m6 - m2 * m5;
    float const s4 = m1 * m7 - m3 * m5;
    float const s5 = m2 * m7 - m3 * m6;
    float const c0 = m8 * m13 - m9 * m12;
    float const c1 = m8 * m14 - m10 * m12;
    float const c2 = m8 * m15 - m11 * m12;
    float const c3 = m9 * m14 - m10 * m13;
    float const c4 = m9 * m15 - m11 * m13;
    float const c5 = m10 * m15 - m11 * m14;

    float const det = ((((s0 * c5 - s1 * c4) + s2 * c3) + s3 * c2) - s4 * c1) + s5 * c0;
    float const inv = 1.0f / det;

    mat4 r;
    float* o = r.data;
    o[0] = ((m5 * c5 - m6 * c4) + m7 * c3) * inv;
    o[1] = (((-m1) * c5 + m2 * c4) - m3 * c3) * inv;
    o[2] = ((m13 * s5 - m14 * s4) + m15 * s3) * inv;
    o[3] = (((-m9) * s5 + m10 * s4) - m11 * s3) * inv;
    o[4] = (((-m4) * c5 + m6 * c2) - m7 * c1) * inv;
    o[5] = ((m0 * c5 - m2 * c2) + m3 * c1) * inv;
    o[6] = (((-m12) * s5 + m14 * s2) - m15 * s1) * inv;
    o[7] = ((m8 * s5 - m10 * s2) + m11 * s1) * inv;
    o[8] = ((m4 * c4 - m5 * c2) + m7 * c0) * inv;
    o[9] = (((-m0) * c4 + m1 * c2) - m3 * c0) * inv;
    o[10] = ((m12 * s4 - m13 * s2) + m15 * s0) * inv;
    o[11] = (((-m8) * s4 + m9 * s2) - m11 * s0) * inv;
    o[12] = (((-m4) * c3 + m5 * c1) - m6 * c0) * inv;
    o[13] = ((m0 * c3 - m1 * c1) + m2 * c0) * inv;
    o[14] = (((-m12) * s3 + m13 * s1) - m14 * s0) * inv;
    o[15] = ((m8 * s3 - m9 * s1) + m10 * s0) * inv;
    return r;
}
#endif

#ifdef TARN_VU_SSE2
// The portable inverse below, by flat triples. With a, b two triples of the
// flat array, f(a, b) = a.yxx b.zzy - a.zzy b.yxx; f(m3..5, m6..8) is
// (c0, c3, c6), f(m0..2, m6..8) is (c1, c4, c7), f(m0..2, m3..5) is
// (c2, c5, c8), each product and difference as in the portable code.
mat3 inverse(mat3 const& M) {
    __m128 a0, a1, a2;
    load3x3(M.data, a0, a1, a2);
    __m128 const a0yxx = TARN_VU_SHUF(a0, a0, 1, 0, 0, 0), a0zzy = TARN_VU_SHUF(a0, a0, 2, 2, 1, 1);
    __m128 const a1yxx = TARN_VU_SHUF(a1, a1, 1, 0, 0, 0), a1zzy = TARN_VU_SHUF(a1, a1, 2, 2, 1, 1);
    __m128 const a2yxx = TARN_VU_SHUF(a2, a2, 1, 0, 0, 0), a2zzy = TARN_VU_SHUF(a2, a2, 2, 2, 1, 1);
    __m128 const f12 = _mm_sub_ps(_mm_mul_ps(a1yxx, a2zzy), _mm_mul_ps(a1zzy, a2yxx));  // c0 c3 c6
    __m128 const f02 = _mm_sub_ps(_mm_mul_ps(a0yxx, a2zzy), _mm_mul_ps(a0zzy, a2yxx));  // c1 c4 c7
    __m128 const f01 = _mm_sub_ps(_mm_mul_ps(a0yxx, a1zzy), _mm_mul_ps(a0zzy, a1yxx));  // c2 c5 c8

    // det = (c0 m0 - c1 m3) + c2 m6, in lane 0.
    __m128 const det =
        _mm_add_ss(_mm_sub_ss(_mm_mul_ss(f12, a0), _mm_mul_ss(f02, a1)), _mm_mul_ss(f01, a2));
    if (_mm_cvtss_f32(det) == 0.0f) {
        float const n = quietNaN();
        return mat3(n, n, n, n, n, n, n, n, n);
    }
    // (c0, c1, c2, c3) and (c4, c5, c6, c7), odd lanes negated, then c8.
    __m128 const lo = TARN_VU_SHUF(_mm_unpacklo_ps(f12, f02), _mm_unpacklo_ps(f01, f12), 0, 1, 0, 3);
    __m128 const mid = TARN_VU_SHUF(_mm_unpacklo_ps(f02, f01), _mm_unpackhi_ps(f12, f02), 2, 3, 0, 1);
    __m128 const d = TARN_VU_SPLAT(det, 0);
    mat3 r;
    _mm_storeu_ps(r.data, _mm_div_ps(_mm_xor_ps(lo, signsOdd()), d));
    _mm_storeu_ps(r.data + 4, _mm_div_ps(_mm_xor_ps(mid, signsOdd()), d));
    _mm_store_ss(r.data + 8, _mm_div_ss(_mm_movehl_ps(f01, f01), det));
    return r;
}
#else
mat3 inverse(mat3 const& M) {
    float const m0 = M.data[0], m1 = M.data[1], m2 = M.data[2];
    float const m3 = M.data[3], m4 = M.data[4], m5 = M.data[5];
    float const m6 = M.data[6], m7 = M.data[7], m8 = M.data[8];

    float const c0 = m8 * m4 - m7 * m5;
    float const c1 = m8 * m1 - m7 * m2;
    float const c2 = m5 * m1 - m4 * m2;
    float const c3 = m8 * m3 - m6 * m5;
    float const c4 = m8 * m0 - m6 * m2;
    float const c5 = m5 * m0 - m3 * m2;
    float const c6 = m7 * m3 - m6 * m4;
    float const c7 = m7 * m0 - m6 * m1;
    float const c8 = m4 * m0 - m3 * m1;

    float const p = c0 * m0;
    float const q = c1 * m3;
    float const s = p - q;
    float const t = c2 * m6;
    float const det = s + t;

    // Exact test: a determinant that merely underflows counts as singular.
    if (det == 0.0f) {
        float const n = quietNaN();
        return mat3(n, n, n, n, n, n, n, n, n);
    }
    // Negated numerators flip the sign bit first, so zero cofactors become -0.
    return mat3(c0 / det, (-c1) / det, c2 / det, (-c3) / det, c4 / det, (-c5) / det, c6 / det,
                (-c7) / det, c8 / det);
}
#endif

namespace {
template <int N>
std::ostream& writeMatrix(std::ostream& os, float const* d) {
    // 16 characters per column plus one: 65 for mat4, 49 for mat3.
    char const* const rule = N == 4 ? "-----------------------------------------------------------------"
                                    : "-------------------------------------------------";
    os << rule << std::endl;
    for (int i = 0; i < N; ++i) {
        os << "|";
        for (int j = 0; j < N; ++j) {
            os << std::setw(11) << std::fixed << std::setprecision(2) << d[i * N + j] << "\t| ";
        }
        os << std::endl;
    }
    os << rule << std::endl;
    return os;
}
}  // namespace

std::ostream& operator<<(std::ostream& os, mat3 const& m) { return writeMatrix<3>(os, m.data); }
std::ostream& operator<<(std::ostream& os, mat4 const& m) { return writeMatrix<4>(os, m.data); }

// ===========================================================================
// Builders
// ===========================================================================

mat4 identityMatrix() { return mat4(); }

mat4 T(float const& x, float const& y, float const& z) {
    mat4 r;
    bool const cm = _automaticTranspose;
    r.data[at4(cm, 0, 3)] = x;
    r.data[at4(cm, 1, 3)] = y;
    r.data[at4(cm, 2, 3)] = z;
    return r;
}

mat4 S(float const& x, float const& y, float const& z) { return mat4(x, y, z, 1.0f); }

// The three rotations share one shape: c at i0, +-s at i2, the negation of
// what was stored at i2 at i1, and c copied to i3. Only the sign of s depends
// on the mode; the flat indices do not.
namespace {
mat4 axisRotation(float const& angle, int i0, int i1, int i2, int i3, bool negateInColumnMajor) {
    float s, c;
    detail::sinCos(angle, &s, &c);
    mat4 r;
    r.data[i0] = c;
    bool const cm = _automaticTranspose;
    r.data[i2] = (cm == negateInColumnMajor) ? -s : s;
    r.data[i1] = -r.data[i2];
    r.data[i3] = r.data[i0];
    return r;
}
}  // namespace

mat4 Rx(float const& angle) { return axisRotation(angle, 5, 6, 9, 10, true); }
mat4 Ry(float const& angle) { return axisRotation(angle, 0, 2, 8, 10, false); }
mat4 Rz(float const& angle) { return axisRotation(angle, 0, 1, 4, 5, true); }

mat4 crossMatrix(vec3 const& v) {
    bool const cm = _automaticTranspose;
    float const m[4][4] = {{0.0f, -v.z, v.y, 0.0f},
                           {v.z, 0.0f, -v.x, 0.0f},
                           {-v.y, v.x, 0.0f, 0.0f},
                           {0.0f, 0.0f, 0.0f, 0.0f}};
    mat4 r;
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) r.data[at4(cm, i, j)] = m[i][j];
    return r;
}

namespace {
// A matrix that is +0 everywhere, then filled per the mode.
mat4 zeroMatrix() { return mat4(0.0f, 0.0f, 0.0f, 0.0f); }
}  // namespace

mat4 perspective(float const& fovy, float const& aspect, float const& zNear, float const& zFar) {
    // The depth terms first: they do not need the tangent, and a reference
    // argument read after the call (which may set errno) would be reloaded
    // and divided only once the tangent is done.
    float const a = aspect;
    float const depth = (zNear + zFar) / (zNear - zFar);
    float const offset = zNear * (zFar + zFar) / (zNear - zFar);
    float const f = detail::perspectiveF(fovy);
    bool const cm = _automaticTranspose;
    mat4 r = zeroMatrix();
    r.data[at4(cm, 0, 0)] = f / a;
    r.data[at4(cm, 1, 1)] = f;
    r.data[at4(cm, 2, 2)] = depth;
    r.data[at4(cm, 2, 3)] = offset;
    r.data[at4(cm, 3, 2)] = -1.0f;
    return r;
}

mat4 frustum(float const& left, float const& right, float const& bottom, float const& top,
             float const& zNear, float const& zFar) {
    float const twoNear = zNear + zNear;
    float const width = right - left;
    float const height = top - bottom;
    float const depth = zFar - zNear;
    bool const cm = _automaticTranspose;
    mat4 r = zeroMatrix();
    r.data[at4(cm, 0, 0)] = twoNear / width;
    r.data[at4(cm, 1, 1)] = twoNear / height;
    r.data[at4(cm, 0, 2)] = (left + right) / width;
    r.data[at4(cm, 1, 2)] = (bottom + top) / height;
    r.data[at4(cm, 2, 2)] = (-zFar - zNear) / depth;
    r.data[at4(cm, 3, 2)] = -1.0f;
    r.data[at4(cm, 2, 3)] = (zFar * -twoNear) / depth;
    return r;
}

mat4 ortho(float const& left, float const& right, float const& bottom, float const& top,
           float const& zNear, float const& zFar) {
    bool const cm = _automaticTranspose;
    mat4 r = zeroMatrix();
    r.data[at4(cm, 0, 0)] = 2.0f / (right - left);
    r.data[at4(cm, 1, 1)] = 2.0f / (top - bottom);
    r.data[at4(cm, 2, 2)] = -2.0f / (zFar - zNear);
    r.data[at4(cm, 0, 3)] = -(left + right) / (right - left);
    r.data[at4(cm, 1, 3)] = -(bottom + top) / (top - bottom);
    r.data[at4(cm, 2, 3)] = -(zNear + zFar) / (zFar - zNear);
    r.data[at4(cm, 3, 3)] = 1.0f;
    return r;
}

namespace {
// The matrix whose math rows are a, b, c and (0, 0, 0, 1), per the mode.
[[maybe_unused]] mat4 rowsMatrix(vec3 const& a, vec3 const& b, vec3 const& c) {
    bool const cm = _automaticTranspose;
    mat4 r = zeroMatrix();
    vec3 const* rows[3] = {&a, &b, &c};
    for (unsigned i = 0; i < 3; ++i) {
        r.data[at4(cm, i, 0)] = rows[i]->x;
        r.data[at4(cm, i, 1)] = rows[i]->y;
        r.data[at4(cm, i, 2)] = rows[i]->z;
    }
    r.data[15] = 1.0f;
    return r;
}
}  // namespace

mat4 lookAt(vec3 const& eye, vec3 const& center, vec3 up) {
#ifdef TARN_VU_SSE2
    __m128 const e = load3(&eye.x);
    __m128 const zAxis = normalize3(_mm_sub_ps(e, load3(&center.x)));
    __m128 const xAxis = normalize3(cross3(fromVec3(up), zAxis));
    __m128 const yAxis = cross3(zAxis, xAxis);
    // R * T(-eye), the columns of R times the elements of T. The bits of a
    // math product do not depend on the mode, so it is formed column-major and
    // transposed for row-major storage. Multiplications by 1 are exact and
    // dropped; those by 0 stay (they turn inf and NaN into NaN), and so do the
    // additions of +0 (they turn -0 into +0). Column 3 of R is (0, 0, 0, 1).
    Regs4 const R = transpose4(rowsRegs(xAxis, yAxis, zAxis));
    __m128 const zero = _mm_setzero_ps();
    __m128 const e3 = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    __m128 const ne = _mm_xor_ps(e, _mm_set1_ps(-0.0f));
    __m128 const z0 = _mm_mul_ps(R.v0, zero), z1 = _mm_mul_ps(R.v1, zero);
    __m128 const z2 = _mm_mul_ps(R.v2, zero);
    Regs4 out{_mm_add_ps(_mm_add_ps(_mm_add_ps(R.v0, z1), z2), zero),
              _mm_add_ps(_mm_add_ps(_mm_add_ps(z0, R.v1), z2), zero),
              _mm_add_ps(_mm_add_ps(_mm_add_ps(z0, z1), R.v2), zero),
              _mm_add_ps(combine3(R.v0, R.v1, R.v2, TARN_VU_SPLAT(ne, 0), TARN_VU_SPLAT(ne, 1),
                                  TARN_VU_SPLAT(ne, 2)),
                         e3)};
    if (!_automaticTranspose) out = transpose4(out);
    mat4 r;
    store4x4(r.data, out);
    return r;
#else
    vec3 const zAxis = normalize(eye - center);
    vec3 const xAxis = normalize(cross(up, zAxis));
    vec3 const yAxis = cross(zAxis, xAxis);
    mat4 const R = rowsMatrix(xAxis, yAxis, zAxis);
    return R * T(-eye.x, -eye.y, -eye.z);
#endif
}

mat4 lookAt(float const& eyeX, float const& eyeY, float const& eyeZ, float const& centerX,
            float const& centerY, float const& centerZ, float const& upX, float const& upY,
            float const& upZ) {
    return lookAt(vec3(eyeX, eyeY, eyeZ), vec3(centerX, centerY, centerZ), vec3(upX, upY, upZ));
}

mat4 arbRotate(vec3 const& axis, float const& angle) {
    double const ax = static_cast<double>(axis.x);
    double const ay = static_cast<double>(axis.y);
    if (ax < 1e-7 && ax > -1e-7 && ay < 1e-7 && ay > -1e-7) {
        if (axis.z > 0.0f) return Rz(angle);
        return Rz(-angle);
    }
#ifdef TARN_VU_SSE2
    __m128 const a = load3(&axis.x);
    __m128 const zero = _mm_setzero_ps();
    __m128 const u = normalize3(a);
    // v = normalize(z x u). The squared length of z x u,
    // ((0 uz - uy)^2 + (ux - 0 uz)^2) + (0 uy - 0 ux)^2, is ux^2 + uy^2 when u
    // is finite: a square does not see the sign of a zero, and adding +0 to a
    // sum of squares changes nothing. u is finite exactly when the axis is
    // (past the test above the length is not 0), and otherwise the sum is NaN.
    // So it is formed as (ux^2 + uy^2) + ((0 ax + 0 ay) + 0 az), the last term
    // a zero or NaN that does not wait for u: the square root starts without
    // waiting for the cross product.
    __m128 const za = _mm_mul_ps(a, zero);
    __m128 const zeroOrNaN =
        _mm_add_ss(_mm_add_ss(za, TARN_VU_SPLAT(za, 1)), _mm_movehl_ps(za, za));
    __m128 const uu = _mm_mul_ps(u, u);
    __m128 const vv = _mm_add_ss(_mm_add_ss(uu, TARN_VU_SPLAT(uu, 1)), zeroOrNaN);
    __m128 const v = _mm_div_ps(cross3(_mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f), u),
                                TARN_VU_SPLAT(_mm_sqrt_ss(vv), 0));
    __m128 const w = cross3(u, v);
    // The sine and cosine last: the basis is then already under way while
    // they are computed.
    float s, c;
    detail::sinCos(angle, &s, &c);
    // (transpose(B) Rx) B, formed column-major (the bits of a math product do
    // not depend on the mode) and transposed for row-major storage. Stored
    // column-major, transpose(B) is the rows u, v, w, (0, 0, 0, 1) of B. Rx has
    // the columns (1, 0, 0, 0), (0, c, s, 0), (0, -s, c, 0), (0, 0, 0, 1).
    // Multiplications by 1 are exact and dropped. Row 3 of P, ((0 u + 0 v) +
    // 0 w) + (0, 0, 0, 1), is +0 or NaN in lanes 0..2 (NaN where u, v or w is
    // not finite) and 1 in lane 3, and every result element ends with the
    // addition of that row or of 0 times it. That addition turns a -0 into +0
    // and spreads the NaN, so the other terms of rows 0..2 of P that are 0
    // times u, v or w, and their additions of +0, cannot change a result bit
    // and are left out: those rows are u, c v + s w and (-s) v + c w.
    Regs4 const rows = rowsRegs(u, v, w);
    __m128 const e3 = rows.v3;
    __m128 const z0 = _mm_mul_ps(rows.v0, zero), z1 = _mm_mul_ps(rows.v1, zero);
    __m128 const z2 = _mm_mul_ps(rows.v2, zero);
    __m128 const C = _mm_set1_ps(c), S = _mm_set1_ps(s), NS = _mm_set1_ps(-s);
    Regs4 const P{rows.v0, _mm_add_ps(_mm_mul_ps(rows.v1, C), _mm_mul_ps(rows.v2, S)),
                  _mm_add_ps(_mm_mul_ps(rows.v1, NS), _mm_mul_ps(rows.v2, C)),
                  _mm_add_ps(_mm_add_ps(_mm_add_ps(z0, z1), z2), e3)};
    // Then P B: element (k, j) of B is lane j of row k; row 3 is (0, 0, 0, 1).
    __m128 const p3z = _mm_mul_ps(P.v3, zero);
    Regs4 out{_mm_add_ps(combine3(P.v0, P.v1, P.v2, TARN_VU_SPLAT(rows.v0, 0), TARN_VU_SPLAT(rows.v1, 0),
                                  TARN_VU_SPLAT(rows.v2, 0)),
                         p3z),
              _mm_add_ps(combine3(P.v0, P.v1, P.v2, TARN_VU_SPLAT(rows.v0, 1), TARN_VU_SPLAT(rows.v1, 1),
                                  TARN_VU_SPLAT(rows.v2, 1)),
                         p3z),
              _mm_add_ps(combine3(P.v0, P.v1, P.v2, TARN_VU_SPLAT(rows.v0, 2), TARN_VU_SPLAT(rows.v1, 2),
                                  TARN_VU_SPLAT(rows.v2, 2)),
                         p3z),
              _mm_add_ps(combine3(P.v0, P.v1, P.v2, zero, zero, zero), P.v3)};
    if (!_automaticTranspose) out = transpose4(out);
    mat4 r;
    store4x4(r.data, out);
    return r;
#else
    vec3 const u = normalize(axis);
    vec3 const v = normalize(cross(vec3(0.0f, 0.0f, 1.0f), u));
    vec3 const w = cross(u, v);
    mat4 const B = rowsMatrix(u, v, w);
    return (transpose(B) * Rx(angle)) * B;
#endif
}

void orthoNormalizeMatrix(mat4& m) {
    bool const cm = _automaticTranspose;
    float* d = m.data;
    vec3 const col0(d[at4(cm, 0, 0)], d[at4(cm, 1, 0)], d[at4(cm, 2, 0)]);
    vec3 const col1(d[at4(cm, 0, 1)], d[at4(cm, 1, 1)], d[at4(cm, 2, 1)]);
    vec3 const zAxis = normalize(cross(col0, col1));
    vec3 const xAxis = normalize(col0);
    vec3 const yAxis = cross(zAxis, xAxis);
    vec3 const cols[3] = {xAxis, yAxis, zAxis};
    for (unsigned c = 0; c < 3; ++c) {
        d[at4(cm, 0, c)] = cols[c].x;
        d[at4(cm, 1, c)] = cols[c].y;
        d[at4(cm, 2, c)] = cols[c].z;
        d[at4(cm, 3, c)] = 0.0f;
        d[at4(cm, c, 3)] = 0.0f;
    }
    d[15] = 1.0f;
}

}  // namespace tarn

// ===========================================================================
// std::hash
// ===========================================================================

namespace std {
std::size_t hash<tarn::vec2>::operator()(tarn::vec2 const& v) const {
    unsigned long seed = 0;
    tarn::hash_combine(seed, std::hash<float>()(v.x));
    tarn::hash_combine(seed, std::hash<float>()(v.y));
    return seed;
}
std::size_t hash<tarn::vec3>::operator()(tarn::vec3 const& v) const {
    unsigned long seed = 0;
    tarn::hash_combine(seed, std::hash<float>()(v.x));
    tarn::hash_combine(seed, std::hash<float>()(v.y));
    tarn::hash_combine(seed, std::hash<float>()(v.z));
    return seed;
}
std::size_t hash<tarn::vec4>::operator()(tarn::vec4 const& v) const {
    unsigned long seed = 0;
    tarn::hash_combine(seed, std::hash<float>()(v.x));
    tarn::hash_combine(seed, std::hash<float>()(v.y));
    tarn::hash_combine(seed, std::hash<float>()(v.z));
    tarn::hash_combine(seed, std::hash<float>()(v.w));
    return seed;
}
}  // namespace std
