#pragma once
// Work spread over the machine's cores, for jobs whose results do not depend on which thread makes
// them or when: each index's work writes only its own result.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <set>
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

// Calls run on this thread and, as they come free, on up to helpers threads kept for the run;
// returns once every call has returned. Calls still waiting for a thread when this one's returns
// are dropped: run takes its work from what is left, so none was left for them, and a caller never
// waits on a call that no thread has taken. run must not throw. Starting a thread costs about as
// much as planning a small layer, and a print spreads work a few times a layer.
void runAlongside(unsigned helpers, const std::function<void()>& run);

// Runs run on up to threads threads, no more than count, this one among them, and waits for all.
template <class Run>
void onThreads(unsigned threads, size_t count, const Run& run) {
    const size_t used = std::min<size_t>(threads, count);
    if (used <= 1) return run();
    runAlongside(unsigned(used - 1), std::function<void()>(std::cref(run)));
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
    onThreads(threads, count, run);
    if (failure) std::rethrow_exception(failure);
}

// Calls work(k) once for every k below count, on up to threads threads, this one among them, each
// only once work(j) has returned for every j in after[k] (all below k), so that it finds what
// they made; of the calls free to start, the lowest k first. The first exception stops the rest
// from starting and is thrown again here.
template <class Work>
void forEachAfter(size_t count, const std::vector<std::vector<size_t>>& after, unsigned threads, const Work& work) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<size_t> waiting(count);
    std::vector<std::vector<size_t>> next(count);
    std::set<size_t> ready;
    for (size_t k = 0; k < count; ++k) {
        waiting[k] = after[k].size();
        for (const size_t j : after[k]) next[j].push_back(k);
        if (waiting[k] == 0) ready.insert(k);
    }
    size_t started = 0, running = 0;
    std::exception_ptr failure;
    const auto run = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !ready.empty() || failure || started == count || running == 0; });
            if (failure || ready.empty()) return;
            const size_t k = *ready.begin();
            ready.erase(ready.begin());
            ++started, ++running;
            lock.unlock();
            std::exception_ptr failed;
            try {
                work(k);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            --running;
            if (failed && !failure) failure = failed;
            for (const size_t j : next[k])
                if (--waiting[j] == 0) ready.insert(j);
            changed.notify_all();
        }
    };
    onThreads(threads, count, run);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tvslicer
