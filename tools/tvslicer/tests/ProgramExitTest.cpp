// The engine program as the application runs it: its exit status, the reasons on standard error
// (which the application keeps) and standard output left to the progress and stage lines it reads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/EngineExit.h"
#include "mesh/Simple3DObject.h"
#include "mesh/TvmFile.h"
#include "testkit/TempDir.h"

namespace {

struct EngineRun {
    int status = -1;  // the exit code, -1 when the program did not exit normally
    std::string out, err;
};

// Runs the real program with the arguments (each quoted as it is) in the temporary folder.
EngineRun runEngine(const testkit::TempDir& dir, const std::vector<std::string>& args) {
    std::string command = TVSLICER_PATH;
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + dir.file("stdout.txt") + "' 2>'" + dir.file("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    EngineRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = testkit::readFile(dir.file("stdout.txt"));
    run.err = testkit::readFile(dir.file("stderr.txt"));
    return run;
}

// What the application reads from standard output: progress and the ends of stages, nothing else.
std::vector<std::string> strayOutputLines(const std::string& out) {
    std::vector<std::string> stray;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const bool stage = line.size() > 9 && line.compare(line.size() - 9, 9, " finished") == 0;
        if (line.rfind("progress:", 0) != 0 && !stage) stray.push_back(line);
    }
    return stray;
}

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string saveMesh(const std::string& path, const std::vector<tvmesh::MeshInstance>& instances) {
    tvmesh::TvmFile file;
    EXPECT_EQ(0, file.save(path, instances, nullptr, nullptr));
    return path;
}

std::string modelArg(const std::string& path, const char* format = "tvm") {
    return "file:" + path + "*extruder:0*type:model*format:" + format;
}

// Meshes that leave nothing to print, written as the application hands meshes over.
std::vector<tvmesh::MeshInstance> emptyMesh() { return {}; }

std::vector<tvmesh::MeshInstance> singleFacet() {
    auto mesh = std::make_shared<tvmesh::Mesh>();
    mesh->vertices = {{-5, 0, 0}, {5, 0, 0}, {0, 0, 10}};
    mesh->indices = {0, 1, 2};
    mesh->computeFaceNormals();
    return {{mesh, tvmesh::Mat4()}};
}

std::vector<tvmesh::MeshInstance> cubeBelowThePlate() {
    return {{Simple3DObject::makeCube(20), tvmesh::Mat4::translation({0, 0, -30})}};
}

// A wall far narrower than a path: its sections are there, but no path fits in them.
std::vector<tvmesh::MeshInstance> sliver() {
    return {{Simple3DObject::makeCube(20), tvmesh::Mat4::scaling({0.005f, 1, 1})}};
}

struct NothingRow {
    const char* name;
    std::function<std::vector<tvmesh::MeshInstance>()> mesh;
    const char* output;  // the option that names the print file
    const char* file;
};

void PrintTo(const NothingRow& row, std::ostream* os) { *os << row.name; }

class NothingToPrint : public testing::TestWithParam<NothingRow> {};

// A run that would write a print file without a single extruded move is a failure the application
// must name: its own exit code, the reason on standard error, and no print file at all.
TEST_P(NothingToPrint, FailsWithItsCodeAndReasonAndWritesNoFile) {
    const NothingRow& row = GetParam();
    testkit::TempDir dir;
    const std::string model = saveMesh(dir.file("model.tvm"), row.mesh());
    std::ofstream(dir.file("p.cfg")) << "";
    std::filesystem::create_directory(dir.file("out"));
    std::ofstream(dir.file("out/earlier.gcode")) << "an earlier print\n";
    const std::set<std::string> before = namesIn(dir.file("out"));

    const EngineRun run = runEngine(dir, {row.output, dir.file("out/" + std::string(row.file)), "--config", dir.file("p.cfg"),
                                    "--maxsize", "200x200x200", "--model", modelArg(model)});
    EXPECT_EQ(engine::kExitNothingToPrint, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("tvslicer: nothing to print")) << run.err;
    EXPECT_EQ(std::vector<std::string>(), strayOutputLines(run.out));
    EXPECT_EQ(before, namesIn(dir.file("out"))) << "no print file, whole or part";
    EXPECT_EQ("an earlier print\n", testkit::readFile(dir.file("out/earlier.gcode")));
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, NothingToPrint,
    testing::Values(NothingRow{"EmptyMesh", emptyMesh, "-G", "print.gcode"},
                    NothingRow{"SingleFacet", singleFacet, "-G", "print.gcode"},
                    NothingRow{"MeshWhollyBelowThePlate", cubeBelowThePlate, "-G", "print.gcode"},
                    NothingRow{"WallNarrowerThanAPath", sliver, "-G", "print.gcode"},
                    NothingRow{"EmptyMeshAsX3g", emptyMesh, "-X", "print.x3g"},
                    NothingRow{"MeshWhollyBelowThePlateAsResinSlices", cubeBelowThePlate, "-S", "print.svg"}),
    [](const testing::TestParamInfo<NothingRow>& info) { return std::string(info.param.name); });

struct RefusalRow {
    const char* name;
    // Writes the inputs into the folder and gives the arguments after the output option.
    std::function<std::vector<std::string>(const testkit::TempDir&)> inputs;
    int status;
    std::vector<std::string> reasons;  // each somewhere on standard error
};

std::vector<std::string> withConfig(const testkit::TempDir& dir, const std::string& config,
                                    const std::string& model) {
    std::ofstream(dir.file("p.cfg")) << config;
    return {"--config", dir.file("p.cfg"), "--maxsize", "200x200x200", "--model", model};
}

std::string cubeFile(const testkit::TempDir& dir, const tvmesh::Vec3& at = {0, 0, 0}) {
    return saveMesh(dir.file("cube.tvm"), {{Simple3DObject::makeCube(20), tvmesh::Mat4::translation(at)}});
}

void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }

class Refusal : public testing::TestWithParam<RefusalRow> {};

// Every reason the program refuses a run is on standard error, where the application keeps it for
// its log; standard output holds only what the application reads from it.
TEST_P(Refusal, SaysWhyOnStandardErrorOnly) {
    const RefusalRow& row = GetParam();
    testkit::TempDir dir;
    std::vector<std::string> args = {"-G", dir.file("print.gcode")};
    for (const std::string& arg : row.inputs(dir)) args.push_back(arg);
    const EngineRun run = runEngine(dir, args);
    EXPECT_EQ(row.status, run.status) << run.err;
    for (const std::string& reason : row.reasons) EXPECT_NE(std::string::npos, run.err.find(reason)) << run.err;
    EXPECT_EQ(std::vector<std::string>(), strayOutputLines(run.out));
    EXPECT_FALSE(std::filesystem::exists(dir.file("print.gcode")));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, Refusal,
    testing::Values(
        RefusalRow{"UnreadableMesh",
                   [](const testkit::TempDir& dir) {
                       std::ofstream(dir.file("bad.tvm")) << "not a mesh";
                       return withConfig(dir, "", modelArg(dir.file("bad.tvm")));
                   },
                   engine::kExitFailed,
                   {"The tvm file has no whole header", "tvslicer: cannot read mesh file"}},
        RefusalRow{"MeshCountsPastItsEnd",
                   [](const testkit::TempDir& dir) {
                       std::string bytes(24, '\0');
                       bytes[16] = 100;  // a hundred vertices promised, none there
                       std::ofstream(dir.file("short.tvm"), std::ios::binary) << bytes;
                       return withConfig(dir, "", modelArg(dir.file("short.tvm")));
                   },
                   engine::kExitFailed,
                   {"shorter than its vertex and index counts say", "tvslicer: cannot read mesh file"}},
        RefusalRow{"MissingMesh",
                   [](const testkit::TempDir& dir) { return withConfig(dir, "", modelArg(dir.file("none.tvm"))); },
                   engine::kExitFailed,
                   {"Fail to open tvm file", "tvslicer: cannot read mesh file"}},
        RefusalRow{"UnreadableSliceFile",
                   [](const testkit::TempDir& dir) {
                       std::ofstream(dir.file("bad.slc")) << "not slices";
                       return withConfig(dir, "", modelArg(dir.file("bad.slc"), "slc"));
                   },
                   engine::kExitFailed,
                   {"tvslicer: cannot read slice file"}},
        RefusalRow{"PastTheVolume",
                   [](const testkit::TempDir& dir) { return withConfig(dir, "", modelArg(cubeFile(dir, {1000, 0, 0}))); },
                   engine::kExitOutsideVolume,
                   {"tvslicer: the models do not fit in the machine"}},
        RefusalRow{"GarbageParameterFile",
                   [](const testkit::TempDir& dir) { return withConfig(dir, "[[[\nno key here\n", modelArg(cubeFile(dir))); },
                   engine::kExitFailed,
                   {"tvslicer: <unspecified file>(1): unmatched '['"}},
        RefusalRow{"MissingParameterFile",
                   [](const testkit::TempDir& dir) {
                       return std::vector<std::string>{"--config", dir.file("none.cfg"), "--model", modelArg(cubeFile(dir))};
                   },
                   engine::kExitFailed,
                   {"tvslicer: cannot open /"}},
        RefusalRow{"UnknownOption",
                   [](const testkit::TempDir& dir) {
                       std::vector<std::string> args = withConfig(dir, "", modelArg(cubeFile(dir)));
                       args.push_back("--colour");
                       args.push_back("red");
                       return args;
                   },
                   engine::kExitBadCommandLine,
                   {"tvslicer: unknown option '--colour'"}}),
    [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

}  // namespace
