#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# WebAssembly: Debian's emscripten, programs run under node (wasm32, libc++,
# musl's libm). node-acorn serves emscripten's optimiser. Two cells: the
# plain wasm32 build, whose only path is the reference, and a SIMD128 build
# (-msimd128), which has the simd128 twin as well; there the golden vectors,
# the driver's output and the digest run under both paths, and the twin test
# holds simd128 to the reference under node.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages emscripten node-acorn nodejs cmake make
echo "emscripten $(em++ --version | head -n 1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1), node $(node --version)"
ci_cell wasm wasm
ci_summary

ci_paths=$(ci_registry_paths wasm)
ci_extra_targets="tarn_vector_utils_twins"
ci_cell wasm-simd128 wasm -DCMAKE_CXX_FLAGS="-fexceptions -msimd128"
start=$SECONDS
twins_log=$ci_out/wasm-simd128.twins.log
# One worker: node runs no fork().
if ! node --no-experimental-fetch "$ci_dir/tests/twins/tarn_vector_utils_twins.js" \
    --count "${TWIN_INPUTS_WASM:-200000}" --jobs 1 >"$twins_log" 2>&1; then
    head -n 40 "$twins_log"
    echo "wasm-simd128: the SIMD128 twin differs from the reference" >&2
    exit 1
fi
grep -q 'twins on this machine: simd128' "$twins_log" ||
    { cat "$twins_log"; echo "wasm-simd128: the twin test did not run SIMD128" >&2; exit 1; }
echo "wasm-simd128 twins: $(tail -n 1 "$twins_log") ($((SECONDS - start)) s)"
ci_summary
