// The window tests' own X server ends with its test process, also when that process dies without
// running its destructors, and never holds the test runner's output open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testkit/OwnXServer.h"

namespace {

bool socketExists(const std::string& display) {
    struct stat info;
    return stat(("/tmp/.X11-unix/X" + display.substr(1)).c_str(), &info) == 0;
}

TEST(OwnXServer, EndsWithAProcessThatAborts) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const testkit::OwnXServer server;
        const std::string line = server.display() + "\n";
        if (write(fds[1], line.data(), line.size()) < 0) _exit(2);
        abort();  // no destructor runs
    }
    close(fds[1]);
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (display.empty()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(WIFSIGNALED(status));
    bool gone = false;
    for (int i = 0; i < 600 && !gone; ++i) {  // a minute at most on a loaded machine
        gone = !socketExists(display);
        if (!gone) usleep(100 * 1000);
    }
    EXPECT_TRUE(gone) << "the server of " << display << " outlived its process";
}

}  // namespace
