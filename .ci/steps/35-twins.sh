#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instruction-set twins: the golden vectors, the digest and the driver's output
# under every path this machine runs (TARN_VECTOR_UTILS_ISA=ref|sse2|avx2),
# each forced path confirmed through the library's query (the digest and the
# query's own test check it; a path the CPU cannot run is reported as
# skipped), then the twin test at length: every operation of the shared
# table, every twin against the reference, in both storage modes.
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
cmake --build "$out" -j "${CI_JOBS:-$(nproc)}" --target tarn_vector_utils_golden tarn_vector_utils_demo \
    tarn_vector_utils_digest tarn_vector_utils_isa_check tarn_vector_utils_twins >"$out.build.log" 2>&1 ||
    { tail -n 80 "$out.build.log"; exit 1; }

for isa in ref sse2 avx2; do
    log=$out.paths-$isa.log
    TARN_VECTOR_UTILS_ISA=$isa ctest --test-dir "$out" --output-on-failure \
        -R '^(golden_vectors|demo_output|digest|isa_default)$' >"$log" 2>&1 ||
        { cat "$log"; echo "TARN_VECTOR_UTILS_ISA=$isa: golden vectors, digest or driver output differ," \
            "or the path is not the one running" >&2; exit 1; }
    if grep -q "SKIPPED: $isa is not available" "$log"; then
        echo "TARN_VECTOR_UTILS_ISA=$isa: SKIPPED, this CPU cannot run it"
        continue
    fi
    for t in golden_vectors demo_output digest isa_default; do
        grep -qE "Test +#[0-9]+: $t \.+ +Passed" "$log" ||
            { cat "$log"; echo "TARN_VECTOR_UTILS_ISA=$isa: $t did not pass" >&2; exit 1; }
    done
    echo "TARN_VECTOR_UTILS_ISA=$isa: confirmed by the query; golden vectors, digest and driver output: same bits"
done

"$out/tests/twins/tarn_vector_utils_twins" --count "${TWIN_INPUTS:-2500000}" --jobs "${CI_JOBS:-$(nproc)}"
echo "twins: every twin gives the reference's bits ($((SECONDS - start)) s)"
