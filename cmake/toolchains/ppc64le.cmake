# SPDX-License-Identifier: MIT
# 64-bit little-endian POWER Linux with Debian's g++-powerpc64le-linux-gnu;
# programs run under qemu-user.
set(TARN_TOOLCHAIN_TRIPLE powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
