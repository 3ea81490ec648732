#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instruction-set twins: the golden vectors and the driver's output under every
# twin this machine runs (TARN_VECTOR_UTILS_ISA=ref|sse2|avx2), then the twin
# test at length: every operation of the shared table, every twin against the
# reference, in both storage modes.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS

. .ci/lib.sh
ci_install g++ cmake make libgtest-dev libgmock-dev

out=build-ci/twins
rm -rf "$out"
mkdir -p "$out"
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror \
    >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "$(nproc)" \
    --target tarn_vector_utils_golden tarn_vector_utils_demo tarn_vector_utils_twins >"$out.build.log" 2>&1 ||
    { tail -n 80 "$out.build.log"; exit 1; }

for isa in ref sse2 avx2; do
    TARN_VECTOR_UTILS_ISA=$isa ctest --test-dir "$out" --output-on-failure \
        -R '^(golden_vectors|demo_output)$' >"$out.golden-$isa.log" 2>&1 ||
        { cat "$out.golden-$isa.log"; echo "golden vectors differ under TARN_VECTOR_UTILS_ISA=$isa" >&2; exit 1; }
    echo "golden vectors and driver output under TARN_VECTOR_UTILS_ISA=$isa: same bits"
done

"$out/tests/twins/tarn_vector_utils_twins" --count "${TWIN_INPUTS:-2500000}"
echo "twins: every twin gives the reference's bits ($((SECONDS - start)) s)"
