// SPDX-License-Identifier: MIT
// Shared by the translation units of the names test; includes nothing, so
// each unit chooses its own order of <cmath>, <math.h> and the library.
#ifndef TARN_NAMES_CHECKS_H
#define TARN_NAMES_CHECKS_H

#include <cstdint>
#include <cstring>

namespace names {

// The correctly rounded sin(1) as a float.
constexpr std::uint32_t kSinOne = 0x3f576aa4u;

inline std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
inline std::uint32_t bitsOf(double d) { return bitsOf(static_cast<float>(d)); }

// 1.0f that no compiler can fold, so every call below is a real call.
extern float volatile one;

// Counts a failed check and says which.
int fail(char const* unit, char const* what);

int cmathFirst();
int headerFirst();
int noGlobalNames();
int usingStdAndTarn();

}  // namespace names

#endif
