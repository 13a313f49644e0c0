#pragma once
// This thread kept to one of the cores it may use for the life of the object, then let back onto
// them all: what it starts from then sees one core, and its work is all done where it can be
// counted or compared with the work of all the cores.
#include <gtest/gtest.h>
#include <sched.h>

namespace testkit {

class OneCore {
public:
    OneCore() {
        EXPECT_EQ(0, sched_getaffinity(0, sizeof cores_, &cores_));
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &cores_)) {
                CPU_SET(c, &one);
                break;
            }
        EXPECT_EQ(0, sched_setaffinity(0, sizeof one, &one));
    }
    ~OneCore() { EXPECT_EQ(0, sched_setaffinity(0, sizeof cores_, &cores_)); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

    // How many cores there were.
    int cores() const { return CPU_COUNT(&cores_); }

private:
    cpu_set_t cores_;
};

}  // namespace testkit
