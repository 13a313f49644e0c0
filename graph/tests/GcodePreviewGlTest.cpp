// The G-code preview drawn by the scene in preview mode into an off-screen image: bars in each
// extruder's colours, the translucent copy in extruder-1 colours in the copy modes, fewer bars
// when fewer layers are shown, and a box that does not depend on the bars having been built.

#include <GL/gl.h>

#include <memory>

#include "SceneDoubles.h"
#include "PreviewMoves.h"
#include "SceneFrame.h"
#include "graph/ColorTable.h"
#include "graph/GcodePreview.h"
#include "graph/ShaderManager.h"
#include "testkit/GlTestContext.h"

namespace {

using graph::Scene;
using tvmesh::Vec3;
using Ctx = testkit::GlTestContext;

using graph_test::twoLayers;

std::unique_ptr<graph::GcodePreview> makePreview() {
    auto p = std::make_unique<graph::GcodePreview>("t.gcode");
    p->build(twoLayers(), false, 0, 0, 0);
    return p;
}

bool reddish(QColor c) { return c.red() > c.green() + 40 && c.red() > c.blue() + 40; }
bool bluish(QColor c) { return c.blue() > c.red() + 40 && c.blue() > c.green() + 40; }
bool greenish(QColor c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; }

class GcodePreviewGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Ctx::get().makeCurrent());
        graph::ShaderManager* shaders = graph::ShaderManager::instance();
        if (!shaders->isInitialized()) shaders->initialize();
        scene = graph_test::resetScene();
        graph::ColorTable* colors = graph::ColorTable::instance();
        for (int e : {1, 2}) saved[e - 1] = {colors->extruderColor(e), colors->extruderSecondColor(e)};
        colors->setExtruderColor(2, {1, 0, 0, 1});
        colors->setExtruderColor(1, {0, 0, 1, 1});
        colors->setExtruderSecondColor(2, {0, 1, 0, 1});
        colors->setExtruderSecondColor(1, {1, 1, 0, 1});
    }

    void TearDown() override {
        graph::ColorTable* colors = graph::ColorTable::instance();
        for (int e : {1, 2}) {
            colors->setExtruderColor(e, saved[e - 1].first);
            colors->setExtruderSecondColor(e, saved[e - 1].second);
        }
        graph_test::resetScene();
        Ctx::get().makeCurrent();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    QImage frame(int size) { return graph_test::sceneFrame(scene, size); }

    // The pixel of a preview point in the first copy; with `second`, in the second copy.
    QColor at(const QImage& image, Vec3 p, bool second = false) {
        if (second) p = scene->firstCopyMatrix().inverse().mul(scene->secondCopyMatrix()).transformPoint(p);
        return graph_test::scenePixel(scene, image, p);
    }

    static int count(const QImage& image, bool (*test)(QColor)) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += test(image.pixelColor(x, y));
        return n;
    }

    Scene* scene = nullptr;
    std::pair<graph::Rgba, graph::Rgba> saved[2];
};

}  // namespace

// The first draw builds the bars and lets go of the segments; the box stays as built from them.
TEST_F(GcodePreviewGlTest, BoxIsTheSameBeforeAndAfterTheFirstDraw) {
    std::unique_ptr<graph::GcodePreview> before = makePreview();
    const tvmesh::BBox box = before->boundingBox();
    scene->setGcodePreview(before.release());
    scene->setMode(Scene::MODE_PREVIEW);
    frame(64);
    const tvmesh::BBox after = makePreview()->boundingBox();
    EXPECT_EQ(box.min, after.min);
    EXPECT_EQ(box.max, after.max);
    EXPECT_NEAR(box.min.x, -40.5, 0.01);
    EXPECT_NEAR(box.max.y, 45.5, 0.01);
    EXPECT_NEAR(box.max.z, 0.4, 1e-5);
}

TEST_F(GcodePreviewGlTest, BarsInEachExtrudersColours) {
    scene->setGcodePreview(makePreview().release());
    scene->setMode(Scene::MODE_PREVIEW);
    scene->applyViewPreset(Scene::VIEW_TOP);
    const QImage image = frame(256);
    EXPECT_TRUE(reddish(at(image, {-25, 0, 0.2f})));  // extruder 2's model paths
    EXPECT_TRUE(bluish(at(image, {25, 0, 0.2f})));    // extruder 1's
    EXPECT_TRUE(greenish(at(image, {0, 38, 0.2f})));  // extruder 2's support
    EXPECT_TRUE(reddish(at(image, {0, -38, 0.4f})));  // the second layer
    EXPECT_FALSE(reddish(at(image, {0, 0, 0})));      // between the hatches: the plate
    EXPECT_FALSE(bluish(at(image, {0, 0, 0})));
}

TEST_F(GcodePreviewGlTest, FewerBarsWhenFewerLayersAreShown) {
    scene->setMode(Scene::MODE_PREVIEW);
    scene->applyViewPreset(Scene::VIEW_TOP);
    const int plate = count(frame(256), reddish);  // the platform's own red
    auto preview = makePreview();
    graph::GcodePreview* p = preview.get();
    scene->setGcodePreview(preview.release());
    const int all = count(frame(256), reddish);
    p->setShownLayers(1);
    const QImage one = frame(256);
    EXPECT_LT(count(one, reddish), all);
    EXPECT_FALSE(reddish(at(one, {0, -38, 0.4f})));
    EXPECT_TRUE(reddish(at(one, {-25, 0, 0.2f})));
    p->setShownLayers(0);
    EXPECT_EQ(count(frame(256), reddish), plate);
}

TEST_F(GcodePreviewGlTest, CopyModesAddATranslucentCopyInExtruderOneColours) {
    scene->setGcodePreview(makePreview().release());
    scene->setMode(Scene::MODE_PREVIEW);
    scene->applyViewPreset(Scene::VIEW_TOP);
    scene->setExtruderDistance(100);
    const QImage single = frame(256);
    scene->setExtruderMode(Scene::EXTRUDER_DUPLICATE);
    const QImage copies = frame(256);
    // The first copy keeps its own colours.
    EXPECT_TRUE(reddish(at(copies, {-25, 0, 0.2f})));
    // The second copy of extruder 2's paths shows extruder 1's blue, faintly over the plate.
    const QColor plate = at(single, {-25, 0, 0.2f}, true), copy = at(copies, {-25, 0, 0.2f}, true);
    EXPECT_GT(copy.blue(), plate.blue() + 20);
    EXPECT_FALSE(bluish(plate));
    EXPECT_LT(copy.blue(), 250);
}
