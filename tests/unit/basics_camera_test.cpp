// SPDX-License-Identifier: MIT
// project and unProject: their stated operation order bit for bit, the same
// bits in both storage modes, OpenGL's window conventions, and the round trip.
#include "test_support.h"

#include <vector>

using tvu::bits;
using tvu::SameVec;

namespace {

struct Camera {
    mat4 view, proj;
    vec4 viewport;
};

// Cameras of every builder, made in the current mode.
std::vector<Camera> cameras() {
    vec4 const vp(10.0f, 20.0f, 640.0f, 480.0f);
    return {
        {lookAt(vec3(0.0f, 0.0f, 5.0f), vec3(0.0f), vec3(0.0f, 1.0f, 0.0f)),
         perspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f), vp},
        {lookAt(vec3(3.0f, 2.0f, -4.0f), vec3(0.5f, 0.0f, 1.0f), vec3(0.0f, 1.0f, 0.0f)),
         frustum(-0.3f, 0.4f, -0.2f, 0.25f, 0.5f, 40.0f), vec4(0.0f, 0.0f, 1920.0f, 1080.0f)},
        {lookAt(vec3(-2.0f, 5.0f, 1.0f), vec3(0.0f), vec3(0.0f, 0.0f, 1.0f)),
         ortho(-6.0f, 6.0f, -4.0f, 4.0f, 0.1f, 30.0f), vp},
    };
}

class CameraHelpers : public tvu::ModeTest {};

TEST_P(CameraHelpers, ProjectFollowsTheStatedOrder) {
    tarn_test::Rng r(0x70726f6a);
    for (Camera const& c : cameras())
        for (int k = 0; k < 300; ++k) {
            float f[3];
            tarn_test::fill(r, f, 3, k);
            vec3 const obj(f[0], f[1], f[2]);
            vec4 const cl = c.proj * (c.view * vec4(obj, 1.0f));
            vec4 const& vp = c.viewport;
            float const nx = cl.x / cl.w, ny = cl.y / cl.w, nz = cl.z / cl.w;
            vec3 const e((nx * 0.5f + 0.5f) * vp.z + vp.x, (ny * 0.5f + 0.5f) * vp.w + vp.y,
                         nz * 0.5f + 0.5f);
            EXPECT_TRUE(SameVec(e, project(obj, c.view, c.proj, vp), true)) << k;
        }
}

// unProject is inverse(proj * model) * a in column-major mode, and gives the
// same bits in row-major mode for the same math matrices.
TEST_P(CameraHelpers, UnProjectIsTheColumnMajorExpressionInBothModes) {
    tarn_test::Rng r(0x756e70);
    std::vector<Camera> here = cameras();
    std::vector<Camera> columnMajor;
    {
        tvu::ModeGuard g(true);
        columnMajor = cameras();
    }
    tarn::setAutomaticTranspose(cm());
    for (std::size_t i = 0; i < here.size(); ++i)
        for (int k = 0; k < 300; ++k) {
            float f[3];
            tarn_test::fill(r, f, 3, k);
            vec3 const win(f[0], f[1], f[2]);
            vec4 const& vp = here[i].viewport;
            vec4 const a(((win.x - vp.x) / vp.z) * 2.0f - 1.0f, ((win.y - vp.y) / vp.w) * 2.0f - 1.0f,
                         win.z * 2.0f - 1.0f, 1.0f);
            vec3 const got = unProject(win, here[i].view, here[i].proj, vp);
            tarn::setAutomaticTranspose(true);
            vec4 const o = inverse(columnMajor[i].proj * columnMajor[i].view) * a;
            tarn::setAutomaticTranspose(cm());
            EXPECT_TRUE(SameVec(vec3(o.x / o.w, o.y / o.w, o.z / o.w), got, true)) << k;
        }
}

TEST_P(CameraHelpers, WindowConventionsAndTheRoundTrip) {
    Camera const c = cameras()[0];
    vec4 const& vp = c.viewport;
    // The point looked at lands on the viewport's centre; near and far plane
    // points on depth 0 and 1; +y in the eye is up in the window.
    vec3 const centre = project(vec3(0.0f), c.view, c.proj, vp);
    EXPECT_NEAR(330.0, centre.x, 1e-3);
    EXPECT_NEAR(260.0, centre.y, 1e-3);
    EXPECT_NEAR(0.0, project(vec3(0.0f, 0.0f, 4.0f), c.view, c.proj, vp).z, 1e-6);
    EXPECT_NEAR(1.0, project(vec3(0.0f, 0.0f, -95.0f), c.view, c.proj, vp).z, 1e-6);
    EXPECT_GT(project(vec3(0.0f, 1.0f, 0.0f), c.view, c.proj, vp).y, centre.y);
    EXPECT_GT(project(vec3(1.0f, 0.0f, 0.0f), c.view, c.proj, vp).x, centre.x);

    tarn_test::Rng r(0x7274);
    for (Camera const& cam : cameras())
        for (int k = 0; k < 200; ++k) {
            // Points between the near and far planes, inside the window.
            vec3 const win(cam.viewport.x + static_cast<float>(r.below(1000)) * 0.001f * cam.viewport.z,
                           cam.viewport.y + static_cast<float>(r.below(1000)) * 0.001f * cam.viewport.w,
                           0.05f + static_cast<float>(r.below(900)) * 0.001f);
            vec3 const obj = unProject(win, cam.view, cam.proj, cam.viewport);
            vec3 const back = project(obj, cam.view, cam.proj, cam.viewport);
            EXPECT_NEAR(win.x, back.x, 2e-3 * cam.viewport.z) << k;
            EXPECT_NEAR(win.y, back.y, 2e-3 * cam.viewport.w) << k;
            EXPECT_NEAR(win.z, back.z, 2e-3) << k;
        }
}

INSTANTIATE_TEST_SUITE_P(BothModes, CameraHelpers, ::testing::Bool(), ::tvu::modeName);

}  // namespace
