// SPDX-License-Identifier: MIT
// Sine, cosine and the perspective cotangent, the same bits on every platform.
// Internal to the library (not installed).
#ifndef TARN_VECTOR_UTILS_TRIG_H
#define TARN_VECTOR_UTILS_TRIG_H

namespace tarn {
namespace detail {

// sin(x) and cos(x), each correctly rounded to float (round to nearest, ties
// to even) for every float x: sin(-0) = -0, cos(+-0) = 1; for +-inf and NaN
// both are the quiet NaN 0x7fc00000. One argument reduction serves both.
// The builders' sine and cosine: crSinCos, or with
// TARN_VECTOR_UTILS_SYSTEM_LIBM the C library's.
void sinCos(float x, float* s, float* c);
// The same correctly rounded pair from the library's own code in every
// configuration (tarn::cr::sin, cos, sinCos and their array forms).
void crSinCos(float x, float* s, float* c);
// Its sine and its cosine alone (the same bits, half the work).
float crSin(float x);
float crCos(float x);
// For tools/trig_check: the phase of their periodic path in steps of pi/64
// (beyond the grid of the usual range, and the pair's), x 64/pi = k + phi
// (k mod 128), or false where that path does not run.
bool fastPhase(float x, double* phi, unsigned* k);

// The f of perspective: the float nearest to the double 1.0 / T, where
// x = (3.141592653589793 * (double)fovy) / 360.0 in double arithmetic and T
// is the double nearest to tan(x). fovy = +-0 gives +-inf; +-inf and NaN give
// the quiet NaN 0x7fc00000.
float perspectiveF(float fovy);

}  // namespace detail
}  // namespace tarn

#endif
