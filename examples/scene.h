// SPDX-License-Identifier: MIT
// The scene of the cube example, shared by the renderer and its check: image
// size, camera, model rotation, light and the cube's geometry. Matrices come
// from the library in whatever storage mode is current.
#ifndef TARN_EXAMPLES_SCENE_H
#define TARN_EXAMPLES_SCENE_H

#include <tarn_vector_utils.h>

namespace scene {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kHalfSide = 0.8f;   // the cube spans -0.8 .. 0.8 on each axis
constexpr int kMarkerSize = 5;      // corner markers, pixels per side
constexpr float kAmbient = 0.25f;   // colour = base * (ambient + diffuse * (n . light))
constexpr float kDiffuse = 0.75f;

inline tarn::mat4 model() { return tarn::arbRotate(tarn::vec3(0.2f, -1.0f, 0.3f), 0.5f); }
inline tarn::mat4 view() {
    return tarn::lookAt(tarn::vec3(2.5f, 2.0f, 4.5f), tarn::vec3(0.0f, 0.0f, 0.0f),
                        tarn::vec3(0.0f, 1.0f, 0.0f));
}
inline tarn::mat4 projection() {
    return tarn::perspective(40.0f /* degrees */, static_cast<float>(kWidth) / kHeight, 0.5f,
                             20.0f);
}
inline tarn::vec3 eye() { return tarn::vec3(2.5f, 2.0f, 4.5f); }
// Direction towards the light, world space, unit length.
inline tarn::vec3 light() { return tarn::normalize(tarn::vec3(0.5f, 0.8f, 0.9f)); }

struct Face {
    float normal[3];
    float base[3];  // RGB 0..1; green is never 0, so no face can look like a marker
};
// +x, -x, +y, -y, +z, -z.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0.90f, 0.30f, 0.25f}}, {{-1, 0, 0}, {0.30f, 0.80f, 0.90f}},
    {{0, 1, 0}, {0.95f, 0.85f, 0.30f}}, {{0, -1, 0}, {0.55f, 0.35f, 0.85f}},
    {{0, 0, 1}, {0.35f, 0.85f, 0.40f}}, {{0, 0, -1}, {0.95f, 0.60f, 0.20f}},
};

// Corner k has x = +-h by bit 0, y by bit 1, z by bit 2.
inline tarn::vec3 corner(int k) {
    return tarn::vec3((k & 1) ? kHalfSide : -kHalfSide, (k & 2) ? kHalfSide : -kHalfSide,
                      (k & 4) ? kHalfSide : -kHalfSide);
}

// Markers are drawn in pure magenta, a colour the lit faces never take.
constexpr unsigned char kMarker[3] = {255, 0, 255};
constexpr float kBackground[3] = {0.12f, 0.12f, 0.15f};

}  // namespace scene

#endif
