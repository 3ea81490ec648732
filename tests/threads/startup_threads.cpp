// SPDX-License-Identifier: MIT
// Threads that use the library before main: a static initialiser of this
// file starts one thread that calls the library at once, and eight more that
// wait for a common signal and then make their first calls together. When
// this file's initialisers run before the library's own (a static library
// is linked after the program's objects, and its initialisers run later),
// these are the first calls of the process, racing with each other and with
// the library's start-up. Under ThreadSanitizer any unsynchronised state on
// that path (such as the choice of instruction set) is reported. main()
// (startup_main.cpp) joins the threads and checks their results.
#include "startup_threads.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "tarn_vector_utils.h"

namespace startup {

std::vector<std::uint32_t> workload() {
    std::vector<std::uint32_t> out;
    auto put = [&out](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        out.push_back(u);
    };
    tarn::vec3 const a(-3.0f, 0.472968817f, 0.953413725f), b(-5.4131419e34f, -2.19152151e19f, -8.36805916f);
    tarn::vec4 const p(0.0496448129f, -4.0f, -0.0323382244f, 1.0f);
    tarn::mat4 const m = tarn::Rx(0.5f) * tarn::T(1.0f, -2.0f, 0.25f) * tarn::S(3.0f, 0.5f, -1.0f);
    tarn::mat3 const r(m);
    put(tarn::dot(a, b));
    tarn::vec3 const c = tarn::cross(a, b), n = tarn::normalize(a), q = r * a;
    for (tarn::vec3 const& v : {c, n, q}) put(v.x), put(v.y), put(v.z);
    tarn::vec4 const t = m * p;
    put(t.x), put(t.y), put(t.z), put(t.w);
    for (float x : tarn::inverse(m).data) put(x);
    for (float x : tarn::inverse(r).data) put(x);
    for (float x : (m * tarn::transpose(m)).data) put(x);
    return out;
}

namespace {

std::vector<std::thread> gThreads;
std::vector<std::uint32_t> gResults[kThreads];

struct Starter {
    Starter() {
        gThreads.emplace_back([] { gResults[0] = workload(); });
        static std::atomic<bool> go{false};
        for (int t = 1; t < kThreads; ++t) {
            gThreads.emplace_back([t] {
                while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
                gResults[t] = workload();
            });
        }
        go.store(true, std::memory_order_release);
    }
};

Starter const starter;

}  // namespace

std::vector<std::uint32_t> const* join() {
    for (std::thread& t : gThreads) t.join();
    gThreads.clear();
    return gResults;
}

}  // namespace startup
