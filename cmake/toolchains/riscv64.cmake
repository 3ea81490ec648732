# SPDX-License-Identifier: MIT
# 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu; programs run under
# qemu-user.
set(TARN_TOOLCHAIN_TRIPLE riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
