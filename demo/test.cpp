// SPDX-License-Identifier: MIT
// Demonstration driver: builds twelve example matrices in the default
// (column-major) storage mode and prints each one's flat array, four values
// per line, so each printed line is one math column.
#include <cstdio>

#include "tarn_vector_utils.h"

void printMat4(mat4 m, char const* label) {
    std::printf("--------%s---------\n", label);
    for (int i = 0; i < 4; ++i) {
        std::printf("%.3f %.3f %.3f %.3f \n", static_cast<double>(m.data[4 * i]),
                    static_cast<double>(m.data[4 * i + 1]), static_cast<double>(m.data[4 * i + 2]),
                    static_cast<double>(m.data[4 * i + 3]));
    }
}

void printVec3(vec3 v, char const* label) {
    std::printf("---------%s--------\n", label);
    std::printf("%.2f %.2f %.2f\n", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
}

int main() {
    float const pi = 3.14159265358979323846f;  // the float nearest to pi

    printMat4(T(1, 0, 0), "T(1,0,0");
    printMat4(T(1, 0, 0) * T(1, 0, 0), "T(1,0,0)*T(1,0,0)");
    printMat4(S(3, 1, 1) * T(1, 0, 0), "S(3,1,1)*T(1,0,0)");
    printMat4(Ry(pi) * identityMatrix(), "Ry(M_PI)*identityMatrix()");

    mat4 m = frustum(-1, 1, -1, 1, 0.5f, 30);
    printMat4(m, "frustum(-1,1, -1,1, 0.5, 30)");
    m = transpose(m);
    printMat4(m, "dito transposed");
    m = inverse(m);
    printMat4(m, "inversed");

    printMat4(lookAt(0, 0, 4, 0, 0, 0, 0, 1, 0), "lookAt(0,0,4, 0,0,0, 0,1,0)");
    printMat4(perspective(30, 1.5f, 1.0f, 200), "perspective(30, 1.5, 1.0, 200)");
    printMat4(arbRotate(vec3(1, 2, 3), 0.4f), "arbRotate(vec3(1, 2, 3), 0.4)");
    printMat4(Rz(0.1f), "Rz(0.1)");
    printMat4(lookAt(5, 2, 0, 3, 0, 0, 0, 1, 0), "lookAt(5,2,0, 3,0,0, 0,1,0)");
    return 0;
}
