# SPDX-License-Identifier: MIT
# x86-64 with the host's own g++, the programs run under qemu-user as a CPU
# without AVX (Nehalem: SSE4.2 and no more), to show that the library runs
# no AVX instruction where the CPU has none.
set(TARN_TOOLCHAIN_TRIPLE x86_64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64 -cpu Nehalem)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
