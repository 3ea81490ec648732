// SPDX-License-Identifier: MIT
// Eigen 3.4 fixed-size types (vectorised by Eigen itself).
#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <cmath>
#include <cstdint>
#include <utility>

#include "bench_common.h"

namespace bench {
namespace {

using Eigen::Matrix3f;
using Eigen::Matrix4f;
using Eigen::Vector3f;
using Eigen::Vector4f;

// Times Eigen's fixed-size matrices and vectors on the shared inputs. Small cases read typed
// copies of the float pools, made once on first use, and batch cases view the shared buffers
// directly as Eigen objects, which is why the sizes are asserted. Helper functions build the view,
// projection and rotation matrices that the small cases time. Registration hands out both loop
// instances of a case, one per runner.
static_assert(sizeof(Matrix4f) == 64 && sizeof(Vector4f) == 16, "Eigen layout");

// On a cache line, as every library's pools are: a matrix starts where it
// would in any other library's arrays.
struct alignas(64) Pools {
    // Each array fills whole cache lines, so the next one starts on a line too: 256 matrices of
    // nine floats take 9216 bytes, or 144 lines.
    Matrix4f a4[kPool], b4[kPool];
    Matrix3f a3[kPool], b3[kPool];
    Vector4f v4[kPool];
    Vector3f u[kPool], w[kPool], eye[kPool], center[kPool], up[kPool];
    Pools() {
        for (std::size_t k = 0; k < kPool; ++k) {
            // Map views the floats in place, column-major as Eigen stores them by default, and the
            // assignment copies them. It assumes no alignment, which matters for the 3x3 entries:
            // they start 36 bytes apart.
            a4[k] = Eigen::Map<Matrix4f const>(mat4A + 16 * k);
            b4[k] = Eigen::Map<Matrix4f const>(mat4B + 16 * k);
            a3[k] = Eigen::Map<Matrix3f const>(mat3A + 9 * k);
            b3[k] = Eigen::Map<Matrix3f const>(mat3B + 9 * k);
            v4[k] = Eigen::Map<Vector4f const>(vec4s + 4 * k);
            u[k] = Eigen::Map<Vector3f const>(vec3A + 3 * k);
            w[k] = Eigen::Map<Vector3f const>(vec3B + 3 * k);
            eye[k] = Eigen::Map<Vector3f const>(eyes + 3 * k);
            center[k] = Eigen::Map<Vector3f const>(centers + 3 * k);
            up[k] = Eigen::Map<Vector3f const>(ups + 3 * k);
        }
    }
};
Pools const& pools() {
    static Pools const p;
    return p;
}

// Eigen has no camera builders: the usual right-handed forms, written with
// Eigen's own vector operations.
Matrix4f lookAtRH(Vector3f const& eye, Vector3f const& center, Vector3f const& up) {
    // Points from the eye to the target, so the two must differ. The next step also needs up not
    // to be parallel to this direction, or the cross product is zero and no side axis exists.
    Vector3f const f = (center - eye).normalized();
    Vector3f const s = f.cross(up).normalized();
    // Already of unit length, since s and f are perpendicular unit vectors.
    Vector3f const u = s.cross(f);
    Matrix4f r = Matrix4f::Identity();
    // The axes go into rows, which is the inverse of the camera's rotation. The third row is
    // negated because the camera looks along negative z.
    r.block<1, 3>(0, 0) = s.transpose();
    r.block<1, 3>(1, 0) = u.transpose();
    r.block<1, 3>(2, 0) = -f.transpose();
    // Moves the eye to the origin. With eye (0, 0, 5), center at the origin and up (0, 1, 0), f is
    // (0, 0, -1), the rotation is the identity and r(2, 3) is -5: the target lies five units
    // ahead.
    r(0, 3) = -s.dot(eye);
    r(1, 3) = -u.dot(eye);
    r(2, 3) = f.dot(eye);
    return r;
}
Matrix4f perspectiveRH(float fovy, float aspect, float zNear, float zFar) {
    // fovy is the full vertical angle in radians; at 90 degrees t is 1.
    float const t = std::tan(fovy * 0.5f);
    Matrix4f r = Matrix4f::Zero();
    r(0, 0) = 1.0f / (aspect * t);
    r(1, 1) = 1.0f / t;
    // Together with r(2, 3) this maps depth to -1 at zNear and 1 at zFar, which must differ. For 1
    // and 3 the entries are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    r(2, 2) = -(zFar + zNear) / (zFar - zNear);
    // Puts -z into w, so the later division shrinks distant points.
    r(3, 2) = -1.0f;
    r(2, 3) = -(2.0f * zFar * zNear) / (zFar - zNear);
    return r;
}
Matrix4f rotation(float angle, Vector3f const& axis) {
    Matrix4f r = Matrix4f::Identity();
    // AngleAxisf expects a unit axis and the pool vectors are not assumed to be one, so the
    // normalisation is part of the timed work.
    r.topLeftCorner<3, 3>() = Eigen::AngleAxisf(angle, axis.normalized()).toRotationMatrix();
    return r;
}

// The perspective row converts degrees to radians inside the loop, because perspectiveRH takes
// radians.
BENCH_SMALL(mat4Mul, Matrix4f, p.a4[i] * p.b4[i])
BENCH_SMALL(mat4Inverse, Matrix4f, p.a4[i].inverse())
BENCH_SMALL(mat4MulVec4, Vector4f, p.a4[i] * p.v4[i])
BENCH_SMALL(mat3Mul, Matrix3f, p.a3[i] * p.b3[i])
BENCH_SMALL(mat3Inverse, Matrix3f, p.a3[i].inverse())
BENCH_SMALL(mat3MulVec3, Vector3f, p.a3[i] * p.u[i])
BENCH_SMALL(normalizeVec3, Vector3f, p.u[i].normalized())
BENCH_SMALL(cross, Vector3f, p.u[i].cross(p.w[i]))
BENCH_SMALL(lookAt, Matrix4f, lookAtRH(p.eye[i], p.center[i], p.up[i]))
BENCH_SMALL(perspective, Matrix4f,
            perspectiveRH(fovyDeg[i] * 0.017453292519943295f, aspects[i], nears[i], fars[i]))
BENCH_SMALL(arbRotate, Matrix4f, rotation(angles[i], p.u[i]))

template <class S>
void batchTransform(S& st) {
    Pools const& p = pools();
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    Vector4f const* in = reinterpret_cast<Vector4f const*>(batchVec4In(n));
    Vector4f* out = reinterpret_cast<Vector4f*>(batchVec4Out(n));
    std::size_t i = 0;
    for ([[maybe_unused]] auto _ : st) {
        // A local copy cannot be changed by the stores through out, so the compiler may keep the
        // matrix in registers for the whole pass.
        Matrix4f const m = p.a4[i];
        // noalias drops the temporary Eigen would otherwise use for a product. That is valid only
        // while in and out do not overlap.
        for (std::size_t k = 0; k < n; ++k) out[k].noalias() = m * in[k];
        benchmark::ClobberMemory();
        i = (i + 1) & kMask;
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}
template <class S>
void batchMul(S& st) {
    std::size_t const n = static_cast<std::size_t>(st.range(0));
    Matrix4f const* a = reinterpret_cast<Matrix4f const*>(batchMat4A(n));
    Matrix4f const* b = reinterpret_cast<Matrix4f const*>(batchMat4B(n));
    Matrix4f* out = reinterpret_cast<Matrix4f*>(batchMat4Out(n));
    for ([[maybe_unused]] auto _ : st) {
        for (std::size_t k = 0; k < n; ++k) out[k].noalias() = a[k] * b[k];
        benchmark::ClobberMemory();
        // Swaps pointers, not data: the next pass multiplies in the opposite order, into the same
        // output.
        std::swap(a, b);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * n));
}

}  // namespace

void registerEigen(std::vector<Case>& c) {
    add(c, "mat4_mul", "eigen", BENCH_CASE(mat4Mul));
    add(c, "mat4_inverse", "eigen", BENCH_CASE(mat4Inverse));
    add(c, "mat4_mul_vec4", "eigen", BENCH_CASE(mat4MulVec4));
    add(c, "mat3_mul", "eigen", BENCH_CASE(mat3Mul));
    add(c, "mat3_inverse", "eigen", BENCH_CASE(mat3Inverse));
    add(c, "mat3_mul_vec3", "eigen", BENCH_CASE(mat3MulVec3));
    add(c, "normalize_vec3", "eigen", BENCH_CASE(normalizeVec3));
    add(c, "cross", "eigen", BENCH_CASE(cross));
    add(c, "lookAt", "eigen", BENCH_CASE(lookAt));
    add(c, "perspective", "eigen", BENCH_CASE(perspective));
    add(c, "arbRotate", "eigen", BENCH_CASE(arbRotate));
    // The last argument marks the cases whose loops take their size from st.range(0).
    add(c, "batch_transform_vec4", "eigen", BENCH_CASE(batchTransform), true);
    add(c, "batch_mul_mat4", "eigen", BENCH_CASE(batchMul), true);
}

}  // namespace bench
