#include "ThreadsAtExit.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace base {
namespace {

// Whether every thread but the calling one sleeps or is stopped: a thread that runs, waits on the
// disk or is a zombie may be one in the middle of ending.
bool othersAtRest() {
    std::error_code error;
    const std::string self = std::to_string(gettid());
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        const std::string tid = it->path().filename();
        if (tid == self) continue;
        std::ifstream stat(it->path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;  // gone meanwhile
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) continue;
        const char state = line[close + 2];
        if (state != 'S' && state != 'T' && state != 't' && state != 'I') return false;
    }
    return !error;
}

int threadCount() {
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? 1 : count;
}

// A thread that never ends (one Qt started and leaves blocked) is not waited for long: the checker
// stops it safely, only a thread in the middle of ending is a danger. After a second, only threads
// still running are waited for: on a loaded machine one that is ending may wait to be scheduled.
void waitForOtherThreads() {
    using namespace std::chrono_literals;
    for (int i = 0, rested = 0; i < 500 && threadCount() > 1; ++i) {
        rested = othersAtRest() ? rested + 1 : 0;
        if (i >= 100 && rested >= 2) break;
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace

void waitForOtherThreadsAtExit() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool registered = std::atexit(waitForOtherThreads) == 0;
    (void)registered;
#endif
}

}  // namespace base
