// Scaffold planes and columns: their shapes, boxes, drawing and picks.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "GlFixture.h"
#include "graph/ColorTable.h"
#include "graph/ScaffoldPlane.h"
#include "graph/ScaffoldSupport.h"

using namespace graph;
using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

// Reads the expected colour from the live table instead of repeating numbers, so the drawing test
// follows a change of palette. The entry's first three components are passed on and the rest is
// ignored.
QColor entryColor(int entry) {
    const Rgba& c = ColorTable::instance()->colors[entry];
    return QColor::fromRgbF(c[0], c[1], c[2]);
}

// Three indices make one triangle. The mesh pointer is followed unchecked, so the instance must
// have a mesh.
size_t triangles(const RenderMeshInstance& i) { return i.renderMesh.mesh()->indices.size() / 3; }

class ScaffoldGl : public graph_test::GlTest {};

TEST_F(ScaffoldGl, SlabCoversThePlateUpToItsTop) {
    ScaffoldPlane plane(200, 150);
    // The first value is the slab's top and the second its thickness, so z runs from 10.5 - 0.5 =
    // 10 to 10.5. The plate is centred on the origin: 200 wide gives x from -100, 150 deep gives y
    // up to 75.
    plane.setRect({10.5f, 0.5f, 0, 1});
    const BBox b = plane.localBoundingBox();
    EXPECT_FLOAT_EQ(b.min.x, -100);
    EXPECT_FLOAT_EQ(b.max.y, 75);
    EXPECT_FLOAT_EQ(b.min.z, 10);
    EXPECT_FLOAT_EQ(b.max.z, 10.5f);
    ASSERT_TRUE(plane.meshInstance().mesh);

    // Resizing keeps the rect; kinds 1 and 2 have no mesh and an empty box.
    plane.setSize(100, 100);
    EXPECT_FLOAT_EQ(plane.localBoundingBox().max.x, 50);
    for (int kind : {1, 2}) {
        plane.setRect({10.5f, 0.5f, kind, 1});
        EXPECT_TRUE(plane.localBoundingBox().isEmpty()) << "kind " << kind;
        EXPECT_FALSE(plane.meshInstance().mesh) << "kind " << kind;
    }
}

struct ColumnCase {
    const char* name;
    ScaffoldSupport::Geometry geometry;
    std::vector<size_t> triangles;  // per instance: pad first, then body
    // Zero means that there is no body, and the vertex check is skipped.
    size_t bodyVertices;
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ColumnShape : public ScaffoldGl, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnShape, PadAndBodyFollowTheGeometry) {
    const ColumnCase& c = GetParam();
    ScaffoldSupport column;
    EXPECT_TRUE(column.instances().empty());
    column.setGeometry(c.geometry);
    ASSERT_EQ(column.instances().size(), c.triangles.size());
    for (size_t i = 0; i < c.triangles.size(); ++i) EXPECT_EQ(triangles(column.instances()[i]), c.triangles[i]);
    if (c.bodyVertices) {
        // The pad comes first, so the last instance is the body whenever there is one.
        EXPECT_EQ(column.instances().back().renderMesh.mesh()->vertices.size(), c.bodyVertices);
    }
    const BBox b = column.localBoundingBox();
    EXPECT_NEAR(b.min.z, 0, 1e-5);
    EXPECT_NEAR(b.max.z, c.geometry[0], 1e-5);
}

// The counts fit closed surfaces, where triangles = 2 * vertices - 4: 66 vertices give 128 and 130
// give 256. With a third value of 0 only the body is left; with the first value equal to the
// third, 0.5 each, the pad takes up the whole height and no body follows.
INSTANTIATE_TEST_SUITE_P(
    Geometries, ColumnShape,
    ::testing::Values(ColumnCase{"Defaults", ScaffoldSupport::DEFAULT_GEOMETRY, {128, 128}, 66},
                      ColumnCase{"BothTapers", {10, 5, 0.5f, 2, 1, 1, 3, 1}, {128, 256}, 130},
                      ColumnCase{"NoPad", {10, 5, 0, 2, 2, 0, 2, 0}, {128}, 66},
                      ColumnCase{"OnlyPad", {0.5f, 5, 0.5f, 2, 2, 0, 2, 0}, {128}, 0}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return info.param.name; });

TEST_F(ScaffoldGl, ColumnRebuildsOnlyForAChangeAboveTheTolerance) {
    ScaffoldSupport column;
    ScaffoldSupport::Geometry g = ScaffoldSupport::DEFAULT_GEOMETRY;
    column.setGeometry(g);
    // Holding the old mesh keeps its address in use, so a rebuilt mesh cannot land there and look
    // unchanged.
    const tvmesh::MeshPtr body = column.instances().back().renderMesh.mesh();
    g[0] += 0.0005f;
    column.setGeometry(g);
    EXPECT_EQ(column.instances().back().renderMesh.mesh(), body);
    // Now 0.002 from the last geometry set and 0.0025 from the one the mesh was built for: a
    // change by either measure.
    g[0] += 0.002f;
    column.setGeometry(g);
    EXPECT_NE(column.instances().back().renderMesh.mesh(), body);
}

TEST_F(ScaffoldGl, MoveToReplacesOnlyTheTranslation) {
    ScaffoldSupport column;
    // Scaling about the origin puts 2 on the matrix diagonal, which moveTo() must leave alone
    // while it writes the translation.
    column.scaleBy({2, 2, 2}, Model::PIVOT_ORIGIN, Vec3::ZERO);
    column.moveTo({5, 6, 7});
    EXPECT_EQ(column.position(), Vec3(5, 6, 7));
    EXPECT_FLOAT_EQ(column.transform().m[0], 2);
    EXPECT_FLOAT_EQ(column.transform().m[10], 2);
}

TEST_F(ScaffoldGl, PlaneAndColumnDrawInTheirModeColourAndTheColumnIsPicked) {
    Scene* scene = Scene::instance();
    ScaffoldPlane plane(10, 10);
    plane.setRect({1, 1, 0, 1});
    auto column = std::make_shared<ScaffoldSupport>();
    column->setGeometry(ScaffoldSupport::DEFAULT_GEOMETRY);
    // The plane covers x and y from -5 to 5, so at x = 12 the column stands clear of it and each
    // pixel checked shows one object.
    column->moveTo({12, 0, 0});

    plane.render(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, -FLT_MAX, 1);
    column->render(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, FLT_MAX, 1);
    QImage image = Ctx::get().image();
    expectColor(image, 0, 0, entryColor(ColorTable::MODEL));
    expectColor(image, 12, 0, entryColor(ColorTable::MODEL));
    expectColor(image, 12, 4, Qt::black);

    scene->setMode(Scene::MODE_SCAFFOLD);
    column->setState(Object::STATE_PICKED);
    // The same shapes are drawn again at the same depth, so both the old colours and the old
    // depths have to go first.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    plane.render(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, -FLT_MAX, 1);
    column->render(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, FLT_MAX, 1);
    image = Ctx::get().image();
    expectColor(image, 0, 0, entryColor(ColorTable::SUPPORT));
    expectColor(image, 12, 0, entryColor(ColorTable::SUPPORT_PICKED));

    // An invisible column draws nothing.
    column->hide();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    column->render(Model::DRAW_NORMAL, BBox::EMPTY, Model::CLIP_NONE, FLT_MAX, 1);
    expectColor(Ctx::get().image(), 12, 0, Qt::black);

    PickResult r;
    // The column is still hidden here: hiding stops the drawing but not the pick. The ray comes
    // down on the top of the default geometry, at z = 10; the next one passes 12 mm from the axis
    // and misses.
    ASSERT_TRUE(column->pickByRay(r, {{12, 0, 50}, {0, 0, -1}}));
    EXPECT_NEAR(r.point.z, 10, 1e-4);
    EXPECT_FALSE(column->pickByRay(r, {{0, 0, 50}, {0, 0, -1}}));
}

}  // namespace
