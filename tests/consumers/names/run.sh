#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and runs the names test against an installed package with g++ and
# clang++, as C++11 and C++17, and checks that the deliberately leaking unit
# fails to compile.
#   tests/consumers/names/run.sh PREFIX BUILD_DIR
set -euo pipefail
prefix=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../.ci/lib.sh"
ci_install g++ clang cmake make >/dev/null
for cxx in g++ clang++; do
    dir=$out-$cxx
    cmake -S "$here" -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$dir" -j "$(nproc)" >/dev/null
    echo "$cxx: $("$dir/names_cxx11") $("$dir/names_cxx17")"
    if cmake --build "$dir" --target names_leak >"$dir/leak.log" 2>&1; then
        echo "$cxx: the unit with the library's sin at global scope compiled; the test cannot tell" >&2
        exit 1
    fi
    grep -q -i ambiguous "$dir/leak.log" || { cat "$dir/leak.log"; exit 1; }
done
