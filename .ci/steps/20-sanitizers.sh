#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sanitizers: the whole test suite (library, driver, every suite under tests/)
# built with clang++ under AddressSanitizer + UndefinedBehaviorSanitizer and
# run by ctest; then the concurrency test under ThreadSanitizer. Any report
# fails the step: the sanitizers abort on the first finding, and the test
# logs are searched for reports as well. The ThreadSanitizer part also runs,
# five times (a race at start-up shows in some runs only), the threads a
# static initialiser starts before main, which make the process's first
# calls of the library. The full test configuration is
# built with Ninja here (the other steps use Make), so that both generators
# are exercised.
set -euo pipefail
cd "$(dirname "$0")/../.."

# libclang-rt-14-dev holds the sanitizer runtimes.
. .ci/lib.sh
ci_install clang libclang-rt-14-dev cmake make ninja-build libgtest-dev libgmock-dev diffutils

root=$PWD
out=$root/build-ci/sanitizers
rm -rf "$out"
mkdir -p "$out"
jobs=$(nproc)
cxx=clang++
echo "compiler: $($cxx --version | head -n 1); cores: $jobs"

# Reports that must never appear in a log, whatever the exit status.
reports='ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|WARNING: ThreadSanitizer|ERROR: ThreadSanitizer'

check_logs() {
    local dir=$1
    if grep -E -n "$reports" "$dir/Testing/Temporary/LastTest.log"; then
        echo "sanitizer report in $dir" >&2
        exit 1
    fi
}

asan_flags="-O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Werror"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "--- address,undefined (Ninja): CMAKE_CXX_FLAGS='$asan_flags'"
echo "    ASAN_OPTIONS=$ASAN_OPTIONS UBSAN_OPTIONS=$UBSAN_OPTIONS"
start=$SECONDS
cmake -S . -B "$out/asan-ubsan" -G Ninja -DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$asan_flags" >"$out/asan-ubsan.configure.log" ||
    { cat "$out/asan-ubsan.configure.log"; exit 1; }
cmake --build "$out/asan-ubsan" -j "$jobs" >"$out/asan-ubsan.build.log" ||
    { tail -n 80 "$out/asan-ubsan.build.log"; exit 1; }
ctest --test-dir "$out/asan-ubsan" --output-on-failure -j "$jobs" >"$out/asan-ubsan.test.log" 2>&1 ||
    { tail -n 150 "$out/asan-ubsan.test.log"; exit 1; }
grep -E 'tests passed|Total Test time' "$out/asan-ubsan.test.log"
check_logs "$out/asan-ubsan"
echo "address,undefined (Ninja build): clean ($((SECONDS - start)) s)"

tsan_flags="-O1 -g -fsanitize=thread -Werror"
export TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1
echo "--- thread: CMAKE_CXX_FLAGS='$tsan_flags' TSAN_OPTIONS=$TSAN_OPTIONS"
start=$SECONDS
cmake -S . -B "$out/tsan" -DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$tsan_flags" >"$out/tsan.configure.log" ||
    { cat "$out/tsan.configure.log"; exit 1; }
cmake --build "$out/tsan" -j "$jobs" --target tarn_vector_utils_threads tarn_vector_utils_threads_startup \
    >"$out/tsan.build.log" || { tail -n 80 "$out/tsan.build.log"; exit 1; }
ctest --test-dir "$out/tsan" --output-on-failure -V -R '^threads$' >"$out/tsan.test.log" 2>&1 ||
    { tail -n 150 "$out/tsan.test.log"; exit 1; }
grep -E 'mode:|tests passed' "$out/tsan.test.log"
check_logs "$out/tsan"
ctest --test-dir "$out/tsan" --output-on-failure -V -R '^threads_startup$' --repeat until-fail:5 \
    >"$out/tsan-startup.test.log" 2>&1 || { tail -n 150 "$out/tsan-startup.test.log"; exit 1; }
runs=$(grep -c 'threads started before main' "$out/tsan-startup.test.log" || true)
[ "$runs" -eq 5 ] || { echo "the start-up threads test ran $runs times, not 5" >&2; exit 1; }
grep -m 1 'threads started before main' "$out/tsan-startup.test.log" | sed 's/^[0-9]*: //'
check_logs "$out/tsan"
echo "thread: clean ($((SECONDS - start)) s)"
echo "sanitizers: clean ($SECONDS s)"
