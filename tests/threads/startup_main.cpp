// SPDX-License-Identifier: MIT
// Joins the threads that startup_threads.cpp started before main and checks
// that each got, bit for bit, what the same calls give on the main thread.
#include <cstdio>

#include "startup_threads.h"
#include "tarn_vector_utils.h"

int main() {
    std::vector<std::uint32_t> const* results = startup::join();
    std::vector<std::uint32_t> const expected = startup::workload();
    int mismatches = 0;
    for (int t = 0; t < startup::kThreads; ++t) mismatches += results[t] != expected;
    std::printf("threads started before main: %d, %zu results each, %d mismatches (instruction set %s)\n",
                startup::kThreads, expected.size(), mismatches, tarn::instructionSet());
    return mismatches == 0 ? 0 : 1;
}
