#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 32-bit x86 (i686, SSE2 arithmetic), static programs run directly. Debian's
# gcc-multilib conflicts with its cross compilers, so this uses the i686
# cross compiler. Every instruction-set path of the x86 family runs (the
# registry, src/isa.h: ref, sse2, avx2, avx512).
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh
ci_paths=$(ci_registry_paths x86)

ci_packages g++-i686-linux-gnu binutils-i686-linux-gnu cmake make
ci_cell i686 i686
ci_fma_check i686-linux-gnu-objdump i686-linux-gnu-g++ "-mfma -mfpmath=sse"
ci_summary
