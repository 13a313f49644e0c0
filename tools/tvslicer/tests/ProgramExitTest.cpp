// The engine program as the application runs it: its exit status, the reasons on standard error
// (which the application keeps) and standard output left to the progress and stage lines it reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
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

// Runs the real program with the arguments (each quoted as it is) in the temporary folder, after
// the environment's assignments (each "NAME='value' ").
EngineRun runEngine(const testkit::TempDir& dir, const std::vector<std::string>& args, const std::string& env = {}) {
    std::string command = env + TVSLICER_PATH;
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
// its log; standard output holds only what the application reads from it. The copy of the parameter
// file that tests ask for is taken from what the run reads, never before its checks.
TEST_P(Refusal, SaysWhyOnStandardErrorOnly) {
    const RefusalRow& row = GetParam();
    testkit::TempDir dir;
    std::vector<std::string> args = {"-G", dir.file("print.gcode")};
    for (const std::string& arg : row.inputs(dir)) args.push_back(arg);
    const EngineRun run = runEngine(dir, args, "TVSLICER_KEEP_CONFIG='" + dir.file("kept.cfg") + "' ");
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
        // Named as the command line gives it, while the run keeps a copy of it for tests too.
        RefusalRow{"GarbageParameterFile",
                   [](const testkit::TempDir& dir) { return withConfig(dir, "[[[\nno key here\n", modelArg(cubeFile(dir))); },
                   engine::kExitFailed,
                   {"tvslicer: /", "/p.cfg(1): unmatched '['"}},
        RefusalRow{"MissingParameterFile",
                   [](const testkit::TempDir& dir) {
                       return std::vector<std::string>{"--config", dir.file("none.cfg"), "--model", modelArg(cubeFile(dir))};
                   },
                   engine::kExitFailed,
                   {"tvslicer: cannot open /"}},
        RefusalRow{"ParameterFileAFolder",
                   [](const testkit::TempDir& dir) {
                       std::filesystem::create_directory(dir.file("folder.cfg"));
                       return std::vector<std::string>{"--config", dir.file("folder.cfg"), "--model", modelArg(cubeFile(dir))};
                   },
                   engine::kExitFailed,
                   {"tvslicer: cannot open /", "folder.cfg: it is a folder"}},
        RefusalRow{"ParameterFileALinkToADevice",
                   [](const testkit::TempDir& dir) {
                       std::filesystem::create_symlink("/dev/null", dir.file("null.cfg"));
                       return std::vector<std::string>{"--config", dir.file("null.cfg"), "--model", modelArg(cubeFile(dir))};
                   },
                   engine::kExitFailed,
                   {"tvslicer: cannot open /", "null.cfg: it is no regular file"}},
        RefusalRow{"ParameterFileAFifo",
                   [](const testkit::TempDir& dir) {
                       EXPECT_EQ(0, mkfifo(dir.file("fifo.cfg").c_str(), 0600));
                       return std::vector<std::string>{"--config", dir.file("fifo.cfg"), "--model", modelArg(cubeFile(dir))};
                   },
                   engine::kExitFailed,
                   {"tvslicer: cannot open /", "fifo.cfg: it is no regular file"}},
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

std::vector<tvmesh::MeshInstance> meshOf(std::vector<tvmesh::Vec3> vertices, std::vector<uint32_t> indices) {
    auto mesh = std::make_shared<tvmesh::Mesh>();
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(indices);
    mesh->computeFaceNormals();
    mesh->updateBBox();
    return {{mesh, tvmesh::Mat4()}};
}

// A sheet standing on the plate along one edge, flat up to z 6, where it bends into a V by z 6.5 and
// rises so to z 10: the flat part has no area to print, the V closed across its mouth has (wound so
// that the V counts as material).
std::vector<tvmesh::MeshInstance> bentSheet() {
    std::vector<tvmesh::Vec3> vertices;
    for (const auto& [z, bend] : {std::pair<float, float>{0, 0}, {6, 0}, {6.5f, 6}, {10, 6}})
        vertices.insert(vertices.end(), {{-8, 0, z}, {0, bend, z}, {8, 0, z}});
    std::vector<uint32_t> indices;
    for (uint32_t row = 0; row < 9; row += 3)
        for (uint32_t k = row; k < row + 2; ++k) indices.insert(indices.end(), {k, k + 4, k + 1, k, k + 3, k + 4});
    return meshOf(std::move(vertices), std::move(indices));
}

// An open tray, its floor at z 5 and its border up to z 6, on a fin that stands on the plate.
std::vector<tvmesh::MeshInstance> trayOnAFin() {
    return meshOf({{-5, -5, 5}, {5, -5, 5}, {5, 5, 5}, {-5, 5, 5}, {-5, -5, 6}, {5, -5, 6}, {5, 5, 6}, {-5, 5, 6},
                   {-3, 0, 0}, {3, 0, 0}, {3, 0, 5}, {-3, 0, 5}},
                  {0, 2, 1, 0, 3, 2,  0, 1, 5, 0, 5, 4,  1, 2, 6, 1, 6, 5,  2, 3, 7, 2, 7, 6,  3, 0, 4, 3, 4, 7,
                   8, 9, 10, 8, 10, 11});
}

// A closed cone standing on its tip, its top 5 mm across at z 5.
tvmesh::MeshPtr cone() {
    std::vector<tvmesh::Vec3> vertices = {{0, 0, 0}, {0, 0, 5}};
    std::vector<uint32_t> indices;
    const uint32_t n = 16;
    for (uint32_t k = 0; k < n; ++k) {
        const float a = float(k) * 2 * float(M_PI) / float(n);
        vertices.push_back({2.5f * std::cos(a), 2.5f * std::sin(a), 5});
        const uint32_t here = 2 + k, next = 2 + (k + 1) % n;
        indices.insert(indices.end(), {0, next, here, 1, here, next});
    }
    return meshOf(std::move(vertices), std::move(indices)).front().mesh;
}

std::vector<tvmesh::MeshInstance> coneOnItsTip() { return {{cone(), tvmesh::Mat4()}}; }

std::vector<tvmesh::MeshInstance> sphereOnThePlate() {
    return {{Simple3DObject::makeSphere(3, 16, 8), tvmesh::Mat4::translation({0, 0, 3})}};
}

std::vector<tvmesh::MeshInstance> smallCube() { return {{Simple3DObject::makeCube(4), tvmesh::Mat4()}}; }

// A box of the given size, the middle of its bottom at the point.
tvmesh::MeshInstance box(const tvmesh::Vec3& size, const tvmesh::Vec3& at) {
    return {Simple3DObject::makeCube(1), tvmesh::Mat4::translation(at).mul(tvmesh::Mat4::scaling(size))};
}

// An open trough 16 mm long along x, its two sides meeting along its bottom edge on the plate and
// 2 mm apart at its top, 20 mm up; no ends, no top. Closed across its ends, its section is as
// wide as a tenth of its height: it has no room for a path below about 1.5 mm.
std::vector<tvmesh::MeshInstance> trough() {
    return meshOf({{-8, 0, 0}, {8, 0, 0}, {-8, -1, 20}, {8, -1, 20}, {-8, 1, 20}, {8, 1, 20}},
                  {0, 1, 3, 0, 3, 2, 1, 0, 4, 1, 4, 5});
}

std::vector<tvmesh::MeshInstance> cubeBesideTheTrough() { return {box({10, 10, 10}, {20, 0, 0})}; }

std::vector<tvmesh::MeshInstance> troughAndCube() {
    std::vector<tvmesh::MeshInstance> both = trough();
    both.push_back(cubeBesideTheTrough().front());
    return both;
}

// A table top 12 mm square and 2 mm thick at z 20, on legs 0.15 mm square: too thin for a path.
std::vector<tvmesh::MeshInstance> tableOnThinLegs() {
    std::vector<tvmesh::MeshInstance> table = {box({12, 12, 2}, {0, 0, 20})};
    for (const float x : {-5.f, 5.f})
        for (const float y : {-5.f, 5.f}) table.push_back(box({0.15f, 0.15f, 20}, {x, y, 0}));
    return table;
}

// A column under one end of a ledge, a cone hanging point down from the other end to z 6: the
// cone's lowest layers print in the air, held up through the ledge above them.
std::vector<tvmesh::MeshInstance> spikeUnderALedge() {
    return {box({4, 8, 12}, {0, 0, 0}), box({20, 8, 2}, {8, 0, 12}),
            {cone(), tvmesh::Mat4::translation({14, 0, 6}).mul(tvmesh::Mat4::scaling({1, 1, 1.2f}))}};
}

// A block hanging under the far end of the ledge, 0.35 mm short of it: it would print first, in
// the air; the ledge over it comes later and holds nothing up.
std::vector<tvmesh::MeshInstance> blockUnderALedge() {
    return {box({4, 8, 12}, {0, 0, 0}), box({20, 8, 2}, {8, 0, 12}), box({4, 4, 5.55f}, {14, 0, 6.1f})};
}

// Two legs joined by a beam over them.
std::vector<tvmesh::MeshInstance> arch() {
    return {box({3, 6, 10}, {-8, 0, 0}), box({3, 6, 10}, {8, 0, 0}), box({19, 6, 3}, {0, 0, 10})};
}

std::vector<tvmesh::MeshInstance> cubeOnThePlate() { return {box({10, 10, 10}, {-10, 0, 0})}; }

std::vector<tvmesh::MeshInstance> cubeAtZ5() { return {box({6, 6, 4}, {10, 0, 5.1f})}; }

// Half a millimetre over the plate, away from the cube and the raft under it.
std::vector<tvmesh::MeshInstance> cubeJustOverThePlate() { return {box({6, 6, 4}, {10, 0, 0.5f})}; }

// The same beside the cube, over the raft's margin round it.
std::vector<tvmesh::MeshInstance> cubeJustOverTheRaft() { return {box({6, 6, 4}, {-10, 10, 0.5f})}; }

// A column under the tray, stopping short of its floor by the supports' gap.
std::vector<tvmesh::MeshInstance> postUnderTheTray() { return {box({6, 6, 4.8f}, {0, 0, 0})}; }

// A box on the plate, in mm.
struct Footprint {
    double minX, maxX, minY, maxY;
};

// Round the parts of the meshes above that begin in the air.
const Footprint kVOfTheSheet = {-8, 8, 0, 6};
const Footprint kTray = {-5, 5, -5, 5};
const Footprint kTrough = {-8, 8, -1, 1};
const Footprint kTableTop = {-6, 6, -6, 6};
const Footprint kBlockUnderTheLedge = {12, 16, -2, 2};
const Footprint kCubeAtZ5 = {7, 13, -3, 3};
const Footprint kCubeJustOverThePlate = {7, 13, -3, 3};

// A model file of a print, as the program writes it.
struct ModelFile {
    const char* name;
    std::function<std::vector<tvmesh::MeshInstance>()> mesh;
    const char* type = "model";
};

std::vector<ModelFile> oneFile(std::function<std::vector<tvmesh::MeshInstance>()> mesh) {
    return {{"model.tvm", std::move(mesh)}};
}

struct AirRow {
    const char* name;
    std::vector<ModelFile> models;
    const char* config;
    // Where the lowest layer of the part that begins in the air begins: the layer whose middle is
    // its first cut that prints (not the nozzle's height, a layer higher). 0: the print is written.
    double underside;
    const char* names = nullptr;  // the model file the refusal names, or "the supports"
    Footprint part = {};          // round the part that begins in the air: the point given lies in it
};

void PrintTo(const AirRow& row, std::ostream* os) { *os << row.name; }

class BeginsInAir : public testing::TestWithParam<AirRow> {};

// Every part of a print, the islands of models and supports joined from layer to layer, must begin
// on the plate (within a millimetre of it), on the raft, or on a part that does; one that begins
// in the air would be drawn through it. The program refuses such a print by its own code, naming
// the part's model file (or the supports), the height of its underside and a point of it, and
// leaves no print file. A part that hangs from one above it is held through that one.
TEST_P(BeginsInAir, PrintsOnlyWhatBeginsOnThePlate) {
    const AirRow& row = GetParam();
    testkit::TempDir dir;
    std::filesystem::create_directory(dir.file("out"));
    std::ofstream(dir.file("p.cfg")) << row.config;
    std::vector<std::string> args = {"-G", dir.file("out/print.gcode"), "--config", dir.file("p.cfg"), "--maxsize", "200x200x200"};
    for (const ModelFile& model : row.models) {
        args.push_back("--model");
        args.push_back("file:" + saveMesh(dir.file(model.name), model.mesh()) + "*extruder:0*type:" + model.type +
                       "*format:tvm");
    }
    const EngineRun run = runEngine(dir, args);
    if (row.underside == 0) {
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_TRUE(std::filesystem::exists(dir.file("out/print.gcode")));
        return;
    }
    EXPECT_EQ(engine::kExitBeginsInAir, run.status) << run.err;
    const std::string said = "tvslicer: the print would begin at z ";
    const size_t at = run.err.find(said);
    ASSERT_NE(std::string::npos, at) << run.err;
    EXPECT_NEAR(row.underside, std::atof(run.err.c_str() + at + said.size()), 0.01) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(std::string(" of ") + row.names + " begins there")) << run.err;
    // A point of the part, for the application to tell which of the models in one file it is.
    const size_t x = run.err.find(" mm (x ", at), y = run.err.find(", y ", at);
    ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << run.err;
    const double px = std::atof(run.err.c_str() + x + 7), py = std::atof(run.err.c_str() + y + 4);
    EXPECT_TRUE(px > row.part.minX && px < row.part.maxX && py > row.part.minY && py < row.part.maxY)
        << px << ", " << py << ": " << run.err;
    EXPECT_NE(std::string::npos, run.err.find(" mm), above nothing: a part of ", at)) << run.err;
    EXPECT_EQ(std::vector<std::string>(), strayOutputLines(run.out));
    EXPECT_EQ(std::set<std::string>(), namesIn(dir.file("out"))) << "no print file, whole or part";
}

// The default layers: the first 0.27 mm high, then 0.18 mm; a raft lifts the print by 1.2 mm.
const char kRaft[] = "[raft]\nenable = true\n";
const char kBrim[] = "[brim]\nenable = true\n";
const char kFullSupport[] = "[fullSupport]\nenable = true\n";

INSTANTIATE_TEST_SUITE_P(
    Models, BeginsInAir,
    testing::Values(
        AirRow{"SheetBentHigh", oneFile(bentSheet), "", 6.03, "model.tvm", kVOfTheSheet},
        AirRow{"TrayOnAFin", oneFile(trayOnAFin), "", 4.95, "model.tvm", kTray},
        // The raft lies under the first layer's footprint, which has no area here: the sheet,
        // lifted by the raft's height, begins higher still.
        AirRow{"SheetBentHighOnARaft", oneFile(bentSheet), kRaft, 7.23, "model.tvm", kVOfTheSheet},
        AirRow{"TrayOnAFinWithBrim", oneFile(trayOnAFin), kBrim, 4.95, "model.tvm", kTray},
        // The cube begins on the plate; the trough beside it, over nothing.
        AirRow{"TroughBesideACube", {{"cube.tvm", cubeBesideTheTrough}, {"trough.tvm", trough}}, "", 1.53, "trough.tvm",
               kTrough},
        // One file names both: the point tells the trough.
        AirRow{"TroughAndCubeInOneFile", oneFile(troughAndCube), "", 1.53, "model.tvm", kTrough},
        AirRow{"TroughBesideACubeOnARaft", {{"cube.tvm", cubeBesideTheTrough}, {"trough.tvm", trough}}, kRaft, 2.73,
               "trough.tvm", kTrough},
        // The brim and the raft lie round and under the legs' sections, which print nothing.
        AirRow{"TableOnThinLegsWithBrim", oneFile(tableOnThinLegs), kBrim, 20.07, "model.tvm", kTableTop},
        AirRow{"TableOnThinLegsOnARaft", oneFile(tableOnThinLegs), kRaft, 21.27, "model.tvm", kTableTop},
        AirRow{"TableOnThinLegsOnACalibrationPad", oneFile(tableOnThinLegs), "[calPad]\nenable = true\n", 20.27,
               "model.tvm", kTableTop},
        AirRow{"CubeInTheAirBesideACube", {{"cube.tvm", cubeOnThePlate}, {"floating.tvm", cubeAtZ5}}, "", 5.13,
               "floating.tvm", kCubeAtZ5},
        // Supports of any kind that begin in the air are grown down to the plate, whichever file
        // holds them: the support's fault is never the user's.
        AirRow{"PostSupportInTheAirBesideACube", {{"cube.tvm", cubeOnThePlate}, {"post.tvm", cubeAtZ5, "post-support"}},
               "", 0},
        AirRow{"TreeSupportInTheAirBesideACube", {{"cube.tvm", cubeOnThePlate}, {"tree.tvm", cubeAtZ5, "tree-support"}},
               "", 0},
        AirRow{"BlockUnderALedge", oneFile(blockUnderALedge), "", 6.03, "model.tvm", kBlockUnderTheLedge},
        // Within a millimetre of the plate but lifted by the raft's height, beside the raft.
        AirRow{"CubeJustOverThePlateBesideARaft", {{"cube.tvm", cubeOnThePlate}, {"low.tvm", cubeJustOverThePlate}},
               kRaft, 1.65, "low.tvm", kCubeJustOverThePlate},
        AirRow{"CubeJustOverTheRaft", {{"cube.tvm", cubeOnThePlate}, {"low.tvm", cubeJustOverTheRaft}}, kRaft, 0},
        AirRow{"CubeJustOverThePlate", {{"cube.tvm", cubeOnThePlate}, {"low.tvm", cubeJustOverThePlate}}, "", 0},
        AirRow{"TrayOnAFinWithSupportToThePlate", oneFile(trayOnAFin), kFullSupport, 0},
        AirRow{"TrayOnAFinOnAPostOfSupport", {{"tray.tvm", trayOnAFin}, {"post.tvm", postUnderTheTray, "post-support"}}, "", 0},
        AirRow{"TableOnThinLegsWithSupportToThePlate", oneFile(tableOnThinLegs), kFullSupport, 0},
        AirRow{"SpikeUnderALedge", oneFile(spikeUnderALedge), "", 0},
        AirRow{"Arch", oneFile(arch), "", 0},
        AirRow{"ConeOnItsTip", oneFile(coneOnItsTip), "", 0},
        AirRow{"SphereOnThePlate", oneFile(sphereOnThePlate), "", 0},
        AirRow{"CubeOnARaft", oneFile(smallCube), kRaft, 0}),
    [](const testing::TestParamInfo<AirRow>& info) { return std::string(info.param.name); });

}  // namespace
