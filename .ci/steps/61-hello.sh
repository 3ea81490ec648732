#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The first program, examples/hello.cpp, as a new user builds it: the
# examples directory as a project of its own against an installed library
# (find_package), with g++ and with clang++, warnings as errors; its output
# must be examples/hello_expected.txt byte for byte. (The test build of the
# README's command builds and checks it too, as the test example_hello.)
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ clang cmake make

out=$PWD/build-ci/hello
rm -rf "$out"
jobs=$(nproc)
export CXXFLAGS="${CXXFLAGS:--Werror}"
cmake -S . -B "$out/library" -DCMAKE_BUILD_TYPE=Release \
    -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF >/dev/null
cmake --build "$out/library" -j "$jobs" >/dev/null
cmake --install "$out/library" --prefix "$out/prefix" >/dev/null
for compiler in g++ clang++; do
    echo "--- $($compiler --version | head -n 1); CXXFLAGS='$CXXFLAGS -Wall -Wextra -Wpedantic'"
    build=$out/hello-$compiler
    CXXFLAGS="$CXXFLAGS -Wall -Wextra -Wpedantic" cmake -S examples -B "$build" \
        -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_PREFIX_PATH="$out/prefix" >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
    "$build/tarn_hello" > "$build/hello_actual.txt"
    diff -u examples/hello_expected.txt "$build/hello_actual.txt"
    ctest --test-dir "$build" --output-on-failure | grep 'tests passed'
done
cat examples/hello_expected.txt
echo "hello checks passed ($SECONDS s)"
