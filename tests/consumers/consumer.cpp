// SPDX-License-Identifier: MIT
// A small application of the library, built by each consumer project
// (find_package, pkg-config, add_subdirectory). It checks that the header and
// the library it links belong together and behave: exact bits of a few
// builders, the storage mode switch, an exception thrown from inside the
// library, hashing and stream output; built with TARN_VECTOR_UTILS_INLINE
// too, where products and vector operations run the inline forms. Exit status
// 0 and "consumer ok" (or "consumer ok (inline forms)") on success.
#include <tarn_vector_utils.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_set>

namespace {

int failures = 0;

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void expectBits(float actual, std::uint32_t expected, char const* what) {
    if (bitsOf(actual) != expected) {
        std::fprintf(stderr, "FAIL %s: got 0x%08x, want 0x%08x\n", what,
                     static_cast<unsigned>(bitsOf(actual)), static_cast<unsigned>(expected));
        ++failures;
    }
}

void expect(bool ok, char const* what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL %s\n", what);
        ++failures;
    }
}

}  // namespace

int main() {
    static_assert(TARN_VECTOR_UTILS_VERSION_MAJOR == 1, "consumers are written for 1.x");

    // Column-major (default): perspective(30, 1.5, 1, 200).
    mat4 p = perspective(30.0f, 1.5f, 1.0f, 200.0f);
    expectBits(p.data[0], 0x401f3bf3u, "perspective (0,0)");
    expectBits(p.data[5], 0x406ed9ecu, "perspective (1,1)");
    expectBits(p.data[10], 0xbf814954u, "perspective (2,2)");
    expectBits(p.data[14], 0xc000a4aau, "perspective (2,3) at flat 14");
    expectBits(p.data[11], 0xbf800000u, "perspective (3,2) at flat 11");

    // A rotation about (1, 2, 3): a few entries of the upper-left block.
    mat4 r = tarn::arbRotate(vec3(1.0f, 2.0f, 3.0f), 0.4f);
    expectBits(r.data[0], 0x3f6d3c2cu, "arbRotate (0,0)");
    expectBits(r.data[4], 0xbe9a166bu, "arbRotate (0,1)");
    expectBits(r.data[9], 0xbd8fdcd0u, "arbRotate (1,2)");
    expectBits(r.data[15], 0x3f800000u, "arbRotate (3,3)");

    // lookAt from (0, 0, 4): the translation -4 moves with the storage mode.
    mat4 v = tarn::lookAt(vec3(0.0f, 0.0f, 4.0f), vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    expectBits(v.data[14], 0xc0800000u, "lookAt translation, column-major");
    setAutomaticTranspose(false);
    mat4 vr = tarn::lookAt(vec3(0.0f, 0.0f, 4.0f), vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f));
    expectBits(vr.data[11], 0xc0800000u, "lookAt translation, row-major");
    setAutomaticTranspose(true);

    // Products and vector operations: through the library's calls, or with
    // TARN_VECTOR_UTILS_INLINE through the inline forms of the installed
    // detail header; the same bits either way.
    vec4 const q = (p * r) * vec4(0.5f, -2.0f, 3.0f, 1.0f);
    expectBits(q.x, 0x408a91ffu, "(P * R) * v, x");
    expectBits(q.y, 0xc0e73bc2u, "(P * R) * v, y");
    expectBits(q.z, 0xc0928c23u, "(P * R) * v, z");
    expectBits(q.w, 0xc022d0b4u, "(P * R) * v, w");
    vec3 const c = normalize(cross(vec3(1.0f, 2.0f, 3.0f), vec3(-4.0f, 0.5f, 2.0f)));
    expectBits(c.x, 0x3e1a83acu, "normalize(cross), x");
    expectBits(c.y, 0xbf5851f1u, "normalize(cross), y");
    expectBits(c.z, 0x3f035652u, "normalize(cross), z");
#if defined(TARN_VECTOR_UTILS_INLINE) && defined(__x86_64__) && defined(__linux__) && \
    (defined(__GNUC__) || defined(__clang__)) && !defined(TARN_VECTOR_UTILS_INLINE_FORMS)
    expect(false, "TARN_VECTOR_UTILS_INLINE turns the inline forms on (g++ or clang++, x86-64 Linux)");
#endif

    vec3 n = normalize(vec3(3.0f, 4.0f, 0.0f));
    expectBits(n.x, 0x3f19999au, "normalize x");
    expectBits(n.y, 0x3f4ccccdu, "normalize y");

    // The range check throws from the library's own code.
    bool threw = false;
    try {
        mat4 m;
        (void)m[16ul];
    } catch (std::out_of_range const&) {
        threw = true;
    }
    expect(threw, "mat4 index 16 throws std::out_of_range");

    std::unordered_set<vec3> seen{vec3(1.0f, 2.0f, 3.0f), vec3(1.0f, 2.0f, 3.0f), vec3(0.0f)};
    expect(seen.size() == 2, "hashing vec3");

    std::ostringstream text;
    text << vec3(1.0f, 2.0f, 3.0f);
    expect(text.str() == "(1, 2, 3)", "vec3 stream output");

    // A path forced with TARN_VECTOR_UTILS_ISA must be the one that runs.
    char const* isa = std::getenv("TARN_VECTOR_UTILS_ISA");
    if (isa && *isa)
        expect(tarn::instructionSetRequestHonoured() && std::strcmp(tarn::instructionSet(), isa) == 0,
               "the instruction-set path TARN_VECTOR_UTILS_ISA asks for runs");

    if (failures != 0) return 1;
#if defined(TARN_VECTOR_UTILS_INLINE_FORMS)
    std::puts("consumer ok (inline forms)");
#else
    std::puts("consumer ok");
#endif
    return 0;
}
