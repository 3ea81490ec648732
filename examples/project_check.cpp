// SPDX-License-Identifier: MIT
// Checks project() and unProject() against Mesa's gluProject and
// gluUnProject, which compute in double, on random cameras (lookAt with
// perspective, frustum or ortho) and random points inside each frustum, in
// both storage modes. GLU gets the very float matrices the library uses,
// widened to double, so what is compared is the arithmetic alone.
//
// Tolerances (float against double):
//   project:   window x and y within 1e-4 of the viewport's width and height,
//              depth within 1e-4 of the depth range [0, 1];
//   unProject: the object point within 2e-4 of its distance from the eye
//              (with window depths up to 0.999; beyond that the perspective
//              depth carries too few float bits to resolve a point).
// The largest errors seen are printed; a failure prints the case.
// Usage: tarn_project_check [cases per mode, default 4000]
#include <tarn_vector_utils.h>

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>

namespace {

// splitmix64: the same cases on every run.
struct Rng {
    std::uint64_t s;
    double uniform(double lo, double hi) {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return lo + (hi - lo) * static_cast<double>(z >> 11) / 9007199254740992.0;
    }
    float f(double lo, double hi) { return static_cast<float>(uniform(lo, hi)); }
};

struct Case {
    tarn::mat4 view, proj;
    tarn::vec4 viewport;
    GLint vp[4];
    tarn::vec3 eye;
    tarn::vec3 obj;  // inside the frustum
};

// GLU's column-major double array of a matrix stored in the current mode.
void toGlu(tarn::mat4 const& m, bool columnMajor, GLdouble* out) {
    tarn::mat4 const c = columnMajor ? m : tarn::transpose(m);
    for (int k = 0; k < 16; ++k) out[k] = static_cast<double>(c.data[k]);
}

Case makeCase(Rng& r, int k) {
    Case c;
    // One draw per statement, so that every compiler draws in the same order.
    float const cx = r.f(-5, 5), cy = r.f(-5, 5), cz = r.f(-5, 5);
    float const dx = r.f(-1, 1), dy = r.f(-1, 1), dz = r.f(-1, 1);
    tarn::vec3 const center(cx, cy, cz);
    tarn::vec3 const dir = tarn::normalize(tarn::vec3(dx, dy, dz + 0.01f));
    float const dist = r.f(2, 20);
    c.eye = center + dir * dist;
    c.view = tarn::lookAt(c.eye, center, tarn::vec3(0.0f, 1.0f, 0.0f));
    float const zNear = r.f(0.1, 1.0), zFar = zNear + r.f(10, 200);
    float const aspect = r.f(0.5, 2.5);
    float ex, ey, ez;  // a point in eye space inside the frustum
    ez = -r.f(zNear * 1.01, zFar * 0.99);
    switch (k % 3) {
        case 0: {
            float const fovy = r.f(20, 100);
            c.proj = tarn::perspective(fovy, aspect, zNear, zFar);
            double const t = std::tan(fovy * 3.14159265358979 / 360.0);
            ey = static_cast<float>(r.uniform(-0.99, 0.99) * t * -ez);
            ex = static_cast<float>(r.uniform(-0.99, 0.99) * t * aspect * -ez);
            break;
        }
        case 1: {
            float const l = r.f(-0.5, -0.05) * zNear, rt = r.f(0.05, 0.5) * zNear;
            float const b = r.f(-0.5, -0.05) * zNear, tp = r.f(0.05, 0.5) * zNear;
            c.proj = tarn::frustum(l, rt, b, tp, zNear, zFar);
            double const s = -ez / zNear, u = r.uniform(0.01, 0.99), v = r.uniform(0.01, 0.99);
            ex = static_cast<float>((l + (rt - l) * u) * s);
            ey = static_cast<float>((b + (tp - b) * v) * s);
            break;
        }
        default: {
            float const h = r.f(1, 20), w = h * aspect;
            c.proj = tarn::ortho(-w, w, -h, h, zNear, zFar);
            ex = static_cast<float>(r.uniform(-0.99, 0.99) * w);
            ey = static_cast<float>(r.uniform(-0.99, 0.99) * h);
            break;
        }
    }
    // Back to world space through the inverse view (a rigid motion).
    tarn::vec4 const w = tarn::inverse(c.view) * tarn::vec4(ex, ey, ez, 1.0f);
    c.obj = tarn::vec3(w.x, w.y, w.z);
    c.vp[0] = static_cast<GLint>(r.uniform(0, 200));
    c.vp[1] = static_cast<GLint>(r.uniform(0, 200));
    c.vp[2] = static_cast<GLint>(r.uniform(64, 4096));
    c.vp[3] = static_cast<GLint>(r.uniform(64, 4096));
    c.viewport = tarn::vec4(static_cast<float>(c.vp[0]), static_cast<float>(c.vp[1]),
                            static_cast<float>(c.vp[2]), static_cast<float>(c.vp[3]));
    return c;
}

struct Worst {
    double window = 0, depth = 0, object = 0;
};

int checkMode(bool columnMajor, int n, Worst& worst) {
    tarn::setAutomaticTranspose(columnMajor);
    Rng r{columnMajor ? 0x70726f6aull : 0x726f776dull};
    int failures = 0, unprojected = 0;
    for (int k = 0; k < n; ++k) {
        Case const c = makeCase(r, k);
        GLdouble model[16], proj[16];
        toGlu(c.view, columnMajor, model);
        toGlu(c.proj, columnMajor, proj);

        GLdouble gx, gy, gz;
        if (gluProject(c.obj.x, c.obj.y, c.obj.z, model, proj, c.vp, &gx, &gy, &gz) != GL_TRUE) {
            std::printf("FAIL case %d: gluProject refused\n", k);
            ++failures;
            continue;
        }
        tarn::vec3 const win = tarn::project(c.obj, c.view, c.proj, c.viewport);
        double const ex = std::fabs(win.x - gx) / c.vp[2], ey = std::fabs(win.y - gy) / c.vp[3];
        double const ez = std::fabs(win.z - gz);
        worst.window = std::max({worst.window, ex, ey});
        worst.depth = std::max(worst.depth, ez);
        if (!(ex <= 1e-4 && ey <= 1e-4 && ez <= 1e-4)) {
            std::printf("FAIL project case %d: (%.9g, %.9g, %.9g), GLU (%.9g, %.9g, %.9g)\n", k,
                        static_cast<double>(win.x), static_cast<double>(win.y),
                        static_cast<double>(win.z), gx, gy, gz);
            ++failures;
        }

        // Back from GLU's window point (exact in double, rounded to float).
        if (gz > 0.999) continue;
        ++unprojected;
        tarn::vec3 const w(static_cast<float>(gx), static_cast<float>(gy), static_cast<float>(gz));
        GLdouble ox, oy, oz;
        if (gluUnProject(w.x, w.y, w.z, model, proj, c.vp, &ox, &oy, &oz) != GL_TRUE) {
            std::printf("FAIL case %d: gluUnProject refused\n", k);
            ++failures;
            continue;
        }
        tarn::vec3 const o = tarn::unProject(w, c.view, c.proj, c.viewport);
        double const dx = o.x - ox, dy = o.y - oy, dz = o.z - oz;
        double const ux = ox - c.eye.x, uy = oy - c.eye.y, uz = oz - c.eye.z;
        double const rel = std::sqrt(dx * dx + dy * dy + dz * dz) / std::sqrt(ux * ux + uy * uy + uz * uz);
        worst.object = std::max(worst.object, rel);
        if (!(rel <= 2e-4)) {
            std::printf("FAIL unProject case %d: (%.9g, %.9g, %.9g), GLU (%.9g, %.9g, %.9g)\n", k,
                        static_cast<double>(o.x), static_cast<double>(o.y),
                        static_cast<double>(o.z), ox, oy, oz);
            ++failures;
        }
    }
    std::printf("%s: %d cases projected, %d unprojected, %d outside the tolerance\n",
                columnMajor ? "column-major" : "row-major", n, unprojected, failures);
    tarn::setAutomaticTranspose(true);
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    int const n = argc > 1 ? std::atoi(argv[1]) : 4000;
    Worst worst;
    int failures = checkMode(true, n, worst);
    failures += checkMode(false, n, worst);
    std::printf("largest differences from GLU: window %.3g of the viewport, depth %.3g, "
                "object %.3g of the distance from the eye\n",
                worst.window, worst.depth, worst.object);
    if (failures) {
        std::printf("FAIL: %d differences outside the tolerance\n", failures);
        return 1;
    }
    std::printf("project and unProject agree with GLU\n");
    return 0;
}
