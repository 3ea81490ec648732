# SPDX-License-Identifier: MIT
# WebAssembly (wasm32) with Debian's emscripten; programs run under node.
# Debian's emscripten needs its acorn module (package node-acorn) for
# optimised builds: the compiler and the linker are started with
# NODE_PATH=/usr/share/nodejs. Its output runs under node 20 only with the
# fetch API off. C++ exceptions are on (element access throws).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Emscripten turns C++ exceptions off unless asked; element access throws.
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
# Under node a program sees the process's environment (wasm_env.js), so that
# TARN_VECTOR_UTILS_ISA forces a path there too.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions --pre-js ${CMAKE_CURRENT_LIST_DIR}/wasm_env.js")
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
find_program(TARN_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TARN_NODE} --no-experimental-fetch CACHE STRING
    "Runs the built programs" FORCE)
