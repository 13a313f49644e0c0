#pragma once
// An X server (Xvfb) of this test process's own, with DISPLAY pointed at it. Windows of tests that
// run at the same time on the shared server of the test run lie where they please and cover one
// another: a screenshot of the screen is only this test's own on a server of its own. The server
// ends with the object.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace testkit {

// In a child just forked to run a program beside the tests (an X server, a window manager): it ends
// with the test process however that ends (a failed check that aborts skips the destructors), and
// holds none of the test runner's output pipes, which would keep the runner waiting for their end.
inline void becomeQuietChild() {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1) _exit(0);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull < 0) return;
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    if (devNull > STDERR_FILENO) close(devNull);
}

class OwnXServer {
public:
    // screen: width x height x depth.
    explicit OwnXServer(const char* screen = "1920x1440x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            becomeQuietChild();
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients; an early end closes the pipe.
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~OwnXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Empty when the server could not be started (DISPLAY is then left as it was).
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// For a test program run once per screen size: a server of the size MONDREL_TEST_SCREEN names
// ("1366x768"), on which the program's widgets show; none when the variable is not set.
inline std::unique_ptr<OwnXServer> screenOfTheRun() {
    const char* size = std::getenv("MONDREL_TEST_SCREEN");
    if (!size || !*size) return nullptr;
    auto server = std::make_unique<OwnXServer>((std::string(size) + "x24").c_str());
    if (!server->display().empty()) setenv("QT_QPA_PLATFORM", "xcb", 1);
    return server;
}

}  // namespace testkit
