// Judges an engine build on a few hundred models that nobody here made, so that a change to the
// engine can be weighed before it lands: which models print, which it refuses and why, whether the
// print of each changed at all, and what the engine's time came to. The models are CGAL's demo
// meshes, assimp's test models, OpenSCAD's examples, prusa-slicer's shape gallery and Cura's printer
// platforms (see OutsideModels.h), each at its own size (larger than 250 mm: shrunk to 200 mm),
// centred on the plate. Each is sliced six ways, as a new user would print it: alone; on the
// program's automatic line supports and on its tree supports (Auto Supports at the settings a new
// user starts with, made once with the models, so that both builds get the same solids); with the
// engine's own support (fullSupport); with a brim; on a raft. The parameter file is the one the
// program ships (default-fdm.cfg of this build's engine folder), with only those keys changed.
//
// One row per model and way in the TSV: the exit code ("timeout" past the bound, "no-support" where
// the generator placed no support and nothing ran), the reason a failed run gave (the last line of
// its standard error: its remarks on the input come first), wall and user CPU seconds, peak memory
// and a hash of the G-code, which tells whether a print changed without keeping it. The sources come
// with scripts/install-deps.sh --bench; one that is missing is left out of the set.
//
// Before and after an engine change (a release build of each; keep a copy of the old tvslicer):
//   ninja -C build/bench tvslicer bench_outside_models && cp build/bench/data/engine/tvslicer /tmp/tvslicer-before
//   build/bench/bench/tools/bench_outside_models --tvslicer /tmp/tvslicer-before --out before.tsv --jobs 2
//   ... change the engine, rebuild ...
//   build/bench/bench/tools/bench_outside_models --tvslicer build/bench/data/engine/tvslicer --out after.tsv --jobs 2
//   python3 bench/tools/compare_outside.py before.tsv after.tsv
// Wall time is only fair between two builds that ran under the same load: --before runs the old
// build on each model and way right beside the new one, on the same cores, the two in turn (which
// goes first alternates from one run to the next, so that neither always finds the model's files
// in the page cache). For a comparison of the supports' wall time, pinned to cores nothing else uses:
//   taskset -c 4-7 build/bench/bench/tools/bench_outside_models --modes line,tree,full
//       --tvslicer build/bench/data/engine/tvslicer --out after.tsv --before /tmp/tvslicer-before --before-out before.tsv
//   python3 bench/tools/compare_outside.py before.tsv after.tsv
// Options: --tvslicer PATH (this build's by default), --out FILE (bench-cache/outside/results.tsv
// by default), --before PATH (an older tvslicer, run beside it on every job), --before-out FILE
// (its rows; by default --out's name with "-before"), --modes LIST (some of
// alone,line,tree,full,brim,raft; all by default), --only NAME-REGEX (the models whose names match),
// --jobs N (runs at once, 1 by default: tvslicer uses every core itself), --timeout SECONDS (300 for
// each run), --config FILE (another base parameter file), --remake (make the model set again: it is
// made once into bench-cache/outside of the build folder, with models.tsv listing it and
// skipped.tsv the files left out and why; a name is its source and its path there, e.g.
// cgal-elephant.off).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../ChildRun.h"
#include "OutsideModels.h"
#include "Parallel.h"
#include "SliceInputs.h"
#include "engine/SliceParamFile.h"

namespace {

namespace fs = std::filesystem;

enum class Support { None, Line, Tree };  // the program's automatic supports handed over beside the model

struct Mode {
    const char* name;
    Support support;
    const char* config;  // the parameter file, by its name in the run's folder
};

const Mode kModes[] = {
    {"alone", Support::None, "base.cfg"},         {"line", Support::Line, "base.cfg"}, {"tree", Support::Tree, "base.cfg"},
    {"full", Support::None, "full-support.cfg"}, {"brim", Support::None, "brim.cfg"}, {"raft", Support::None, "raft.cfg"},
};

// A build of the engine and the file its rows go to.
struct Engine {
    std::string tvslicer, out;
};

struct Settings {
    std::vector<Engine> engines;  // this build's, then the one run beside it with --before
    std::string only, config = ENGINE_CONFIG;
    std::vector<const Mode*> modes;
    unsigned jobs = 1;
    double timeoutSeconds = 300;
    bool remake = false;
};

// The ways named in a comma-separated list, in the list's order; false for an unknown name.
bool parseModes(const std::string& list, std::vector<const Mode*>& modes) {
    modes.clear();
    std::istringstream names(list);
    for (std::string name; std::getline(names, name, ',');) {
        const auto known = std::find_if(std::begin(kModes), std::end(kModes), [&](const Mode& m) { return name == m.name; });
        if (known == std::end(kModes)) return false;
        if (std::find(modes.begin(), modes.end(), &*known) == modes.end()) modes.push_back(&*known);
    }
    return !modes.empty();
}

// "results.tsv" becomes "results-before.tsv".
std::string besideName(const std::string& out) {
    const fs::path p(out);
    return (p.parent_path() / (p.stem().string() + "-before" + p.extension().string())).string();
}

bool parseArgs(int argc, char** argv, Settings& s) {
    Engine after{TVSLICER_PATH, BENCH_CACHE "/outside/results.tsv"}, before;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        const bool hasValue = k + 1 < argc;
        if (a == "--remake") s.remake = true;
        else if (a == "--tvslicer" && hasValue) after.tvslicer = argv[++k];
        else if (a == "--out" && hasValue) after.out = argv[++k];
        else if (a == "--before" && hasValue) before.tvslicer = argv[++k];
        else if (a == "--before-out" && hasValue) before.out = argv[++k];
        else if (a == "--modes" && hasValue) {
            if (!parseModes(argv[++k], s.modes)) return false;
        } else if (a == "--only" && hasValue) s.only = argv[++k];
        else if (a == "--config" && hasValue) s.config = argv[++k];
        else if (a == "--jobs" && hasValue) s.jobs = unsigned(std::max(1, std::atoi(argv[++k])));
        else if (a == "--timeout" && hasValue) s.timeoutSeconds = std::max(1.0, std::atof(argv[++k]));
        else return false;
    }
    if (s.modes.empty())
        for (const Mode& m : kModes) s.modes.push_back(&m);
    s.engines = {after};
    if (!before.tvslicer.empty()) {
        if (before.out.empty()) before.out = besideName(after.out);
        if (before.out == after.out) return false;
        s.engines.push_back(before);
    } else if (!before.out.empty()) {
        return false;
    }
    return true;
}

// The shipped file for the ways without a change of parameters; for the others, the same values
// with one section switched on.
bool writeConfigs(const fs::path& base, const fs::path& folder) {
    std::ifstream in(base);
    if (!in) return false;
    SliceParams p;
    readSliceParams(in, p);
    fs::copy_file(base, folder / "base.cfg", fs::copy_options::overwrite_existing);
    SliceParams full = p, brim = p, raft = p;
    full.fullSupport.enable = true;
    brim.brim.enable = true;
    raft.raft.enable = true;
    std::ofstream(folder / "full-support.cfg") << formatSliceParams(full);
    std::ofstream(folder / "brim.cfg") << formatSliceParams(brim);
    std::ofstream(folder / "raft.cfg") << formatSliceParams(raft);
    return true;
}

struct Row {
    std::string exit = "no-support", message, hash = "-";
    double wallSeconds = 0, userSeconds = 0, peakMB = 0;
    double extrudedMm = 0;
};

// The filament fed while the nozzle moves across the plate: what a print lays down, whatever the
// order of its paths, their start points or its retractions. Two prints of the same beads in
// another order (a changed G-code hash) feed the same amount. The filament fed back after a
// retraction is fed where the nozzle stands, on a line that names the point it stands at: it lays
// nothing, and a print with more retractions would otherwise count as laying more.
double extrudedMm(const fs::path& gcode) {
    std::ifstream in(gcode);
    double e = 0, fed = 0;
    double x = std::nan(""), y = std::nan("");
    const auto valueAfter = [](const std::string& line, const char* key, double& value) {
        const size_t at = line.find(key);
        if (at != std::string::npos) value = std::strtod(line.c_str() + at + 2, nullptr);
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("G1 ", 0) != 0 && line.rfind("G0 ", 0) != 0) continue;
        const double wasX = x, wasY = y;
        valueAfter(line, " X", x);
        valueAfter(line, " Y", y);
        const size_t at = line.find(" E");
        if (at == std::string::npos) continue;
        const double next = std::strtod(line.c_str() + at + 2, nullptr);
        if (line[1] == '1' && next > e && (x != wasX || y != wasY)) fed += next - e;
        e = next;
    }
    return fed;
}

// The reason a run gave last, for one TSV cell.
std::string lastLine(const std::string& report) {
    std::istringstream lines(report);
    std::string last;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    if (last.rfind("tvslicer: ", 0) == 0) last.erase(0, 10);
    std::replace(last.begin(), last.end(), '\t', ' ');
    std::replace(last.begin(), last.end(), '\r', ' ');
    return last;
}

// engine tells the G-code files of the two builds apart while both run.
Row slice(const Settings& s, size_t engine, const fs::path& models, const fs::path& work, const bench::OutsideModel& m,
          const Mode& mode) {
    Row row;
    const bool tree = mode.support == Support::Tree;
    if (mode.support != Support::None && (tree ? m.treeShapes : m.lineShapes) <= 0) return row;
    const fs::path gcode = work / (m.name + "-" + mode.name + "-" + std::to_string(engine) + ".gcode");
    const std::string model = bench::modelFile(models, m.name).string();
    std::vector<std::string> args = {s.engines[engine].tvslicer, "-G", gcode.string(), "--config", (work / mode.config).string(),
                                     "--maxsize", "250x250x250", "--model", bench::modelArgument(model, "model")};
    if (mode.support != Support::None) {
        const std::string support = bench::supportFile(models, m.name, tree).string();
        args.insert(args.end(), {"--model", bench::modelArgument(support, tree ? "tree-support" : "line-support")});
    }
    const bench::ChildRun r = bench::runChild(args, {s.timeoutSeconds, true});
    row.exit = r.timedOut ? "timeout" : r.signal ? "signal-" + std::to_string(r.signal) : std::to_string(r.exitCode);
    row.wallSeconds = r.seconds;
    row.userSeconds = r.userSeconds;
    row.peakMB = r.peakMB;
    if (!r.ok) row.message = lastLine(r.report);
    else if (const std::string h = bench::fileHash(gcode); !h.empty()) {
        row.hash = h;
        row.extrudedMm = extrudedMm(gcode);
    }
    fs::remove(gcode);
    return row;
}

std::string formatRow(const bench::OutsideModel& m, const Mode& mode, const Row& r) {
    char times[96], fed[32];
    std::snprintf(times, sizeof times, "%.3f\t%.3f\t%.1f", r.wallSeconds, r.userSeconds, r.peakMB);
    std::snprintf(fed, sizeof fed, "%.3f", r.extrudedMm);
    return m.name + "\t" + m.source + "\t" + std::to_string(m.triangles) + "\t" + mode.name + "\t" + r.exit + "\t" + times +
           "\t" + r.hash + "\t" + fed + "\t" + r.message + "\n";
}

const char* const kHeader = "model\tsource\ttriangles\tmode\texit\twall_s\tuser_s\tpeak_mb\tgcode_hash\textruded_mm\tmessage\n";

using Rows = std::vector<std::vector<Row>>;  // per model, per way of Settings::modes

void printSummary(const Settings& s, const Rows& rows) {
    std::printf("\n| mode | printed | refused (6) | other failures | no support placed | wall s | user CPU s |\n"
                "| --- | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    for (size_t k = 0; k < s.modes.size(); ++k) {
        int printed = 0, refused = 0, other = 0, none = 0;
        double wall = 0, user = 0;
        for (const std::vector<Row>& model : rows) {
            const Row& r = model[k];
            printed += r.exit == "0", refused += r.exit == "6", none += r.exit == "no-support";
            other += r.exit != "0" && r.exit != "6" && r.exit != "no-support";
            wall += r.wallSeconds, user += r.userSeconds;
        }
        std::printf("| %s | %d | %d | %d | %d | %.1f | %.1f |\n", s.modes[k]->name, printed, refused, other, none, wall, user);
    }
}

// The models whose names match the expression; false when it is no expression.
bool keepMatching(const std::string& pattern, std::vector<bench::OutsideModel>& models) {
    std::regex only;
    try {
        only = std::regex(pattern);
    } catch (const std::regex_error& e) {
        std::fprintf(stderr, "bad --only '%s': %s\n", pattern.c_str(), e.what());
        return false;
    }
    models.erase(std::remove_if(models.begin(), models.end(),
                                [&](const bench::OutsideModel& m) { return !std::regex_search(m.name, only); }),
                 models.end());
    return true;
}

// Every model every way, on s.jobs threads, by each engine in turn. Rows also go to a side file
// as they come, so that a run stopped halfway leaves what it measured.
std::vector<Rows> sliceAll(const Settings& s, const fs::path& cache, const fs::path& work,
                           const std::vector<bench::OutsideModel>& models) {
    std::vector<std::ofstream> sides;
    for (const Engine& e : s.engines) sides.emplace_back(e.out + ".partial") << kHeader;
    std::mutex outMutex;
    std::vector<Rows> rows(s.engines.size(), Rows(models.size(), std::vector<Row>(s.modes.size())));
    const size_t count = models.size() * s.modes.size();
    size_t done = 0;
    tvslicer::forEachIndex(count, s.jobs, [&](size_t k) {
        const bench::OutsideModel& m = models[k / s.modes.size()];
        const Mode& mode = *s.modes[k % s.modes.size()];
        std::vector<Row> r(s.engines.size());
        for (size_t turn = 0; turn < s.engines.size(); ++turn) {
            const size_t e = (turn + k) % s.engines.size();
            r[e] = slice(s, e, cache, work, m, mode);
        }
        const std::lock_guard<std::mutex> lock(outMutex);
        std::printf("[%zu/%zu] %-44s %-5s", ++done, count, m.name.c_str(), mode.name);
        for (size_t e = 0; e < s.engines.size(); ++e) {
            rows[e][k / s.modes.size()][k % s.modes.size()] = r[e];
            sides[e] << formatRow(m, mode, r[e]) << std::flush;
            std::printf(" exit %-10s %7.2f s", r[e].exit.c_str(), r[e].wallSeconds);
        }
        std::printf("  %s\n", (r[0].message.empty() && r.size() > 1 ? r[1] : r[0]).message.c_str());
        std::fflush(stdout);
    });
    return rows;
}

// The rows in the models' order, written whole under another name first, in place of the side file.
void writeResults(const Settings& s, const Engine& e, const std::vector<bench::OutsideModel>& models, const Rows& rows) {
    std::ostringstream text;
    text << "# tvslicer " << e.tvslicer << "\n# parameters " << s.config << "\n" << kHeader;
    for (size_t k = 0; k < models.size(); ++k)
        for (size_t j = 0; j < s.modes.size(); ++j) text << formatRow(models[k], *s.modes[j], rows[k][j]);
    const fs::path temporary = e.out + ".part";
    std::ofstream(temporary) << text.str();
    fs::rename(temporary, e.out);
    fs::remove(e.out + ".partial");
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    if (!parseArgs(argc, argv, s)) {
        std::fprintf(stderr,
                     "usage: %s [--out results.tsv] [--tvslicer PATH] [--before PATH [--before-out FILE]] "
                     "[--modes alone,line,tree,full,brim,raft] [--only NAME-REGEX] [--jobs N] [--timeout SECONDS] "
                     "[--config FILE] [--remake]\n",
                     argv[0]);
        return 2;
    }
    const fs::path cache = fs::path(BENCH_CACHE) / "outside";
    std::vector<bench::OutsideModel> models = bench::outsideModels(cache, s.remake, s.jobs);
    if (!s.only.empty() && !keepMatching(s.only, models)) return 2;
    // A folder of this run's own, so that two runs at once (two builds) never share a file.
    const fs::path work = cache / ("run-" + std::to_string(getpid()));
    fs::create_directories(work);
    if (!writeConfigs(s.config, work)) {
        std::fprintf(stderr, "cannot read the parameter file %s\n", s.config.c_str());
        return 1;
    }
    std::printf("%zu models, %zu ways each, %s", models.size(), s.modes.size(), s.engines[0].tvslicer.c_str());
    if (s.engines.size() > 1) std::printf(", each run beside one of %s", s.engines[1].tvslicer.c_str());
    std::printf("\n");
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<Rows> rows = sliceAll(s, cache, work, models);
    for (size_t e = 0; e < s.engines.size(); ++e) writeResults(s, s.engines[e], models, rows[e]);
    fs::remove_all(work);
    for (size_t e = 0; e < s.engines.size(); ++e) {
        std::printf("\n%s:", s.engines[e].tvslicer.c_str());
        printSummary(s, rows[e]);
    }
    std::printf("\n%zu runs in %.0f s; rows in %s", rows.size() * models.size() * s.modes.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), s.engines[0].out.c_str());
    if (s.engines.size() > 1) std::printf(" and %s", s.engines[1].out.c_str());
    std::printf("\n");
    return 0;
}
