// Saving through the model manager: the plate in every mesh format loads back, ours and other
// programs' readers alike, with the same triangles in world coordinates, still facing outward;
// supports go where the flags say; a failed save keeps the old file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "IoTestUtil.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"
#include "graph/Scene.h"
#include "graph/SlcModel.h"
#include "graph/Support.h"
#include "graph/edit/SupportEditor.h"
#include "mesh/MeshIo.h"
#include "testkit/LongNames.h"

using graph::MeshModel;
using graph::ModelManagerImpl;
using graph::ModelPtr;
using graph::ModelPtrs;
using io_test::tetrahedron;
using tvmesh::Mat4;
using tvmesh::MeshInstance;
using tvmesh::Vec3;

namespace {

using Triangle = std::array<Vec3, 3>;

// A support whose shape is one mesh under the support's matrix.
class MeshSupport : public graph::Support {
public:
    explicit MeshSupport(tvmesh::MeshPtr mesh) : mesh_(std::move(mesh)) {}
    // Replaces the contents of `out` and does not append, so a caller that gathers several
    // supports has to copy the result each time.
    void collectInstances(std::vector<MeshInstance>& out) const override {
        out.clear();
        out.push_back({mesh_, matrix_});
    }

private:
    tvmesh::MeshPtr mesh_;
};

// A support that cannot say where its shape is.
class BrokenSupport : public graph::Support {
public:
    // Stands for any failure while the shapes are gathered, which happens before a file is
    // written.
    void collectInstances(std::vector<MeshInstance>&) const override { throw std::runtime_error("no shape"); }
};

// World triangles of placed meshes, each turned to face outward when its placement mirrors.
std::vector<Triangle> worldTriangles(const std::vector<MeshInstance>& instances) {
    std::vector<Triangle> out;
    for (const MeshInstance& instance : instances) {
        const bool mirrored = instance.matrix.determinant() < 0.0f;
        const tvmesh::Mesh& m = *instance.mesh;
        for (size_t t = 0; t < m.triangleCount(); ++t) {
            Triangle tri;
            for (int k = 0; k < 3; ++k) tri[k] = instance.matrix.transformPoint(m.vertices[m.indices[3 * t + k]]);
            // A mirroring placement turns the winding round, and exchanging two corners turns it
            // back.
            if (mirrored) std::swap(tri[1], tri[2]);
            out.push_back(tri);
        }
    }
    return out;
}

// The expected side of the comparisons, built without the code that saves. Every model passed in
// must be a mesh model, so scaffold parts and slice contours have to be kept out of the list.
std::vector<MeshInstance> instancesOf(const ModelPtrs& models, bool withSupports) {
    std::vector<MeshInstance> out;
    for (const ModelPtr& model : models) out.push_back({io_test::meshModel(model).renderMesh().mesh(), model->worldMatrix(true)});
    std::vector<MeshInstance> supports;
    for (const ModelPtr& model : models)
        if (withSupports && model->collectSupportInstances(supports) > 0) out.insert(out.end(), supports.begin(), supports.end());
    return out;
}

// Adds up the tetrahedra between the origin and each triangle. For a closed surface facing outward
// the sum is its volume, and facing inward it is negative. For corners (1,0,0), (0,1,0), (0,0,1)
// and the origin, the slanted face gives 1/6 and the three faces through the origin give 0.
double signedVolume(const std::vector<Triangle>& triangles) {
    double v = 0;
    for (const Triangle& t : triangles) v += t[0].dot(t[1].cross(t[2])) / 6.0;
    return v;
}

Vec3 centroid(const Triangle& t) { return (t[0] + t[1] + t[2]) * (1.0f / 3.0f); }

// Same triangles (compared by their centres, in any order) with the same outward volume.
void expectSameWorldTriangles(const std::vector<Triangle>& actual, const std::vector<Triangle>& expected) {
    // Must stop the function on a mismatch, because the loop at the end indexes both lists by the
    // size of the first.
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_GT(signedVolume(actual), 0.0);
    EXPECT_NEAR(signedVolume(actual), signedVolume(expected), 1e-3 * std::fabs(signedVolume(expected)));
    auto sortedCentres = [](const std::vector<Triangle>& triangles) {
        std::vector<std::array<float, 3>> c;
        for (const Triangle& t : triangles) {
            const Vec3 p = centroid(t);
            // Rounding to 0.01 before sorting keeps float noise from deciding the order: 3.33331
            // and 3.33334 both become 3.33, so the next coordinate decides in both lists alike.
            c.push_back({std::round(p.x * 100) / 100, std::round(p.y * 100) / 100, std::round(p.z * 100) / 100});
        }
        std::sort(c.begin(), c.end());
        return c;
    };
    const auto a = sortedCentres(actual), e = sortedCentres(expected);
    // The tolerance is a little over one rounding step, since nearly equal values can round apart:
    // 3.3349 gives 3.33 and 3.3351 gives 3.34.
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(a[i][k], e[i][k], 0.011f) << "triangle centre " << i;
}

// Two models on a level 5 mm up: one moved and turned, one mirrored carrying a support.
class Plate : public ::testing::Test {
protected:
    void SetUp() override {
        auto turned = std::make_shared<MeshModel>(tetrahedron(10));
        turned->rotateAxisAngle({0, 0, 1}, 0.5f, false, {});
        turned->translate({20, 0, 0}, false);
        auto mirrored = std::make_shared<MeshModel>(tetrahedron(8));
        mirrored->translate({-20, 5, 0}, false);
        // Mirrors in x about the point the model was just moved to, so it stays in its place and
        // only its matrix changes handedness. A writer that ignores this would produce a body
        // turned inside out.
        mirrored->mirror(0, {-20, 5, 0});
        auto support = std::make_shared<MeshSupport>(tetrahedron(2));
        support->transform(Mat4::translation({-25, 6, 0}));
        mirrored->addSupport(support);
        models = {turned, mirrored};
        // Raises both models by 5, so a save that leaves out the level's height gives wrong world
        // coordinates.
        for (const ModelPtr& m : models) m->attachToScene(nullptr, 5.0f);
    }
    int save(const std::string& name, bool withSupports, bool binary = true) {
        return manager.saveModels(QString::fromStdString(dir.file(name)), models, withSupports, binary, nullptr, nullptr);
    }
    // Supports are not asked for here, because in a saved file they are ordinary triangles of the
    // loaded meshes.
    std::vector<Triangle> loadedTriangles(const std::string& name) {
        const io_test::Loaded loaded = io_test::load(dir.file(name));
        EXPECT_EQ(loaded.status, graph::LOAD_OK);
        return worldTriangles(instancesOf(loaded.models, false));
    }

    testkit::TempDir dir;
    ModelManagerImpl manager;
    ModelPtrs models;
};

}  // namespace

TEST_F(Plate, MeshFormatsLoadBackWithTheSameWorldTriangles) {
    const std::vector<Triangle> expected = worldTriangles(instancesOf(models, true));
    for (const char* name : {"plate.stl", "plate-ascii.stl", "plate.obj", "plate.tvm", "plate.3mf", "PLATE.3MF"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(save(name, true, std::string(name) != "plate-ascii.stl"), 0);
        // The manager writes tvm but refuses to load it, so this file is read back through the
        // mesh library.
        if (std::string(name) == "plate.tvm")
            expectSameWorldTriangles(worldTriangles({{tvmesh::loadMesh(dir.file(name)), Mat4::IDENTITY}}), expected);
        else
            expectSameWorldTriangles(loadedTriangles(name), expected);
    }
}

TEST_F(Plate, AdmeshReadsTheStlOutwardWithSupportsAsSeparateBodies) {
    ASSERT_EQ(save("plate.stl", true), 0);
    const std::string report = mesh_checks::admeshReport(dir.file("plate.stl"));
    if (report.empty()) GTEST_SKIP() << "admesh is not installed";
    // Two models and one support, each a tetrahedron of four triangles, make 12 facets in 3
    // separate bodies.
    EXPECT_EQ(mesh_checks::admeshValue(report, "Number of facets"), 12);
    EXPECT_EQ(mesh_checks::admeshValue(report, "Number of parts"), 3);
    EXPECT_NEAR(mesh_checks::admeshValue(report, "Volume"), signedVolume(worldTriangles(instancesOf(models, true))), 0.01);
}

TEST_F(Plate, ThreeMfKeepsEachModelWithItsSupportsAsOneObjectThatPrusaSlicerReads) {
    ASSERT_EQ(save("plate.3mf", true), 0);
    const io_test::Loaded loaded = io_test::load(dir.file("plate.3mf"));
    ASSERT_EQ(loaded.models.size(), 2u);
    EXPECT_EQ(io_test::meshOf(loaded.models[0]).triangleCount(), 4u);
    // The model's own four triangles and the four of its support come back as one mesh, not as a
    // third model.
    EXPECT_EQ(io_test::meshOf(loaded.models[1]).triangleCount(), 8u);
    // Skipping this late lets the checks above run on machines without the program.
    if (!io_test::hasPrusaSlicer()) GTEST_SKIP() << "prusa-slicer is not installed";
    io_test::expectSameObjects(io_test::prusaInfo(dir.file("plate.3mf")), io_test::distinctMeshes(loaded.models));
}

TEST_F(Plate, SupportsAreLeftOutUnlessAsked) {
    const std::vector<Triangle> expected = worldTriangles(instancesOf(models, false));
    for (const char* name : {"plate.stl", "plate.3mf"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(save(name, false), 0);
        expectSameWorldTriangles(loadedTriangles(name), expected);
    }
}

TEST_F(Plate, SaveSupportsWritesOnlyTheSupports) {
    ASSERT_EQ(manager.saveSupports(QString::fromStdString(dir.file("supports.stl")), models, true, nullptr, nullptr), 0);
    std::vector<MeshInstance> supports;
    models[1]->collectSupportInstances(supports);
    expectSameWorldTriangles(loadedTriangles("supports.stl"), worldTriangles(supports));
    // The first model carries no support. That counts as success, and no file is made.
    ASSERT_EQ(manager.saveSupports(QString::fromStdString(dir.file("none.tvm")), {models[0]}, true, nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.tvm")));
}

TEST_F(Plate, NothingToSaveWritesNoMeshFileButAnEmpty3mf) {
    EXPECT_EQ(manager.saveModels(QString::fromStdString(dir.file("empty.stl")), {}, true, true, nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.stl")));
    EXPECT_EQ(manager.saveModels(QString::fromStdString(dir.file("empty.3mf")), {}, true, true, nullptr, nullptr), 0);
    // The empty 3MF file is written, but loading it fails because it holds no model.
    EXPECT_EQ(io_test::load(dir.file("empty.3mf")).status, graph::LOAD_FAILED);
    // A mesh model given to the contour writer is passed over with 0 as well, so a status of 0
    // does not prove that a file exists.
    EXPECT_EQ(manager.saveSlcModel(QString::fromStdString(dir.file("mesh.slc")), models[0], nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("mesh.slc")));
}

TEST_F(Plate, GatheringFailureIsAStatusWhenSavingModelsButReachesTheCallerOfSaveSupports) {
    models[0]->addSupport(std::make_shared<BrokenSupport>());
    testing::internal::CaptureStdout();
    // saveModels turns the exception into a status and prints its text, while saveSupports below
    // lets it through, so its callers need a handler of their own.
    EXPECT_EQ(save("plate.stl", true), graph::LOAD_ERROR);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Runtime Error: no shape"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("plate.stl")));
    EXPECT_THROW(manager.saveSupports(QString::fromStdString(dir.file("s.stl")), models, true, nullptr, nullptr),
                 std::runtime_error);
}

// A model named up to the file system's limit saves in every format under its name, and leaves no
// temporary file beside it.
TEST_F(Plate, NamesUpToTheLimitSave) {
    const size_t triangles = worldTriangles(instancesOf(models, true)).size();
    for (const char* suffix : {".stl", ".obj", ".tvm", ".3mf"}) {
        for (const testkit::LongName& row : testkit::longFileNames(suffix)) {
            SCOPED_TRACE(row.label + " " + suffix);
            const int status = save(row.name, true);
            EXPECT_EQ(status, 0);
            if (status != 0) continue;
            // The directory must hold this one name and nothing else, which is also why the file
            // is removed at the end of each round.
            EXPECT_EQ(testkit::namesIn(dir.path()), std::vector<std::string>{row.name});
            const size_t loaded = std::string(suffix) == ".tvm" ? tvmesh::loadMesh(dir.file(row.name))->triangleCount()
                                                                 : loadedTriangles(row.name).size();
            EXPECT_EQ(loaded, triangles);
            std::filesystem::remove(dir.file(row.name));
        }
    }
}

TEST_F(Plate, UnknownSuffixIsRefused) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(save("plate.ply", true), graph::LOAD_UNSUPPORTED);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unsupport File Type(ply)!"), std::string::npos);
}

TEST_F(Plate, FailedSaveKeepsTheOldFile) {
    for (const char* name : {"plate.stl", "plate.obj", "plate.3mf"}) {
        SCOPED_TRACE(name);
        // The folder does not exist, so the save has nowhere to write.
        EXPECT_NE(manager.saveModels(QString::fromStdString(dir.file("missing/") + name), models, true, true, nullptr,
                                     nullptr),
                  0);
        const std::string old(4000, 'x');
        testkit::writeFile(dir.file(name), old);
        // The limit lets no file grow past 300 bytes, and twelve facets as text need more, so
        // writing breaks off midway. The 4000 old bytes survive only if the new contents go
        // elsewhere and replace the target after they are complete.
        const int status = io_test::withFileSizeLimit(300, [&] { return save(name, true, false); });
        EXPECT_NE(status, 0);
        EXPECT_EQ(testkit::readFile(dir.file(name)), old);
    }
}

TEST_F(Plate, ScaffoldSlabAndColumnsAreWrittenAndSliceContourModelsLeftOut) {
    auto plane = std::make_shared<graph::ScaffoldPlane>(100, 80);
    auto column = std::make_shared<graph::ScaffoldSupport>();
    column->setGeometry(graph::ScaffoldSupport::DEFAULT_GEOMETRY);
    column->moveTo({30, 20, 0});
    // Taken before the scaffold parts join the list, because instancesOf can handle mesh models
    // only.
    std::vector<MeshInstance> expected = instancesOf(models, false);
    expected.push_back(plane->meshInstance());
    for (const MeshInstance& part : column->columnInstances()) expected.push_back(part);
    // The parts go in as models of their own, so they are written although supports are not asked
    // for. The contour model has no triangles to give and must not make the save fail.
    models.insert(models.end(), {plane, column, std::make_shared<graph::SlcModel>("contours")});
    ASSERT_EQ(save("scaffold.stl", false), 0);
    expectSameWorldTriangles(loadedTriangles("scaffold.stl"), worldTriangles(expected));
}

TEST_F(Plate, LineSupportsStayOutOf3mfWhileTheTypeInForceSaysLine) {
    graph::SupportEditor* editor = graph::SupportEditor::instance();
    graph::Scene* scene = graph::Scene::instance();
    struct Case {
        const char* name;
        // Type 0 is line and 1 is tree. In each row the two sets differ, so reading the wrong one
        // gives the wrong count: 4 triangles for the model alone, 8 with its support.
        int mode, working, committed;
        size_t supportedTriangles;
    };
    // While supports are edited the set from before the edit decides.
    const Case cases[] = {
        {"line, editing models", graph::Scene::MODE_MODEL, 0, 1, 4},
        {"tree, editing models", graph::Scene::MODE_MODEL, 1, 0, 8},
        {"line before the edit", graph::Scene::MODE_SUPPORT, 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->setMode(c.mode);
        editor->workingParams.type = c.working;
        editor->committedParams.type = c.committed;
        ASSERT_EQ(save("plate.3mf", true), 0);
        const io_test::Loaded loaded = io_test::load(dir.file("plate.3mf"));
        ASSERT_EQ(loaded.models.size(), 2u);
        EXPECT_EQ(io_test::meshOf(loaded.models[1]).triangleCount(), c.supportedTriangles);
    }
    // The scene and the editor are shared by all tests, so both go back to their defaults.
    scene->setMode(graph::Scene::MODE_MODEL);
    editor->workingParams = editor->committedParams = {};
}

TEST(SlcSave, ContoursGoOutThroughTheModelsWorldMatrix) {
    testkit::TempDir dir;
    const io_test::Loaded loaded = io_test::load(testkit::dataFile("mesh/script-part-inch.slc"));
    ASSERT_EQ(loaded.status, graph::LOAD_OK);
    const ModelPtr& model = loaded.models[0];
    model->translate({5, 0, 0}, false);
    ModelManagerImpl manager;
    ASSERT_EQ(manager.saveSlcModel(QString::fromStdString(dir.file("moved.slc")), model, nullptr, nullptr), 0);
    // The data keeps the coordinates read from the file; moving the model changed just its matrix.
    // That is why the first saved point is expected 5 further in x, with y unchanged.
    const tvmesh::SlcDataPtr original = static_cast<graph::SlcModel&>(*model).renderData()->data();
    const tvmesh::SlcDataPtr back = tvmesh::loadSlc(dir.file("moved.slc"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->layers.size(), original->layers.size());
    const tvmesh::Vec2 a = original->layers[0][0][0], b = back->layers[0][0][0];
    EXPECT_NEAR(b.x, a.x + 5, 1e-3f);
    EXPECT_NEAR(b.y, a.y, 1e-3f);
}
