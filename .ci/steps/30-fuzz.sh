#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzing: builds the libFuzzer targets under fuzz/ with clang++
# (-fsanitize=fuzzer,address,undefined, the library instrumented too) and runs
# each for a bounded time from its seed corpus. Any crash, sanitizer report,
# violated property or timeout fails the step.
set -euo pipefail
cd "$(dirname "$0")/../.."

# libclang-rt-14-dev holds libFuzzer and the sanitizer runtimes.
. .ci/lib.sh
ci_install clang libclang-rt-14-dev cmake make

root=$PWD
out=$root/build-ci/fuzz
rm -rf "$out"
mkdir -p "$out"
seconds=${FUZZ_SECONDS_PER_TARGET:-12}
targets=(access modes roundtrip vectors batches twins)
echo "compiler: $(clang++ --version | head -n 1); cores: $(nproc); ${seconds}s per target"

cmake -S . -B "$out/build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O1 -g -Werror" -DTARN_VECTOR_UTILS_BUILD_FUZZ=ON \
    -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF \
    -DTARN_VECTOR_UTILS_INSTALL=OFF >"$out/configure.log" || { cat "$out/configure.log"; exit 1; }
cmake --build "$out/build" -j "$(nproc)" >"$out/build.log" || { tail -n 80 "$out/build.log"; exit 1; }
echo "built ${#targets[@]} targets ($SECONDS s); fuzzing each for ${seconds} s"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
summary=()
for t in "${targets[@]}"; do
    # New inputs go to a scratch corpus; the committed seeds are only read.
    mkdir -p "$out/corpus/$t" "$out/artifacts"
    log=$out/$t.log
    status=0
    "$out/build/fuzz/tarn_fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
        "$out/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | tail -n 1 | grep -Eo '[0-9]+' || echo 0)
    if [ "$status" -eq 0 ]; then
        summary+=("$(printf '%-10s %12s runs  PASS' "$t" "$runs")")
    else
        failed=1
        summary+=("$(printf '%-10s %12s runs  FAIL (exit %s)' "$t" "$runs" "$status")")
        echo "=== $t failed; last lines of its log:"
        tail -n 60 "$log"
        ls -l "$out/artifacts" || true
    fi
done
printf '%s\n' "${summary[@]}"
[ "$failed" -eq 0 ] || { echo "fuzzing FAILED" >&2; exit 1; }
echo "fuzzing: no finding in ${#targets[@]} targets ($SECONDS s)"
