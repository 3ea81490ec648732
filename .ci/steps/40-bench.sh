#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Benchmark smoke run and the SIMD on/off check. Builds the comparison
# benchmark (this library against GLM, Eigen and cglm) and runs every case
# briefly, skipping the 4 M-element batches: this checks that it builds and
# runs, not how fast it is; Debian's /usr/bin/python3 then runs the report
# script on that output, and the same for a short run of the paired runner
# (--paired) with the bounds, whose every row must have its figures, and the
# script's own tests on synthetic busy-core runs. Then runs the golden
# vectors and the batch suite with the SSE2 fast paths on and off (two
# builds): both must give the same bits. Then the A/B benchmark (bench/ab) builds
# and runs against HEAD; last, the benchmark is built with clang++ too.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ clang cmake make libgtest-dev libgmock-dev \
    libbenchmark-dev libglm-dev libeigen3-dev libcglm-dev python3 python3-matplotlib git binutils

root=$PWD
out=$root/build-ci/bench
rm -rf "$out"
mkdir -p "$out"
jobs=$(nproc)
flags="-O2 -Werror"

echo "compiler: $(g++ --version | head -n 1)"
echo "flags: $flags (library and benchmark), cores: $jobs"

for simd in ON OFF; do
    dir=$out/simd-$simd
    echo "--- SIMD $simd: configure and build"
    start=$SECONDS
    bench=OFF
    [ "$simd" = ON ] && bench=ON
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++ \
        -DCMAKE_CXX_FLAGS="$flags" -DTARN_VECTOR_UTILS_SIMD=$simd \
        -DTARN_VECTOR_UTILS_BUILD_BENCH=$bench -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF >"$dir.log" 2>&1 ||
        { cat "$dir.log"; exit 1; }
    targets=(tarn_vector_utils_golden tarn_vector_utils_isa_check tarn_batch_test)
    [ "$bench" = ON ] && targets+=(tarn_vector_utils_bench)
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}" >>"$dir.log" 2>&1 ||
        { cat "$dir.log"; exit 1; }
    echo "built in $((SECONDS - start)) s"

    echo "--- SIMD $simd: golden vectors and batch suite"
    ctest --test-dir "$dir" -R 'golden|Batch' --output-on-failure -j "$jobs"
    # Both must actually have run.
    [ "$(ctest --test-dir "$dir" -N -R 'golden' | grep -c 'Test *#')" -ge 1 ]
    [ "$(ctest --test-dir "$dir" -N -R 'Batch' | grep -c 'Test *#')" -ge 1 ]

    if [ "$bench" = ON ]; then
        echo "--- benchmark smoke run (no 4 M cases, minimal time per case)"
        start=$SECONDS
        "$dir/bench/tarn_vector_utils_bench" --benchmark_filter='-/4194304$' \
            --benchmark_min_time=0.01 --benchmark_out="$out/smoke.json" \
            --benchmark_out_format=json >"$out/smoke.txt"
        cases=$(grep -c '^[a-z]' "$out/smoke.txt")
        echo "$cases cases ran ($((SECONDS - start)) s)"
        [ "$cases" -ge 79 ]
        echo "--- report script on the smoke output"
        /usr/bin/python3 bench/make_report.py --run="smoke=$out/smoke.json" \
            --markdown "$out/report.md" --chart "$out/report.png"
        test -s "$out/report.md" && test -s "$out/report.png"
        head -n 1 "$out/report.md"
        echo "--- paired runner smoke run (two rounds, short blocks) and its report"
        start=$SECONDS
        "$dir/bench/tarn_vector_utils_bench" --paired --paired_reps=2 --paired_block_us=20 \
            --paired_max_size=1024 --paired_out="$out/paired.json" >"$out/paired.txt"
        rows=$(wc -l <"$out/paired.txt")
        echo "$rows rows ran ($((SECONDS - start)) s)"
        [ "$rows" -ge 16 ]
        /usr/bin/python3 bench/make_report.py --run="paired=$out/paired.json" \
            --bounds bench/bounds.json --markdown "$out/paired.md" --chart "$out/paired.png"
        grep -q '^| mat4_mul |' "$out/paired.md" && test -s "$out/paired.png"
        # Every row has its figures, however few of its blocks ran on an idle core.
        /usr/bin/python3 bench/test_make_report.py --check "$out/paired.md" --rows "$rows"
        /usr/bin/python3 bench/test_make_report.py --check "$out/report.md" --rows 16
        echo "--- report script tests (synthetic busy-core runs)"
        /usr/bin/python3 bench/test_make_report.py >"$out/report-tests.txt" 2>&1 ||
            { cat "$out/report-tests.txt"; exit 1; }
        tail -n 3 "$out/report-tests.txt"
    fi
done

# The A/B benchmark builds and runs: here the library against itself (HEAD),
# two rounds of two rows; every row must have its ratio.
echo "--- A/B benchmark against HEAD (build and a two-round run)"
start=$SECONDS
if git rev-parse --verify -q HEAD >/dev/null; then
    AB_FLAGS=O2 AB_JOBS=$jobs bench/ab/ab.sh HEAD "$out/ab" | tail -n 1
    "$out/ab/O2/ab" --paired_reps=2 --paired_block_us=20 --paired_filter='^(mat4_mul|cr_sin_2pi)$' \
        --paired_out="$out/ab/ab.json" >/dev/null
    /usr/bin/python3 bench/ab/ab_report.py "$out/ab/ab.json" | tee "$out/ab/report.md"
    [ "$(grep -c '^| \(mat4_mul\|cr_sin_2pi\) |' "$out/ab/report.md")" -ge 2 ]
    echo "A/B built and ran in $((SECONDS - start)) s"
else
    echo "not a git checkout: A/B benchmark skipped"
fi

# The benchmark's cases are templates, where clang++ warns of things g++ does
# not: it must build warning-free with both.
echo "--- benchmark with clang++ (build only)"
start=$SECONDS
dir=$out/clang
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DTARN_VECTOR_UTILS_BUILD_BENCH=ON -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF \
    -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
cmake --build "$dir" -j "$jobs" --target tarn_vector_utils_bench >>"$dir.log" 2>&1 ||
    { cat "$dir.log"; exit 1; }
echo "built in $((SECONDS - start)) s"
echo "bench step passed ($SECONDS s)"
