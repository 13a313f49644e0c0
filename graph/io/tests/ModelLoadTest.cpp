// Loading through the model manager: files written by other programs, with their triangle counts
// and sizes as PrusaSlicer reports them and mesh checks as admesh sees them; base planes; refused
// input that adds nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "IoTestUtil.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"

using graph::MeshModel;
using graph::ModelManagerImpl;
using graph::ModelPtrs;
using io_test::load;
using io_test::Loaded;
using io_test::meshModel;
using io_test::meshOf;
using testkit::dataFile;

namespace {

const std::string kAssimpModels = "/usr/share/assimp/models/";

struct ForeignFile {
    const char* name;
    std::string path;
};

void PrintTo(const ForeignFile& f, std::ostream* os) { *os << f.name; }

class ForeignFileLoad : public ::testing::TestWithParam<ForeignFile> {};

}  // namespace

TEST_P(ForeignFileLoad, MatchesWhatPrusaSlicerReports) {
    if (!io_test::hasPrusaSlicer()) GTEST_SKIP() << "prusa-slicer is not installed";
    const Loaded loaded = load(GetParam().path);
    ASSERT_EQ(loaded.status, graph::LOAD_OK);
    EXPECT_FALSE(loaded.meshError);
    io_test::expectSameObjects(io_test::prusaInfo(GetParam().path), io_test::distinctMeshes(loaded.models));
    for (const graph::ModelPtr& model : loaded.models) EXPECT_EQ(meshOf(model).normals.size(), meshOf(model).triangleCount());
}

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
    EXPECT_EQ(&meshOf(loaded.models[0]), &meshOf(loaded.models[2]));
    EXPECT_NE(loaded.models[0]->localBoundingBox().center(), loaded.models[1]->localBoundingBox().center());
}
