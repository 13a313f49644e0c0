#pragma once
// Whole-process timing as a user's machine sees it: each command runs under GNU time, the commands
// of one comparison take turns round after round (so that a busy spell of the machine falls on all
// of them), and each is summarised by its medians: wall, user and system time and peak memory.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../ChildRun.h"

namespace bench {

struct ProcessTimes {
    double wall = 0, user = 0, sys = 0;  // seconds
    double peakMB = 0;                   // maximum resident set size
    std::string report;                  // what the command wrote to standard error before GNU time
};

// Runs args under `/usr/bin/time`; standard output is discarded.
inline ProcessTimes timeProcess(const std::vector<std::string>& args) {
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "@times %e %U %S %M"};
    timed.insert(timed.end(), args.begin(), args.end());
    const ChildRun r = runChild(timed);
    ProcessTimes t;
    const size_t at = r.report.rfind("@times ");
    long kib = 0;
    if (at != std::string::npos &&
        std::sscanf(r.report.c_str() + at, "@times %lf %lf %lf %ld", &t.wall, &t.user, &t.sys, &kib) == 4)
        t.peakMB = kib / 1024.0;
    t.report = r.report.substr(0, at == std::string::npos ? r.report.size() : at);
    return t;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Summary {
    std::string name;
    std::vector<ProcessTimes> runs;
    double of(double ProcessTimes::*field) const {
        std::vector<double> v;
        for (const ProcessTimes& r : runs) v.push_back(r.*field);
        return median(v);
    }
    double wall() const { return of(&ProcessTimes::wall); }
    void print() const {
        std::printf("  %-34s wall %.3f s  user %.3f s  sys %.3f s  peak %.1f MB  (medians of %zu)\n", name.c_str(), wall(),
                    of(&ProcessTimes::user), of(&ProcessTimes::sys), of(&ProcessTimes::peakMB), runs.size());
    }
};

// Runs every command once per round, in turn, for `rounds` rounds.
inline std::vector<Summary> interleave(const std::vector<std::pair<std::string, std::vector<std::string>>>& commands,
                                       int rounds) {
    std::vector<Summary> out;
    for (const auto& c : commands) out.push_back({c.first, {}});
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < commands.size(); ++i) out[i].runs.push_back(timeProcess(commands[i].second));
    return out;
}

}  // namespace bench
