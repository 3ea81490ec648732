#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# WebAssembly: Debian's emscripten, programs run under node (wasm32, libc++,
# musl's libm). node-acorn serves emscripten's optimiser. The reference is
# its only path.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/cross.sh

ci_packages emscripten node-acorn nodejs cmake make
echo "emscripten $(em++ --version | head -n 1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1), node $(node --version)"
ci_cell wasm wasm
ci_summary
