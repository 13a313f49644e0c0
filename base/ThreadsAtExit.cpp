#include "ThreadsAtExit.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace base {

#if defined(__SANITIZE_ADDRESS__)
namespace {

int threadCount() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? 1 : count;
}

// A thread that never ends (one Qt started and leaves blocked) is not waited for long: the checker
// stops it safely, only a thread in the middle of ending is a danger.
void waitForOtherThreads() {
    using namespace std::chrono_literals;
    for (int i = 0; i < 100 && threadCount() > 1; ++i) std::this_thread::sleep_for(10ms);
}

}  // namespace
#endif

void waitForOtherThreadsAtExit() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool registered = std::atexit(waitForOtherThreads) == 0;
    (void)registered;
#endif
}

}  // namespace base
