// SPDX-License-Identifier: MIT
#include "test_support.h"
