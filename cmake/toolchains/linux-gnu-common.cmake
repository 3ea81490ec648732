# SPDX-License-Identifier: MIT
# Shared part of the Linux cross toolchains: Debian's cross compiler for
# TARN_TOOLCHAIN_TRIPLE, static programs (they need no target sysroot at run
# time), and the target's own headers and libraries only. Set
# TARN_TOOLCHAIN_TRIPLE, CMAKE_SYSTEM_PROCESSOR and (if the programs cannot
# run here directly) CMAKE_CROSSCOMPILING_EMULATOR before including this.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TARN_TOOLCHAIN_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TARN_TOOLCHAIN_TRIPLE}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/${TARN_TOOLCHAIN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
