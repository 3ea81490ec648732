# SPDX-License-Identifier: MIT
# 64-bit IBM Z Linux with Debian's g++-s390x-linux-gnu, the big-endian
# target; programs run under qemu-user.
set(TARN_TOOLCHAIN_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
