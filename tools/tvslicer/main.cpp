// tvslicer: the slicing engine. Reads the parameter file and the model files named on its command
// line, writes G-code (-G), x3g (-X) or resin SVG slices (-S), and reports "progress:" lines.
// Standard output carries only those lines (and the stages' ends); every reason the run fails or
// refuses, and every remark on its input, goes to standard error, which the program keeps. Exit
// codes are in engine/EngineExit.h.
//
// For tests, TVSLICER_FAULT (comma-separated) makes it misbehave: crash, hang, slow, exit
// (non-zero exit), garbage (malformed and out-of-range progress), silent (no output at all),
// flood (many lines on both outputs), echo (prints every argument as "arg:" lines first).
// TVSLICER_KEEP_CONFIG names a file that receives a copy of the parameter file, and
// TVSLICER_KEEP_OPTIONS one that receives the command line as read (the "echo" lines), so that tests
// can read what the program handed over.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/property_tree/ini_parser.hpp>

#include "Options.h"
#include "SliceRun.h"
#include "base/FileUtil.h"
#include "engine/EngineExit.h"
#include "engine/SliceParamFile.h"

namespace {

// Where the caller reads progress. The libraries below report why they refuse a file with printf,
// for the program's log; here that belongs with the run's other reasons.
FILE* progressOut = stdout;

// Moves standard output to a stream of its own for the progress lines and points descriptor 1 at
// standard error, so that whatever else is printed there reaches the error output, in order.
void separateProgress() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int fd = dup(STDOUT_FILENO);
    FILE* own = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!own) {
        if (fd >= 0) close(fd);
        return;
    }
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fclose(own);
        return;
    }
    progressOut = own;
}

std::set<std::string> faultModes() {
    std::set<std::string> modes;
    const char* env = std::getenv("TVSLICER_FAULT");
    std::stringstream list(env ? env : "");
    for (std::string mode; std::getline(list, mode, ',');)
        if (!mode.empty()) modes.insert(mode);
    return modes;
}

void progressLine(double fraction) {
    std::fprintf(progressOut, "progress:%.4f\n", fraction);
    std::fflush(progressOut);
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returns true when the run should go on to the real work.
bool actOnFaults(const std::set<std::string>& modes, const std::vector<std::string>& args, int& exitCode) {
    if (modes.count("echo"))
        for (const std::string& arg : args) std::fprintf(progressOut, "arg:%s\n", arg.c_str());
    if (modes.count("flood"))
        for (int i = 0; i < 20000; ++i) {
            std::fprintf(progressOut, "flood line %d on standard output, long enough to fill pipes quickly\n", i);
            std::fprintf(stderr, "flood line %d on standard error, long enough to fill pipes quickly\n", i);
        }
    if (modes.count("garbage")) {
        std::fprintf(progressOut, "progress:abc\nprogress: 7\nprogress:-3\nnot progress:0.9\nprogress:nan\n");
        std::fflush(progressOut);
    }
    std::fflush(progressOut);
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

// Why a file did not open, for the reason on standard error.
std::string notOpenedBecause(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) return ": it is a folder";
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return ": it is no regular file";
    return {};
}

// The parameters in the file opened at path. The parser, handed only a stream, names no file in
// its errors ("<unspecified file>(1)"); the user looks for the one given with --config.
SliceParams readParamFile(std::istream& in, const std::string& path) {
    SliceParams params;
    try {
        readSliceParams(in, params);
    } catch (const boost::property_tree::ini_parser_error& e) {
        throw boost::property_tree::ini_parser_error(e.message(), path, e.line());
    }
    return params;
}

}  // namespace

int main(int argc, char** argv) {
    separateProgress();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::set<std::string> modes = faultModes();
    int exitCode = 0;
    if (!actOnFaults(modes, args, exitCode)) return exitCode;

    tvslicer::Options options;
    const std::string error = tvslicer::parseOptions(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "tvslicer: %s\n", error.c_str());
        return engine::kExitBadCommandLine;
    }
    if (modes.count("echo")) std::fprintf(progressOut, "%s", tvslicer::describeOptions(options).c_str());
    if (const char* keep = std::getenv("TVSLICER_KEEP_OPTIONS")) std::ofstream(keep) << tvslicer::describeOptions(options);
    try {
        // Opened as the models are: only a regular file (or a link to one) is read; a folder, a
        // fifo or a device is refused before anything reads from it.
        std::fstream config;
        if (!base::openFileStream(config, options.configPath, true, false))
            throw std::runtime_error("cannot open " + options.configPath + notOpenedBecause(options.configPath));
        if (const char* keep = std::getenv("TVSLICER_KEEP_CONFIG")) {
            std::ofstream(keep, std::ios::binary) << config.rdbuf();
            config.clear();
            config.seekg(0);
        }
        const SliceParams params = readParamFile(config, options.configPath);
        progressLine(0);
        tvslicer::RunReport report;
        report.progress = progressLine;
        report.stageFinished = [](const char* stage) {
            std::fprintf(progressOut, "%s finished\n", stage);
            std::fflush(progressOut);
        };
        report.notice = [](const std::string& text) { std::fprintf(stderr, "tvslicer: %s\n", text.c_str()); };
        tvslicer::runSlice(options, params, report);
    } catch (const tvslicer::OutsideVolume& e) {
        std::fprintf(stderr, "tvslicer: %s\n", e.what());
        return engine::kExitOutsideVolume;
    } catch (const tvslicer::NothingToPrint& e) {
        std::fprintf(stderr, "tvslicer: %s\n", e.what());
        return engine::kExitNothingToPrint;
    } catch (const tvslicer::BeginsInAir& e) {
        std::fprintf(stderr, "tvslicer: %s\n", e.what());
        return engine::kExitBeginsInAir;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tvslicer: %s\n", e.what());
        return engine::kExitFailed;
    }
    return 0;
}
