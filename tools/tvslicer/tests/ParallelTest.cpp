// Work spread over threads in the order its parts depend on one another.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "Parallel.h"

namespace {

// Each part comes after a few earlier ones, as pieces of support near each other do; every part
// must find all of those done when it starts, on however many threads.
TEST(Parallel, EachPartStartsOnceThePartsItComesAfterAreDone) {
    constexpr size_t kParts = 300;
    std::vector<std::vector<size_t>> after(kParts);
    for (size_t k = 1; k < kParts; ++k) {
        after[k].push_back(k / 2);
        if (k % 5 == 0) after[k].push_back(k - 1);
    }
    for (const unsigned threads : {1u, 4u, 16u}) {
        std::vector<std::atomic<bool>> done(kParts);
        std::atomic<size_t> calls{0}, early{0};
        tvslicer::forEachAfter(kParts, after, threads, [&](size_t k) {
            for (const size_t j : after[k])
                if (!done[j]) ++early;
            ++calls;
            done[k] = true;
        });
        EXPECT_EQ(kParts, calls.load()) << threads << " threads";
        EXPECT_EQ(0u, early.load()) << threads << " threads";
    }
}

// A part that fails stops the parts not yet started, and its failure comes back to the caller.
TEST(Parallel, AFailureStopsThePartsAfterItAndIsThrownAgain) {
    std::vector<std::vector<size_t>> after(50);
    for (size_t k = 1; k < after.size(); ++k) after[k] = {k - 1};
    std::atomic<size_t> calls{0};
    EXPECT_THROW(tvslicer::forEachAfter(after.size(), after, 4,
                                        [&](size_t k) {
                                            ++calls;
                                            if (k == 10) throw std::runtime_error("part 10");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(11u, calls.load());
    tvslicer::forEachAfter(0, {}, 4, [](size_t) { FAIL() << "no parts, no calls"; });
}

// Runs nested in runs, as a piece's way down is worked out among the pieces, on the threads kept
// for them: every call is made once, however the threads come free.
TEST(Parallel, RunsNestedInRunsEachCallOnce) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<size_t> calls{0};
        tvslicer::forEachIndex(8, 4, [&](size_t) {
            tvslicer::forEachIndex(8, 3, [&](size_t) { tvslicer::forEachIndex(4, 2, [&](size_t) { ++calls; }); });
        });
        ASSERT_EQ(8u * 8 * 4, calls.load()) << "round " << round;
    }
}

// The threads that share out the work run at the nice the program was started with, as the
// thread that asks does: a lowered one would give its core to any other program's work.
TEST(Parallel, RunsAtTheProgramsNice) {
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    std::vector<int> nices(2);
    bool together = true;
    // Two calls at once, the second on a thread other than the caller's.
    tvslicer::forEachIndex(2, 2, [&](size_t k) {
        errno = 0;
        nices[k] = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        changed.notify_all();
        // Only a second thread can start the other call while this one waits; a minute only
        // keeps a broken pool from hanging the test.
        if (!changed.wait_for(lock, std::chrono::minutes(1), [&] { return started == 2; })) together = false;
    });
    EXPECT_TRUE(together) << "no second thread took the other call";
    errno = 0;
    const int usual = getpriority(PRIO_PROCESS, 0);
    EXPECT_EQ(std::vector<int>({usual, usual}), nices);
}

}  // namespace
