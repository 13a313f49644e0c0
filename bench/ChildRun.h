#pragma once
// Runs a benchmark step in a child process, so that its time and peak memory are its own: the
// child's standard output is discarded and what it writes to standard error comes back as text.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

struct ChildRun {
    double seconds = 0;      // wall time from start to exit
    double userSeconds = 0;  // CPU time in user mode, over all the child's threads
    double peakMB = 0;       // the child's peak resident memory
    bool ok = false;         // exited with 0
    int exitCode = -1;       // the exit status, or -1 when it did not exit (a signal, a timeout, no start)
    int signal = 0;          // the signal that ended it, or 0
    bool timedOut = false;   // killed for running past ChildLimits::timeoutSeconds
    std::string report;      // what the child wrote to standard error (its first MiB)
};

struct ChildLimits {
    double timeoutSeconds = 0;  // 0: no limit
    bool quiet = false;         // say nothing on standard output when the child fails
};

// Waits until the child pid ends without reaping it, so that its pid cannot be reused while a
// watchdog may still kill it; kills it when it runs past the limit.
inline bool waitBounded(pid_t pid, double timeoutSeconds) {
    std::mutex m;
    std::condition_variable ended;
    bool done = false, killed = false;
    std::thread watchdog;
    if (timeoutSeconds > 0)
        watchdog = std::thread([&] {
            std::unique_lock<std::mutex> lock(m);
            if (!ended.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return done; })) {
                kill(pid, SIGKILL);
                killed = true;
            }
        });
    siginfo_t info;
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    ended.notify_one();
    if (watchdog.joinable()) watchdog.join();
    return killed;
}

inline ChildRun runChild(const std::vector<std::string>& args, const ChildLimits& limits = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char reportPath[] = "/tmp/mondrel-bench-report-XXXXXX";
    const int reportFd = mkstemp(reportPath);
    posix_spawn_file_actions_adddup2(&actions, reportFd, 2);
    ChildRun r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn copies none of this process's pages, so nothing of ours counts in the child.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        r.timedOut = waitBounded(pid, limits.timeoutSeconds);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        r.userSeconds = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
        r.peakMB = usage.ru_maxrss / 1024.0;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.ok && !limits.quiet) std::printf("  (%s failed)\n", argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    lseek(reportFd, 0, SEEK_SET);
    std::vector<char> buf(size_t(1) << 20);
    size_t used = 0;
    for (ssize_t n; used < buf.size() && (n = read(reportFd, buf.data() + used, buf.size() - used)) > 0;) used += size_t(n);
    r.report.assign(buf.data(), used);
    close(reportFd);
    std::remove(reportPath);
    return r;
}

// Peak resident memory (KiB) of this program image: VmHWM starts afresh at exec, unlike the rusage
// figure, which also counts the parent's pages shared until then.
inline long peakOfThisProgram() {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1) break;
    if (f) std::fclose(f);
    return kib;
}

}  // namespace bench
