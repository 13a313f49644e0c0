#pragma once
// Work spread over the machine's cores, for jobs whose results do not depend on which thread makes
// them or when: each index's work writes only its own result.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tvslicer {

// The cores this process may run on: under taskset or a container's cpuset fewer than the
// machine has, and more threads than cores only take turns.
inline unsigned workerThreads() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return unsigned(std::max(1, CPU_COUNT(&cores)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Calls work(k) once for every k below count, on up to threads threads, this one among them; the
// first exception stops the rest and is thrown again here.
template <class Work>
void forEachIndex(size_t count, unsigned threads, const Work& work) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto run = [&] {
        try {
            for (size_t k = next++; k < count; k = next++) work(k);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> pool;
    // A thread the system refuses only leaves more of the work to the others.
    try {
        for (unsigned t = 1; t < threads && t < count; ++t) pool.emplace_back(run);
    } catch (const std::system_error&) {
    }
    run();
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tvslicer
