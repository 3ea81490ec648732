// SPDX-License-Identifier: MIT
// The oracle of trig_check --oracle: the library's earlier sine-cosine pair,
// kept here unchanged under another name (the fast path in steps of pi/32
// with its error bound of 12 units in the last place and the rounding test
// of 32, the exact reduction and the accurate path), which
// trig_check --full proved correctly rounded for every float against MPFR.
// A current function equal to it on all 2^32 inputs is correctly rounded
// too. It reads the constants it used from src/trig_tables.inc, which keeps
// them unchanged.
#include "sincos_oracle.h"

#include "fp.h"

#include <cstdint>
#include <cstring>

namespace oracle {

using namespace tarn::detail;

namespace {

#include "trig_tables.inc"

using namespace fp;

// The float nearest to hi + lo (hi + lo in the normal float range or above).
float roundToFloat(DD v) {
    float f = static_cast<float>(v.hi);
    std::uint64_t const b = bitsOf(v.hi);
    if ((b & 0x1fffffffu) == 0x10000000u && v.lo != 0.0) {
        // hi is a float midpoint itself: lo says on which side the value is.
        float const below = static_cast<float>(doubleOf(b & ~std::uint64_t{0x1fffffff}));
        bool const away = (v.lo > 0.0) == (v.hi > 0.0);
        f = away ? floatOf(bitsOf(below) + 1u) : below;
    }
    return f;
}

// ---------------------------------------------------------- exact reduction
// For x = m 2^e (m = m1 2^32 + m0 an integer below 2^53), writes F with
// x 2^sh / pi = 64 n + k + F for an integer n, |F| <= 1/2, and returns k in
// 0..63. F is exact to about 2^-200 absolute and returned rounded to 106 bits.
//
// Bits of 1/pi of weight 2^-i with i <= s - 6 (s = e + sh) contribute
// multiples of 64 and are skipped: with Q the 256 bits of 1/pi from index
// s - 5 on, x 2^sh / pi = 64 frac(m Q) (mod 64). m Q is formed exactly in
// 32-bit limbs (only 32 x 32 -> 64-bit products), keeping its fraction.
int reduceExact(std::uint32_t m1, std::uint32_t m0, int e, int sh, DD* F) {
    int const p0 = e + sh - 5 + 95;  // bit position in kInvPiBits of index s - 5
    int const w = p0 >> 5, b = p0 & 31;
    std::uint32_t q[8];
    for (int j = 0; j < 8; ++j)
        q[j] = b ? (kInvPiBits[w + j] << b) | (kInvPiBits[w + j + 1] >> (32 - b)) : kInvPiBits[w + j];
    std::uint64_t A[8], B[8];
    for (int j = 0; j < 8; ++j) {
        A[j] = static_cast<std::uint64_t>(m0) * q[j];
        B[j] = static_cast<std::uint64_t>(m1) * q[j];
    }
    // Fraction digit d (weight 2^-32d, d = 1..8) gathers the low half of
    // m0 q[d-1], the high half of m0 q[d], the low half of m1 q[d] and the
    // high half of m1 q[d+1], plus the carry from digit d + 1.
    std::uint32_t R[8];
    std::uint64_t carry = 0;
    for (int d = 8; d >= 1; --d) {
        std::uint64_t sum = carry + (A[d - 1] & 0xffffffffu);
        if (d <= 7) sum += (A[d] >> 32) + (B[d] & 0xffffffffu);
        if (d <= 6) sum += B[d + 1] >> 32;
        R[d - 1] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    // 64 frac(m Q) = k0 + G with G the fraction after the top six bits.
    int k = static_cast<int>(R[0] >> 26);
    std::uint32_t G[8];
    for (int j = 0; j < 7; ++j) G[j] = (R[j] << 6) | (R[j + 1] >> 26);
    G[7] = R[7] << 6;
    bool const negative = (G[0] >> 31) != 0;
    if (negative) {  // F = G - 1: take the magnitude 2^256 - G
        k += 1;
        std::uint64_t c = 1;
        for (int j = 7; j >= 0; --j) {
            std::uint64_t const t = static_cast<std::uint64_t>(static_cast<std::uint32_t>(~G[j])) + c;
            G[j] = static_cast<std::uint32_t>(t);
            c = t >> 32;
        }
    }
    int first = 0;
    while (first < 8 && G[first] == 0) ++first;
    if (first == 8) {
        *F = {0.0, 0.0};
        return k & 63;
    }
    int lz = 0;
    while (!(G[first] & (0x80000000u >> lz))) ++lz;
    int const pos = 32 * first + lz;  // the leading one has weight 2^-(pos + 1)
    // 128 bits from the leading one on.
    auto digit = [&G](int i) -> std::uint64_t { return i < 8 ? G[i] : 0u; };
    auto bits64 = [&digit](int p) -> std::uint64_t {
        int const i = p >> 5, s = p & 31;
        std::uint64_t const hi = (digit(i) << 32) | digit(i + 1);
        return s ? (hi << s) | (digit(i + 2) >> (32 - s)) : hi;
    };
    std::uint64_t const top = bits64(pos), next = bits64(pos + 64);
    double const h = static_cast<double>(top >> 11) * pow2(-(pos + 53));
    double const l = static_cast<double>(((top & 0x7ffu) << 42) | (next >> 22)) * pow2(-(pos + 106));
    DD f = fastTwoSum(h, l);
    if (negative) f = neg(f);
    *F = f;
    return k & 63;
}

// ------------------------------------------------------------- sine, cosine
// Accurate path for 2^-12 <= |x| < inf: reduction to 106 bits, Taylor series
// of sin r and cos r - 1 to degree 17 and 16 in double-double (truncation
// below 2^-114 for |r| <= pi/64), and the table entries in double-double.
// Total relative error below 2^-100, far below the distance of sin or cos of
// any float from a float midpoint (checked exhaustively).
[[gnu::noinline]] void sinCosAccurate(float xf, float* s, float* c) {
    std::uint32_t const ix = bitsOf(xf);
    std::uint32_t const ax = ix & 0x7fffffffu;
    std::uint32_t const m = (ax & 0x7fffffu) | 0x800000u;
    int const e = static_cast<int>(ax >> 23) - 150;
    DD F;
    int const j = reduceExact(0u, m, e, 5, &F);
    DD const r = mul(F, DD{kPiOver32Hi, kPiOver32Lo});
    DD const u = mul(r, r);
    DD ps = dd(kSinTaylor[7]);
    for (int n = 6; n >= 0; --n) ps = add(mul(ps, u), dd(kSinTaylor[n]));
    DD const sr = add(r, mul(mul(r, u), ps));  // sin r
    DD pc = dd(kCosTaylor[7]);
    for (int n = 6; n >= 0; --n) pc = add(mul(pc, u), dd(kCosTaylor[n]));
    DD const cm = mul(u, pc);  // cos r - 1
    DD const S = dd(kSinTable[j]), C = dd(kSinTable[(j + 16) & 63]);
    DD const sinx = add(S, add(mul(C, sr), mul(S, cm)));
    DD const cosx = add(C, sub(mul(C, cm), mul(S, sr)));
    float const sv = roundToFloat(sinx);
    *s = (ix >> 31) ? -sv : sv;
    *c = roundToFloat(cosx);
}

// The polynomial step of the fast path (below), from the phase phi and j:
// the sine in lane 0, the cosine in lane 1, with the table entry {S, C, Ca,
// -Sa}: lane by lane (S + Ca phi) + ((Ca phi w) qs + (S w) qc) and
// (C + (-Sa phi)) + (((-Sa phi) w) qs + (C w) qc), the same sums as the
// formulas below (negation and the order of two addends are exact).
#if defined(__GNUC__)
typedef double Pair __attribute__((vector_size(16)));
typedef std::uint64_t PairBits __attribute__((vector_size(16)));
// (No function takes or returns a Pair: on targets without SSE that would
// be an ABI question, and the arithmetic is all there is.)
inline void sinCosOfPhase(float xf, double phi, int j, float* s, float* c) {
    double const w = phi * phi;
    double const w2 = w * w;
    Pair const wv = {w, w};
    Pair const q = (Pair{kSinPhase[0], kCosPhase[0]} + wv * Pair{kSinPhase[1], kCosPhase[1]}) +
                   Pair{w2, w2} * Pair{kSinPhase[2], kCosPhase[2]};
    Pair T, A;
    std::memcpy(&T, kSinCosTable[j], sizeof T);
    std::memcpy(&A, kSinCosTable[j] + 2, sizeof A);
    Pair const aPhi = A * Pair{phi, phi};
    Pair const r = (T + aPhi) + ((aPhi * wv) * Pair{q[0], q[0]} + (T * wv) * Pair{q[1], q[1]});
    PairBits b;
    std::memcpy(&b, &r, sizeof b);
    // The rounding test of both lanes (see roundsSafely).
    b = (b + (32 - 0x10000000u)) & 0x1fffffffu;
    if (b[0] <= 64 || b[1] <= 64) {
        sinCosAccurate(xf, s, c);
        return;
    }
    *s = static_cast<float>(r[0]);
    *c = static_cast<float>(r[1]);
}
#else
inline void sinCosOfPhase(float xf, double phi, int j, float* s, float* c) {
    double const w = phi * phi;
    double const w2 = w * w;
    double const qs = (kSinPhase[0] + w * kSinPhase[1]) + w2 * kSinPhase[2];
    double const qc = (kCosPhase[0] + w * kCosPhase[1]) + w2 * kCosPhase[2];
    double const* const T = kSinCosTable[j];
    double const caPhi = T[2] * phi, nsaPhi = T[3] * phi;
    double const sinx = (T[0] + caPhi) + ((caPhi * w) * qs + (T[0] * w) * qc);
    double const cosx = (T[1] + nsaPhi) + ((nsaPhi * w) * qs + (T[1] * w) * qc);
    if (!roundsSafely(sinx) || !roundsSafely(cosx)) {
        sinCosAccurate(xf, s, c);
        return;
    }
    *s = static_cast<float>(sinx);
    *c = static_cast<float>(cosx);
}
#endif

// A huge x, out of line (as the accurate paths) so that the fast path needs
// no stack frame: the exact reduction, rounded to double, then the same step.
[[gnu::noinline]] void sinCosHuge(float xf, float* s, float* c) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    std::uint32_t const m = (ax & 0x7fffffu) | 0x800000u;
    DD F;
    int k = reduceExact(0u, m, static_cast<int>(ax >> 23) - 150, 5, &F);
    double phi = F.hi;
    if (xf < 0.0f) {
        phi = -phi;
        k = -k;
    }
    sinCosOfPhase(xf, phi, k & 63, s, c);
}

}  // namespace

// Fast path, in the phase: x 32/pi = k + phi, |phi| <= 1/2, r = phi pi/32.
// For |x| < 2^21, t = x kPhaseHi is exact (a float times 29 bits), k is t
// rounded to an integer, t - k is exact, and phi = (t - k) + x kPhaseLo2
// (|x| < 16) or ((t - k) + x kPhaseMid) + x kPhaseLo, within 2^-53 |phi| +
// 2^-73 of the exact phase; the accurate path takes |phi| < 2^-16, so phi is
// within 2^-52.9 relative. Beyond 2^21, the exact reduction. With
// S = sin(j pi/32), C = cos(j pi/32), j = k mod 64, w = phi^2, and the table
// holding S, C, Ca = C pi/32 and -Sa = -S pi/32 (so that the two results are
// the two lanes of one pair of doubles, see sinCosOfPhase):
//   sin x = (S + Ca phi) + ((Ca phi w) qs(w) + (S w) qc(w)),
//   cos x = (C - Sa phi) + ((C w) qc(w) - (Sa phi w) qs(w)),
// sin r = a phi (1 + w qs(w)) to 2^-58.2 relative and cos r - 1 = w qc(w) to
// 2^-55.1 absolute (see the tables). Error bound (|x| >= 2^-12): if S = 0
// the sine is +-sin r from a few roundings (if C = 0, the cosine likewise):
// under 6 units in the last place. Otherwise |result| >= sin(pi/64) > 0.049
// and S + Ca phi is within 0.0015 of it; the errors of Ca, phi and the
// products (below 2^-55.4), the roundings of the sums (2^-53 times the
// result and times S + Ca phi) and the polynomials (2^-55.1) stay below
// 2^-49.5 relative: 12 units in the last place. The rounding test allows 32.
void sinCosOracle(float xf, float* s, float* c) {
    std::uint32_t const ax = bitsOf(xf) & 0x7fffffffu;
    double const x = xf;
    double const t = x * kPhaseHi;
    double const shifted = t + kShifter;
    double const kd = shifted - kShifter;
    double const f = t - kd;
    double phi;
    if (ax - 0x39800000u < 0x41800000u - 0x39800000u) {  // 2^-12 <= |x| < 16
        phi = f + x * kPhaseLo2;
    } else if (ax < 0x39800000u) {  // |x| < 2^-12: sin x rounds to x, cos x to 1
        *s = xf;
        *c = 1.0f;
        return;
    } else if (ax >= 0x7f800000u) {
        *s = *c = quietNaN();
        return;
    } else if (ax >= 0x4a000000u) {  // |x| >= 2^21
        sinCosHuge(xf, s, c);
        return;
    } else {
        phi = (f + x * kPhaseMid) + x * kPhaseLo;
    }
    // |phi| < 2^-16, on the bits. (With k = 0, |phi| >= 2^-12 32/pi > 2^-9:
    // the test needs no k.)
    if ((bitsOf(phi) << 1) < (std::uint64_t{0x3ef0000000000000} << 1)) {
        sinCosAccurate(xf, s, c);
        return;
    }
    // The integer k sits in the low bits of the shifted sum.
    sinCosOfPhase(xf, phi, static_cast<int>(bitsOf(shifted) & 63u), s, c);
}

}  // namespace oracle
