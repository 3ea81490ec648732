// SPDX-License-Identifier: MIT
// Checks the instruction-set query against the request in the environment.
//
//   isa_check            prints the path in use and the paths available;
//                        fails if TARN_VECTOR_UTILS_ISA is set and the answer
//                        does not match it
//   isa_check --refused  expects the request to be refused (an unknown or
//                        unavailable name) and the best path to run
//
// A request for a path the build or CPU lacks is reported as skipped, so a
// script forcing every path learns which ones it did not test.
#include <tarn_vector_utils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool listed(std::string const& list, std::string const& name) {
    return (" " + list + " ").find(" " + name + " ") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    bool const expectRefused = argc > 1 && std::strcmp(argv[1], "--refused") == 0;
    std::string const active = tarn::instructionSet();
    std::string const available = tarn::availableInstructionSets();
    std::string const best = available.substr(available.rfind(' ') + 1);
    char const* want = std::getenv("TARN_VECTOR_UTILS_ISA");
    if (want && !*want) want = nullptr;  // empty: no request
    bool const honoured = tarn::instructionSetRequestHonoured();
    std::printf("instruction set: %s (available: %s; requested: %s, %s)\n", active.c_str(),
                available.c_str(), want ? want : "nothing", honoured ? "honoured" : "refused");

    if (!listed(available, "ref") || !listed(available, active)) {
        std::fprintf(stderr, "FAIL: the active path is not among the available ones\n");
        return 1;
    }
    if (!want) {
        if (expectRefused || !honoured || active != best) {
            std::fprintf(stderr, "FAIL: with no request the best path (%s) must run, honoured\n",
                         best.c_str());
            return 1;
        }
        return 0;
    }
    if (listed(available, want)) {
        if (expectRefused || !honoured || active != want) {
            std::fprintf(stderr, "FAIL: %s is available but %s runs (request %s)\n", want,
                         active.c_str(), honoured ? "honoured" : "refused");
            return 1;
        }
        return 0;
    }
    // Unknown, or not available on this build and CPU.
    if (honoured || active != best) {
        std::fprintf(stderr, "FAIL: request %s cannot be met; it must be refused and %s run\n", want,
                     best.c_str());
        return 1;
    }
    if (!expectRefused) std::printf("SKIPPED: %s is not available here\n", want);
    return 0;
}
