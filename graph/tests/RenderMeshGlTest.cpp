#include <gtest/gtest.h>

#include <GL/gl.h>

#include <new>

#include "GlFixture.h"
#include "graph/GlError.h"
#include "graph/RenderMesh.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

using namespace graph;
using graph_test::squareMesh;
using graph_test::stripMesh;
using tvmesh::Vec3;

namespace {

class RenderMeshGl : public graph_test::GlTest {
protected:
    void TearDown() override {
        setGlErrorFunction(nullptr);
        GlTest::TearDown();
    }
    // Draws with the fixed pipeline in plain white.
    static void drawWhite(RenderMesh& r) {
        glDisable(GL_LIGHTING);
        glColor3f(1, 1, 1);
        r.draw();
    }
};

// Counts the error queries of display-list builds and reports `forced` from call number `failAt`.
int g_errorCalls = 0;
int g_failAt = 0;
unsigned g_forced = 0;
unsigned scriptedError() {
    ++g_errorCalls;
    return g_errorCalls == g_failAt ? g_forced : 0u;
}
void scriptErrors(int failAt, unsigned code) {
    g_errorCalls = 0;
    g_failAt = failAt;
    g_forced = code;
    setGlErrorFunction(scriptedError);
}

TEST_F(RenderMeshGl, ListsSplitAtTenThousandTriangles) {
    struct Row {
        size_t triangles;
        size_t lists;
    } rows[] = {{1, 1}, {10000, 1}, {10001, 2}, {20000, 2}, {20001, 3}, {25000, 3}};
    for (const Row& row : rows) {
        const tvmesh::MeshPtr mesh = stripMesh(row.triangles);
        const RenderMesh r(mesh);
        EXPECT_EQ(mesh->displayLists.size(), row.lists) << row.triangles << " triangles";
        for (uint32_t id : mesh->displayLists) EXPECT_TRUE(glIsList(id));
        EXPECT_FALSE(r.hasRenderError());
    }
}

TEST_F(RenderMeshGl, SecondRenderMeshSharesTheListsAndLastPointerDeletesThem) {
    tvmesh::MeshPtr mesh = stripMesh(25000);
    RenderMesh first(mesh);
    const std::vector<uint32_t> ids = mesh->displayLists;
    scriptErrors(0, 0);
    RenderMesh second(mesh);
    RenderMesh copy = first;
    EXPECT_EQ(g_errorCalls, 0) << "a second render mesh compiled lists";
    EXPECT_EQ(mesh->displayLists, ids);

    mesh.reset();
    first.setMesh(nullptr);
    second.setMesh(nullptr);
    EXPECT_TRUE(glIsList(ids[0])) << "the copy still holds the mesh";
    copy.setMesh(nullptr);
    for (uint32_t id : ids) EXPECT_FALSE(glIsList(id)) << "list " << id << " outlived its mesh";
}

// Without a current context (another thread, or exit) the callback must not call OpenGL.
TEST_F(RenderMeshGl, DestroyCallbackWithoutContextLeavesListsAlone) {
    tvmesh::MeshPtr mesh = squareMesh(0, 1);
    RenderMesh r(mesh);
    const std::vector<uint32_t> ids = mesh->displayLists;
    r.setMesh(nullptr);
    Ctx::get().context()->doneCurrent();
    mesh.reset();
    ASSERT_TRUE(Ctx::get().makeCurrent());
    for (uint32_t id : ids) {
        EXPECT_TRUE(glIsList(id));
        glDeleteLists(id, 1);
    }
}

TEST_F(RenderMeshGl, FirstDrawOfAMeshWithoutListsBuildsThemAndDrawsNothing) {
    const tvmesh::MeshPtr mesh = squareMesh(0, 10);
    RenderMesh r(mesh);
    RenderMesh::deleteDisplayLists(mesh.get());
    ASSERT_TRUE(mesh->displayLists.empty());
    drawWhite(r);
    EXPECT_EQ(mesh->displayLists.size(), 1u);
    expectColor(Ctx::get().image(), 0, 0, Qt::black);
    drawWhite(r);
    expectColor(Ctx::get().image(), 0, 0, Qt::white);
}

// Neighbours share corners but not normals: each triangle is lit by its own, on either side of the
// point where one list ends and the next begins.
TEST_F(RenderMeshGl, EachTriangleIsLitByItsOwnNormal) {
    // Along y 0..1, out of the way, so that the squares' triangles are the lists' last and first.
    const tvmesh::MeshPtr mesh = stripMesh(RenderMesh::TRIANGLES_PER_LIST - 1);
    // Squares of side 16 from the corner (x0, -18): the lower right triangle lit or not as `lowerLit`,
    // the upper left the other way.
    const auto addSquare = [&](float x0, bool lowerLit) {
        const auto v = static_cast<uint32_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), {{x0, -18, 0}, {x0 + 16, -18, 0}, {x0 + 16, -2, 0}, {x0, -2, 0}});
        mesh->indices.insert(mesh->indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        const Vec3 up = Vec3::UNIT_Z, down(0, 0, -1);
        mesh->normals.insert(mesh->normals.end(), {lowerLit ? up : down, lowerLit ? down : up});
    };
    addSquare(-18, false);
    addSquare(2, true);
    mesh->updateBBox();
    RenderMesh r(mesh);
    ASSERT_EQ(mesh->displayLists.size(), 2u);

    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
    const GLfloat none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_LIGHTING);
    r.draw();
    glPopAttrib();
    const QImage image = Ctx::get().image();
    expectColor(image, -6, -14, Qt::black);
    expectColor(image, -14, -6, Qt::white);
    expectColor(image, 14, -14, Qt::white);
    expectColor(image, 6, -6, Qt::black);
}

TEST_F(RenderMeshGl, ListsBuiltInASharingContextDrawHere) {
    const tvmesh::MeshPtr mesh = squareMesh(0, 10);
    RenderMesh r;
    {
        std::unique_ptr<QOpenGLContext> loader = Ctx::get().createSharedContext();
        ASSERT_TRUE(loader);
        ASSERT_TRUE(loader->makeCurrent(Ctx::get().surface()));
        r.setMesh(mesh);
        loader->doneCurrent();
    }
    ASSERT_TRUE(Ctx::get().makeCurrent());
    ASSERT_EQ(mesh->displayLists.size(), 1u);
    drawWhite(r);
    expectColor(Ctx::get().image(), 0, 0, Qt::white);
}

TEST_F(RenderMeshGl, OutOfMemoryLeavesNoListsAndThrows) {
    tvmesh::MeshPtr mesh = stripMesh(25000);
    RenderMesh r(mesh);
    const std::vector<uint32_t> old = mesh->displayLists;
    // The next names glGenLists hands out, to check that the failed build leaves none behind.
    const GLuint probe = glGenLists(1);
    glDeleteLists(probe, 1);
    scriptErrors(3, GL_OUT_OF_MEMORY);  // call 1 drops old errors, 2 follows list two, 3 list three
    testing::internal::CaptureStdout();
    EXPECT_THROW(r.buildDisplayLists(), std::bad_alloc);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OpenGL Error, ErrorCode = 1285, ErrorString = out of memory"), std::string::npos) << out;
    EXPECT_TRUE(r.hasRenderError());
    EXPECT_TRUE(mesh->displayLists.empty());
    for (GLuint id = probe; id < probe + 4; ++id) EXPECT_FALSE(glIsList(id)) << id;
    for (uint32_t id : old) EXPECT_FALSE(glIsList(id)) << id;

    // Drawing inside a pass does not unwind: the flag stays up for the model manager to see.
    scriptErrors(2, GL_OUT_OF_MEMORY);
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(r.draw());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(r.hasRenderError());
    EXPECT_TRUE(mesh->displayLists.empty());

    // A new mesh clears the flag.
    setGlErrorFunction(nullptr);
    r.setMesh(squareMesh(0, 1));
    EXPECT_FALSE(r.hasRenderError());
}

TEST_F(RenderMeshGl, OtherErrorsReturnTheirCode) {
    const tvmesh::MeshPtr mesh = squareMesh(0, 1);
    RenderMesh r(mesh);
    scriptErrors(2, GL_INVALID_OPERATION);
    testing::internal::CaptureStdout();
    EXPECT_EQ(r.buildDisplayLists(), GL_INVALID_OPERATION);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(r.hasRenderError());
    EXPECT_TRUE(mesh->displayLists.empty());
    setGlErrorFunction(nullptr);
    EXPECT_EQ(r.buildDisplayLists(), 0);
    EXPECT_EQ(mesh->displayLists.size(), 1u);
}

struct RayCase {
    const char* name;
    tvmesh::Ray ray;
    size_t hits;
    float firstT;
};

void PrintTo(const RayCase& row, std::ostream* out) { *out << row.name; }

class RenderMeshPick : public graph_test::GlTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RenderMeshPick, HitsFacingTrianglesOnly) {
    const RayCase& c = GetParam();
    // The closed 10 x 20 x 30 mm box of the fixture file.
    const RenderMesh r(tvmesh::loadMesh(testkit::dataFile("mesh/openscad-cube.stl")));
    std::vector<MeshHit> hits(3);
    EXPECT_EQ(r.pick(c.ray, hits), c.hits > 0);
    ASSERT_EQ(hits.size(), c.hits);
    if (c.hits) {
        EXPECT_NEAR(hits[0].t, c.firstT, 1e-5);
        EXPECT_EQ(hits[0].point, c.ray.origin + c.ray.direction * hits[0].t);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenderMeshPick,
    ::testing::Values(
        RayCase{"FromAboveHitsTopOnly", {{3, 6, 50}, {0, 0, -1}}, 1, 20},
        RayCase{"FromTheSideHitsOneWall", {{-10, 6, 7}, {1, 0, 0}}, 1, 10},
        RayCase{"FromInsideHitsNothing", {{5, 10, 15}, {0, 0, -1}}, 0, 0},
        RayCase{"Misses", {{30, 30, 50}, {0, 0, -1}}, 0, 0},
        RayCase{"AwayFromBox", {{5, 10, 50}, {0, 0, 1}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderMeshGl, PickSkipsBarelyFacingTrianglesAndSortsHits) {
    // Two squares stacked under the ray, given in far-then-near order.
    auto mesh = squareMesh(0, 1);
    mesh->vertices.insert(mesh->vertices.end(), {{-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}});
    mesh->indices.insert(mesh->indices.end(), {4, 5, 6, 4, 6, 7});
    mesh->normals.insert(mesh->normals.end(), {Vec3::UNIT_Z, Vec3::UNIT_Z});
    mesh->updateBBox();
    const RenderMesh r(mesh);
    std::vector<MeshHit> hits;
    ASSERT_TRUE(r.pick({{0.2f, 0.5f, 5}, {0, 0, -1}}, hits));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_FLOAT_EQ(hits[0].t, 3);
    EXPECT_GE(hits[0].triangle, 2);
    EXPECT_FLOAT_EQ(hits[1].t, 5);
    EXPECT_EQ(hits[1].normal, Vec3::UNIT_Z);

    // Edge-on triangles are skipped: a ray along their plane, or one whose direction has the dot
    // product -0.0005 with their normal although it crosses them.
    EXPECT_FALSE(r.pick({{-5, 0.5f, 0}, {1, 0, 0}}, hits));
    EXPECT_FALSE(r.pick({{-40, 0.5f, 0.02f}, {1, 0, -0.0005f}}, hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_TRUE(r.pick({{-4, 0.5f, 0.02f}, {1, 0, -0.005f}}, hits));
}

TEST_F(RenderMeshGl, RectangleTestsInAnyCornerOrder) {
    // Identity model-view and the fixture's orthographic projection: window = (mm + 20) * 3.2.
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const int viewport[4] = {0, 0, Ctx::SIZE, Ctx::SIZE};
    const RenderMesh r(squareMesh(0, 10));  // window 32 .. 96
    struct Row {
        const char* name;
        float c1[2], c2[2];
        bool meets;
    } rows[] = {
        {"InsideOneTriangle", {70, 40}, {80, 45}, true},
        {"InsideDraggedUpLeft", {80, 45}, {70, 40}, true},
        {"CrossingTheEdge", {90, 60}, {110, 62}, true},
        {"CrossingDraggedDownLeft", {110, 62}, {90, 60}, true},
        {"Enclosing", {0, 0}, {128, 128}, true},
        {"Outside", {100, 100}, {120, 120}, false},
        {"OutsideReversed", {120, 10}, {100, 20}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(r.intersectsRect(tvmesh::Mat4::IDENTITY, projection, viewport, row.c1, row.c2), row.meets)
            << row.name;
    const RenderMesh none;
    EXPECT_FALSE(none.intersectsRect(tvmesh::Mat4::IDENTITY, projection, viewport, rows[0].c1, rows[0].c2));
}

}  // namespace
