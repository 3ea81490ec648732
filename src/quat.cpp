// SPDX-License-Identifier: MIT
// Quaternions, in the order the header writes down, compiled with the
// library's flags (-ffp-contract=off, never fast-math). Angles come from
// tarn::cr. The product and the rotation of a vec3, which have instruction-set
// twins (kernels_quat.h), are defined with the other dispatched operations
// in tarn_vector_utils.cpp; the rest is plain scalar code, where four lanes
// would buy little.
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>

#include "kernels_ref.h"
#include "tarn_vector_utils.h"

namespace tarn {

namespace {

bool columnMajor() { return detail::storageColumnMajor; }

// Math element (r, c) of a 3x3 block with row stride `n` in the flat array
// of an N x N matrix, read for the current mode.
struct Reader {
    float const* d;
    int n;
    bool cm;
    float operator()(int r, int c) const { return cm ? d[n * c + r] : d[n * r + c]; }
};

// The rotation matrix, math rows r0..r2, written for the current mode.
struct Rotation {
    float m[3][3];
};

Rotation rotationOf(quat const& q) {
    float const x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    float const xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float const xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float const wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Rotation r;
    r.m[0][0] = 1.0f - (yy + zz);
    r.m[0][1] = xy - wz;
    r.m[0][2] = xz + wy;
    r.m[1][0] = xy + wz;
    r.m[1][1] = 1.0f - (xx + zz);
    r.m[1][2] = yz - wx;
    r.m[2][0] = xz - wy;
    r.m[2][1] = yz + wx;
    r.m[2][2] = 1.0f - (xx + yy);
    return r;
}

quat fromRotation(Reader const& m) {
    float const m00 = m(0, 0), m11 = m(1, 1), m22 = m(2, 2);
    float const tr = (m00 + m11) + m22;
    if (tr > 0.0f) {
        float const s = ref::sqrtNarrowed(tr + 1.0f) * 2.0f;
        return quat((m(2, 1) - m(1, 2)) / s, (m(0, 2) - m(2, 0)) / s, (m(1, 0) - m(0, 1)) / s,
                    s * 0.25f);
    }
    if (m00 >= m11 && m00 >= m22) {
        float const s = ref::sqrtNarrowed(((1.0f + m00) - m11) - m22) * 2.0f;
        return quat(s * 0.25f, (m(0, 1) + m(1, 0)) / s, (m(0, 2) + m(2, 0)) / s,
                    (m(2, 1) - m(1, 2)) / s);
    }
    if (m11 >= m22) {
        float const s = ref::sqrtNarrowed(((1.0f + m11) - m00) - m22) * 2.0f;
        return quat((m(0, 1) + m(1, 0)) / s, s * 0.25f, (m(1, 2) + m(2, 1)) / s,
                    (m(0, 2) - m(2, 0)) / s);
    }
    float const s = ref::sqrtNarrowed(((1.0f + m22) - m00) - m11) * 2.0f;
    return quat((m(0, 2) + m(2, 0)) / s, (m(1, 2) + m(2, 1)) / s, s * 0.25f,
                (m(1, 0) - m(0, 1)) / s);
}

float norm4Of(quat const& q) { return ref::norm4(vec4(q.x, q.y, q.z, q.w)); }

// (1 - t) formed once by the caller; wa a + wb b per component.
quat weighted(quat const& a, float wa, quat const& b, float wb) {
    return quat(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                wa * a.w + wb * b.w);
}

}  // namespace

bool quat::operator==(quat const& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
bool quat::operator!=(quat const& o) const { return !(*this == o); }

// The product and q * v live in tarn_vector_utils.cpp, with the dispatch to
// their twins (kernels_quat.h).

quat quat::operator-() const { return quat(-x, -y, -z, -w); }

quat conjugate(quat const& q) { return quat(-q.x, -q.y, -q.z, q.w); }

float dot(quat const& a, quat const& b) {
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}

float norm(quat const& q) { return norm4Of(q); }

quat normalize(quat const& q) {
    float const n = norm4Of(q);
    return quat(q.x / n, q.y / n, q.z / n, q.w / n);
}

quat inverse(quat const& q) {
    float const d = dot(q, q);
    return quat(-q.x / d, -q.y / d, -q.z / d, q.w / d);
}

vec3 rotate(quat const& q, vec3 const& v) { return q * v; }

quat quatFromAxisAngle(vec3 const& axis, float const& angle) {
    vec3 const a = axis;
    float const h = angle * 0.5f;
    if ((a.x * a.x + a.y * a.y) + a.z * a.z == 0.0f) return quat();
    vec3 const n = ref::normalize3(a);
    float s, c;
    cr::sinCos(h, &s, &c);
    return quat(n.x * s, n.y * s, n.z * s, c);
}

mat3 toMat3(quat const& q) {
    Rotation const r = rotationOf(q);
    if (columnMajor())
        return mat3(r.m[0][0], r.m[1][0], r.m[2][0], r.m[0][1], r.m[1][1], r.m[2][1], r.m[0][2],
                    r.m[1][2], r.m[2][2]);
    return mat3(r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1], r.m[1][2], r.m[2][0],
                r.m[2][1], r.m[2][2]);
}

// toMat4 lives in tarn_vector_utils.cpp with its twins (kernels_quat.h).

quat quatFromMatrix(mat3 const& m) { return fromRotation(Reader{m.data, 3, columnMajor()}); }
quat quatFromMatrix(mat4 const& m) { return fromRotation(Reader{m.data, 4, columnMajor()}); }

quat nlerp(quat const& a, quat const& b, float const& t) {
    float const tt = t;
    quat const c = dot(a, b) < 0.0f ? -b : b;
    float const u = 1.0f - tt;
    return normalize(weighted(a, u, c, tt));
}

// slerp lives in tarn_vector_utils.cpp with its twin (kernels_quat.h).

void swingTwist(quat const& q, vec3 const& axis, quat* swing, quat* twist) {
    quat const r = q;
    vec3 const a = axis;
    quat sw = r, tw;  // identity twist, unless a twist exists
    if ((a.x * a.x + a.y * a.y) + a.z * a.z != 0.0f) {
        vec3 const n = ref::normalize3(a);
        float const d = (r.x * n.x + r.y * n.y) + r.z * n.z;
        quat const p(n.x * d, n.y * d, n.z * d, r.w);
        float const l = norm4Of(p);
        if (l != 0.0f) {
            tw = quat(p.x / l, p.y / l, p.z / l, p.w / l);
            sw = r * conjugate(tw);
        }
    }
    *swing = sw;
    *twist = tw;
}

float quatAngle(quat const& q) { return 2.0f * cr::atan2(ref::norm3(vec3(q.x, q.y, q.z)), q.w); }

vec3 quatAxis(quat const& q) {
    vec3 const u(q.x, q.y, q.z);
    float const n = ref::norm3(u);
    if (n == 0.0f) return vec3(0.0f, 0.0f, 1.0f);
    return vec3(u.x / n, u.y / n, u.z / n);
}

std::ostream& operator<<(std::ostream& os, quat const& q) {
    os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return os;
}

}  // namespace tarn

namespace std {
size_t hash<tarn::quat>::operator()(tarn::quat const& q) const {
    unsigned long seed = 0;
    tarn::hash_combine(seed, std::hash<float>()(q.x));
    tarn::hash_combine(seed, std::hash<float>()(q.y));
    tarn::hash_combine(seed, std::hash<float>()(q.z));
    tarn::hash_combine(seed, std::hash<float>()(q.w));
    return seed;
}
}  // namespace std
