#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 64-bit little-endian POWER Linux: cross-built static programs run under
# qemu-user. Its g++ fuses multiply-adds by default, so the library
# (-ffp-contract=off) is also checked for fused instructions. The reference
# is its only path.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages g++-powerpc64le-linux-gnu binutils-powerpc64le-linux-gnu qemu-user cmake make
ci_cell ppc64le ppc64le
ci_fma_check powerpc64le-linux-gnu-objdump powerpc64le-linux-gnu-g++
ci_summary
