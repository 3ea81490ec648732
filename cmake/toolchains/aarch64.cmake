# SPDX-License-Identifier: MIT
# 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu; programs run under
# qemu-user.
set(TARN_TOOLCHAIN_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
