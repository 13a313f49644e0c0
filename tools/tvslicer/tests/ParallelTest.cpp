// Work spread over threads in the order its parts depend on one another.
#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
