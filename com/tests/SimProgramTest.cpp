// The simulated printer's own program, as later tools start it: it names its port, and a link
// reaches it there, its input closed or not, until it is stopped.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "com/ComWifi.h"
#include "testkit/TempDir.h"

namespace {

TEST(SimProgram, ServesOnTheLoopbackPortItNames) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        execl(PRINTER_SIM_PROGRAM, PRINTER_SIM_PROGRAM, "tcp", "--split", "5", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    FILE* out = fdopen(fromChild[0], "r");
    unsigned port = 0;
    ASSERT_EQ(std::fscanf(out, "port %u", &port), 1);
    close(toChild[1]);  // as in a script's "printer-sim tcp &": the end of its input ends nothing

    testkit::TempDir dir;
    com::ComWifi link("127.0.0.1", static_cast<unsigned short>(port), dir.path().string(), false);
    ASSERT_EQ(link.open(1000, true), 0);
    int t[6] = {};
    EXPECT_EQ(link.getTemp(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], 1000), 0);
    EXPECT_EQ(t[0], 210);
    EXPECT_EQ(link.close(), 0);

    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::fclose(out);
}

}  // namespace
