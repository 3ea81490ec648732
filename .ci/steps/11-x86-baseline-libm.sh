#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# x86-64 with glibc's baseline libm (GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA:
# glibc then runs its SSE2 sinf, cosf and tan, not the FMA ones). The library
# takes no trigonometry from the C library, so the golden vectors, the
# driver's output and the digest must be the committed ones there too. And
# the digest must be able to fail: on x86-64, three controls.
#  - A build with the C library's trigonometry (TARN_VECTOR_UTILS_SYSTEM_LIBM)
#    fails the digest under the baseline libm, and its digest under the
#    baseline differs from its digest under the FMA variants: the digest
#    holds inputs on which the two variants of glibc disagree.
#  - A build whose sine is one ulp off for 100 < x < 1000 (the test-only
#    TARN_VECTOR_UTILS_TEST_FAULT) fails the digest.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages g++ cmake make libgtest-dev libgmock-dev diffutils
baseline=glibc.cpu.hwcaps=-AVX2,-FMA
export GLIBC_TUNABLES=$baseline
# The loader shows the masking: x86-64-v3 and v4 (AVX2, FMA) no longer active.
echo "GLIBC_TUNABLES=$GLIBC_TUNABLES: $(/lib64/ld-linux-x86-64.so.2 --list-diagnostics |
    grep -E '^dl_hwcaps_subdirs_active=' || echo 'loader diagnostics unavailable')"
ci_cell x86-64-baseline-libm native -DCMAKE_CXX_COMPILER=g++

ci_control x86-64-control-libm native "the C library's sin, cos and tan, baseline libm" \
    -DCMAKE_CXX_COMPILER=g++ -DTARN_VECTOR_UTILS_SYSTEM_LIBM=ON
digest=$ci_out/x86-64-control-libm/tests/digest/tarn_vector_utils_digest
GLIBC_TUNABLES=$baseline "$digest" >"$ci_out/libm-baseline.digest" 2>/dev/null
env -u GLIBC_TUNABLES "$digest" >"$ci_out/libm-fma.digest" 2>/dev/null
variant_blocks=$(diff "$ci_out/libm-baseline.digest" "$ci_out/libm-fma.digest" | grep -c '^<' || true)
if [ "$variant_blocks" -eq 0 ]; then
    echo "the C library's trigonometry gives the same digest with glibc's baseline and FMA variants:" \
        "the digest misses the inputs where they differ" >&2
    exit 1
fi
echo "control x86-64-control-libm: glibc's baseline and FMA variants give different digests ($variant_blocks blocks)"
ci_control x86-64-control-sine-ulp native "sine one ulp off on (100, 1000)" \
    -DCMAKE_CXX_COMPILER=g++ -DTARN_VECTOR_UTILS_TEST_FAULT=sine-ulp
ci_summary
