// SPDX-License-Identifier: MIT
// Offscreen OpenGL with OSMesa: a lit cube, turned with arbRotate, seen
// through lookAt and perspective, with a marker dot on each of its corners.
// The scene is drawn twice and written as two PNG images:
//   cube_column_major.png  matrices built in the default column-major mode,
//                          uploaded as they are (transpose = GL_FALSE);
//   cube_row_major.png     the same matrices built in row-major mode,
//                          uploaded with transpose = GL_TRUE.
// Usage: tarn_cube <output directory>   (created if missing)
#include "scene.h"

#include <GL/osmesa.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// GL 2.0+ entry points, fetched from OSMesa (a core profile has no other way).
#define TARN_GL_FUNCTIONS(X)                                                   \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                   \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                   \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                 \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                     \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                           \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                 \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                   \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                     \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                         \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                       \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                           \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                       \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                         \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                         \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                             \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                             \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                       \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                       \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                       \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)

// One list drives two expansions: here an entry becomes a function pointer p_<name>, null until
// loadGl() fills it, and there it becomes the lookup. A new GL function therefore needs just one
// new line in the list. The p_ prefix keeps the pointers apart from the names GL headers may
// declare.
#define TARN_GL_DECLARE(type, name) type p_##name = nullptr;
TARN_GL_FUNCTIONS(TARN_GL_DECLARE)
#undef TARN_GL_DECLARE

bool loadGl() {
    // A missing function does not stop the loop: the flag drops to false and the lookup goes on,
    // so one run reports all the missing names.
    bool ok = true;
#define TARN_GL_LOAD(type, name)                                                      \
    p_##name = reinterpret_cast<type>(OSMesaGetProcAddress(#name));                   \
    if (p_##name == nullptr) {                                                        \
        std::fprintf(stderr, "OSMesa has no %s\n", #name);                           \
        ok = false;                                                                   \
    }
    TARN_GL_FUNCTIONS(TARN_GL_LOAD)
#undef TARN_GL_LOAD
    return ok;
}

// The text must begin with #version right after the opening parenthesis, since GLSL allows only
// blanks and comments before it. mat3(uModel) drops the translation and turns normals correctly as
// long as the model has no uneven scaling. uLight is used as a unit direction towards the light; a
// face turned away gets a dot product clamped to 0 and keeps the ambient share. A flat output
// takes its value from one vertex of the triangle, which works because the three share normal and
// colour.
char const* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uLight;
uniform float uAmbient;
uniform float uDiffuse;
uniform int uUnlit;
uniform float uPointSize;
flat out vec3 vColor;
void main() {
    vec3 n = normalize(mat3(uModel) * aNormal);
    float lit = uAmbient + uDiffuse * max(dot(n, uLight), 0.0);
    vColor = uUnlit != 0 ? aColor : aColor * lit;
    gl_PointSize = uPointSize;
    gl_Position = uProjection * uView * uModel * vec4(aPosition, 1.0);
}
)";

char const* const kFragmentShader = R"(#version 330 core
flat in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Returns 0 on failure, a value GL never gives to a real shader, so buildProgram() can test for
// it.
GLuint compile(GLenum kind, char const* source) {
    GLuint shader = p_glCreateShader(kind);
    p_glShaderSource(shader, 1, &source, nullptr);
    p_glCompileShader(shader);
    GLint ok = GL_FALSE;
    p_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        p_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader compile failed: %s\n", log);
        return 0;
    }
    return shader;
}

GLuint buildProgram() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // Tested only after both compilations, so errors in both shaders are printed in the same run.
    if (vs == 0 || fs == 0) return 0;
    GLuint program = p_glCreateProgram();
    p_glAttachShader(program, vs);
    p_glAttachShader(program, fs);
    p_glLinkProgram(program);
    GLint ok = GL_FALSE;
    p_glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048];
        p_glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "program link failed: %s\n", log);
        return 0;
    }
    return program;
}

// Nine floats without padding, 36 bytes. The attribute setup in main() computes its offsets from
// this order, and the shader's locations 0, 1 and 2 follow it too, so a change here must be made
// in all three places.
struct Vertex {
    float position[3];
    float normal[3];
    float color[3];
};

// 36 vertices of the faces, then the 8 corners (for the markers).
std::vector<Vertex> buildGeometry() {
    std::vector<Vertex> out;
    for (scene::Face const& face : scene::kFaces) {
        // Finds the one axis along which the normal points; this relies on normals with a single
        // nonzero component. For (0, -1, 0) axis is 1, sign is -1, u is 2 and v is 0, so the
        // square spans z and x at y = -h.
        int axis = face.normal[0] != 0 ? 0 : face.normal[1] != 0 ? 1 : 2;
        float sign = face.normal[axis];
        int u = (axis + 1) % 3;
        int v = (axis + 2) % 3;
        float const h = scene::kHalfSide;
        // Two triangles sharing the diagonal from (-h, -h) to (h, h). Seen from outside they run
        // counterclockwise on the positive sides but clockwise on the negative ones. This does no
        // harm while face culling stays off, its default; turning it on would drop visible faces.
        float const square[6][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, -h}, {h, h}, {-h, h}};
        for (auto const& uv : square) {
            Vertex vert{};
            vert.position[axis] = sign * h;
            vert.position[u] = uv[0];
            vert.position[v] = uv[1];
            std::memcpy(vert.normal, face.normal, sizeof vert.normal);
            std::memcpy(vert.color, face.base, sizeof vert.color);
            out.push_back(vert);
        }
    }
    for (int k = 0; k < 8; ++k) {
        tarn::vec3 c = scene::corner(k);
        // The marker colour is drawn unlit, so it reaches the image as exactly 255, 0, 255. The
        // normal has no effect on it, but the shader still normalizes it, hence a nonzero vector.
        Vertex vert{{c.x, c.y, c.z}, {0, 0, 1}, {1.0f, 0.0f, 1.0f}};
        out.push_back(vert);
    }
    return out;
}

// Draws the scene with the matrices of the current storage mode, handed to GL
// with the given transpose flag, and returns the RGB pixels, bottom row first.
std::vector<unsigned char> render(GLuint program, GLboolean transposeFlag) {
    // The matrices are built here, at call time, so the caller must choose the storage mode before
    // calling. The mode and transposeFlag have to match, or GL would receive transposed matrices.
    tarn::mat4 const model = scene::model();
    tarn::mat4 const view = scene::view();
    tarn::mat4 const projection = scene::projection();
    tarn::vec3 const light = scene::light();
    float const lightArray[3] = {light.x, light.y, light.z};

    // The glUniform calls write to the program in use, so this must come first.
    p_glUseProgram(program);
    p_glUniformMatrix4fv(p_glGetUniformLocation(program, "uModel"), 1, transposeFlag, model.data);
    p_glUniformMatrix4fv(p_glGetUniformLocation(program, "uView"), 1, transposeFlag, view.data);
    p_glUniformMatrix4fv(p_glGetUniformLocation(program, "uProjection"), 1, transposeFlag,
                         projection.data);
    p_glUniform3fv(p_glGetUniformLocation(program, "uLight"), 1, lightArray);
    p_glUniform1f(p_glGetUniformLocation(program, "uAmbient"), scene::kAmbient);
    p_glUniform1f(p_glGetUniformLocation(program, "uDiffuse"), scene::kDiffuse);
    p_glUniform1f(p_glGetUniformLocation(program, "uPointSize"),
                  static_cast<float>(scene::kMarkerSize));
    GLint const unlit = p_glGetUniformLocation(program, "uUnlit");

    glViewport(0, 0, scene::kWidth, scene::kHeight);
    glClearColor(scene::kBackground[0], scene::kBackground[1], scene::kBackground[2], 1.0f);
    // Depth must be cleared as well: the second call draws the same cube, and under the default
    // GL_LESS test its faces would fail against the equal depths left by the first.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Enabled on each call because the marker pass below leaves the test off.
    glEnable(GL_DEPTH_TEST);
    p_glUniform1i(unlit, 0);
    glDrawArrays(GL_TRIANGLES, 0, 36);

    // Markers on top of everything, hidden corners included.
    glDisable(GL_DEPTH_TEST);
    p_glUniform1i(unlit, 1);
    // Starts at vertex 36, behind the six faces of six vertices, and takes the 8 corners. Both
    // numbers depend on the order in buildGeometry().
    glDrawArrays(GL_POINTS, 36, 8);
    glFinish();

    std::vector<unsigned char> pixels(static_cast<std::size_t>(scene::kWidth) * scene::kHeight * 3);
    // The default alignment of 4 pads rows: with a width of 101, say, 303 bytes would become 304
    // and the read would run past the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, scene::kWidth, scene::kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool writePng(std::string const& path, std::vector<unsigned char> const& bottomUp) {
    png_image image;
    // libpng's simplified API expects a zeroed structure with the version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = scene::kWidth;
    image.height = scene::kHeight;
    image.format = PNG_FORMAT_RGB;
    // A negative stride: the buffer holds the bottom row first, as GL reads it.
    png_int_32 const stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // The pointer still names the start of the buffer; with a negative stride libpng begins at the
    // last row in memory and steps backwards. The 0 means that no conversion to 8 bits is wanted.
    if (!png_image_write_to_file(&image, path.c_str(), 0, bottomUp.data(), stride, nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for a failure while drawing or writing, 0 when both images
    // are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    std::string const dir = argv[1];
    std::error_code made;
    // The error_code overload reports through made instead of throwing. A directory that could not
    // be created shows up later, when writePng() fails to open its file.
    std::filesystem::create_directories(dir, made);

    // Name and value pairs, closed by a single 0. The depth bits are needed for the cube's hidden
    // surfaces; stencil and accumulation are not used.
    int const attributes[] = {OSMESA_FORMAT, OSMESA_RGBA,
                              OSMESA_DEPTH_BITS, 24,
                              OSMESA_STENCIL_BITS, 0,
                              OSMESA_ACCUM_BITS, 0,
                              OSMESA_PROFILE, OSMESA_CORE_PROFILE,
                              OSMESA_CONTEXT_MAJOR_VERSION, 3,
                              OSMESA_CONTEXT_MINOR_VERSION, 3,
                              0};
    OSMesaContext context = OSMesaCreateContextAttribs(attributes, nullptr);
    if (context == nullptr) {
        std::fprintf(stderr, "OSMesa cannot create an OpenGL 3.3 core context\n");
        return 1;
    }
    // OSMesa draws straight into this memory, four bytes per RGBA pixel, so the vector must stay
    // alive and keep its size while the context is in use.
    std::vector<unsigned char> framebuffer(static_cast<std::size_t>(scene::kWidth) *
                                           scene::kHeight * 4);
    if (!OSMesaMakeCurrent(context, framebuffer.data(), GL_UNSIGNED_BYTE, scene::kWidth,
                           scene::kHeight)) {
        std::fprintf(stderr, "OSMesaMakeCurrent failed\n");
        return 1;
    }
    std::printf("OpenGL %s, GLSL %s, %s\n", reinterpret_cast<char const*>(glGetString(GL_VERSION)),
                reinterpret_cast<char const*>(glGetString(GL_SHADING_LANGUAGE_VERSION)),
                reinterpret_cast<char const*>(glGetString(GL_RENDERER)));
    // Has to precede buildProgram() and the buffer setup, which call through the pointers it
    // fills.
    if (!loadGl()) return 1;
    GLuint const program = buildProgram();
    if (program == 0) return 1;

    std::vector<Vertex> const vertices = buildGeometry();
    GLuint vao = 0;
    GLuint vbo = 0;
    p_glGenVertexArrays(1, &vao);
    // A core profile needs a bound vertex array for the attribute setup and for drawing. It stays
    // bound, so render() does not bind one itself.
    p_glBindVertexArray(vao);
    p_glGenBuffers(1, &vbo);
    p_glBindBuffer(GL_ARRAY_BUFFER, vbo);
    p_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i) {
        // Records the buffer now bound to GL_ARRAY_BUFFER, so the bind above must come first. The
        // offsets for i = 0, 1, 2 are 0, 12 and 24 bytes.
        p_glVertexAttribPointer(i, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<void const*>(i * 3 * sizeof(float)));
        p_glEnableVertexAttribArray(i);
    }
    // Without this GL ignores gl_PointSize and the markers would be drawn at the default size of
    // one pixel.
    glEnable(GL_PROGRAM_POINT_SIZE);

    // Column-major, the default: the arrays go to GL as they are.
    setAutomaticTranspose(true);
    std::vector<unsigned char> const columnMajor = render(program, GL_FALSE);
    // Row-major: the same math matrices stored row by row; GL transposes them.
    setAutomaticTranspose(false);
    std::vector<unsigned char> const rowMajor = render(program, GL_TRUE);
    // The storage mode outlives the call that sets it, so the default is put back after the
    // row-major pass.
    setAutomaticTranspose(true);

    // GL keeps an error flag until it is read, so this single check also covers the setup and both
    // renders. On an error no image is written.
    GLenum const error = glGetError();
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "OpenGL error 0x%04x\n", error);
        return 1;
    }
    bool ok = writePng(dir + "/cube_column_major.png", columnMajor);
    // The call stands before && ok so that the second image is still attempted when the first one
    // failed.
    ok = writePng(dir + "/cube_row_major.png", rowMajor) && ok;
    OSMesaDestroyContext(context);
    return ok ? 0 : 1;
}
