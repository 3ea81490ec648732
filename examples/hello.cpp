// SPDX-License-Identifier: MIT
// A first program: a camera from lookAt and perspective, three points taken
// from the world to the screen, and the view-projection matrix printed.
#include <tarn_vector_utils.h>

#include <cstdio>
#include <iostream>

int main() {
    mat4 view = lookAt(vec3(0, 2, 6), vec3(0, 0, 0), vec3(0, 1, 0));  // eye, target, up
    mat4 proj = perspective(60.0f /* degrees */, 16.0f / 9.0f, 0.1f, 100.0f);
    mat4 viewProj = proj * view;  // column vectors: the view is applied first

    vec3 const points[] = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(0, 1, -2)};
    for (vec3 const& p : points) {
        vec4 clip = viewProj * vec4(p);  // a point: w = 1
        vec3 ndc(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
        std::printf("(%g, %g, %g) -> pixel (%.1f, %.1f) of 1920x1080, depth %.4f\n", p.x, p.y,
                    p.z, (ndc.x + 1) * 0.5 * 1920, (1 - ndc.y) * 0.5 * 1080, ndc.z);
    }
    // The flat array, four floats a line: in the default column-major mode each
    // line is one math column, the layout glUniformMatrix4fv takes with GL_FALSE.
    std::cout << "viewProj =\n" << viewProj;
}
