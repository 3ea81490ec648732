// SPDX-License-Identifier: MIT
// Checks the two images of tarn_cube against the library's own arithmetic:
//   1. both images are identical, byte for byte (column-major arrays with
//      GL_FALSE and row-major arrays with GL_TRUE draw the same picture), and
//      the two modes really handed GL different arrays;
//   2. each of the 8 corner markers sits where clip = P * V * M * corner,
//      the perspective divide and the viewport transform put it: the pixel
//      under the predicted window position is magenta, and the centre of the
//      marker's magenta pixels lies within one pixel of that position;
//      no magenta pixel exists anywhere else;
//   3. at the projected centre of every face turned towards the eye, the
//      colour is the face's own lit colour (the normal turned by the model
//      matrix, Lambert shading): the right face is in front, correctly lit;
//   4. the background is the clear colour.
// Usage: tarn_cube_check <directory with the images>
#include "scene.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int failures = 0;

void fail(char const* what, std::string const& detail) {
    std::printf("FAIL %s: %s\n", what, detail.c_str());
    ++failures;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // top row first
    unsigned char const* at(int row, int col) const {
        return &rgb[(static_cast<std::size_t>(row) * width + col) * 3];
    }
    bool isMarker(int row, int col) const {
        unsigned char const* p = at(row, col);
        return p[0] == scene::kMarker[0] && p[1] == scene::kMarker[1] && p[2] == scene::kMarker[2];
    }
};

bool readPng(std::string const& path, Image& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::printf("cannot read %s: %s\n", path.c_str(), image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        std::printf("cannot decode %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

std::string format(char const* fmt, double a, double b, double c = 0, double d = 0) {
    char text[256];
    std::snprintf(text, sizeof text, fmt, a, b, c, d);
    return text;
}

// Window position (GL convention: origin bottom left, pixel centres at .5)
// of a world point, with the library's matrices and products.
struct Window {
    float x, y, depth;
};
Window project(tarn::mat4 const& mvp, tarn::vec3 const& point) {
    tarn::vec4 clip = mvp * tarn::vec4(point);  // w = 1
    float const x = clip.x / clip.w, y = clip.y / clip.w, z = clip.z / clip.w;
    return {(x + 1.0f) * 0.5f * scene::kWidth, (y + 1.0f) * 0.5f * scene::kHeight,
            (z + 1.0f) * 0.5f};
}

int toByte(float c) { return static_cast<int>(std::lround(c * 255.0f)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <image directory>\n", argv[0]);
        return 2;
    }
    std::string const dir = argv[1];
    Image column, row;
    if (!readPng(dir + "/cube_column_major.png", column) || !readPng(dir + "/cube_row_major.png", row))
        return 1;
    if (column.width != scene::kWidth || column.height != scene::kHeight ||
        row.width != scene::kWidth || row.height != scene::kHeight) {
        fail("size", format("%gx%g and %gx%g", column.width, column.height, row.width, row.height));
        return 1;
    }

    // 1. Same picture from both storage modes, from different arrays.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < column.rgb.size(); i += 3)
        if (std::memcmp(&column.rgb[i], &row.rgb[i], 3) != 0) ++differing;
    if (differing != 0)
        fail("identical images", format("%g of %g pixels differ", double(differing),
                                        double(column.rgb.size() / 3)));
    setAutomaticTranspose(true);
    tarn::mat4 const colMats[3] = {scene::model(), scene::view(), scene::projection()};
    setAutomaticTranspose(false);
    tarn::mat4 const rowMats[3] = {scene::model(), scene::view(), scene::projection()};
    setAutomaticTranspose(true);
    for (int i = 0; i < 3; ++i) {
        tarn::mat4 const back = transpose(rowMats[i]);
        if (std::memcmp(colMats[i].data, rowMats[i].data, sizeof colMats[i].data) == 0)
            fail("storage modes", format("matrix %g has the same array in both modes", i, 0));
        if (std::memcmp(colMats[i].data, back.data, sizeof back.data) != 0)
            fail("storage modes", format("matrix %g is not the same math matrix", i, 0));
    }
    std::printf("images: %d x %d, %zu differing pixels between the two modes\n", column.width,
                column.height, differing);

    // 2. Corner markers where the library projects the corners.
    tarn::mat4 const model = scene::model();
    tarn::mat4 const mvp = (scene::projection() * scene::view()) * model;
    int const half = scene::kMarkerSize / 2;
    Window corners[8];
    for (int k = 0; k < 8; ++k) corners[k] = project(mvp, scene::corner(k));
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            if (std::fabs(corners[a].x - corners[b].x) < 2 * scene::kMarkerSize &&
                std::fabs(corners[a].y - corners[b].y) < 2 * scene::kMarkerSize)
                fail("scene", format("corners %g and %g project too close together", a, b));
    long markerPixels = 0;
    for (int k = 0; k < 8; ++k) {
        Window const w = corners[k];
        int const col = static_cast<int>(std::floor(w.x));
        int const rowTop = scene::kHeight - 1 - static_cast<int>(std::floor(w.y));
        if (col < half || rowTop < half || col >= scene::kWidth - half ||
            rowTop >= scene::kHeight - half) {
            fail("scene", format("corner %g projects outside the image (%g, %g)", k, w.x, w.y));
            continue;
        }
        bool const hit = column.isMarker(rowTop, col);
        double sumX = 0, sumY = 0;
        int count = 0;
        for (int r = rowTop - 2 * half; r <= rowTop + 2 * half; ++r)
            for (int c = col - 2 * half; c <= col + 2 * half; ++c)
                if (r >= 0 && c >= 0 && r < scene::kHeight && c < scene::kWidth &&
                    column.isMarker(r, c)) {
                    sumX += c + 0.5;
                    sumY += (scene::kHeight - r) - 0.5;  // back to GL's bottom-up rows
                    ++count;
                }
        double const cx = count ? sumX / count : -1, cy = count ? sumY / count : -1;
        std::printf("corner %d: predicted window (%.2f, %.2f) -> pixel column %d, row %d from top:"
                    " %s, marker centre (%.2f, %.2f), %d pixels\n",
                    k, w.x, w.y, col, rowTop, hit ? "magenta" : "NOT magenta", cx, cy, count);
        if (!hit) fail("marker", format("corner %g: pixel (%g, %g) is not magenta", k, col, rowTop));
        if (count != scene::kMarkerSize * scene::kMarkerSize)
            fail("marker", format("corner %g: %g magenta pixels", k, count));
        if (count && (std::fabs(cx - w.x) > 1.0 || std::fabs(cy - w.y) > 1.0))
            fail("marker", format("corner %g: centre off by (%.2f, %.2f)", k, cx - w.x, cy - w.y));
    }
    for (int r = 0; r < scene::kHeight; ++r)
        for (int c = 0; c < scene::kWidth; ++c) markerPixels += column.isMarker(r, c);
    if (markerPixels != 8L * scene::kMarkerSize * scene::kMarkerSize)
        fail("markers", format("%g magenta pixels in the image, want %g", double(markerPixels),
                               8.0 * scene::kMarkerSize * scene::kMarkerSize));

    // 3. Visible faces: the face's own colour at its projected centre.
    tarn::vec3 const eye = scene::eye();
    tarn::vec3 const light = scene::light();
    int visible = 0;
    for (scene::Face const& face : scene::kFaces) {
        tarn::vec3 const n(face.normal[0], face.normal[1], face.normal[2]);
        tarn::vec3 const worldNormal = normalize(tarn::vec3(model * tarn::vec4(n, 0.0f)));
        tarn::vec3 const worldCentre(model * tarn::vec4(n * scene::kHalfSide));
        if (dot(worldNormal, eye - worldCentre) <= 0.0f) continue;
        ++visible;
        float const lit = scene::kAmbient + scene::kDiffuse * std::fmax(dot(worldNormal, light), 0.0f);
        Window const w = project(mvp, n * scene::kHalfSide);
        int const col = static_cast<int>(std::floor(w.x));
        int const rowTop = scene::kHeight - 1 - static_cast<int>(std::floor(w.y));
        unsigned char const* got = column.at(rowTop, col);
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch)
            worst = std::max(worst, std::abs(got[ch] - toByte(face.base[ch] * lit)));
        std::printf("face (%g, %g, %g): centre at pixel (%d, %d), colour %d %d %d, expected %d %d %d\n",
                    face.normal[0], face.normal[1], face.normal[2], col, rowTop, got[0], got[1],
                    got[2], toByte(face.base[0] * lit), toByte(face.base[1] * lit),
                    toByte(face.base[2] * lit));
        if (worst > 2) fail("face colour", format("face (%g, %g, %g) off by %g", n.x, n.y, n.z, worst));
    }
    if (visible < 2) fail("scene", format("only %g faces visible", visible, 0));

    // 4. Background in the image corners.
    int const cornersPx[4][2] = {{0, 0}, {0, scene::kWidth - 1}, {scene::kHeight - 1, 0},
                                 {scene::kHeight - 1, scene::kWidth - 1}};
    for (auto const& p : cornersPx) {
        unsigned char const* got = column.at(p[0], p[1]);
        for (int ch = 0; ch < 3; ++ch)
            if (std::abs(got[ch] - toByte(scene::kBackground[ch])) > 1)
                fail("background", format("pixel (%g, %g) is not the clear colour", p[1], p[0]));
    }

    if (failures != 0) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("all image checks passed\n");
    return 0;
}
