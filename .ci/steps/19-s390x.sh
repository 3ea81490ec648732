#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 64-bit IBM Z Linux (s390x), the big-endian target: cross-built static
# programs run under qemu-user. Any byte-order assumption in the library, in
# the tests' bit casts or hashes, or in how they read and print the golden and
# digest data shows here. Its g++ fuses multiply-adds by default (maebr,
# madbr), so the library (-ffp-contract=off) is also checked for fused
# instructions. The reference is its only path.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages g++-s390x-linux-gnu binutils-s390x-linux-gnu qemu-user cmake make
ci_cell s390x s390x
ci_fma_check s390x-linux-gnu-objdump s390x-linux-gnu-g++
ci_summary
