// SPDX-License-Identifier: MIT
// The threads started by a static initialiser (startup_threads.cpp).
#ifndef TARN_TESTS_STARTUP_THREADS_H
#define TARN_TESTS_STARTUP_THREADS_H

#include <cstdint>
#include <vector>

namespace startup {

// One thread started alone, then eight released together.
int const kThreads = 9;

// Every result of a fixed set of calls, as bits.
std::vector<std::uint32_t> workload();

// Joins the threads; their results, kThreads of them.
std::vector<std::uint32_t> const* join();

}  // namespace startup

#endif
