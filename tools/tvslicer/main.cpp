// tvslicer: the slicing engine. Reads the parameter file and the model files named on its command
// line, writes G-code (-G), x3g (-X) or resin SVG slices (-S), and reports "progress:" lines.
//
// For tests, TVSLICER_FAULT (comma-separated) makes it misbehave: crash, hang, slow, exit
// (non-zero exit), garbage (malformed and out-of-range progress), silent (no output at all),
// flood (many lines on both outputs), echo (prints every argument as "arg:" lines first).
// TVSLICER_KEEP_CONFIG names a file that receives a copy of the parameter file, and
// TVSLICER_KEEP_OPTIONS one that receives the command line as read (the "echo" lines), so that tests
// can read what the program handed over.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Options.h"
#include "SliceRun.h"
#include "engine/SliceParamFile.h"

namespace {

// The exit code of a run refused because its models do not fit in the --maxsize volume; 1 is any
// other failure of the run, 2 a bad command line.
constexpr int kOutsideVolume = 4;

std::set<std::string> faultModes() {
    std::set<std::string> modes;
    const char* env = std::getenv("TVSLICER_FAULT");
    std::stringstream list(env ? env : "");
    for (std::string mode; std::getline(list, mode, ',');)
        if (!mode.empty()) modes.insert(mode);
    return modes;
}

void progressLine(double fraction) {
    std::printf("progress:%.4f\n", fraction);
    std::fflush(stdout);
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returns true when the run should go on to the real work.
bool actOnFaults(const std::set<std::string>& modes, const std::vector<std::string>& args, int& exitCode) {
    if (modes.count("echo"))
        for (const std::string& arg : args) std::printf("arg:%s\n", arg.c_str());
    if (modes.count("flood"))
        for (int i = 0; i < 20000; ++i) {
            std::printf("flood line %d on standard output, long enough to fill pipes quickly\n", i);
            std::fprintf(stderr, "flood line %d on standard error, long enough to fill pipes quickly\n", i);
        }
    if (modes.count("garbage")) {
        std::printf("progress:abc\nprogress: 7\nprogress:-3\nnot progress:0.9\nprogress:nan\n");
        std::fflush(stdout);
    }
    std::fflush(stdout);
    if (modes.count("silent")) {
        exitCode = 0;
        return false;
    }
    if (modes.count("crash")) {
        progressLine(0.1);
        std::abort();  // a real crash: the sanitizers leave SIGABRT alone
    }
    if (modes.count("hang")) {
        progressLine(0.1);
        for (;;) sleepMs(1000);
    }
    if (modes.count("exit")) {
        progressLine(0.5);
        exitCode = 3;
        return false;
    }
    if (modes.count("slow"))
        for (int i = 0; i < 600; ++i) {
            progressLine(0.001 * i);
            sleepMs(50);
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::set<std::string> modes = faultModes();
    int exitCode = 0;
    if (!actOnFaults(modes, args, exitCode)) return exitCode;

    tvslicer::Options options;
    const std::string error = tvslicer::parseOptions(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "tvslicer: %s\n", error.c_str());
        return 2;
    }
    if (modes.count("echo")) std::printf("%s", tvslicer::describeOptions(options).c_str());
    if (const char* keep = std::getenv("TVSLICER_KEEP_CONFIG")) {
        std::ifstream from(options.configPath, std::ios::binary);
        std::ofstream(keep, std::ios::binary) << from.rdbuf();
    }
    if (const char* keep = std::getenv("TVSLICER_KEEP_OPTIONS")) std::ofstream(keep) << tvslicer::describeOptions(options);
    try {
        SliceParams params;
        std::ifstream config(options.configPath);
        if (!config) throw std::runtime_error("cannot open " + options.configPath);
        readSliceParams(config, params);
        progressLine(0);
        tvslicer::RunReport report;
        report.progress = progressLine;
        report.stageFinished = [](const char* stage) {
            std::printf("%s finished\n", stage);
            std::fflush(stdout);
        };
        report.notice = [](const std::string& text) { std::fprintf(stderr, "tvslicer: %s\n", text.c_str()); };
        tvslicer::runSlice(options, params, report);
    } catch (const tvslicer::OutsideVolume& e) {
        std::fprintf(stderr, "tvslicer: %s\n", e.what());
        return kOutsideVolume;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tvslicer: %s\n", e.what());
        return 1;
    }
    return 0;
}
