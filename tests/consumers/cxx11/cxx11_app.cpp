// SPDX-License-Identifier: MIT
// An application written for C++11: a declaration with throw(int), which
// C++17 removed, and the library's constants and calls. Prints "cxx11 ok".
#include <tarn_vector_utils.h>

#include <cstdio>

#if __cplusplus != 201103L
#error "this application must be compiled as C++11; the package changed its standard"
#endif

namespace {

static constexpr vec3 up(0, 1, 0);
constexpr mat4 I;

float firstColumnSum(mat4 const& m) throw(int) {
    if (m.data[15] != 1.0f) throw 1;
    return m.data[0] + m.data[1] + m.data[2] + m.data[3];
}

}  // namespace

int main() {
    static_assert(I.data[0] == 1.0f && I.data[4] == 0.0f && up.y == 1.0f, "constexpr constants");
    mat4 const view = lookAt(vec3(0.0f, 0.0f, 4.0f), vec3(0.0f), up);
    vec4 const p = view * vec4(vec3(0.0f, 0.0f, 0.0f));
    if (p.z != -4.0f || p.w != 1.0f) {
        std::fprintf(stderr, "FAIL lookAt moves the origin to (0, 0, -4)\n");
        return 1;
    }
    float sum = 0.0f;
    try {
        sum = firstColumnSum(I * view);
    } catch (int) {
        std::fprintf(stderr, "FAIL unexpected throw\n");
        return 1;
    }
    if (sum != 1.0f) {
        std::fprintf(stderr, "FAIL first column of the view matrix sums to %g\n", static_cast<double>(sum));
        return 1;
    }
    std::puts("cxx11 ok");
    return 0;
}
