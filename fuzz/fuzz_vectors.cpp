// SPDX-License-Identifier: MIT
// Vector operations on arbitrary components: no crash or undefined behaviour,
// and the identities that hold exactly in IEEE arithmetic: compound forms
// equal the binary ones, sums and products commute, negation flips only the
// sign bit, equality is per component, +0 and -0 hash alike, and the
// geometric functions give the same result when their outputs alias inputs.
#include <functional>

#include "fuzz_common.h"

namespace {

using fuzz::bitsOf;
using fuzz::same;

bool sameV(tarn::vec3 const& a, tarn::vec3 const& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
bool sameV(tarn::vec4 const& a, tarn::vec4 const& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w);
}
bool bitsV(tarn::vec3 const& a, tarn::vec3 const& b) {
    return bitsOf(a.x) == bitsOf(b.x) && bitsOf(a.y) == bitsOf(b.y) && bitsOf(a.z) == bitsOf(b.z);
}
bool bitsV(tarn::vec4 const& a, tarn::vec4 const& b) {
    return bitsOf(a.x) == bitsOf(b.x) && bitsOf(a.y) == bitsOf(b.y) && bitsOf(a.z) == bitsOf(b.z) &&
           bitsOf(a.w) == bitsOf(b.w);
}

bool hasNaN(tarn::vec3 const& v) { return fuzz::isNaN(v.x) || fuzz::isNaN(v.y) || fuzz::isNaN(v.z); }
bool hasNaN(tarn::vec4 const& v) { return hasNaN(tarn::vec3(v)) || fuzz::isNaN(v.w); }

// Every zero made +0.
float plusZero(float f) { return bitsOf(f) == 0x80000000u ? 0.0f : f; }
tarn::vec3 plusZeros(tarn::vec3 v) { return tarn::vec3(plusZero(v.x), plusZero(v.y), plusZero(v.z)); }
tarn::vec4 plusZeros(tarn::vec4 v) {
    return tarn::vec4(plusZero(v.x), plusZero(v.y), plusZero(v.z), plusZero(v.w));
}

template <class V>
void common(V const& a, V const& b, float s) {
    // Compound forms are the binary operators, component for component. Two
    // NaN count as equal: compilers commute the operands of + and *, and x86
    // keeps the payload of the first NaN operand.
    V c = a;
    FUZZ_CHECK(sameV(c += b, a + b));
    c = a;
    FUZZ_CHECK(sameV(c -= b, a - b));
    c = a;
    FUZZ_CHECK(sameV(c *= b, a * b));
    c = a;
    FUZZ_CHECK(sameV(c += s, a + s));
    c = a;
    FUZZ_CHECK(sameV(c -= s, a - s));
    c = a;
    FUZZ_CHECK(sameV(c *= s, a * s));
    c = a;
    FUZZ_CHECK(sameV(c /= s, a / s));
    FUZZ_CHECK(sameV(s * a, a * s));
    // IEEE sums and products commute, signs of zero included.
    FUZZ_CHECK(sameV(a + b, b + a));
    FUZZ_CHECK(sameV(a * b, b * a));
    FUZZ_CHECK(same(dot(a, b), dot(b, a)));
    // Negation is a sign-bit flip, NaN included.
    V n = a;
    V const neg = -n;
    V nn = neg;
    FUZZ_CHECK(bitsV(-nn, a));
    FUZZ_CHECK((bitsOf(neg.x) ^ bitsOf(a.x)) == 0x80000000u);
    // Equality per component; a vector with a NaN equals nothing.
    FUZZ_CHECK((a == a) == !hasNaN(a));
    FUZZ_CHECK((a != b) == !(a == b));
    // Equal vectors hash alike: +0 and -0 do.
    V const pz = plusZeros(a);
    if (pz == a) FUZZ_CHECK(std::hash<V>()(pz) == std::hash<V>()(a));
    float const l = norm(a);
    FUZZ_CHECK(fuzz::isNaN(l) || !(l < 0.0f));
    V const u = normalize(a);
    (void)u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    fuzz::Reader in(data, size);
    tarn::vec3 const a = in.v3(), b = in.v3(), c = in.v3();
    tarn::vec4 const p = in.v4(), q = in.v4();
    float const s = in.f();

    common(a, b, s);
    common(p, q, s);

    // A scalar operand that is one of the vector's own components is re-read
    // after each component is updated.
    tarn::vec3 d = a;
    d /= d.x;
    float const x1 = a.x / a.x;
    FUZZ_CHECK(same(d.x, x1) && same(d.y, a.y / x1) && same(d.z, a.z / x1));

    tarn::vec3 const cr = cross(a, b);
    (void)cr;
    tarn::vec3 const nrm = calculateNormalVector(a, b, c);
    (void)nrm;

    tarn::vec3 along, perp;
    splitVector(a, b, &along, &perp);
    tarn::vec3 v = a, n = b;
    splitVector(v, n, &v, &n);  // outputs alias both inputs
    FUZZ_CHECK(bitsV(v, along) && bitsV(n, perp));
    tarn::vec3 w = a;
    splitVector(w, b, &n, &w);  // perp aliases v
    FUZZ_CHECK(bitsV(n, along) && bitsV(w, perp));

    (void)std::hash<tarn::vec2>()(tarn::vec2(a));
    unsigned long seed = static_cast<unsigned long>(in.u64());
    hash_combine(seed, static_cast<unsigned long>(in.u64()));
    return 0;
}
