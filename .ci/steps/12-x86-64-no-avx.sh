#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# x86-64 on a CPU without AVX: the library built as usual, its programs run
# under qemu-user as a Nehalem. The library must choose SSE2, and no path may
# run an AVX instruction: toMat4 is compiled for AVX2 and tests the twin
# before its first AVX instruction, which only a CPU without AVX shows. The
# golden vectors, the driver and the digest (every public operation) run on
# the default path and on every path this CPU has. Control: a program that
# runs one AVX instruction must die under the same emulated CPU.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh
# The sets of the registry without a CPU check (ref sse2): all this CPU has.
ci_paths=$(ci_registry_paths x86 baseline)

ci_packages g++ cmake make qemu-user
ci_cell x86-64-no-avx x86_64-no-avx
grep -q "paths here: $ci_paths\$\|paths here: $ci_paths;" <<<"$ci_tests" ||
    { echo "x86-64-no-avx: the emulated CPU offers more than $ci_paths ($ci_tests): the check is blind" >&2; exit 1; }

control=$ci_out/x86-64-no-avx-control
printf '#include <immintrin.h>\nint main(int argc, char**) {\n    __m256 v = _mm256_set1_ps(float(argc));\n    return _mm256_movemask_ps(_mm256_add_ps(v, v)) == 0;\n}\n' >"$control.cpp"
g++ -O2 -mavx -static "$control.cpp" -o "$control"
if (qemu-x86_64 -cpu Nehalem "$control") 2>/dev/null; then
    echo "x86-64-no-avx: an AVX instruction ran on the emulated CPU: the check is blind" >&2
    exit 1
fi
ci_control_report="; control: an AVX instruction dies on the emulated CPU"
ci_summary
