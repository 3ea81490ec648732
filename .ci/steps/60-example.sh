#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The OpenGL example: offscreen rendering with OSMesa in both storage modes,
# PNG output with libpng, and the check of the images against the library's
# projection of the cube; project() and unProject() against GLU. Built with
# g++ and with clang++, warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ clang cmake make pkg-config libosmesa6-dev libpng-dev libglu1-mesa-dev

jobs=$(nproc)
export CXXFLAGS="${CXXFLAGS:--Werror}"
echo "OSMesa $(pkg-config --modversion osmesa), libpng $(pkg-config --modversion libpng)"
for compiler in g++ clang++; do
    build=build-ci/example-$compiler
    echo "--- $($compiler --version | head -n 1); CXXFLAGS='$CXXFLAGS'"
    rm -rf "$build"
    cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
        -DTARN_VECTOR_UTILS_BUILD_EXAMPLES=ON \
        -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
    ctest --test-dir "$build/examples" --output-on-failure -V -j 1 \
        | grep -E '^[0-9]+: |tests passed|Test #' \
        | grep -vE '^[0-9]+: (Test command|Working Directory|Test timeout)'
done
echo "example checks passed ($SECONDS s)"
