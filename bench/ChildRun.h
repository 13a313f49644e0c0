#pragma once
// Runs a benchmark step in a child process, so that its time and peak memory are its own: the
// child's standard output is discarded and what it writes to standard error comes back as text.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    double seconds = 0;  // wall time from start to exit
    bool ok = false;     // exited with 0
    std::string report;  // what the child wrote to standard error
};

inline ChildRun runChild(const std::vector<std::string>& args) {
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
        int status = 0;
        waitpid(pid, &status, 0);
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.ok) std::printf("  (%s failed)\n", argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    lseek(reportFd, 0, SEEK_SET);
    char buf[512];
    const ssize_t n = read(reportFd, buf, sizeof buf - 1);
    r.report.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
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
