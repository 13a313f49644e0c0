/*
 * Exercises reading, writing and checking of 3MF meshes through the adapter. The read cases load
 * prepared files, while the write cases save a tetrahedron to a temporary directory and load it
 * back through the same helper, so they depend on both directions agreeing. The check cases alter
 * the index list of a tetrahedron and look at the status and the validity flag separately. The
 * last case holds the model manager's own check to the library's verdict.
 */
#include "graph/io/Lib3mfAdapter.h"

#include <gtest/gtest.h>

#include "IoTestUtil.h"
#include "graph/io/ModelManagerImpl.h"
#include "mesh/Simple3DObject.h"

using graph::Lib3mfAdapter;
using graph::ModelPtrs;
using io_test::meshOf;
using io_test::tetrahedron;
using testkit::dataFile;
using tvmesh::Mat4;

namespace {

QString qpath(const std::string& path) { return QString::fromStdString(path); }

// A wrong status is a non-fatal failure and the models are returned anyway, so callers assert the
// size before they index the result.
ModelPtrs read(const std::string& path, int expectedStatus = Lib3mfAdapter::READ_OK) {
    ModelPtrs models;
    EXPECT_EQ(Lib3mfAdapter().readModels(models, qpath(path)), expectedStatus);
    return models;
}

void expectMatrixNear(const Mat4& actual, const Mat4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
}

}  // namespace

TEST(Lib3mfAdapter, InchFileScalesPlacementAndTranslationButKeepsVerticesInInches) {
    const ModelPtrs models = read(dataFile("io/inch-tetra.3mf"));
    ASSERT_EQ(models.size(), 1u);
    // The unit lives in the matrix, not in the mesh: the corner at x = 1 stays 1 and the matrix
    // takes it to 25.4 * 1 + 25.4 = 50.8.
    EXPECT_FLOAT_EQ(meshOf(models[0]).bbox.max.x, 1.0f);
    // The item sits one inch along x: the unit covers its translation too.
    Mat4 expected = Mat4::scaling({25.4f, 25.4f, 25.4f});
    expected(0, 3) = 25.4f;
    expectMatrixNear(models[0]->baseMatrix(), expected);
}

TEST(Lib3mfAdapter, ComponentsPlacingOneMeshTwiceGiveTwoModelsSharingIt) {
    const ModelPtrs models = read(dataFile("io/shared-components.3mf"));
    ASSERT_EQ(models.size(), 2u);
    // Compares addresses, since two equal copies of the mesh would not count as sharing.
    EXPECT_EQ(&meshOf(models[0]), &meshOf(models[1]));
    EXPECT_FLOAT_EQ(models[0]->baseMatrix()(0, 3), 0.0f);
    EXPECT_FLOAT_EQ(models[1]->baseMatrix()(0, 3), 5.0f);
}

TEST(Lib3mfAdapter, NestingThatMultipliesObjectsIsRefusedInsteadOfExpanded) {
    read(dataFile("io/nested-doubling.3mf"), Lib3mfAdapter::READ_NO_MODEL);
}

TEST(Lib3mfAdapter, TwoInstancesOfOneMeshAreOneObjectPlacedTwice) {
    testkit::TempDir dir;
    const tvmesh::MeshPtr mesh = tetrahedron(2.0f);
    Mat4 second = Mat4::translation({10, 0, 0});
    ASSERT_EQ(Lib3mfAdapter().writeInstances({{mesh, Mat4::IDENTITY}, {mesh, second}}, qpath(dir.file("two.3mf"))),
              Lib3mfAdapter::WRITE_OK);
    const ModelPtrs models = read(dir.file("two.3mf"));
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(&meshOf(models[0]), &meshOf(models[1]));
    expectMatrixNear(models[1]->baseMatrix(), second);
    EXPECT_EQ(meshOf(models[0]).vertices, mesh->vertices);
    EXPECT_EQ(meshOf(models[0]).indices, mesh->indices);
}

TEST(Lib3mfAdapter, FarVerticesBecomeOriginAndTheirTrianglesAndDegenerateOnesAreLeftOut) {
    testkit::TempDir dir;
    auto mesh = tetrahedron();
    mesh->vertices.push_back({2e9f, 0, 0});
    // The new vertex has index 4. Triangle 1, 2, 4 uses it and triangle 0, 1, 1 repeats a corner;
    // both come after the four good triangles, so what survives must equal the untouched index
    // list.
    mesh->indices.insert(mesh->indices.end(), {1, 2, 4, 0, 1, 1});
    ASSERT_EQ(Lib3mfAdapter().writeInstances({{mesh, Mat4::IDENTITY}}, qpath(dir.file("far.3mf"))), 0);
    const ModelPtrs models = read(dir.file("far.3mf"));
    ASSERT_EQ(models.size(), 1u);
    const tvmesh::Mesh& back = meshOf(models[0]);
    // The far vertex keeps its slot, so the indices of the other vertices need no renumbering.
    ASSERT_EQ(back.vertices.size(), 5u);
    EXPECT_EQ(back.vertices[4], tvmesh::Vec3());
    EXPECT_EQ(back.indices, tetrahedron()->indices);
    EXPECT_EQ(io_test::meshModel(models[0]).meshCheckState(), graph::MeshModel::MESH_SOUND);
}

TEST(Lib3mfAdapter, MeshCheckFindsOpenAndInsideOutMeshesAndRefusedIndices) {
    struct Case {
        const char* name;
        std::vector<uint32_t> indices;
        bool valid;
        int status;
    };
    // The tetrahedron has vertices 0 to 3, so index 9 is out of range. With the first face turned
    // to 0, 1, 2, edge 0-1 runs the same way in two faces, as 0, 1, 3 also goes from 0 to 1.
    const Case cases[] = {
        {"closed", tetrahedron()->indices, true, Lib3mfAdapter::CHECK_DONE},
        {"one triangle", {0, 2, 1}, false, Lib3mfAdapter::CHECK_DONE},
        {"one face reversed", {0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 3, 2}, false, Lib3mfAdapter::CHECK_DONE},
        {"index past the vertices", {0, 2, 9}, false, Lib3mfAdapter::CHECK_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = tetrahedron();
        mesh->indices = c.indices;
        // Starts as the opposite of the expected answer, so a check that never writes the flag
        // fails, the refused case included.
        bool valid = !c.valid;
        EXPECT_EQ(Lib3mfAdapter().checkMesh(mesh, valid), c.status);
        EXPECT_EQ(valid, c.valid);
    }
}

// The model manager's check skips the library for meshes the quick edge test proves sound: on every
// kind of mesh its verdict must stay the library's.
TEST(Lib3mfAdapter, ManagerMeshCheckGivesTheLibraryVerdict) {
    auto withIndices = [](std::vector<uint32_t> indices) {
        auto mesh = tetrahedron();
        mesh->indices = std::move(indices);
        return mesh;
    };
    // Two tetrahedra: the second shares the first's corner 0, or its edge 0-1.
    auto pair = [](bool shareEdge) {
        auto mesh = tetrahedron();
        auto added = [&mesh](const tvmesh::Vec3& v) {
            mesh->vertices.push_back(v);
            return static_cast<uint32_t>(mesh->vertices.size() - 1);
        };
        // With a shared edge b is corner 1, so four faces meet at edge 0-1, two in each direction.
        // Otherwise b, c and d are the new vertices 4, 5 and 6, and only corner 0 is common.
        const uint32_t b = shareEdge ? 1 : added({-1, 0, 0});
        const uint32_t c = added({0, -1, 0}), d = added({0, 0, -1});
        // The first one's faces on the corners (0, b, c, d), wound the other way round.
        mesh->indices.insert(mesh->indices.end(), {0, b, c, 0, d, b, b, d, c, 0, c, d});
        return mesh;
    };
    struct Case {
        const char* name;
        tvmesh::MeshPtr mesh;
    };
    const Case cases[] = {
        {"closed tetrahedron", tetrahedron()},
        {"closed sphere", Simple3DObject::makeSphere(5, 40, 21)},
        {"two solids sharing a corner", pair(false)},
        {"two solids sharing an edge", pair(true)},
        {"one face reversed", withIndices({0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 3, 2})},
        {"one face missing", withIndices({0, 2, 1, 0, 1, 3, 1, 2, 3})},
        {"one triangle", withIndices({0, 2, 1})},
        {"repeated corner", withIndices({0, 0, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2})},
        {"index past the vertices", withIndices({0, 2, 9, 0, 1, 3, 1, 2, 3, 0, 3, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool valid = true;
        // The status is ignored because a refused mesh also counts as not valid, which is the
        // verdict compared below.
        Lib3mfAdapter().checkMesh(c.mesh, valid);
        // The two answers have opposite senses: the manager returns true for a mesh with errors,
        // the adapter sets true for a sound one.
        EXPECT_EQ(graph::ModelManagerImpl::checkMesh(c.mesh), !valid);
    }
}
