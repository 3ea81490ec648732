// SPDX-License-Identifier: MIT
// The earlier sine-cosine pair of the library, proved correctly rounded
// against MPFR: the oracle of trig_check --oracle (see sincos_oracle.cpp).
#ifndef TARN_TRIG_CHECK_SINCOS_ORACLE_H
#define TARN_TRIG_CHECK_SINCOS_ORACLE_H

namespace oracle {

void sinCosOracle(float x, float* s, float* c);

}  // namespace oracle

#endif
