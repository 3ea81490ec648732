// SPDX-License-Identifier: MIT
// One binary, every library side by side, cases ordered by operation.
#include "bench_common.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench {
namespace {

// All pools below draw from this one sequence in the order they are defined, so adding, resizing
// or moving one changes the values of those after it. The state must not be zero, since a xorshift
// generator never leaves zero.
std::uint64_t state = 0x9e3779b97f4a7c15ull;
// The top 24 bits of the state become a fraction k / 2^24, and a float holds such a k exactly.
// With lo = 30, hi = 90 and k = 8388608 the fraction is 0.5 and the result 60.
float uniform(float lo, float hi) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return lo + (hi - lo) * static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f;
}

std::vector<float> fill(std::size_t n, float lo, float hi) {
    std::vector<float> v(n);
    for (float& f : v) f = uniform(lo, hi);
    return v;
}

// Random entries in [-1, 1] plus 3 on the diagonal: far from singular.
std::vector<float> matrices(std::size_t count, int n) {
    // Entries are stored column by column: for n = 4, matrix 2, column 1, row 3 lies at 2 * 16 + 1
    // * 4 + 3 = 39. Diagonal values end up between 2 and 4.
    std::vector<float> v(count * n * n);
    for (std::size_t k = 0; k < count; ++k)
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                v[k * n * n + c * n + r] = uniform(-1.0f, 1.0f) + (r == c ? 3.0f : 0.0f);
    return v;
}

std::vector<float> const gMat4A = matrices(kPool, 4), gMat4B = matrices(kPool, 4);
std::vector<float> const gMat3A = matrices(kPool, 3), gMat3B = matrices(kPool, 3);
std::vector<float> const gVec4 = fill(kPool * 4, -10.0f, 10.0f);
std::vector<float> const gVec3A = fill(kPool * 3, -10.0f, 10.0f);
std::vector<float> const gVec3B = fill(kPool * 3, -10.0f, 10.0f);
// Eye components are at least 5 and center components at most 1, so the two points never coincide
// and a view direction always exists.
std::vector<float> const gEye = fill(kPool * 3, 5.0f, 10.0f);
std::vector<float> const gCenter = fill(kPool * 3, -1.0f, 1.0f);
// With y set to 1 and x and z within 0.2, an up vector is never zero. Nor is it parallel to eye
// minus center, whose components lie between 4 and 11 and so have an x to y ratio of at least
// 4/11.
std::vector<float> const gUp = [] {
    std::vector<float> v = fill(kPool * 3, -0.2f, 0.2f);
    for (std::size_t k = 0; k < kPool; ++k) v[3 * k + 1] = 1.0f;
    return v;
}();
std::vector<float> const gAngle = fill(kPool, -3.0f, 3.0f);
std::vector<float> const gFovy = fill(kPool, 30.0f, 90.0f);
std::vector<float> const gAspect = fill(kPool, 1.0f, 2.5f);
// Near stays at or below 1 and far at or above 50, so far minus near is never zero.
std::vector<float> const gNear = fill(kPool, 0.05f, 1.0f);
std::vector<float> const gFar = fill(kPool, 50.0f, 1000.0f);

// One growing buffer of floats; entries of `stride` floats copied from a pool.
class Buffer {
public:
    // Only a reference to the pool is kept, so the pool must outlive the buffer. Defining the
    // buffers after the pools in this file ensures that.
    Buffer(std::vector<float> const& pool, std::size_t stride) : pool_(pool), stride_(stride) {}
    ~Buffer() { std::free(data_); }
    // Growing frees the old block, so pointers from earlier calls become invalid, and refills
    // everything from the pool. A request that fits returns the same block untouched, including
    // whatever a case last wrote there.
    float* get(std::size_t n) {
        if (n > size_) {
            std::free(data_);
            // Rounds up to a multiple of the 64-byte alignment, as aligned_alloc expects: 3
            // entries of 4 floats take 48 bytes and get 64.
            std::size_t const bytes = (n * stride_ * sizeof(float) + 63) / 64 * 64;
            data_ = static_cast<float*>(std::aligned_alloc(64, bytes));
            if (!data_) std::abort();
            // The pool repeats once it runs out, so entry 256 equals entry 0. Writing every float
            // also touches the output buffers' pages before any timing.
            for (std::size_t i = 0; i < n * stride_; ++i) data_[i] = pool_[i % pool_.size()];
            size_ = n;
        }
        return data_;
    }

private:
    std::vector<float> const& pool_;
    std::size_t stride_;
    float* data_ = nullptr;
    std::size_t size_ = 0;
};

Buffer vec4In(gVec4, 4), vec4Out(gVec4, 4), mat4InA(gMat4A, 16), mat4InB(gMat4B, 16),
    mat4Out(gMat4A, 16);

}  // namespace

// These pointers stay valid because the vectors are const and never reallocate. They are set
// during dynamic initialization, so static initializers in other source files must not rely on
// them.
float const* const mat4A = gMat4A.data();
float const* const mat4B = gMat4B.data();
float const* const mat3A = gMat3A.data();
float const* const mat3B = gMat3B.data();
float const* const vec4s = gVec4.data();
float const* const vec3A = gVec3A.data();
float const* const vec3B = gVec3B.data();
float const* const eyes = gEye.data();
float const* const centers = gCenter.data();
float const* const ups = gUp.data();
float const* const angles = gAngle.data();
float const* const fovyDeg = gFovy.data();
float const* const aspects = gAspect.data();
float const* const nears = gNear.data();
float const* const fars = gFar.data();

float* batchVec4In(std::size_t n) { return vec4In.get(n); }
float* batchVec4Out(std::size_t n) { return vec4Out.get(n); }
float* batchMat4A(std::size_t n) { return mat4InA.get(n); }
float* batchMat4B(std::size_t n) { return mat4InB.get(n); }
float* batchMat4Out(std::size_t n) { return mat4Out.get(n); }

// Gives 1024, 65536 and 4194304 entries. The paired runner has its own list of the same sizes, so
// change both together.
void addBatchSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 22);
}

void add(std::vector<Case>& cases, char const* op, char const* lib, void (*fn)(benchmark::State&),
         void (*block)(Block&), bool batch) {
    cases.push_back(Case{op, lib, fn, block, batch});
}

}  // namespace bench

int main(int argc, char** argv) {
    using bench::Case;
    std::vector<Case> cases;
    bench::registerTarn(cases);
    bench::registerGlm(cases);
    bench::registerEigen(cases);
    bench::registerCglm(cases);
    bench::registerTrig(cases);
    bench::registerQuat(cases);
    bench::registerCrSinCos(cases);
    bench::registerCrExpLog(cases);
    bench::registerCrAtan(cases);

    char const* const order[] = {"mat4_mul",     "mat4_inverse",  "mat4_mul_vec4",
                                 "mat3_mul",     "mat3_inverse",  "mat3_mul_vec3",
                                 "normalize_vec3", "cross",       "lookAt",
                                 "perspective",  "arbRotate",     "batch_transform_vec4",
                                 "batch_transform_points", "batch_mul_mat4", "sincos_2pi",  "sincos_1e6",
                                 "perspective_f"};
    // An operation missing from the list gets the rank 17, one past the last index, and so sorts
    // after all listed ones.
    auto rank = [&](Case const& c) {
        for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i)
            if (c.op == order[i]) return i;
        return sizeof order / sizeof order[0];
    };
    // Stability keeps the libraries of an operation in registration order. Unlisted operations
    // share one rank and stay exactly as registered.
    std::stable_sort(cases.begin(), cases.end(),
                     [&](Case const& a, Case const& b) { return rank(a) < rank(b); });
    // Must come before Google Benchmark parses the command line, as the paired runner reads its
    // own options and rejects others.
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--paired") == 0) return bench::runPaired(cases, argc, argv);
    for (Case const& c : cases) {
        auto* b = benchmark::RegisterBenchmark((c.op + "/" + c.lib).c_str(), c.fn);
        if (c.batch) bench::addBatchSizes(b);
    }
    // Removes the flags it recognizes from argv, so whatever remains is reported as an error
    // below.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
