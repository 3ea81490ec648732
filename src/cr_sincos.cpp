// SPDX-License-Identifier: MIT
// Public sine and cosine (tarn::cr), array forms. The scalar forms (in
// trig.cpp) are the library's own code whatever
// TARN_VECTOR_UTILS_SYSTEM_LIBM says (that option only changes what the
// builders call). The array forms run an instruction-set twin chosen once
// per call (isa.h) that computes in double lanes, correctly rounded wherever
// its rounding test passes, and hands every lane it cannot decide to the
// scalar function, so each element gets the scalar form's bits.
//
// Why a lane that passes is right: the SSE2 and NEON twins perform the
// operations of trig.cpp's pair path in steps of pi/32 (sinCosOfPhase) on
// the same doubles in the same order (IEEE +, -, * are exactly rounded in
// any vector lane; no fused multiply-add), so each lane holds that path's
// double, within 17 units in the last place of sin x or cos x for 2^-12 <=
// |x| < 2^21, |phi| >= 2^-16 (rounding test of 32 units). The AVX2 twin
// takes the phase and tables of the path in steps of pi/64 (crSin, crCos,
// crSinCos) with the sums in another order (under 740 units, test of 2048;
// see cr_sincos_avx2.h), the AVX-512 twin its own steps of pi/8, a table in
// registers and longer polynomials (under 31700 units, test of 65536; see
// cr_sincos_avx512.h). The rounding test lets the lane round its double to
// float only when no float midpoint lies within the bound of it, so the
// float is the correctly rounded one, the scalar function's. Every other
// lane (a failed test, |phi| < 2^-16 on the pi/32 path, |x| >= 2^21, inf,
// NaN) is computed by the scalar function itself; below 2^-12 the results
// are x and 1, as the scalar function returns.
#include "tarn_vector_utils.h"

#include "isa.h"
#include "trig.h"

#if !defined(TARN_VECTOR_UTILS_NO_SIMD) && defined(__GNUC__) && \
    (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
#define TARN_CR_SINCOS_X86 1
#include "cr_sincos_avx2.h"
#include "cr_sincos_avx512.h"
#include "cr_sincos_sse2.h"
#elif !defined(TARN_VECTOR_UTILS_NO_SIMD) && defined(__aarch64__)
#define TARN_CR_SINCOS_NEON 1
#include "cr_sincos_neon.h"
#else
#include "cr_sincos_common.h"
#endif

namespace tarn {
namespace cr {

// The scalar sin, cos and sinCos are defined in trig.cpp, beside their code.

namespace {

// The portable form: the scalar function element by element.
template <int W>
void runScalar(float const* in, float* s, float* c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        float sv, cv;
        detail::crSinCos(in[i], &sv, &cv);
        if (W & crsc::kSin) s[i] = sv;
        if (W & crsc::kCos) c[i] = cv;
    }
}

// One case per instruction set of the registry (isa.h) whose family this
// build has array twins for: the set's crsc::<name>::run. A set without an
// array twin of its own runs its base's (the registry's base column, down to
// the family's lowest set): crsc::<name> also holds a run that forwards to
// crsc::<base>::run, which overload resolution takes only where the set has
// no run of its own (with its empty trailing pack it is the less specialised
// template). The
// reference has none: a family whose lowest set has no array twin fails to
// compile. Every other set, the reference included, runs the scalar function
// element by element.
#define TARN_CR_TWIN_CASE(name)          \
    case detail::Isa::name:              \
        crsc::name::run<W>(in, s, c, n); \
        return;
#define TARN_CR_TWIN_BASE(name, base)                                       \
    namespace name {                                                        \
    namespace fallback {                                                    \
    template <int W, class... None>                                         \
    void run(float const* in, float* s, float* c, std::size_t n, None...) { \
        base::run<W>(in, s, c, n);                                          \
    }                                                                       \
    }                                                                       \
    using namespace fallback;                                               \
    }
#if defined(TARN_CR_SINCOS_X86)
#define TARN_CR_TWIN_x86(name, base, what) what
#else
#define TARN_CR_TWIN_x86(name, base, what)
#endif
#if defined(TARN_CR_SINCOS_NEON)
#define TARN_CR_TWIN_arm64(name, base, what) what
#else
#define TARN_CR_TWIN_arm64(name, base, what)
#endif
#define TARN_CR_TWIN_any(name, base, what)
#define TARN_CR_TWIN_wasm(name, base, what)
#define TARN_CR_TWIN(name, family, check, base, ...) TARN_CR_TWIN_##family(name, base, TARN_CR_TWIN_CASE(name))
#define TARN_CR_TWIN_FALLBACK(name, family, check, base, ...) \
    TARN_CR_TWIN_##family(name, base, TARN_CR_TWIN_BASE(name, base))

}  // namespace
}  // namespace cr

namespace crsc {
namespace ref {
template <int W>
void run(float const* in, float* s, float* c, std::size_t n) = delete;
}  // namespace ref
TARN_VU_ISAS(TARN_CR_TWIN_FALLBACK)
}  // namespace crsc

namespace cr {
namespace {

template <int W>
void run(float const* in, float* s, float* c, std::size_t n) {
    switch (detail::activeIsa()) {
        TARN_VU_ISAS(TARN_CR_TWIN)
        default:
            runScalar<W>(in, s, c, n);
            return;
    }
}

}  // namespace

void sin(float const* in, float* out, std::size_t n) { run<crsc::kSin>(in, out, nullptr, n); }
void cos(float const* in, float* out, std::size_t n) { run<crsc::kCos>(in, nullptr, out, n); }
void sinCos(float const* in, float* s, float* c, std::size_t n) { run<crsc::kBoth>(in, s, c, n); }

}  // namespace cr
}  // namespace tarn
