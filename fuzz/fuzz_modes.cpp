// Storage modes: every builder and every product must give the same math
// matrix in column-major and in row-major mode, bit for bit, for any input.
// The math elements are read through each mode's placement. Two NaN count
// as equal: in row-major mode a product runs with its factors swapped
// (b * a for a * b), and x86 keeps the payload of the first NaN operand.
#include "fuzz_common.h"

namespace {

using fuzz::at;
using fuzz::same;
using fuzz::sameMath;

struct Args {
    float f[16];
    float a[4][4], b[4][4];
    float c[3][3], d[3][3];
    tarn::vec3 u, v, w;
    tarn::vec4 p;
};

Args read(fuzz::Reader& in) {
    Args x;
    for (float& f : x.f) f = in.f();
    for (auto& row : x.a)
        for (float& e : row) e = in.f();
    for (auto& row : x.b)
        for (float& e : row) e = in.f();
    for (auto& row : x.c)
        for (float& e : row) e = in.f();
    for (auto& row : x.d)
        for (float& e : row) e = in.f();
    x.u = in.v3();
    x.v = in.v3();
    x.w = in.v3();
    x.p = in.v4();
    return x;
}

// Builds the op's result in the current mode; matrix inputs are placed for it.
struct Result {
    bool isMat3 = false, isVec = false;
    tarn::mat4 m4;
    tarn::mat3 m3;
    tarn::vec4 v4;
};

Result run(unsigned op, Args const& x, bool cm) {
    Result r;
    float const* f = x.f;
    switch (op) {
        case 0: r.m4 = tarn::identityMatrix(); break;
        case 1: r.m4 = tarn::T(f[0], f[1], f[2]); break;
        case 2: r.m4 = tarn::S(f[0], f[1], f[2]); break;
        case 3: r.m4 = tarn::Rx(f[0]); break;
        case 4: r.m4 = tarn::Ry(f[0]); break;
        case 5: r.m4 = tarn::Rz(f[0]); break;
        case 6: r.m4 = tarn::crossMatrix(x.u); break;
        case 7: r.m4 = tarn::perspective(f[0], f[1], f[2], f[3]); break;
        case 8: r.m4 = tarn::frustum(f[0], f[1], f[2], f[3], f[4], f[5]); break;
        case 9: r.m4 = tarn::ortho(f[0], f[1], f[2], f[3], f[4], f[5]); break;
        case 10: {
            r.m4 = tarn::lookAt(x.u, x.v, x.w);
            tarn::mat4 const nine = tarn::lookAt(x.u.x, x.u.y, x.u.z, x.v.x, x.v.y, x.v.z, x.w.x,
                                                 x.w.y, x.w.z);
            FUZZ_CHECK(fuzz::sameBits(nine.data, r.m4.data));
            break;
        }
        case 11: r.m4 = tarn::arbRotate(x.u, f[0]); break;
        case 12:
            r.m4 = fuzz::place4(x.a, cm);
            tarn::orthoNormalizeMatrix(r.m4);
            break;
        case 13: r.m4 = fuzz::place4(x.a, cm) * fuzz::place4(x.b, cm); break;
        case 14: r.m4 = fuzz::place4(x.a, cm) + fuzz::place4(x.b, cm); break;
        case 15: r.m4 = tarn::transpose(fuzz::place4(x.a, cm)); break;
        case 16:
            r.isVec = true;
            r.v4 = fuzz::place4(x.a, cm) * x.p;
            break;
        case 17:
            r.isMat3 = true;
            r.m3 = fuzz::place3(x.c, cm) * fuzz::place3(x.d, cm);
            break;
        case 18:
            r.isMat3 = true;
            r.m3 = fuzz::place3(x.c, cm) + fuzz::place3(x.d, cm);
            break;
        case 19:
            r.isMat3 = true;
            r.m3 = tarn::transpose(fuzz::place3(x.c, cm));
            break;
        case 20: {
            r.isVec = true;
            tarn::vec3 const q = fuzz::place3(x.c, cm) * x.u;
            r.v4 = tarn::vec4(q, 0.0f);
            break;
        }
        case 21:
            r.isMat3 = true;
            r.m3 = tarn::mat3(fuzz::place4(x.a, cm));
            break;
        case 22: r.m4 = tarn::mat4(fuzz::place3(x.c, cm)); break;
        default:
            // A chain: the view-projection product of two builders.
            r.m4 = tarn::perspective(f[0], f[1], f[2], f[3]) * tarn::lookAt(x.u, x.v, x.w);
            break;
    }
    return r;
}

constexpr unsigned kOps = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    fuzz::Reader in(data, size);
    unsigned const op = in.u8() % kOps;
    Args const x = read(in);

    tarn::setAutomaticTranspose(true);
    Result const cm = run(op, x, true);
    tarn::setAutomaticTranspose(false);
    Result const rm = run(op, x, false);
    tarn::setAutomaticTranspose(true);

    if (cm.isVec) {
        FUZZ_CHECK(same(cm.v4.x, rm.v4.x) && same(cm.v4.y, rm.v4.y) && same(cm.v4.z, rm.v4.z) &&
                   same(cm.v4.w, rm.v4.w));
    } else if (cm.isMat3) {
        FUZZ_CHECK(sameMath(cm.m3, rm.m3));
    } else {
        FUZZ_CHECK(sameMath(cm.m4, rm.m4));
    }
    return 0;
}
