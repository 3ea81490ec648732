// SPDX-License-Identifier: MIT
// Batch forms: for any count, any start address (arrays aligned to 4 bytes
// only), in place or not, and in both storage modes, every element has the
// bits of the single form, and the elements past the count stay untouched.
// Two NaN count as equal (a vector kernel may order a product's operands
// differently, and x86 keeps the payload of the first NaN operand).
#include <new>

#include "fuzz_common.h"

namespace {

using fuzz::same;

constexpr std::size_t kMax = 24;

// Storage for kMax + 1 objects of T at a chosen offset from 16-byte alignment.
template <class T>
struct Slab {
    alignas(16) unsigned char bytes[sizeof(T) * (kMax + 1) + 16];
    T* at(unsigned offset) { return reinterpret_cast<T*>(bytes + 4 * (offset % 4)); }
};

void load(tarn::vec4& v, fuzz::Reader& in) { v = in.v4(); }
void load(tarn::vec3& v, fuzz::Reader& in) { v = in.v3(); }
void load(tarn::mat4& m, fuzz::Reader& in) {
    for (float& x : m.data) x = in.f();
}
void load(tarn::mat3& m, fuzz::Reader& in) {
    for (float& x : m.data) x = in.f();
}

// kMax + 1 objects at the slab's offset, the first count of them from the input.
template <class T>
T* fill(Slab<T>& slab, unsigned offset, std::size_t count, fuzz::Reader& in) {
    T* p = slab.at(offset);
    for (std::size_t i = 0; i <= kMax; ++i) {
        T* q = new (p + i) T();
        if (i < count) load(*q, in);
    }
    return p;
}

bool sameFloats(tarn::vec4 const& a, tarn::vec4 const& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w);
}
bool sameFloats(tarn::vec3 const& a, tarn::vec3 const& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
template <class M>
bool sameFloats(M const& a, M const& b) {
    for (std::size_t k = 0; k < sizeof a.data / sizeof a.data[0]; ++k)
        if (!same(a.data[k], b.data[k])) return false;
    return true;
}

template <class T>
bool sameBits(T const& a, T const& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    fuzz::Reader in(data, size);
    std::uint8_t const ctl = in.u8();
    std::size_t const n = in.u8() % (kMax + 1);
    unsigned const offA = in.u8(), offB = in.u8(), offO = in.u8();
    bool const inPlace = (ctl & 0x10u) != 0;
    tarn::setAutomaticTranspose((ctl & 0x20u) != 0);

    switch (ctl % 4) {
        case 0: {
            tarn::mat4 m;
            for (float& x : m.data) x = in.f();
            Slab<tarn::vec4> a, o;
            tarn::vec4* v = fill(a, offA, n, in);
            tarn::vec4 keep[kMax + 1];
            for (std::size_t i = 0; i <= kMax; ++i) keep[i] = v[i];
            tarn::vec4* out = inPlace ? v : fill(o, offO, 0, in);
            tarn::vec4 const sentinel = out[n];
            tarn::transformVec4s(m, v, out, n);
            for (std::size_t i = 0; i < n; ++i) FUZZ_CHECK(sameFloats(out[i], m * keep[i]));
            FUZZ_CHECK(sameBits(out[n], sentinel));
            break;
        }
        case 1: {
            tarn::mat3 m;
            for (float& x : m.data) x = in.f();
            Slab<tarn::vec3> a, o;
            tarn::vec3* v = fill(a, offA, n, in);
            tarn::vec3 keep[kMax + 1];
            for (std::size_t i = 0; i <= kMax; ++i) keep[i] = v[i];
            tarn::vec3* out = inPlace ? v : fill(o, offO, 0, in);
            tarn::vec3 const sentinel = out[n];
            tarn::transformVec3s(m, v, out, n);
            for (std::size_t i = 0; i < n; ++i) FUZZ_CHECK(sameFloats(out[i], m * keep[i]));
            FUZZ_CHECK(sameBits(out[n], sentinel));
            break;
        }
        case 2: {
            Slab<tarn::mat4> sa, sb, so;
            tarn::mat4* a = fill(sa, offA, n, in);
            tarn::mat4* b = fill(sb, offB, n, in);
            tarn::mat4 ka[kMax + 1], kb[kMax + 1];
            for (std::size_t i = 0; i <= kMax; ++i) ka[i] = a[i], kb[i] = b[i];
            // In place on either factor.
            tarn::mat4* out = inPlace ? ((ctl & 0x40u) ? a : b) : fill(so, offO, 0, in);
            tarn::mat4 const sentinel = out[n];
            tarn::multiplyMat4s(a, b, out, n);
            for (std::size_t i = 0; i < n; ++i) FUZZ_CHECK(sameFloats(out[i], ka[i] * kb[i]));
            FUZZ_CHECK(sameBits(out[n], sentinel));
            break;
        }
        default: {
            Slab<tarn::mat3> sa, sb, so;
            tarn::mat3* a = fill(sa, offA, n, in);
            tarn::mat3* b = fill(sb, offB, n, in);
            tarn::mat3 ka[kMax + 1], kb[kMax + 1];
            for (std::size_t i = 0; i <= kMax; ++i) ka[i] = a[i], kb[i] = b[i];
            tarn::mat3* out = inPlace ? ((ctl & 0x40u) ? a : b) : fill(so, offO, 0, in);
            tarn::mat3 const sentinel = out[n];
            tarn::multiplyMat3s(a, b, out, n);
            for (std::size_t i = 0; i < n; ++i) FUZZ_CHECK(sameFloats(out[i], ka[i] * kb[i]));
            FUZZ_CHECK(sameBits(out[n], sentinel));
            break;
        }
    }
    tarn::setAutomaticTranspose(true);
    return 0;
}
