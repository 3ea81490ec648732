#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 64-bit Windows: mingw-w64 (posix threads variant), static programs run
# under wine. Wine creates its prefix in the build directory on the first
# run, which takes a while. Every instruction-set path of the x86 family
# runs (the registry, src/isa.h: ref, sse2, avx2, avx512).
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh
ci_paths=$(ci_registry_paths x86)

ci_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 cmake make
wine --version
# Let the previous run's wine server of this prefix exit before it is removed.
if [ -d "$ci_out/windows/wineprefix" ]; then WINEPREFIX=$ci_out/windows/wineprefix wineserver -w || true; fi
status=0
ci_cell windows mingw-w64 || status=$?
WINEPREFIX=$ci_out/windows/wineprefix wineserver -w || true
[ "$status" -eq 0 ]
ci_fma_check x86_64-w64-mingw32-objdump x86_64-w64-mingw32-g++-posix -mfma
ci_summary
