#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Line coverage of the library source (src/) over the whole test suite, in one
# default build with clang's source-based coverage. Needs clang and llvm
# (Debian: apt-get install clang llvm libgtest-dev).
#   tools/coverage.sh [build-dir]        prints llvm-cov's report for src/
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-coverage}
mkdir -p "$dir" && dir=$(cd "$dir" && pwd)
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O1 -fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
rm -rf "$dir/profiles"
mkdir -p "$dir/profiles"
LLVM_PROFILE_FILE="$dir/profiles/%p-%m.profraw" ctest --test-dir "$dir" -j "$(nproc)" | tail -n 3
llvm-profdata merge -sparse "$dir"/profiles/*.profraw -o "$dir/all.profdata"
mapfile -t programs < <(find "$dir" -type f -perm -u+x \( -name 'tarn_*' -o -name test \) -not -path '*/CMakeFiles/*')
objects=()
for p in "${programs[@]:1}"; do objects+=("-object=$p"); done
llvm-cov report "${programs[0]}" "${objects[@]}" -instr-profile="$dir/all.profdata" "$PWD/src/" 2>/dev/null
