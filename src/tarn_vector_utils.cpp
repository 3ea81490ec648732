// All arithmetic of tarn_vector_utils. Compiled with -ffp-contract=off and
// never with fast-math: every product is rounded before it is summed, and
// sums run in the order written here. Do not regroup an expression: the
// exact bits (and the signs of zeros) are part of the interface.
#include "tarn_vector_utils.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <stdexcept>

namespace tarn {

namespace {

// The storage mode: true = column-major, false = row-major.
bool _automaticTranspose = true;

constexpr double kPi = 3.141592653589793;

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
void mul4ColumnMajor(float const* A, float const* B, float* R) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            R[4 * j + i] = ((A[i] * B[4 * j] + A[i + 4] * B[4 * j + 1]) + A[i + 8] * B[4 * j + 2]) +
                           A[i + 12] * B[4 * j + 3];
        }
    }
}

void mul3ColumnMajor(float const* A, float const* B, float* R) {
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            R[3 * c + r] = (A[r] * B[3 * c] + A[r + 3] * B[3 * c + 1]) + A[r + 6] * B[3 * c + 2];
        }
    }
}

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
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float norm(vec3 v) {
    float const s = (v.x * v.x + v.y * v.y) + v.z * v.z;
    return static_cast<float>(std::sqrt(static_cast<double>(s)));
}
float norm(vec4 v) {
    float const s = ((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w;
    return static_cast<float>(std::sqrt(static_cast<double>(s)));
}

vec3 normalize(vec3 v) { return v / norm(v); }
vec4 normalize(vec4 v) { return v / norm(v); }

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
    mat4 r;
    if (_automaticTranspose)
        mul4ColumnMajor(data, o.data, r.data);
    else
        mul4ColumnMajor(o.data, data, r.data);
    return r;
}

vec4 mat4::operator*(vec4 const& v) const {
    float const* M = data;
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
}

mat3 mat3::operator+(mat3 const& o) const {
    mat3 r;
    for (int k = 0; k < 9; ++k) r.data[k] = o.data[k] + data[k];
    return r;
}

mat3 mat3::operator*(mat3 const& o) const {
    mat3 r;
    if (_automaticTranspose)
        mul3ColumnMajor(data, o.data, r.data);
    else
        mul3ColumnMajor(o.data, data, r.data);
    return r;
}

vec3 mat3::operator*(vec3 const& v) const {
    float const* M = data;
    if (_automaticTranspose) {
        return vec3((M[0] * v.x + M[3] * v.y) + M[6] * v.z, (M[1] * v.x + M[4] * v.y) + M[7] * v.z,
                    (M[2] * v.x + M[5] * v.y) + M[8] * v.z);
    }
    return vec3((M[0] * v.x + M[1] * v.y) + M[2] * v.z, (M[3] * v.x + M[4] * v.y) + M[5] * v.z,
                (M[6] * v.x + M[7] * v.y) + M[8] * v.z);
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
    mat4 r;
    r.data[i0] = std::cos(angle);
    bool const cm = _automaticTranspose;
    float const s = std::sin(angle);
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
    double const halfAngle = kPi * static_cast<double>(fovy) / 360.0;
    float const f = static_cast<float>(1.0 / std::tan(halfAngle));
    bool const cm = _automaticTranspose;
    mat4 r = zeroMatrix();
    r.data[at4(cm, 0, 0)] = f / aspect;
    r.data[at4(cm, 1, 1)] = f;
    r.data[at4(cm, 2, 2)] = (zNear + zFar) / (zNear - zFar);
    r.data[at4(cm, 2, 3)] = zNear * (zFar + zFar) / (zNear - zFar);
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
mat4 rowsMatrix(vec3 const& a, vec3 const& b, vec3 const& c) {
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
    vec3 const zAxis = normalize(eye - center);
    vec3 const xAxis = normalize(cross(up, zAxis));
    vec3 const yAxis = cross(zAxis, xAxis);
    mat4 const R = rowsMatrix(xAxis, yAxis, zAxis);
    return R * T(-eye.x, -eye.y, -eye.z);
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
    vec3 const u = normalize(axis);
    vec3 const v = normalize(cross(vec3(0.0f, 0.0f, 1.0f), u));
    vec3 const w = cross(u, v);
    mat4 const B = rowsMatrix(u, v, w);
    return (transpose(B) * Rx(angle)) * B;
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
