#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 64-bit RISC-V Linux: cross-built static programs run under qemu-user. Its g++
# fuses multiply-adds by default, so the library (-ffp-contract=off) is also
# checked for fused instructions.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages g++-riscv64-linux-gnu binutils-riscv64-linux-gnu qemu-user cmake make
ci_cell riscv64 riscv64
ci_fma_check riscv64-linux-gnu-objdump riscv64-linux-gnu-g++
ci_summary
