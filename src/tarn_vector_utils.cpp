// SPDX-License-Identifier: MIT
// The public functions of tarn_vector_utils. The arithmetic lives in three
// layers, all in this one translation unit so that it inlines and is
// compiled with the library's flags (-ffp-contract=off, never fast-math):
//
//   kernels_ref.h    the reference: each operation's definition, written once,
//                    for column-major storage;
//   kernels_sets.h   twins per instruction set (isa.h lists them), same names
//                    and the same bits as the reference (NaN payloads aside):
//                    the shared kernels (kernels_set.inc) over each set's lane
//                    vocabulary (lanes_*.h), a set's own in kernels_<set>.h,
//                    who runs what in kernels_table.h;
//   this file        the public functions: pick the kernel (isa.h) and apply
//                    the storage mode, in one way for the whole library.
//
// The storage mode. Row-major storage of a matrix M is the column-major
// storage of its transpose. So a public function hands each matrix argument
// to the kernel through onColumnMajor() and stores each matrix result through
// stored(), both a transpose in row-major mode and nothing in column-major
// mode. A product of two stored matrices needs no transpose at all:
// (A B)^T = B^T A^T, so in row-major mode it is the kernel's product of the
// swapped operands (each a*b is the same float as b*a).

// 32-bit x86: the arithmetic must run in SSE2 (-msse2 -mfpmath=sse, which the
// build adds). The x87 unit keeps intermediates in extended precision and
// would round products and sums differently.
#include <cfloat>
#if (defined(__i386__) && (!defined(__SSE2_MATH__) || FLT_EVAL_METHOD != 0)) || \
    (defined(_M_IX86) && (!defined(_M_IX86_FP) || _M_IX86_FP < 2))
#error "tarn_vector_utils on 32-bit x86 needs SSE2 arithmetic: compile with -msse2 -mfpmath=sse"
#endif

#include "tarn_vector_utils.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <string>

#include "isa.h"

// The family of twins this build compiles (isa.h). TARN_VU_IF_BUILT_<family>
// (yes, no) is yes for the families this build compiles, the reference's
// included; TARN_VU_IN_<family>(...) keeps its argument for this build's twin
// family only. Both read the family column of the registry.
#define TARN_VU_IF_BUILT_any(yes, no) yes
#if !defined(TARN_VECTOR_UTILS_NO_SIMD) && defined(__GNUC__) && \
    (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
#define TARN_VU_X86 1
#define TARN_VU_IF_BUILT_x86(yes, no) yes
#define TARN_VU_IN_x86(...) __VA_ARGS__
#elif !defined(TARN_VECTOR_UTILS_NO_SIMD) && defined(__aarch64__)
#define TARN_VU_NEON 1
#define TARN_VU_IF_BUILT_arm64(yes, no) yes
#define TARN_VU_IN_arm64(...) __VA_ARGS__
#elif !defined(TARN_VECTOR_UTILS_NO_SIMD) && defined(__wasm_simd128__)
#define TARN_VU_WASM 1
#define TARN_VU_IF_BUILT_wasm(yes, no) yes
#define TARN_VU_IN_wasm(...) __VA_ARGS__
#endif
#if !defined(TARN_VU_X86)
#define TARN_VU_IF_BUILT_x86(yes, no) no
#define TARN_VU_IN_x86(...)
#endif
#if !defined(TARN_VU_NEON)
#define TARN_VU_IF_BUILT_arm64(yes, no) no
#define TARN_VU_IN_arm64(...)
#endif
#if !defined(TARN_VU_WASM)
#define TARN_VU_IF_BUILT_wasm(yes, no) no
#define TARN_VU_IN_wasm(...)
#endif
#define TARN_VU_IN_any(...)
#include "kernels_sets.h"

namespace tarn {

using detail::Isa;

namespace {

// The storage mode: true = column-major, false = row-major.
bool _automaticTranspose = true;

// The CPU check of the x86 entries.
#if defined(TARN_VU_X86)
#define TARN_VU_CPU_HAS(feature) (__builtin_cpu_init(), __builtin_cpu_supports(feature))
#else
#define TARN_VU_CPU_HAS(feature) false
#endif

bool availableNow(Isa isa) {
    switch (isa) {
#define TARN_VU_ISA_CASE(name, family, check, ...) \
    case Isa::name:                           \
        return TARN_VU_IF_BUILT_##family(1, 0) && (check);
        TARN_VU_ISAS(TARN_VU_ISA_CASE)
#undef TARN_VU_ISA_CASE
    }
    return false;
}

// The last available entry of the list: the families never mix in one build.
Isa bestIsa() {
    Isa best = Isa::ref;
    for (Isa isa : detail::kIsas)
        if (availableNow(isa)) best = isa;
    return best;
}

// The environment's request, TARN_VECTOR_UTILS_ISA: absent (or empty), one
// of the names, or a name this build or CPU cannot honour.
enum class Request : unsigned char { none, honoured, refused };

struct Choice {
    Isa isa;
    Request request;
};

// The best twin, or a lower one named by TARN_VECTOR_UTILS_ISA.
Choice chooseIsa() {
    char const* want = std::getenv("TARN_VECTOR_UTILS_ISA");
    if (want && *want) {
        for (Isa isa : detail::kIsas)
            if (std::strcmp(want, detail::isaName(isa)) == 0 && detail::isaAvailable(isa))
                return {isa, Request::honoured};
        return {bestIsa(), Request::refused};
    }
    return {bestIsa(), Request::none};
}

// The twin in use. Constant-initialised to "not chosen yet", so that a call
// from any thread at any time, static initialisers of other files and the
// threads they start included, sees either that or a chosen twin, never a
// torn or uninitialised value. The first call that finds it unchosen makes
// the choice; every thread computes the same one, so a race between first
// calls stores equal values. Relaxed loads: on x86-64 and AArch64 a plain
// load, no fence on the hot path.
constexpr unsigned char kUnchosen = 0xff;
std::atomic<unsigned char> gIsa{kUnchosen};

__attribute__((noinline)) Isa chooseNow() {
    Choice const c = chooseIsa();
    // A plain store, not a compare-exchange: a byte-sized read-modify-write
    // needs libatomic on some targets (riscv64 with GCC 12), a store does
    // not. Racing first calls store the same value.
    gIsa.store(static_cast<unsigned char>(c.isa), std::memory_order_relaxed);
    return c.isa;
}

inline Isa currentIsa() {
    unsigned char const v = gIsa.load(std::memory_order_relaxed);
    return __builtin_expect(v != kUnchosen, 1) ? static_cast<Isa>(v) : chooseNow();
}

// Made at start-up in the ordinary case, before main.
[[maybe_unused]] Isa const gStartupIsa = currentIsa();

}  // namespace

// The kernel of the chosen twin, generated from the registry's entries of
// this build's family (isa.h, TARN_VU_IN_<family>) and their fast-path
// column. On x86-64 and AArch64 the reference runs only when asked for (or on
// the very first call, before the choice): it is the unlikely branch, and a
// call to an out-of-line function, so that the public functions keep their
// arguments in registers for the twins instead of preparing them for the
// reference too.
//
// TARN_VU_WHEN(kind, want)(...) keeps its argument when the fast-path kind
// of an entry is want; TARN_VU_CALL(fn, args...) is fn(args...).
#define TARN_VU_PROBE_floor_floor ~, 1
#define TARN_VU_PROBE_step_step ~, 1
#define TARN_VU_PROBE_lead_lead ~, 1
#define TARN_VU_PROBE_wide_wide ~, 1
#define TARN_VU_SECOND(a, b, ...) b
#define TARN_VU_IS(...) TARN_VU_SECOND(__VA_ARGS__, 0, ~)
#define TARN_VU_WHEN(kind, want) TARN_VU_CAT(TARN_VU_WHEN_, TARN_VU_IS(TARN_VU_PROBE_##kind##_##want))
#define TARN_VU_WHEN_1(...) __VA_ARGS__
#define TARN_VU_WHEN_0(...)
#define TARN_VU_CALL(fn, ...) fn(__VA_ARGS__)
#define TARN_VU_FN(fn, ...) fn
#define TARN_VU_ISA_BYTE(name) static_cast<unsigned char>(Isa::name)

// The twins of this build's family: the floor's number and their count.
#define TARN_VU_TWIN_FIRST(name, family, check, base, fast, ...) \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, floor)(+static_cast<unsigned>(Isa::name)))
#define TARN_VU_TWIN_ONE(name, family, ...) TARN_VU_IN_##family(+1u)
[[maybe_unused]] constexpr unsigned kFirstTwin = 0u TARN_VU_ISAS(TARN_VU_TWIN_FIRST);
[[maybe_unused]] constexpr unsigned kTwinCount = 0u TARN_VU_ISAS(TARN_VU_TWIN_ONE);
#define TARN_VU_TWIN_IN_RANGE(name, family, ...)                                     \
    TARN_VU_IN_##family(static_assert(static_cast<unsigned>(Isa::name) - kFirstTwin < kTwinCount, \
                                      "a family's entries follow its floor, one after another");)
TARN_VU_ISAS(TARN_VU_TWIN_IN_RANGE)

// Every wide set runs its base's kernel on the fast path, which must be the
// lead's (checked per operation in TARN_VU_KERNEL).
#define TARN_VU_WIDE_BASE_IS_LEAD(name, family, check, base, fast, ...) \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, wide)(static_assert(kLead == Isa::base, "a wide set's base is the lead");))
#define TARN_VU_LEAD(name, family, check, base, fast, ...) \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, lead)([[maybe_unused]] constexpr Isa kLead = Isa::name;))
TARN_VU_ISAS(TARN_VU_LEAD)
TARN_VU_ISAS(TARN_VU_WIDE_BASE_IS_LEAD)

#if defined(TARN_VU_X86)
// The reference and every twin of the family by the registry's order, the
// same template parameters for every operation.
#define TARN_VU_COLD_PARAM(name, family, ...) TARN_VU_IN_##family(auto K_##name, )
#define TARN_VU_COLD_CASE(name, family, ...) TARN_VU_IN_##family(case Isa::name : return K_##name(args...);),
// The best twin first.
template <auto Ref, TARN_VU_ISAS(TARN_VU_COLD_PARAM) class... Args>
__attribute__((noinline, cold)) auto coldKernel(Args... args) {
    switch (currentIsa()) {
        TARN_VU_REVERSED(TARN_VU_ISAS(TARN_VU_COLD_CASE))
        default:
            return Ref(args...);
    }
}
#define TARN_VU_COLD_ARG(name, family, check, base, fast, call) TARN_VU_IN_##family(, &name::TARN_VU_FN call)
// The twin in use, as the public functions read it on every call: a relaxed
// load, written as the single instruction it compiles to on x86 (a byte load
// is atomic). g++ treats the atomic load itself as a barrier in its final
// passes, and with one in the function it stores every vec3 argument to the
// stack and reads it back, on the fast path too: cross and normalize took
// 8 to 25 % longer than with a plain load. ThreadSanitizer builds keep the
// atomic load, so that the sanitizer sees the access.
#if defined(__SANITIZE_THREAD__)
#define TARN_VU_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_VU_TSAN 1
#endif
#endif
inline __attribute__((always_inline)) unsigned char loadIsa() {
#if defined(TARN_VU_TSAN)
    return gIsa.load(std::memory_order_relaxed);
#else
    unsigned char v;
    __asm__("movzbl %1, %k0" : "=r"(v) : "m"(gIsa));
    return v;
#endif
}
// One load, one test for the x86 twins (the family's range; the reference
// and "not chosen yet" go to coldKernel), then the twin: the lead unless the
// byte names the floor or a step, laid out first (a call, for the products
// that have an AVX2 twin). That is the shape in which g++ keeps each result
// in the registers it is returned in (with three-way tests it packs vec3
// results with two extra shuffles). A wide set (AVX-512) runs the lead's
// kernel here, which is its base's, checked per operation: the operations
// with a wide kernel of their own go through TARN_VU_KERNEL_WIDE. A statement
// expression rather than a lambda, which would take the arguments by
// reference.
#define TARN_VU_FAST_COND(name, family, check, base, fast, call)                \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, floor)(isa_ != TARN_VU_ISA_BYTE(name)) \
                            TARN_VU_WHEN(fast, step)(&&isa_ != TARN_VU_ISA_BYTE(name)))
#define TARN_VU_FAST_LEAD(name, family, check, base, fast, call) \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, lead)(name::TARN_VU_CALL call))
#define TARN_VU_FAST_STEP(name, family, check, base, fast, call) \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, step)(isa_ == TARN_VU_ISA_BYTE(name) ? name::TARN_VU_CALL call :))
#define TARN_VU_FAST_FLOOR(name, family, check, base, fast, call) \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, floor)(name::TARN_VU_CALL call))
#define TARN_VU_WIDE_RUNS_BASE(name, family, check, base, fast, call)                                 \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, wide)(static_assert(                                       \
        detail::sameKernel(&name::TARN_VU_FN call, &base::TARN_VU_FN call),                           \
        "an operation with a wide kernel of its own is dispatched by TARN_VU_KERNEL_WIDE");))
#define TARN_VU_FAST(checks, fn, ...)                                                                  \
    __extension__({                                                                                  \
        static_assert(detail::kListed_##fn, "the operation is in the list of kernels_table.h, rightly"); \
        TARN_VU_ISAS_WITH(checks, (fn, __VA_ARGS__))                                                 \
        unsigned char const isa_ = loadIsa();                                                        \
        __builtin_expect(static_cast<unsigned char>(isa_ - kFirstTwin) < kTwinCount, 1)              \
            ? (__builtin_expect(TARN_VU_ISAS_WITH(TARN_VU_FAST_COND, (fn, __VA_ARGS__)), 1)          \
                   ? TARN_VU_ISAS_WITH(TARN_VU_FAST_LEAD, (fn, __VA_ARGS__))                         \
                   : TARN_VU_ISAS_WITH(TARN_VU_FAST_STEP, (fn, __VA_ARGS__))                         \
                         TARN_VU_ISAS_WITH(TARN_VU_FAST_FLOOR, (fn, __VA_ARGS__)))                   \
            : coldKernel<&ref::fn TARN_VU_ISAS_WITH(TARN_VU_COLD_ARG, (fn, __VA_ARGS__))>(__VA_ARGS__);           \
    })
#define TARN_VU_NO_CHECKS(...)
#define TARN_VU_KERNEL(fn, ...) TARN_VU_FAST(TARN_VU_WIDE_RUNS_BASE, fn, __VA_ARGS__)
// The same, for an operation with a wide kernel of its own (the batch forms,
// where the test costs nothing beside the array's work): each wide set first.
#define TARN_VU_WIDE_PIECE(name, family, check, base, fast, call) \
    TARN_VU_IN_##family(TARN_VU_WHEN(fast, wide)(loadIsa() == TARN_VU_ISA_BYTE(name) ? name::TARN_VU_CALL call :))
#define TARN_VU_KERNEL_WIDE(fn, ...)                                                    \
    __extension__({                                                                     \
        TARN_VU_ISAS_WITH(TARN_VU_WIDE_PIECE, (fn, __VA_ARGS__))                        \
        TARN_VU_FAST(TARN_VU_NO_CHECKS, fn, __VA_ARGS__);                               \
    })
#elif defined(TARN_VU_NEON) || defined(TARN_VU_WASM)
// A family of one twin (NEON; SIMD128): that twin, or the reference.
#define TARN_VU_TWIN_OF(name, family, ...) \
    TARN_VU_IN_##family(namespace twin = name; constexpr Isa kTwin = Isa::name;)
TARN_VU_ISAS(TARN_VU_TWIN_OF)
static_assert(kTwinCount == 1, "the dispatch of this family takes one twin");
template <auto Ref, auto Twin, class... Args>
__attribute__((noinline, cold)) auto coldKernel(Args... args) {
    return currentIsa() == kTwin ? Twin(args...) : Ref(args...);
}
#define TARN_VU_KERNEL(fn, ...)                                                                     \
    (__builtin_expect(gIsa.load(std::memory_order_relaxed) == static_cast<unsigned char>(kTwin), 1) \
         ? twin::fn(__VA_ARGS__)                                                                    \
         : coldKernel<&ref::fn, &twin::fn>(__VA_ARGS__))
#else
#define TARN_VU_KERNEL(fn, ...) ref::fn(__VA_ARGS__)
#endif
#if !defined(TARN_VU_X86)
#define TARN_VU_KERNEL_WIDE TARN_VU_KERNEL
#endif

namespace detail {

Isa activeIsa() { return currentIsa(); }

bool isaAvailable(Isa isa) {
    // Asked once per twin: the CPU does not change.
    static bool const available[] = {
#define TARN_VU_ISA_ENTRY(name, ...) availableNow(Isa::name),
        TARN_VU_ISAS(TARN_VU_ISA_ENTRY)
#undef TARN_VU_ISA_ENTRY
    };
    auto const k = static_cast<std::size_t>(isa);
    return k < sizeof available / sizeof available[0] && available[k];
}

bool setIsa(Isa isa) {
    if (!isaAvailable(isa)) return false;
    gIsa.store(static_cast<unsigned char>(isa), std::memory_order_relaxed);
    return true;
}

char const* isaName(Isa isa) {
    switch (isa) {
#define TARN_VU_ISA_CASE(name, family, check, ...) \
    case Isa::name:                           \
        return #name;
        TARN_VU_ISAS(TARN_VU_ISA_CASE)
#undef TARN_VU_ISA_CASE
    }
    return "?";
}

void throwMat4Index() {
    throw std::out_of_range("Index must be between [0, 15] when accesing mat4");
}
void throwMat4Pair() {
    throw std::out_of_range("Index must be between {[0, 3], [0, 3]} when accesing mat4");
}
void throwMat3Index() {
    throw std::out_of_range("Index must be between [0, 8] when accesing mat3");
}
void throwMat3Pair() {
    throw std::out_of_range("Index must be between {[0, 2], [0, 2]} when accesing mat3");
}

}  // namespace detail

namespace {

bool columnMajorMode() { return _automaticTranspose; }

mat4 transposed(mat4 const& m) { return TARN_VU_KERNEL(transpose4, m); }
mat3 transposed(mat3 const& m) { return TARN_VU_KERNEL(transpose3, m); }

// The helpers below wrap every public call: forced inline, so that no
// optimisation level passes the lambda and its captures through memory.
#if defined(__GNUC__)
#define TARN_VU_ALWAYS_INLINE inline __attribute__((always_inline))
#define TARN_VU_NOINLINE __attribute__((noinline))
#else
#define TARN_VU_ALWAYS_INLINE inline
#define TARN_VU_NOINLINE
#endif

// kernel(m) with m as the kernels see it: itself in column-major mode, its
// transpose in row-major mode. (No copy in column-major mode: a copy written
// by scalar stores and read back by vector loads would stall. The row-major
// branch is a call, so that column-major calls need no stack frame for it.)
template <class M, class Kernel>
TARN_VU_NOINLINE auto onTransposed(M const& m, Kernel kernel) -> decltype(kernel(m)) {
    return kernel(transposed(m));
}
template <class M, class Kernel>
TARN_VU_ALWAYS_INLINE auto onColumnMajor(M const& m, bool columnMajor, Kernel kernel) -> decltype(kernel(m)) {
    return columnMajor ? kernel(m) : onTransposed(m, kernel);
}

// A builder's column-major result, stored for the current mode.
template <class Kernel>
TARN_VU_ALWAYS_INLINE mat4 stored(Kernel kernel) {
    mat4 r = kernel();
    if (!columnMajorMode()) r = transposed(r);
    return r;
}

}  // namespace

// ===========================================================================
// Vectors
// ===========================================================================

vec3& vec3::operator=(vec2 const& v) {
    x = v.x;
    y = v.y;
    z = 0.0f;
    return *this;
}
vec3& vec3::operator=(vec4 const& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

bool vec3::operator==(vec3 const& o) const { return x == o.x && y == o.y && z == o.z; }
bool vec3::operator!=(vec3 const& o) const { return !(*this == o); }

vec3 vec3::operator+(vec3 const& o) const { return ref::add(*this, o); }
vec3 vec3::operator-(vec3 const& o) const { return ref::sub(*this, o); }
vec3 vec3::operator*(vec3 const& o) const { return ref::mul(*this, o); }
vec3 vec3::operator+(float const& s) const { return ref::add(*this, s); }
vec3 vec3::operator-(float const& s) const { return ref::sub(*this, s); }
vec3 vec3::operator*(float const& s) const { return ref::mul(*this, s); }
vec3 vec3::operator/(float const& s) const { return ref::div(*this, s); }

// The compound forms read the other operand anew for each component (see
// ref::addTo): it may be one of this vector's own components.
vec3& vec3::operator+=(vec3 const& o) {
    ref::addTo(*this, o);
    return *this;
}
vec3& vec3::operator-=(vec3 const& o) {
    ref::subFrom(*this, o);
    return *this;
}
vec3& vec3::operator*=(vec3 const& o) {
    ref::mulBy(*this, o);
    return *this;
}
vec3& vec3::operator+=(float const& s) {
    ref::addTo(*this, s);
    return *this;
}
vec3& vec3::operator-=(float const& s) {
    ref::subFrom(*this, s);
    return *this;
}
vec3& vec3::operator*=(float const& s) {
    ref::mulBy(*this, s);
    return *this;
}
vec3& vec3::operator/=(float const& s) {
    ref::divBy(*this, s);
    return *this;
}

vec3 vec3::operator-() const { return ref::neg(*this); }

vec4& vec4::operator=(vec2 const& v) {
    x = v.x;
    y = v.y;
    z = 0.0f;
    w = 0.0f;
    return *this;
}
vec4& vec4::operator=(vec3 const& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = 1.0f;
    return *this;
}

bool vec4::operator==(vec4 const& o) const {
    return x == o.x && y == o.y && z == o.z && w == o.w;
}
bool vec4::operator!=(vec4 const& o) const { return !(*this == o); }

vec4 vec4::operator+(vec4 const& o) const { return ref::add(*this, o); }
vec4 vec4::operator-(vec4 const& o) const { return ref::sub(*this, o); }
vec4 vec4::operator*(vec4 const& o) const { return ref::mul(*this, o); }
vec4 vec4::operator+(float const& s) const { return ref::add(*this, s); }
vec4 vec4::operator-(float const& s) const { return ref::sub(*this, s); }
vec4 vec4::operator*(float const& s) const { return ref::mul(*this, s); }
vec4 vec4::operator/(float const& s) const { return ref::div(*this, s); }

vec4& vec4::operator+=(vec4 const& o) {
    ref::addTo(*this, o);
    return *this;
}
vec4& vec4::operator-=(vec4 const& o) {
    ref::subFrom(*this, o);
    return *this;
}
vec4& vec4::operator*=(vec4 const& o) {
    ref::mulBy(*this, o);
    return *this;
}
vec4& vec4::operator+=(float const& s) {
    ref::addTo(*this, s);
    return *this;
}
vec4& vec4::operator-=(float const& s) {
    ref::subFrom(*this, s);
    return *this;
}
vec4& vec4::operator*=(float const& s) {
    ref::mulBy(*this, s);
    return *this;
}
vec4& vec4::operator/=(float const& s) {
    ref::divBy(*this, s);
    return *this;
}

vec4 vec4::operator-() const { return ref::neg(*this); }

vec3 operator*(float const& s, vec3 const& v) { return v * s; }
vec4 operator*(float const& s, vec4 const& v) { return v * s; }

float dot(vec3 a, vec3 b) { return ref::dot(a, b); }
float dot(vec4 a, vec4 b) { return ref::dot(a, b); }

vec3 cross(vec3 a, vec3 b) { return TARN_VU_KERNEL(cross3, a, b); }

float norm(vec3 v) { return TARN_VU_KERNEL(norm3, v); }
float norm(vec4 v) { return TARN_VU_KERNEL(norm4, v); }

vec3 normalize(vec3 v) { return TARN_VU_KERNEL(normalize3, v); }
vec4 normalize(vec4 v) { return TARN_VU_KERNEL(normalize4, v); }

std::ostream& operator<<(std::ostream& os, vec2 const& v) {
    os << "(" << v.x << ", " << v.y << ")";
    return os;
}
std::ostream& operator<<(std::ostream& os, vec3 const& v) {
    os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return os;
}
std::ostream& operator<<(std::ostream& os, vec4 const& v) {
    os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
    return os;
}

vec3 calculateNormalVector(vec3 const& p0, vec3 const& p1, vec3 const& p2) {
    vec3 const e1 = p0 - p1;
    vec3 const e2 = p0 - p2;
    vec3 c = cross(e1, e2);
    float const l = norm(c);
    c /= l;
    return c;
}

void splitVector(vec3 const& v, vec3 const& n, vec3* along, vec3* perp) {
    float const d = dot(v, n);
    // Squares of floats in double are exact: no rounding, and no C library pow.
    double const nx = static_cast<double>(n.x);
    double const ny = static_cast<double>(n.y);
    double const nz = static_cast<double>(n.z);
    float const L = static_cast<float>((nx * nx + ny * ny) + nz * nz);
    // Both results are formed before either target is written, so a target may
    // alias v or n.
    if (L == 0.0f) {
        vec3 const q = v;
        *perp = q;
        *along = vec3(0.0f, 0.0f, 0.0f);
        return;
    }
    vec3 const p = (n * d) / L;
    vec3 const q = v - p;
    *along = p;
    *perp = q;
}

// ===========================================================================
// Hashing
// ===========================================================================

void hash_combine(unsigned long& seed, unsigned long value) {
    seed ^= (seed << 6) + (seed >> 2) + value + 0x9e3779b9ul;
}

// ===========================================================================
// Matrices
// ===========================================================================

mat4 mat4::operator+(mat4 const& o) const { return ref::add4(o, *this); }

mat4 mat4::operator*(mat4 const& o) const {
    return columnMajorMode() ? TARN_VU_KERNEL(mul4, *this, o) : TARN_VU_KERNEL(mul4, o, *this);
}

vec4 mat4::operator*(vec4 const& v) const {
    return onColumnMajor(*this, columnMajorMode(),
                         [&](mat4 const& m) { return TARN_VU_KERNEL(mulVec4, m, v); });
}

mat3 mat3::operator+(mat3 const& o) const { return ref::add3(o, *this); }

mat3 mat3::operator*(mat3 const& o) const {
    return columnMajorMode() ? TARN_VU_KERNEL(mul3, *this, o) : TARN_VU_KERNEL(mul3, o, *this);
}

vec3 mat3::operator*(vec3 const& v) const {
    return onColumnMajor(*this, columnMajorMode(),
                         [&](mat3 const& m) { return TARN_VU_KERNEL(mulVec3, m, v); });
}

void setAutomaticTranspose(bool const& on) { _automaticTranspose = on; }

char const* instructionSet() { return detail::isaName(currentIsa()); }

char const* availableInstructionSets() {
    // Built once; every thread builds the same text.
    static std::string const names = [] {
        std::string s;
        for (Isa isa : detail::kIsas)
            if (detail::isaAvailable(isa)) s += (s.empty() ? "" : " ") + std::string(detail::isaName(isa));
        return s;
    }();
    return names.c_str();
}

bool instructionSetRequestHonoured() {
    static bool const honoured = chooseIsa().request != Request::refused;
    return honoured;
}
bool const& detail::storageColumnMajor = _automaticTranspose;  // read by the inline forms

mat4 transpose(mat4 const& m) { return TARN_VU_KERNEL(transpose4, m); }
mat3 transpose(mat3 const& m) { return TARN_VU_KERNEL(transpose3, m); }

// Both work on the flat array alone: the inverse of the transpose is the
// transposed inverse, so neither needs the mode.
mat4 inverse(mat4 const& m) { return TARN_VU_KERNEL(inverse4, m); }
mat3 inverse(mat3 const& m) { return TARN_VU_KERNEL(inverse3, m); }

namespace {
template <int N>
std::ostream& writeMatrix(std::ostream& os, float const* d) {
    // 16 characters per column plus one: 65 for mat4, 49 for mat3.
    char const* const rule = N == 4 ? "-----------------------------------------------------------------"
                                    : "-------------------------------------------------";
    os << rule << std::endl;
    for (int i = 0; i < N; ++i) {
        os << "|";
        for (int j = 0; j < N; ++j) {
            os << std::setw(11) << std::fixed << std::setprecision(2) << d[i * N + j] << "\t| ";
        }
        os << std::endl;
    }
    os << rule << std::endl;
    return os;
}
}  // namespace

std::ostream& operator<<(std::ostream& os, mat3 const& m) { return writeMatrix<3>(os, m.data); }
std::ostream& operator<<(std::ostream& os, mat4 const& m) { return writeMatrix<4>(os, m.data); }

// ===========================================================================
// Batches
// ===========================================================================

void transformVec4s(mat4 const& m, vec4 const* in, vec4* out, std::size_t n) {
    onColumnMajor(m, columnMajorMode(),
                  [&](mat4 const& c) { TARN_VU_KERNEL_WIDE(transformVec4s, c, in, out, n); });
}

void transformVec3s(mat3 const& m, vec3 const* in, vec3* out, std::size_t n) {
    onColumnMajor(m, columnMajorMode(),
                  [&](mat3 const& c) { TARN_VU_KERNEL(transformVec3s, c, in, out, n); });
}

void multiplyMat4s(mat4 const* a, mat4 const* b, mat4* out, std::size_t n) {
    if (columnMajorMode())
        TARN_VU_KERNEL_WIDE(multiplyMat4s, a, b, out, n);
    else
        TARN_VU_KERNEL_WIDE(multiplyMat4s, b, a, out, n);
}

void multiplyMat3s(mat3 const* a, mat3 const* b, mat3* out, std::size_t n) {
    if (columnMajorMode())
        TARN_VU_KERNEL(multiplyMat3s, a, b, out, n);
    else
        TARN_VU_KERNEL(multiplyMat3s, b, a, out, n);
}

// ===========================================================================
// Builders
// ===========================================================================

mat4 identityMatrix() { return mat4(); }

mat4 T(float const& x, float const& y, float const& z) {
    return stored([&] { return TARN_VU_KERNEL(translation, x, y, z); });
}

mat4 S(float const& x, float const& y, float const& z) { return ref::scaling(x, y, z); }

mat4 Rx(float const& angle) { return stored([&] { return TARN_VU_KERNEL(rotationX, angle); }); }
mat4 Ry(float const& angle) { return stored([&] { return TARN_VU_KERNEL(rotationY, angle); }); }
mat4 Rz(float const& angle) { return stored([&] { return TARN_VU_KERNEL(rotationZ, angle); }); }

mat4 crossMatrix(vec3 const& v) {
    return stored([&] { return TARN_VU_KERNEL(crossMatrix, v); });
}

mat4 perspective(float const& fovy, float const& aspect, float const& zNear, float const& zFar) {
    return stored([&] { return TARN_VU_KERNEL(perspective, fovy, aspect, zNear, zFar); });
}

mat4 frustum(float const& left, float const& right, float const& bottom, float const& top,
             float const& zNear, float const& zFar) {
    return stored([&] { return TARN_VU_KERNEL(frustum, left, right, bottom, top, zNear, zFar); });
}

mat4 ortho(float const& left, float const& right, float const& bottom, float const& top,
           float const& zNear, float const& zFar) {
    return stored([&] { return TARN_VU_KERNEL(ortho, left, right, bottom, top, zNear, zFar); });
}

mat4 lookAt(vec3 const& eye, vec3 const& center, vec3 up) {
    return stored([&] { return TARN_VU_KERNEL(lookAt, eye, center, up); });
}

mat4 lookAt(float const& eyeX, float const& eyeY, float const& eyeZ, float const& centerX,
            float const& centerY, float const& centerZ, float const& upX, float const& upY,
            float const& upZ) {
    return lookAt(vec3(eyeX, eyeY, eyeZ), vec3(centerX, centerY, centerZ), vec3(upX, upY, upZ));
}

mat4 arbRotate(vec3 const& axis, float const& angle) {
    return stored([&] { return TARN_VU_KERNEL(arbRotate, axis, angle); });
}

void orthoNormalizeMatrix(mat4& m) {
    bool const cm = columnMajorMode();
    mat4 const r =
        onColumnMajor(m, cm, [](mat4 const& a) { return TARN_VU_KERNEL(orthoNormalize, a); });
    m = cm ? r : transposed(r);
}

// ===========================================================================
// Quaternions: the operations with twins (the rest is in quat.cpp)
// ===========================================================================

quat quat::operator*(quat const& r) const { return TARN_VU_KERNEL(quatMul, *this, r); }
vec3 quat::operator*(vec3 const& v) const { return TARN_VU_KERNEL(quatRotate, *this, v); }
quat slerp(quat const& a, quat const& b, float const& t) { return TARN_VU_KERNEL(quatSlerp, a, b, t); }
#if defined(TARN_VU_X86)
namespace {
// toMat4 on the paths other than AVX2 and AVX-512, compiled for the baseline.
__attribute__((noinline, cold)) mat4 toMat4Other(quat const& q) {
    return TARN_VU_KERNEL(quatToMat4, q, columnMajorMode());
}
}  // namespace

// The AVX2 kernel in toMat4's own body: called, with the result's address
// saved around the call (g++ passes a returned struct's address on in no
// tail call), it took 1.12 times as long as the scalar code compiled for
// AVX2. So this one function of the file is compiled for AVX2, and it runs
// no AVX instruction before its test of the twin: the test reads one byte,
// the other paths only pass q's address on to toMat4Other.
TARN_VU_AVX2 mat4 toMat4(quat const& q) {
    unsigned char const isa = loadIsa();
    // AVX2 and every set above it in the family.
    constexpr unsigned kAvx2 = static_cast<unsigned>(Isa::avx2);
    if (__builtin_expect(static_cast<unsigned char>(isa - kAvx2) < kFirstTwin + kTwinCount - kAvx2, 1))
        return avx2q::quatToMat4Lanes(q, columnMajorMode());
    return toMat4Other(q);
}
#else
mat4 toMat4(quat const& q) { return TARN_VU_KERNEL(quatToMat4, q, columnMajorMode()); }
#endif

}  // namespace tarn

// ===========================================================================
// std::hash
// ===========================================================================

namespace std {
std::size_t hash<tarn::vec2>::operator()(tarn::vec2 const& v) const {
    unsigned long seed = 0;
    tarn::hash_combine(seed, std::hash<float>()(v.x));
    tarn::hash_combine(seed, std::hash<float>()(v.y));
    return seed;
}
std::size_t hash<tarn::vec3>::operator()(tarn::vec3 const& v) const {
    unsigned long seed = 0;
    tarn::hash_combine(seed, std::hash<float>()(v.x));
    tarn::hash_combine(seed, std::hash<float>()(v.y));
    tarn::hash_combine(seed, std::hash<float>()(v.z));
    return seed;
}
std::size_t hash<tarn::vec4>::operator()(tarn::vec4 const& v) const {
    unsigned long seed = 0;
    tarn::hash_combine(seed, std::hash<float>()(v.x));
    tarn::hash_combine(seed, std::hash<float>()(v.y));
    tarn::hash_combine(seed, std::hash<float>()(v.z));
    tarn::hash_combine(seed, std::hash<float>()(v.w));
    return seed;
}
}  // namespace std

// ===========================================================================
// vec2 arithmetic, element access, component-wise functions
// ===========================================================================

namespace tarn {

namespace detail {
void throwVec2Index() { throw std::out_of_range("Index must be between [0, 1] when accesing vec2"); }
void throwVec3Index() { throw std::out_of_range("Index must be between [0, 2] when accesing vec3"); }
void throwVec4Index() { throw std::out_of_range("Index must be between [0, 3] when accesing vec4"); }
}  // namespace detail

bool vec2::operator==(vec2 const& o) const { return x == o.x && y == o.y; }
bool vec2::operator!=(vec2 const& o) const { return !(*this == o); }

vec2 vec2::operator+(vec2 const& o) const { return ref::add(*this, o); }
vec2 vec2::operator-(vec2 const& o) const { return ref::sub(*this, o); }
vec2 vec2::operator*(vec2 const& o) const { return ref::mul(*this, o); }
vec2 vec2::operator+(float const& s) const { return ref::add(*this, s); }
vec2 vec2::operator-(float const& s) const { return ref::sub(*this, s); }
vec2 vec2::operator*(float const& s) const { return ref::mul(*this, s); }
vec2 vec2::operator/(float const& s) const { return ref::div(*this, s); }

// As vec3's: the other operand is read anew for each component.
vec2& vec2::operator+=(vec2 const& o) {
    ref::addTo(*this, o);
    return *this;
}
vec2& vec2::operator-=(vec2 const& o) {
    ref::subFrom(*this, o);
    return *this;
}
vec2& vec2::operator*=(vec2 const& o) {
    ref::mulBy(*this, o);
    return *this;
}
vec2& vec2::operator+=(float const& s) {
    ref::addTo(*this, s);
    return *this;
}
vec2& vec2::operator-=(float const& s) {
    ref::subFrom(*this, s);
    return *this;
}
vec2& vec2::operator*=(float const& s) {
    ref::mulBy(*this, s);
    return *this;
}
vec2& vec2::operator/=(float const& s) {
    ref::divBy(*this, s);
    return *this;
}

vec2 vec2::operator-() const { return ref::neg(*this); }

vec2 operator*(float const& s, vec2 const& v) { return v * s; }

float dot(vec2 a, vec2 b) { return ref::dot(a, b); }
float norm(vec2 v) { return ref::norm2(v); }
vec2 normalize(vec2 v) { return ref::normalize2(v); }

float distance(vec2 a, vec2 b) { return norm(a - b); }
float distance(vec3 a, vec3 b) { return norm(a - b); }
float distance(vec4 a, vec4 b) { return norm(a - b); }

namespace {
template <class V>
TARN_VU_ALWAYS_INLINE V reflected(V const& i, V const& n) {
    float const d = dot(n, i);
    float const twice = d + d;
    return i - n * twice;
}

// f applied to each component of a (and b, c), x first.
template <class F>
TARN_VU_ALWAYS_INLINE vec2 each(vec2 const& a, vec2 const& b, F f) {
    return vec2(f(a.x, b.x), f(a.y, b.y));
}
template <class F>
TARN_VU_ALWAYS_INLINE vec3 each(vec3 const& a, vec3 const& b, F f) {
    return vec3(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z));
}
template <class F>
TARN_VU_ALWAYS_INLINE vec4 each(vec4 const& a, vec4 const& b, F f) {
    return vec4(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z), f(a.w, b.w));
}

TARN_VU_ALWAYS_INLINE float clampOf(float v, float lo, float hi) {
    return ref::minOf(ref::maxOf(v, lo), hi);
}
TARN_VU_ALWAYS_INLINE float lerpOf(float a, float b, float oneMinusT, float t) {
    return oneMinusT * a + t * b;
}
}  // namespace

vec2 reflect(vec2 i, vec2 n) { return reflected(i, n); }
vec3 reflect(vec3 i, vec3 n) { return reflected(i, n); }
vec4 reflect(vec4 i, vec4 n) { return reflected(i, n); }

vec2 (min)(vec2 a, vec2 b) { return each(a, b, ref::minOf); }
vec3 (min)(vec3 a, vec3 b) { return each(a, b, ref::minOf); }
vec4 (min)(vec4 a, vec4 b) { return each(a, b, ref::minOf); }
vec2 (max)(vec2 a, vec2 b) { return each(a, b, ref::maxOf); }
vec3 (max)(vec3 a, vec3 b) { return each(a, b, ref::maxOf); }
vec4 (max)(vec4 a, vec4 b) { return each(a, b, ref::maxOf); }

vec2 abs(vec2 v) { return vec2(ref::absOf(v.x), ref::absOf(v.y)); }
vec3 abs(vec3 v) { return vec3(ref::absOf(v.x), ref::absOf(v.y), ref::absOf(v.z)); }
vec4 abs(vec4 v) {
    return vec4(ref::absOf(v.x), ref::absOf(v.y), ref::absOf(v.z), ref::absOf(v.w));
}

vec2 clamp(vec2 v, vec2 lo, vec2 hi) {
    return vec2(clampOf(v.x, lo.x, hi.x), clampOf(v.y, lo.y, hi.y));
}
vec3 clamp(vec3 v, vec3 lo, vec3 hi) {
    return vec3(clampOf(v.x, lo.x, hi.x), clampOf(v.y, lo.y, hi.y), clampOf(v.z, lo.z, hi.z));
}
vec4 clamp(vec4 v, vec4 lo, vec4 hi) {
    return vec4(clampOf(v.x, lo.x, hi.x), clampOf(v.y, lo.y, hi.y), clampOf(v.z, lo.z, hi.z),
                clampOf(v.w, lo.w, hi.w));
}
vec2 clamp(vec2 v, float lo, float hi) { return clamp(v, vec2(lo), vec2(hi)); }
vec3 clamp(vec3 v, float lo, float hi) { return clamp(v, vec3(lo), vec3(hi)); }
vec4 clamp(vec4 v, float lo, float hi) { return clamp(v, vec4(lo), vec4(hi)); }

vec2 lerp(vec2 a, vec2 b, float t) {
    float const u = 1.0f - t;
    return vec2(lerpOf(a.x, b.x, u, t), lerpOf(a.y, b.y, u, t));
}
vec3 lerp(vec3 a, vec3 b, float t) {
    float const u = 1.0f - t;
    return vec3(lerpOf(a.x, b.x, u, t), lerpOf(a.y, b.y, u, t), lerpOf(a.z, b.z, u, t));
}
vec4 lerp(vec4 a, vec4 b, float t) {
    float const u = 1.0f - t;
    return vec4(lerpOf(a.x, b.x, u, t), lerpOf(a.y, b.y, u, t), lerpOf(a.z, b.z, u, t),
                lerpOf(a.w, b.w, u, t));
}

// ===========================================================================
// Matrix arithmetic, determinants, points and the camera helpers
// ===========================================================================

mat4 mat4::operator-(mat4 const& o) const {
    mat4 r;
    for (int k = 0; k < 16; ++k) r.data[k] = data[k] - o.data[k];
    return r;
}
mat4 mat4::operator*(float const& s) const {
    float const f = s;  // read once: s may be an element of this matrix
    mat4 r;
    for (int k = 0; k < 16; ++k) r.data[k] = data[k] * f;
    return r;
}
bool mat4::operator==(mat4 const& o) const {
    for (int k = 0; k < 16; ++k)
        if (!(data[k] == o.data[k])) return false;
    return true;
}
bool mat4::operator!=(mat4 const& o) const { return !(*this == o); }

mat3 mat3::operator-(mat3 const& o) const {
    mat3 r;
    for (int k = 0; k < 9; ++k) r.data[k] = data[k] - o.data[k];
    return r;
}
mat3 mat3::operator*(float const& s) const {
    float const f = s;
    mat3 r;
    for (int k = 0; k < 9; ++k) r.data[k] = data[k] * f;
    return r;
}
bool mat3::operator==(mat3 const& o) const {
    for (int k = 0; k < 9; ++k)
        if (!(data[k] == o.data[k])) return false;
    return true;
}
bool mat3::operator!=(mat3 const& o) const { return !(*this == o); }

mat4 operator*(float const& s, mat4 const& m) { return m * s; }
mat3 operator*(float const& s, mat3 const& m) { return m * s; }

float determinant(mat4 const& m) { return ref::determinant4(m); }
float determinant(mat3 const& m) { return ref::determinant3(m); }

mat3 normalMatrix(mat4 const& m) { return transpose(inverse(mat3(m))); }

vec3 transformPoint(mat4 const& m, vec3 const& p) {
    vec3 const q = p;
    return onColumnMajor(m, columnMajorMode(),
                         [&](mat4 const& c) { return ref::pointThrough(c, q); });
}

vec3 transformPointProjective(mat4 const& m, vec3 const& p) {
    vec4 const q = m * vec4(p, 1.0f);
    return vec3(q.x / q.w, q.y / q.w, q.z / q.w);
}

vec3 transformDirection(mat4 const& m, vec3 const& d) {
    vec4 const q = m * vec4(d, 0.0f);
    return vec3(q.x, q.y, q.z);
}

void transformPoints(mat4 const& m, vec3 const* in, vec3* out, std::size_t n) {
    onColumnMajor(m, columnMajorMode(),
                  [&](mat4 const& c) { TARN_VU_KERNEL(transformPoints, c, in, out, n); });
}

vec3 project(vec3 const& obj, mat4 const& model, mat4 const& proj, vec4 const& viewport) {
    vec4 const c = proj * (model * vec4(obj, 1.0f));
    vec4 const vp = viewport;
    float const nx = c.x / c.w, ny = c.y / c.w, nz = c.z / c.w;
    return vec3((nx * 0.5f + 0.5f) * vp.z + vp.x, (ny * 0.5f + 0.5f) * vp.w + vp.y,
                nz * 0.5f + 0.5f);
}

vec3 unProject(vec3 const& win, mat4 const& model, mat4 const& proj, vec4 const& viewport) {
    vec4 const vp = viewport;
    vec4 const a(((win.x - vp.x) / vp.z) * 2.0f - 1.0f, ((win.y - vp.y) / vp.w) * 2.0f - 1.0f,
                 win.z * 2.0f - 1.0f, 1.0f);
    // proj * model as a column-major array in either mode (in row-major mode
    // the kernel's product of the swapped flat arrays, transposed), so that
    // its inverse, read from the flat array, has the same bits in both.
    bool const cm = columnMajorMode();
    mat4 const pm = cm ? TARN_VU_KERNEL(mul4, proj, model) : transposed(TARN_VU_KERNEL(mul4, model, proj));
    mat4 const inv = TARN_VU_KERNEL(inverse4, pm);
    vec4 const o = TARN_VU_KERNEL(mulVec4, inv, a);
    return vec3(o.x / o.w, o.y / o.w, o.z / o.w);
}

}  // namespace tarn
