// Slice-contour render data and models: buffers, capped slabs with open holes, picks on the
// layers, rectangle selection, boxes, copies.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cfloat>
#include <new>

#include "GlFixture.h"
#include "SlcTestData.h"
#include "graph/ColorTable.h"
#include "graph/GlError.h"
#include "graph/SlcModel.h"
#include "mesh/SlcFile.h"
#include "support/SupportRecords.h"
#include "testkit/TempDir.h"

using namespace graph;
using graph_test::slcData;
using graph_test::squareContour;
using tvmesh::Vec3;

namespace {

const tvmesh::BBox kSceneBox{{-20, -20, 0}, {20, 20, 10}};

QColor entryColor(int entry) {
    const Rgba& c = ColorTable::instance()->colors[entry];
    return QColor::fromRgbF(c[0], c[1], c[2]);
}

tvmesh::SlcDataPtr loadSlc(const std::string& name) {
    auto data = std::make_shared<tvmesh::slc_data_t>();
    EXPECT_EQ(tvmesh::SlcFile().load(*data, testkit::dataFile("mesh/" + name), nullptr, nullptr),
              tvmesh::SlcFile::kOk);
    return data;
}

tvmesh::Ray downAt(float x, float y) { return {{x, y, 50}, {0, 0, -1}}; }

class SlcGl : public graph_test::GlTest {
protected:
    void TearDown() override {
        setGlErrorFunction(nullptr);
        GlTest::TearDown();
    }
    std::shared_ptr<SlcModel> addModel(tvmesh::SlcDataPtr data) {
        auto m = std::make_shared<SlcModel>("part");
        m->setRenderData(std::make_shared<RenderSlcData>(std::move(data)));
        Scene::instance()->addModel(m);
        return m;
    }
    QImage draw(SlcModel& m) {
        m.render(Model::DRAW_NORMAL, kSceneBox, Model::CLIP_NONE, -FLT_MAX, 1.0f);
        return Ctx::get().image();
    }
    // The window rectangle of an x, y box in the fixture's top view.
    bool selects(SlcModel& m, float x0, float y0, float x1, float y1) {
        double projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        const int viewport[4] = {0, 0, Ctx::SIZE, Ctx::SIZE};
        auto window = [](float mm) { return (mm + HALF) / (2 * HALF) * Ctx::SIZE; };
        const float a[2] = {window(x0), window(y0)}, b[2] = {window(x1), window(y1)};
        return m.intersectsRect(a, b, tvmesh::Mat4::IDENTITY, projection, viewport);
    }
};

unsigned outOfMemory() { return GL_OUT_OF_MEMORY; }
unsigned invalidOperation() { return GL_INVALID_OPERATION; }

TEST_F(SlcGl, DataWithoutLayersHasNoBufferAndAFlatBox) {
    auto data = std::make_shared<tvmesh::slc_data_t>();
    data->minZ = 3;
    data->layerThickness = 0.2f;
    RenderSlcData r(data);
    EXPECT_EQ(r.chunkCount(), 0u);
    EXPECT_EQ(r.bufferBytes(), 0u);
    EXPECT_TRUE(r.layers().empty());
    EXPECT_EQ(r.boundingBox().min.x, FLT_MAX);
    EXPECT_EQ(r.boundingBox().max.y, -FLT_MAX);
    EXPECT_EQ(r.boundingBox().min.z, 3);
    EXPECT_EQ(r.boundingBox().max.z, 3);
}

TEST_F(SlcGl, ChunksSplitOnceALayerPassesTheThreshold) {
    // 5001 points: 15000 in the measure of three per point drawn.
    tvmesh::Contour c;
    for (int i = 0; i < 5000; ++i) c.push_back({std::cos(i * 0.001f), std::sin(i * 0.001f)});
    c.push_back(c.front());
    RenderSlcData r(slcData({c}, 3));
    // Layers 0 and 1 make 30000 in the first chunk; layer 2 starts the second.
    EXPECT_EQ(r.chunkCount(), 2u);
    EXPECT_EQ(r.layers().size(), 3u);
}

TEST_F(SlcGl, OutOfMemoryLeavesNoBufferAndSetsTheErrorFlag) {
    RenderSlcData r(slcData({squareContour(0, 0, 5)}, 4));
    ASSERT_EQ(r.chunkCount(), 1u);
    setGlErrorFunction(invalidOperation);
    EXPECT_EQ(r.buildBuffers(), static_cast<int>(GL_INVALID_OPERATION));
    EXPECT_EQ(r.chunkCount(), 0u);
    EXPECT_FALSE(r.hasRenderError());

    setGlErrorFunction(outOfMemory);
    EXPECT_THROW(r.buildBuffers(), std::bad_alloc);
    EXPECT_EQ(r.chunkCount(), 0u);
    EXPECT_TRUE(r.hasRenderError());
    // Drawing inside a frame does not unwind: the flag tells the scene to drop the model.
    EXPECT_NO_THROW(r.draw());

    setGlErrorFunction(nullptr);
    r.draw();
    EXPECT_EQ(r.chunkCount(), 1u);
    glGetError();
}

TEST_F(SlcGl, DestroyedWithoutAContextLeavesTheBuffersAlone) {
    auto r = std::make_unique<RenderSlcData>(slcData({squareContour(0, 0, 5)}, 2));
    Ctx::get().context()->doneCurrent();
    EXPECT_NO_FATAL_FAILURE(r.reset());
    ASSERT_TRUE(Ctx::get().makeCurrent());
}

TEST_F(SlcGl, ConstructionOutOfMemoryThrowsAndLeavesNothingBehind) {
    setGlErrorFunction(outOfMemory);
    EXPECT_THROW(RenderSlcData(slcData({squareContour(0, 0, 5)}, 2)), std::bad_alloc);
    setGlErrorFunction(nullptr);
    glGetError();
}

struct PartCase {
    const char* name;
    const char* file;
    Vec3 shift;           // puts the hole's centre on the view's centre
    float ringX;          // x of a point on the part, beside the hole
    float topZ;           // bottom of the part's top layer at ringX: picks meet the layers' planes
};

void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name; }

class SlcPart : public SlcGl, public ::testing::WithParamInterface<PartCase> {};

TEST_P(SlcPart, DrawsCappedSlabsWithTheHoleOpenAndIsPickedAndSelected) {
    const PartCase& c = GetParam();
    auto m = addModel(loadSlc(c.file));
    m->translate(c.shift, false);

    const QImage image = draw(*m);
    expectColor(image, c.ringX, 0, entryColor(ColorTable::MODEL));
    expectColor(image, 0, 0, Qt::black);
    expectColor(image, 19, 19, Qt::black);

    PickResult r;
    ASSERT_TRUE(m->pickByRay(r, downAt(c.ringX, 0)));
    EXPECT_NEAR(r.point.z, c.topZ, 1e-4);
    EXPECT_EQ(r.normal, Vec3(0, 0, 1));
    EXPECT_FALSE(m->pickByRay(r, downAt(0, 0)));

    EXPECT_TRUE(selects(*m, c.ringX - 0.5f, -0.5f, c.ringX + 0.5f, 0.5f));  // inside the material
    EXPECT_FALSE(selects(*m, -1, -1, 1, 1));                                // inside the hole
    EXPECT_FALSE(selects(*m, 18, 18, 19, 19));
    EXPECT_TRUE(selects(*m, -19, -19, 19, 19));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SlcPart,
    ::testing::Values(
        // One inch square with a half-inch hole, then a triangle layer and an empty one.
        PartCase{"ScriptPartInInches", "script-part-inch.slc", {-12.7f, -12.7f, 0}, 9.5f, 0.254f},
        // A ring of radius 6 to 10 cut by OpenSCAD into eight 0.5 mm layers.
        PartCase{"OpenScadRing", "openscad-ring-slices.slc", {0, 0, 0}, 8, 3.5f}),
    [](const ::testing::TestParamInfo<PartCase>& info) { return info.param.name; });

TEST_F(SlcGl, PickNormalTellsTopFromSideWall) {
    // A column of 101 layers, 0 to 100, 0.1 mm each: the top hit lies on layer 100's plane.
    auto m = addModel(slcData({squareContour(0, 0, 5)}, 101, 0, 0.1f));
    PickResult r;
    ASSERT_TRUE(m->pickByRay(r, downAt(1, 1)));
    EXPECT_NEAR(r.point.z, 10.0f, 1e-4);
    EXPECT_EQ(r.normal, Vec3(0, 0, 1));

    // Nearly level through the side wall: layers five below and above both hold the point.
    ASSERT_TRUE(m->pickByRay(r, {{-50, 0, 5.0f - 50 * 0.0011f}, {1, 0, 0.0011f}}));
    EXPECT_NEAR(r.point.x, 0, 1e-3);
    EXPECT_EQ(r.normal, Vec3(1, 1, 0));

    // Parallel to the layers: never hits a layer.
    EXPECT_FALSE(m->pickByRay(r, {{-50, 0, 5.05f}, {1, 0, 0}}));
}

TEST_F(SlcGl, PointInLayerCountsWindings) {
    auto m = addModel(slcData({squareContour(0, 0, 10), squareContour(0, 0, 4, true)}, 2));
    EXPECT_TRUE(m->pointInLayer(7, 0, 0));
    EXPECT_FALSE(m->pointInLayer(0, 0, 0));  // inside one of each winding: in the hole
    EXPECT_TRUE(m->pointInLayer(0, 7, 1));
    EXPECT_FALSE(m->pointInLayer(7, 0, 2));   // no such layer
    EXPECT_FALSE(m->pointInLayer(7, 0, -1));
}

TEST_F(SlcGl, BoxFollowsTheTransformInXYAndItsScaleInZ) {
    auto m = addModel(slcData({squareContour(0, 0, 5)}, 10, 1, 0.5f));
    m->scaleBy({2, 2, 2}, Model::PIVOT_ORIGIN, Vec3::ZERO);
    m->translate({1, 0, 3}, false);
    const tvmesh::BBox b = m->localBoundingBox();
    EXPECT_FLOAT_EQ(b.min.x, -9);
    EXPECT_FLOAT_EQ(b.max.x, 11);
    EXPECT_FLOAT_EQ(b.min.y, -10);
    EXPECT_FLOAT_EQ(b.min.z, 2 * 1 + 3);
    EXPECT_FLOAT_EQ(b.max.z, 2 * 6 + 3);

    SlcModel bare("bare");
    double projection[16] = {};
    const int viewport[4] = {0, 0, 1, 1};
    const tvmesh::BBox none = bare.screenBoundingBox(tvmesh::Mat4::IDENTITY, projection, viewport, true);
    EXPECT_EQ(none.min, Vec3::ZERO);
    EXPECT_EQ(none.max, Vec3::ZERO);
}

TEST_F(SlcGl, DuplicateSharesTheRenderDataAndCarriesDeepCopiesOfItsSupports) {
    auto m = addModel(slcData({squareContour(0, 0, 5)}, 3));
    auto root = std::make_shared<Support>();
    auto branch = std::make_shared<Support>();
    branch->setParent(root);
    root->addChild(branch);
    root->setModel(m.get(), true);
    m->addSupport(root);

    ModelPtr copy = m->clone();
    auto* slc = dynamic_cast<SlcModel*>(copy.get());
    ASSERT_NE(slc, nullptr);
    EXPECT_EQ(slc->renderData(), m->renderData());
    ASSERT_EQ(copy->supports().size(), 1u);
    const SupportPtr& copied = copy->supports().front();
    EXPECT_NE(copied, root);
    EXPECT_EQ(copied->model(), copy.get());
    ASSERT_EQ(copied->children().size(), 1u);
    EXPECT_NE(copied->children().front(), branch);
    EXPECT_EQ(copied->children().front()->parent(), copied);
    EXPECT_EQ(copied->children().front()->model(), copy.get());
    // The original keeps its own tree.
    EXPECT_EQ(branch->parent(), root);
    EXPECT_EQ(root->model(), m.get());
}

}  // namespace
