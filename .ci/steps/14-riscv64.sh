#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 64-bit RISC-V Linux: cross-built static programs run under qemu-user. Its g++
# fuses multiply-adds by default, so the library (-ffp-contract=off) is also
# checked for fused instructions. The reference is its only path.
#
# Controls on this emulated target: two deliberately wrong builds, the C
# library's trigonometry (TARN_VECTOR_UTILS_SYSTEM_LIBM) and a sine one ulp
# off for 100 < x < 1000 (the test-only TARN_VECTOR_UTILS_TEST_FAULT), must
# each fail the digest.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages g++-riscv64-linux-gnu binutils-riscv64-linux-gnu qemu-user cmake make g++ libgtest-dev libgmock-dev
ci_cell riscv64 riscv64
ci_fma_check riscv64-linux-gnu-objdump riscv64-linux-gnu-g++
ci_control riscv64-control-libm riscv64 "the C library's sin, cos and tan" -DTARN_VECTOR_UTILS_SYSTEM_LIBM=ON
ci_control riscv64-control-sine-ulp riscv64 "sine one ulp off on (100, 1000)" -DTARN_VECTOR_UTILS_TEST_FAULT=sine-ulp
ci_summary
