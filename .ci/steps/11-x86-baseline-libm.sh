#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# x86-64 with glibc's baseline libm: the angle builders call the C library's
# cosf, sinf and tan, for which glibc picks an FMA/AVX2 variant on machines
# that have them. With those hardware capabilities masked, the golden vectors
# and the driver's output must still be the committed ones.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages g++ cmake make
export GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA
# The loader shows the masking: x86-64-v3 and v4 (AVX2, FMA) no longer active.
echo "GLIBC_TUNABLES=$GLIBC_TUNABLES: $(/lib64/ld-linux-x86-64.so.2 --list-diagnostics |
    grep -E '^dl_hwcaps_subdirs_active=' || echo 'loader diagnostics unavailable')"
ci_cell x86-64-baseline-libm native -DCMAKE_CXX_COMPILER=g++
ci_summary
