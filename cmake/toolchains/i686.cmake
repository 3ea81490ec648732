# SPDX-License-Identifier: MIT
# 32-bit x86 Linux with Debian's g++-i686-linux-gnu. The library adds
# -msse2 -mfpmath=sse itself (x87 extended precision would change results).
# Static programs run directly on an x86-64 kernel.
set(TARN_TOOLCHAIN_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
