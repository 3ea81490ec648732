# SPDX-License-Identifier: MIT
# 32-bit Arm Linux, hard-float ABI, with Debian's g++-arm-linux-gnueabihf;
# programs run under qemu-user. Debian's armhf default is ARMv7-A with
# -mfpu=vfpv3-d16: scalar VFP arithmetic, which keeps subnormals, and no NEON
# (whose float arithmetic on ARMv7 flushes subnormals to zero), so the
# compiler cannot vectorise float arithmetic into it.
set(TARN_TOOLCHAIN_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
