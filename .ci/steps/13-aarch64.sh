#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# 64-bit Arm Linux: cross-built static programs run under qemu-user. Its g++
# fuses multiply-adds by default, so the library (-ffp-contract=off) is also
# checked for fused instructions. Both paths run, ref and neon, each forced
# and confirmed; then the twin test holds NEON to the reference on a million
# random inputs per operation in both storage modes, and the twin fuzzer's
# check replays its corpus and random inputs (as a plain program: Debian's
# clang has no AArch64 libFuzzer runtime without a multiarch install).
set -euo pipefail
cd "$(dirname "$0")/../.."
ci_extra_targets="tarn_vector_utils_twins tarn_vector_utils_fuzz_twins_replay"
source .ci/cross.sh
ci_paths=$(ci_registry_paths arm64)

ci_packages g++-aarch64-linux-gnu binutils-aarch64-linux-gnu qemu-user cmake make
ci_cell aarch64 aarch64
ci_fma_check aarch64-linux-gnu-objdump aarch64-linux-gnu-g++

start=$SECONDS
twins_log=$ci_out/aarch64.twins.log
if ! qemu-aarch64 "$ci_dir/tests/twins/tarn_vector_utils_twins" --count "${TWIN_INPUTS_AARCH64:-1000000}" \
    --jobs "$ci_jobs" >"$twins_log" 2>&1; then
    head -n 40 "$twins_log"
    echo "aarch64: the NEON twin differs from the reference" >&2
    exit 1
fi
grep -q 'twins on this machine: neon' "$twins_log" ||
    { cat "$twins_log"; echo "aarch64: the twin test did not run NEON" >&2; exit 1; }
echo "aarch64 twins: $(tail -n 1 "$twins_log") ($((SECONDS - start)) s)"
start=$SECONDS
qemu-aarch64 "$ci_dir/tests/twins/tarn_vector_utils_fuzz_twins_replay" --random "${FUZZ_REPLAY_INPUTS:-200000}" \
    fuzz/corpus/twins | grep -q 'under neon' ||
    { echo "aarch64: the twin fuzzer's replay failed or did not run NEON" >&2; exit 1; }
echo "aarch64 twin fuzzer replay: corpus and ${FUZZ_REPLAY_INPUTS:-200000} random inputs under neon, same bits ($((SECONDS - start)) s)"
ci_summary
