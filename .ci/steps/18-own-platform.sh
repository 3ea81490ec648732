#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's "check your own platform" command, as written there, on a
# machine without GoogleTest: configured with GoogleTest hidden from CMake
# (CMAKE_DISABLE_FIND_PACKAGE_GTest), it must still build and pass the golden
# vectors, the driver's byte-exact output and the instruction-set query, and
# nothing in the build may use GoogleTest.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ cmake make

root=$PWD
out=$root/build-ci/own-platform
rm -rf "$out"
mkdir -p "$out"
export CXXFLAGS="${CXXFLAGS:--Werror}"

# The code block that follows the paragraph "Check your own platform".
command=$(awk '/^Check your own platform/ { found = 1 } found && /^```/ { block++; next }
               found && block == 1' README.md)
[ "$(wc -l <<<"$command")" -eq 1 ] && [[ $command == "cmake -S . -B build-check "* ]] ||
    { echo "README: no one-line check command found: $command" >&2; exit 1; }
command=${command//build-check/$out/build}
command=${command/"cmake -S . -B $out/build"/"cmake -S . -B $out/build -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"}
echo "+ $command"
start=$SECONDS
bash -euo pipefail -c "$command" >"$out/log.txt" 2>&1 || { cat "$out/log.txt"; exit 1; }
echo "configured, built and tested in $((SECONDS - start)) s"

grep -F 'GoogleTest was not found' "$out/log.txt"
grep -F 'Test suites left out for want of GoogleTest' "$out/log.txt"

# check_passed LOG TEST...: each test has a "Passed" line in the ctest log.
check_passed() {
    local log=$1 t status=0
    shift
    for t in "$@"; do
        grep -Eq "Test +#[0-9]+: $t \.+ +Passed" "$log" || { echo "$t did not run and pass" >&2; status=1; }
    done
    return $status
}
required=(golden_vectors golden_vectors_reference demo_output digest isa_default isa_refused_bogus)
check_passed "$out/log.txt" "${required[@]}"
grep -E 'tests passed' "$out/log.txt"
# The check above must be able to fail: the same log without its golden line.
grep -v 'golden_vectors ' "$out/log.txt" >"$out/log-without-golden.txt"
if check_passed "$out/log-without-golden.txt" golden_vectors 2>/dev/null; then
    echo "the check accepted a log in which golden_vectors did not run" >&2
    exit 1
fi

# Nothing found GoogleTest by another route: no GoogleTest suite was set up,
# and no compile or link line of the whole build tree names it.
if ctest --test-dir "$out/build" -N | grep -E 'tarn_unit|tarn_batch|Batch'; then
    echo "GoogleTest suites were set up without GoogleTest" >&2
    exit 1
fi
if grep -rlis gtest "$out/build" --include=flags.make --include=link.txt --include=build.ninja; then
    echo "the build uses GoogleTest (files above)" >&2
    exit 1
fi
if grep -Ei '^(GTest_DIR|GTEST_[A-Z_]*):[A-Z]+=.*[^-]$' "$out/build/CMakeCache.txt" |
        grep -v -- '-NOTFOUND'; then
    echo "the cache holds a GoogleTest location" >&2
    exit 1
fi
echo "own-platform check passed ($SECONDS s)"
