// SPDX-License-Identifier: MIT
// Linked into every wasm program (--pre-js): under node, the program sees the
// process's environment (emscripten otherwise gives it a fixed one), so that
// TARN_VECTOR_UTILS_ISA forces a path there as it does natively.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
    if (typeof process === 'object' && process.env) Object.assign(ENV, process.env);
});
