#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 32-bit Arm Linux (armhf: ARMv7-A, hard-float VFP): cross-built static
# programs run under qemu-user. The reference is its only path. ARMv7's NEON
# flushes subnormals to zero in float arithmetic, so none of the library's
# float arithmetic may be vectorised into it: Debian's default -mfpu
# (vfpv3-d16) has no NEON, and objdump must show no NEON float instruction
# in the library, while a vectorisable loop built with -mfpu=neon does show
# one (the pattern sees NEON). That VFP keeps subnormals, the golden vectors
# and the digest show: they are full of them.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages g++-arm-linux-gnueabihf binutils-arm-linux-gnueabihf qemu-user cmake make
if echo | arm-linux-gnueabihf-g++ -dM -E - | grep -q '__ARM_NEON'; then
    echo "armhf: the compiler's default enables NEON" >&2
    exit 1
fi
fpu=$(arm-linux-gnueabihf-g++ -Q --help=target | awk '$1 == "-march=" { print $2 }')
ci_cell armhf armhf

# NEON float arithmetic: .f32 (or .f16) on d or q registers; VFP's scalar
# float arithmetic uses s registers.
neon_pattern='[[:space:]]v[a-z]+\.f(32|16)[[:space:]]+[dq][0-9]+'
lib=$(find "$ci_dir" -name 'libtarn_vector_utils.a' | head -n 1)
arm-linux-gnueabihf-objdump -d --no-show-raw-insn "$lib" >"$ci_out/armhf.objdump"
if grep -qE "$neon_pattern" "$ci_out/armhf.objdump"; then
    grep -E "$neon_pattern" "$ci_out/armhf.objdump" | head -n 20
    echo "armhf: NEON float arithmetic in the library" >&2
    exit 1
fi
printf 'void f(float* __restrict a, const float* __restrict b, int n) { for (int i = 0; i < n; ++i) a[i] = a[i] * b[i]; }\n' \
    >"$ci_out/neon-control.cpp"
arm-linux-gnueabihf-g++ -O3 -mfpu=neon -ffast-math -c "$ci_out/neon-control.cpp" -o "$ci_out/neon-control.o"
arm-linux-gnueabihf-objdump -d --no-show-raw-insn "$ci_out/neon-control.o" | grep -qE "$neon_pattern" ||
    { echo "armhf: the NEON control shows no NEON instruction: the check is blind" >&2; exit 1; }
ci_fma_report=", default $fpu without NEON, no NEON float instruction in the library (control shows one)"
ci_summary
