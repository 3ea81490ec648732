#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sine, cosine and perspective's cotangent against MPFR: builds
# tools/trig_check and runs its sample (every float in [1, 2), every field of
# view in [30, 90], the hardest inputs of the full run and two million random bit
# patterns, about a minute on two cores). The exhaustive form, every float,
# is `trig_check --full` (34 minutes on 15 cores). Then the same for the
# public correctly rounded functions (tools/cr_check --sample: each
# function's hard inputs and two million random bit patterns), and the array
# sine and cosine under every instruction-set twin this machine runs against
# the scalar forms (tools/cr_arrays: the floats of [1, 16) and [2^-12, 2^-11)
# with both signs, random bit patterns; `cr_arrays --full` takes every float),
# with a control run that damages one element per array and must fail.
set -euo pipefail
cd "$(dirname "$0")/../.."

. .ci/lib.sh
ci_install g++ cmake make libmpfr-dev libgmp-dev

start=$(date +%s)
dir=build-ci/trig
mkdir -p "$dir"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS=-Werror \
    -DTARN_VECTOR_UTILS_BUILD_TOOLS=ON -DTARN_VECTOR_UTILS_BUILD_TESTS=OFF \
    -DTARN_VECTOR_UTILS_BUILD_DEMO=OFF >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
cmake --build "$dir" -j "$(nproc)" --target trig_check cr_check cr_arrays atan2_check previous_check >>"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
# Progress goes to a file; the first mismatches, if any, are shown from it.
if ! "$dir/tools/trig_check/trig_check" --sample --threads "$(nproc)" 2>"$dir/progress.txt" >"$dir/sample.txt"; then
    grep -v '^hard ' "$dir/sample.txt"
    grep MISMATCH "$dir/progress.txt" || tail -c 2000 "$dir/progress.txt"
    exit 1
fi
grep -v '^hard ' "$dir/sample.txt"
# Every float of +-[2^-12, 2^21] (the range of the new fast paths; the rest
# takes paths that did not change) through the sine, the cosine and the pair
# against the earlier pair kept in trig_check as the oracle, and every float
# through exp, log, asin and acos against their previous versions kept in
# previous_check. Both oracles were checked against MPFR on every float, so
# 0 differences carry that proof over.
"$dir/tools/trig_check/trig_check" --oracle --range 39800000 4a000000 --threads "$(nproc)" 2>&1 |
    tail -n 3 | sed 's/^/trig_check --oracle: /'
"$dir/tools/cr_check/previous_check" --threads "$(nproc)" 2>&1 | tail -n 4 | sed 's/^/previous_check: /'
arrays="$dir/tools/cr_arrays/cr_arrays"
for run in "--range 3f800000 417fffff" "--range 39800000 39ffffff" "--random 4000000"; do
    # shellcheck disable=SC2086
    "$arrays" $run --threads "$(nproc)" 2>&1 | sed "s/^/cr_arrays $run: /"
done
# The control: with one element of each array result changed, cr_arrays must fail.
if "$arrays" --random 10000 --control --threads 2 >"$dir/arrays_control.txt" 2>&1; then
    cat "$dir/arrays_control.txt"
    echo "cr_arrays --control passed: the comparison is blind" >&2
    exit 1
fi
echo "cr_arrays --control: $(grep -c MISMATCH "$dir/arrays_control.txt") mismatches shown, exit status 1, as it must"
if ! "$dir/tools/cr_check/cr_check" --sample --threads "$(nproc)" 2>"$dir/cr_progress.txt" >"$dir/cr_sample.txt"; then
    grep -v '^hard ' "$dir/cr_sample.txt"
    grep MISMATCH "$dir/cr_progress.txt" || tail -c 2000 "$dir/cr_progress.txt"
    exit 1
fi
grep -v '^hard ' "$dir/cr_sample.txt"
# atan2 has two arguments and cannot be swept: Annex F's special pairs, every
# 997th y with x = 1 and x with y = 1, and a sample of the hard families
# against MPFR, through the tool's filter (glibc's double atan2, audited
# against MPFR) and once with MPFR for every pair; then pairs whose angle
# lies next to a float midpoint, which take the accurate path.
for run in "--specials" "--x1 0 ffffffff 997" "--y1 0 ffffffff 997" "--pairs 100000000" "--pairs 4000000 --mpfr-all" "--near 256"; do
    # shellcheck disable=SC2086
    if ! "$dir/tools/cr_check/atan2_check" $run --threads "$(nproc)" >"$dir/atan2.txt" 2>"$dir/atan2_progress.txt"; then
        cat "$dir/atan2.txt"
        grep -E 'MISMATCH|AUDIT' "$dir/atan2_progress.txt" || tail -c 2000 "$dir/atan2_progress.txt"
        exit 1
    fi
    sed "s/^/atan2_check $run: /" "$dir/atan2.txt"
done
# The control: with the filter's angle and some results damaged, both the
# comparison and the audit must fail.
"$dir/tools/cr_check/atan2_check" --pairs 1000000 --control --threads 2 >"$dir/atan2_control.txt" 2>/dev/null && {
    cat "$dir/atan2_control.txt"
    echo "atan2_check --control passed: the comparison is blind" >&2
    exit 1
}
if ! grep -q '^audit: [1-9]' "$dir/atan2_control.txt"; then
    cat "$dir/atan2_control.txt"
    echo "atan2_check --control: the audit saw no disagreement: it is blind" >&2
    exit 1
fi
echo "atan2_check --control: $(head -1 "$dir/atan2_control.txt" | cut -d' ' -f2) wrong, audit: $(grep '^audit' "$dir/atan2_control.txt" | cut -d' ' -f2) disagreements, exit status 1, as it must"
echo "trig step passed in $(($(date +%s) - start)) s"
