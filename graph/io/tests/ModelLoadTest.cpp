// Loading through the model manager: files written by other programs, with their triangle counts
// and sizes as PrusaSlicer reports them and mesh checks as admesh sees them; base planes; refused
// input that adds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "IoTestUtil.h"
#include "graph/SlcModel.h"
#include "graph/io/Lib3mfAdapter.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"
#include "mesh/MeshIo.h"

using graph::MeshModel;
using graph::ModelManagerImpl;
using graph::ModelPtrs;
using io_test::load;
using io_test::Loaded;
using io_test::meshModel;
using io_test::meshOf;
using testkit::dataFile;

namespace {

// The OBJ sample is read from where the assimp package installs its models, not from the test
// data, so the AssimpObj case needs those files on the machine.
const std::string kAssimpModels = "/usr/share/assimp/models/";

struct ForeignFile {
    const char* name;
    std::string path;
};

// gtest finds this function by argument-dependent lookup, so it has to stay in the namespace of
// ForeignFile. Without it a case would be printed as the raw bytes of the struct.
void PrintTo(const ForeignFile& f, std::ostream* os) { *os << f.name; }

class ForeignFileLoad : public ::testing::TestWithParam<ForeignFile> {};

}  // namespace

// The reference is the installed prusa-slicer, asked about the same file at run time, so no
// expected counts or sizes are kept here. Without the program there is nothing to compare with and
// the case is skipped.
TEST_P(ForeignFileLoad, MatchesWhatPrusaSlicerReports) {
    if (!io_test::hasPrusaSlicer()) GTEST_SKIP() << "prusa-slicer is not installed";
    const Loaded loaded = load(GetParam().path);
    ASSERT_EQ(loaded.status, graph::LOAD_OK);
    EXPECT_FALSE(loaded.meshError);
    // Distinct meshes are compared, not models, because several models can share one mesh, as the
    // instances in prusa-three-instances.3mf do.
    io_test::expectSameObjects(io_test::prusaInfo(GetParam().path), io_test::distinctMeshes(loaded.models));
    // A loaded mesh holds one normal per triangle, not one per corner.
    for (const graph::ModelPtr& model : loaded.models) EXPECT_EQ(meshOf(model).normals.size(), meshOf(model).triangleCount());
}

// The last argument turns the row's name into the test's name. gtest accepts only letters, digits
// and underscores there, and the names must differ, so keep blanks and dashes out of new rows.
INSTANTIATE_TEST_SUITE_P(
    ByProgram, ForeignFileLoad,
    ::testing::Values(ForeignFile{"OpenscadAsciiStl", dataFile("mesh/openscad-ring.stl")},
                      ForeignFile{"AdmeshBinaryStl", dataFile("mesh/openscad-sphere-binary.stl")},
                      ForeignFile{"AssimpObj", kAssimpModels + "OBJ/box.obj"},
                      ForeignFile{"AssimpExportedObj", dataFile("mesh/assimp-holed-plate.obj")},
                      ForeignFile{"Openscad3mf", dataFile("io/openscad-two-parts.3mf")},
                      ForeignFile{"PrusaOneObject3mf", dataFile("io/prusa-one-object.3mf")},
                      ForeignFile{"PrusaTwoObjects3mf", dataFile("io/prusa-two-objects.3mf")},
                      ForeignFile{"PrusaThreeInstances3mf", dataFile("io/prusa-three-instances.3mf")}),
    [](const ::testing::TestParamInfo<ForeignFile>& info) { return std::string(info.param.name); });

TEST(ModelLoad, PrusaSlicerInstancesShareOneMeshAtTheirOwnPlaces) {
    const Loaded loaded = load(dataFile("io/prusa-three-instances.3mf"));
    ASSERT_EQ(loaded.models.size(), 3u);
    // The addresses are compared, not the contents: two equal copies of the mesh would fail here.
    // The differing box centres below then show that the place belongs to the model and not to the
    // shared vertices.
    EXPECT_EQ(&meshOf(loaded.models[0]), &meshOf(loaded.models[2]));
    EXPECT_NE(loaded.models[0]->localBoundingBox().center(), loaded.models[1]->localBoundingBox().center());
}

namespace {

// An OpenSCAD cube as ASCII STL with its first facet changed by `edit`.
std::string editedCube(const std::function<std::string(const std::string&)>& edit) {
    const std::string text = testkit::readFile(dataFile("mesh/openscad-cube.stl"));
    // The facet runs from its two leading blanks to just past the newline after "endfacet", which
    // is 9 characters with the newline. An edit that returns an empty string therefore removes
    // whole lines and leaves valid STL text. This relies on indented facets and bare newlines in
    // the cube file.
    const size_t begin = text.find("  facet"), end = text.find("endfacet") + std::string("endfacet\n").size();
    return text.substr(0, begin) + edit(text.substr(begin, end - begin)) + text.substr(end);
}

// Exchanges the texts of the first two vertex lines, so corners A B C become B A C and the facet
// winds the other way. Each piece stops before its newline, which keeps line breaks and
// indentation in place. The line with the stored normal is not touched; only the winding changes.
std::string withFirstTwoVerticesSwapped(const std::string& facet) {
    const size_t first = facet.find("vertex"), second = facet.find("vertex", first + 1);
    const size_t firstEnd = facet.find('\n', first), secondEnd = facet.find('\n', second);
    return facet.substr(0, first) + facet.substr(second, secondEnd - second) + facet.substr(firstEnd, second - firstEnd) +
           facet.substr(first, firstEnd - first) + facet.substr(secondEnd);
}

// What admesh finds wrong: open edges, or facets it has to turn to face the way of their neighbours.
bool admeshFindsFaults(const std::string& stl, bool& ran) {
    // The option -d makes admesh check facet directions and turn the wrong ones, which is what the
    // count of reversed facets reports. Empty output is taken to mean that admesh did not run; the
    // caller must then ignore the returned verdict, since no fault was looked for.
    const std::string report = mesh_checks::commandOutput("admesh -d '" + stl + "'");
    ran = !report.empty();
    return mesh_checks::admeshValue(report, "Total disconnected facets") > 0 ||
           mesh_checks::admeshValue(report, "Facets reversed") > 0;
}

}  // namespace

TEST(ModelLoad, MeshCheckAgreesWithAdmesh) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> edit;
        // The verdict expected from both admesh and our own check.
        bool broken;
    };
    const Case cases[] = {
        {"closed", [](const std::string& facet) { return facet; }, false},
        {"one facet reversed", withFirstTwoVerticesSwapped, true},
        {"one facet missing", [](const std::string&) { return std::string(); }, true},
    };
    testkit::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("cube.stl");
        // The same path is overwritten for each case, so the admesh run and the load below must
        // both come before the next round.
        testkit::writeFile(path, editedCube(c.edit));
        bool ran = false;
        const bool admeshVerdict = admeshFindsFaults(path, ran);
        // Without admesh the row still tests our own check against the expected verdict.
        if (ran) {
            EXPECT_EQ(admeshVerdict, c.broken);
        }
        const Loaded loaded = load(path);
        // A broken mesh is not a failed load: the status stays LOAD_OK, and the fault shows in the
        // meshError flag and in the state stored on the model.
        ASSERT_EQ(loaded.status, graph::LOAD_OK);
        EXPECT_EQ(loaded.meshError, c.broken);
        EXPECT_EQ(meshModel(loaded.models[0]).meshCheckState(),
                  c.broken ? MeshModel::MESH_HAS_ERRORS : MeshModel::MESH_SOUND);
    }
}

TEST(ModelLoad, BrokenMeshIn3mfLoadsWithItsErrorFlagged) {
    testkit::TempDir dir;
    auto open = io_test::tetrahedron();
    // Six indices keep two of the tetrahedron's four triangles. The two share one edge, so the
    // other four of their five edges are open.
    open->indices.resize(6);
    ASSERT_EQ(graph::Lib3mfAdapter().writeInstances({{open, tvmesh::Mat4::IDENTITY}}, QString::fromStdString(dir.file("open.3mf"))), 0);
    const Loaded loaded = load(dir.file("open.3mf"));
    ASSERT_EQ(loaded.status, graph::LOAD_OK);
    EXPECT_TRUE(loaded.meshError);
    EXPECT_EQ(meshModel(loaded.models[0]).meshCheckState(), MeshModel::MESH_HAS_ERRORS);
}

// Each model a file gives is known in messages by that file's name, all of a 3MF file's models too.
TEST(ModelLoad, EveryModelIsKnownByItsFilesName) {
    testkit::TempDir dir;
    // One mesh serves all the saved files, since only names and model counts matter here. The
    // umlaut and the blank in the names below must survive the way through QString and back.
    const tvmesh::MeshPtr mesh = io_test::tetrahedron();
    ASSERT_EQ(tvmesh::saveMesh(dir.file("Würfel.stl"), {{mesh, tvmesh::Mat4::IDENTITY}}, true), 0);
    ASSERT_EQ(tvmesh::saveMesh(dir.file("part.obj"), {{mesh, tvmesh::Mat4::IDENTITY}}, false), 0);
    // Two placements of one mesh, 5 apart in x, come back from the 3MF file as two models, hence
    // the count of 2 below.
    const std::vector<tvmesh::MeshInstance> two = {{mesh, tvmesh::Mat4::IDENTITY},
                                                   {mesh, tvmesh::Mat4::translation({5, 0, 0})}};
    ASSERT_EQ(graph::Lib3mfAdapter().writeInstances(two, QString::fromStdString(dir.file("zwei Teile.3mf"))), 0);
    const std::pair<std::string, size_t> files[] = {{dir.file("Würfel.stl"), 1},
                                                    {dir.file("part.obj"), 1},
                                                    {dir.file("zwei Teile.3mf"), 2},
                                                    {dataFile("mesh/script-part-inch.slc"), 1}};
    for (const auto& [path, count] : files) {
        SCOPED_TRACE(path);
        const Loaded loaded = load(path);
        ASSERT_EQ(loaded.status, graph::LOAD_OK);
        ASSERT_EQ(loaded.models.size(), count);
        for (const graph::ModelPtr& model : loaded.models)
            EXPECT_EQ(std::filesystem::path(path).filename().string(), model->shownName());
    }
}

TEST(ModelLoad, BasePlaneIsStoredUnlessTheMeshAlreadyRestsOnIt) {
    // The tall box lies best on a 20 x 30 side; the ring already stands on its flat underside.
    const Loaded box = load(dataFile("mesh/openscad-cube.stl"));
    ASSERT_EQ(box.status, graph::LOAD_OK);
    // The two 20 x 30 sides face along x in opposite directions and either will do, so the sign of
    // the normal is dropped.
    EXPECT_NEAR(std::fabs(meshOf(box.models[0]).basePlane.normal.x), 1.0f, 1e-5f);
    const Loaded ring = load(dataFile("mesh/openscad-ring.stl"));
    ASSERT_EQ(ring.status, graph::LOAD_OK);
    // A default normal stands for no stored base plane.
    EXPECT_EQ(meshOf(ring.models[0]).basePlane.normal, tvmesh::Vec3());
}

namespace {

struct StatusCase {
    const char* name;
    // Makes the file, or just names it, and returns its path. It is a function because the rows
    // are built before any test runs, while the temporary directory exists only inside the running
    // test.
    std::function<std::string(const testkit::TempDir&)> makeFile;
    int status;
    // Text that must occur somewhere in the printed output, so a row may give just the part of the
    // message that matters.
    const char* message;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// Copies the leading `share` of the bytes under a new name, rounded down to whole bytes. The
// default of 1.0 copies everything, which the suffix rows use to change nothing but the name.
std::string copyAs(const testkit::TempDir& dir, const std::string& from, const std::string& name, double share = 1.0) {
    const std::string bytes = testkit::readFile(from);
    testkit::writeFile(dir.file(name), bytes.substr(0, static_cast<size_t>(bytes.size() * share)));
    return dir.file(name);
}

class LoadStatus : public ::testing::TestWithParam<StatusCase> {};

}  // namespace

// A good cube is loaded first so that there is something to lose: a refused file must leave the
// one model in the list and the last file name as they were, and a file that loads must add to the
// list, not replace it.
TEST_P(LoadStatus, SaysWhyAndAddsNothing) {
    const StatusCase& c = GetParam();
    testkit::TempDir dir;
    const std::string path = c.makeFile(dir);
    ModelManagerImpl manager;
    ModelPtrs models;
    // Starts as true so that the false expected at the end shows that loadModels really wrote it.
    bool meshError = true;
    ASSERT_EQ(manager.loadModels(models, meshError, QString::fromStdString(dataFile("mesh/openscad-cube.stl")), nullptr,
                                 nullptr),
              graph::LOAD_OK);
    const QString before = manager.lastFileName();
    // Capturing starts after the cube is loaded, so its messages cannot satisfy the search below.
    testing::internal::CaptureStdout();
    const int status = manager.loadModels(models, meshError, QString::fromStdString(path), nullptr, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status);
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_FALSE(meshError);
    if (status == graph::LOAD_OK) {
        EXPECT_EQ(models.size(), 2u);
        EXPECT_EQ(manager.lastFileName().toStdString(), path);
    } else {
        EXPECT_EQ(models.size(), 1u);
        EXPECT_EQ(manager.lastFileName(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadStatus,
    ::testing::Values(
        StatusCase{"UpperCaseSuffix",
                   [](const testkit::TempDir& d) { return copyAs(d, dataFile("mesh/openscad-cube.stl"), "CUBE.STL"); },
                   graph::LOAD_OK, "End check error"},
        StatusCase{"Tvm", [](const testkit::TempDir& d) { return copyAs(d, dataFile("mesh/openscad-cube.stl"), "a.tvm"); },
                   graph::LOAD_UNSUPPORTED, "Unsupport File Type(tvm)!"},
        StatusCase{"NoSuffix", [](const testkit::TempDir& d) { return d.file("model"); }, graph::LOAD_UNSUPPORTED,
                   "Unsupport File Type()!"},
        StatusCase{"MissingStl", [](const testkit::TempDir& d) { return d.file("gone.stl"); }, graph::LOAD_FAILED,
                   "Fail To Load Model From File("},
        StatusCase{"BinaryStlCutInsideTheHeader",
                   [](const testkit::TempDir& d) {
                       // A binary STL has an 80-byte header, a 4-byte count and 50 bytes per
                       // triangle, so 572 triangles take 28684 bytes. A share of 0.002 keeps 57 of
                       // them, which ends before the count.
                       return copyAs(d, dataFile("mesh/openscad-sphere-binary.stl"), "cut.stl", 0.002);
                   },
                   graph::LOAD_FAILED, "Fail To Load Model From File("},
        // Half the triangles are there: the file is refused, not loaded in part.
        StatusCase{"BinaryStlCutAmongTheTriangles",
                   [](const testkit::TempDir& d) {
                       // Half of 28684 bytes is 14342: after the first 84 bytes that leaves room
                       // for 285 whole triangles, while the count still says 572.
                       return copyAs(d, dataFile("mesh/openscad-sphere-binary.stl"), "half.stl", 0.5);
                   },
                   graph::LOAD_FAILED, "promises 572 triangles"},
        StatusCase{"TextNamedStl",
                   [](const testkit::TempDir& d) {
                       // At 201 bytes the text is longer than the 84 bytes before a binary STL's
                       // triangles, so it is not refused for shortness alone. Read as a binary
                       // count, four letters x would mean 2021161080 triangles.
                       testkit::writeFile(d.file("notes.stl"), std::string(200, 'x') + "\n");
                       return d.file("notes.stl");
                   },
                   graph::LOAD_FAILED, "Fail To Load Model From File("},
        StatusCase{"NotAZip", [](const testkit::TempDir&) { return dataFile("io/not-a-zip.3mf"); }, graph::LOAD_FAILED,
                   "Fail To Load Models From File("},
        StatusCase{"ZipWithoutModel", [](const testkit::TempDir&) { return dataFile("io/no-model.3mf"); },
                   graph::LOAD_FAILED, "Fail To Load Models From File("},
        StatusCase{"Truncated3mf",
                   [](const testkit::TempDir& d) {
                       // A zip archive has its directory at the end, so the first half of the file
                       // has lost it.
                       return copyAs(d, dataFile("io/prusa-two-objects.3mf"), "half.3mf", 0.5);
                   },
                   graph::LOAD_FAILED, "Fail To Load Models From File("},
        StatusCase{"IndexOutOfRange", [](const testkit::TempDir&) { return dataFile("io/index-out-of-range.3mf"); },
                   graph::LOAD_FAILED, "Fail To Load Models From File("},
        StatusCase{"CoordinateNotANumber", [](const testkit::TempDir&) { return dataFile("io/not-a-number.3mf"); },
                   graph::LOAD_FAILED, "Fail To Load Models From File("},
        StatusCase{"NestedDoubling", [](const testkit::TempDir&) { return dataFile("io/nested-doubling.3mf"); },
                   graph::LOAD_FAILED, "Fail To Load Models From File("}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(ModelLoad, HasMeshErrorChecksAnUncheckedMeshOnceAndTrustsAKnownState) {
    ModelManagerImpl manager;
    auto open = io_test::tetrahedron();
    open->indices.resize(6);
    auto unchecked = std::make_shared<MeshModel>(open);
    // The mesh has not been checked yet, so the question itself runs the check, and the next line
    // finds the result stored on the model.
    EXPECT_TRUE(manager.hasMeshError(unchecked));
    EXPECT_EQ(unchecked->meshCheckState(), MeshModel::MESH_HAS_ERRORS);
    auto known = std::make_shared<MeshModel>(open);
    // The same open mesh, now marked sound: the answer follows the stored state and not the
    // triangles. Code that changes a mesh must not leave an old state behind.
    known->setMeshCheckState(MeshModel::MESH_SOUND);
    EXPECT_FALSE(manager.hasMeshError(known));
    // A null model is answered with false and is not an error.
    EXPECT_FALSE(manager.hasMeshError(nullptr));
}

TEST(ModelLoad, SliceContourFileBecomesASliceContourModelNamedByItsPath) {
    const std::string path = dataFile("mesh/script-part-inch.slc");
    ModelManagerImpl manager;
    ModelPtrs models;
    bool meshError = true;
    ASSERT_EQ(manager.loadModels(models, meshError, QString::fromStdString(path), nullptr, nullptr), graph::LOAD_OK);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_FALSE(meshError);
    EXPECT_TRUE(manager.isSlcModel(models[0]));
    // The name is the full path here, while shownName() gives just the file's name.
    EXPECT_EQ(models[0]->name(), path);
    // The cast is not checked at run time; it rests on the isSlcModel answer above.
    EXPECT_FALSE(static_cast<graph::SlcModel&>(*models[0]).renderData()->data()->layers.empty());
    EXPECT_EQ(manager.lastFileName().toStdString(), path);
    EXPECT_FALSE(manager.hasMeshError(models[0]));
}

TEST(ModelLoad, UnreadableSliceContourFileFailsWithoutAMessageOfTheManager) {
    testkit::TempDir dir;
    testing::internal::CaptureStdout();
    const Loaded loaded = load(dir.file("gone.slc"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded.status, graph::LOAD_FAILED);
    EXPECT_TRUE(loaded.models.empty());
    // Only the manager's own wording is ruled out. Other output is allowed, and it is shown if the
    // check fails.
    EXPECT_EQ(printed.find("Fail To Load"), std::string::npos) << printed;
}
