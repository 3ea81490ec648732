// SPDX-License-Identifier: MIT
// Must not compile: the library's sin at global scope next to <cmath> and
// `using namespace std;` makes an unqualified sin(1.0f) ambiguous. run.sh
// checks that this build fails, so the names test can tell.
#include <tarn_vector_utils.h>

#include <cmath>

using tarn::cr::sin;
using namespace std;

int main() { return sin(1.0f) > 0.0f ? 0 : 1; }
