// A thread still ending when the program exits is waited for in sanitizer builds: its last step
// happens before the process is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "base/ThreadsAtExit.h"
#include "testkit/TempDir.h"

namespace {

TEST(ThreadsAtExit, AThreadEndingDuringExitFinishesFirst) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only sanitizer builds wait";
#endif
    testkit::TempDir dir;
    const std::string marker = dir.file("ended");
    EXPECT_EXIT(
        {
            base::waitForOtherThreadsAtExit();
            std::thread([marker] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                testkit::writeFile(marker, "ended");
            }).detach();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(testkit::readFile(marker), "ended");
}

}  // namespace
