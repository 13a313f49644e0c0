// The scene drawn with OpenGL: off-screen images, the seven view presets, the platform's grid and
// red walls, the print-file preview through its interface, the dual-extruder copies, picks on a
// drawn scene and the rotation gizmo's ring picking and angles.

#include <GL/gl.h>

#include <cmath>
#include <new>
#include <set>
#include <vector>

#include "SceneDoubles.h"
#include "SceneFrame.h"
#include "testkit/GlTestContext.h"
#include "graph/BoxWireframe.h"
#include "graph/EditToolHook.h"
#include "graph/MeshModel.h"
#include "graph/MoveIndicator.h"
#include "graph/PlaneIndicator.h"
#include "graph/Platform.h"
#include "graph/RotationGizmo.h"
#include "graph/ShaderManager.h"
#include "mesh/Simple3DObject.h"

namespace {

using graph::MeshModel;
using graph::Scene;
using tvmesh::Vec3;
using Ctx = testkit::GlTestContext;

// Fixture for tests that draw the shared scene. The scene and the shader manager are singletons
// that outlive each test, so the scene is reset both before and after, and the context must be
// current before either is used.
class SceneGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Ctx::get().makeCurrent());
        graph::ShaderManager* shaders = graph::ShaderManager::instance();
        // The shaders stay built from one test to the next, so only the first test to get here
        // initializes them.
        if (!shaders->isInitialized()) shaders->initialize();
        ASSERT_TRUE(shaders->isInitialized());
        scene = graph_test::resetScene();
    }

    void TearDown() override {
        // Drops the models, the preview and the raw pointers to overlays that a test left in the
        // shared scene.
        graph_test::resetScene();
        Ctx::get().makeCurrent();
        // OpenGL keeps an error until it is asked for, so this one query, made with the context
        // current, catches a bad call made anywhere in the test.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // A cube of the given edge standing on the plate with its centre at (x, y).
    std::shared_ptr<MeshModel> addCube(float edge, float x, float y) {
        auto m = std::make_shared<MeshModel>(Simple3DObject::makeCube(edge));
        m->translate({x, y, 0}, false);
        scene->addModel(m);
        return m;
    }

    // Also leaves the scene's viewport at size by size. at() projects with the scene's present
    // view, so it fits only images of the size last drawn, taken with the view unchanged.
    QImage frame(int size) { return graph_test::sceneFrame(scene, size); }
    QColor at(const QImage& image, const Vec3& p) { return graph_test::scenePixel(scene, image, p); }

    // The red wall over the bluish background: clearly more red than green and blue.
    static bool isRed(QColor c) { return c.red() > c.green() + 15 && c.red() > c.blue() + 10; }

    // Takes a plain function pointer, so a lambda passed here must not capture anything. Each bool
    // adds 0 or 1.
    static int countPixels(const QImage& image, bool (*test)(QColor)) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += test(image.pixelColor(x, y));
        return n;
    }

    Scene* scene = nullptr;
};

// --- off-screen images ---

TEST_F(SceneGlTest, ImageOfACubeHasATransparentOrBlackBackground) {
    // The image is framed round the content, so the cube covers the centre pixel and leaves the
    // corners to the background.
    addCube(20, 0, 0);
    graph::ImageOptions options;
    options.transparent = true;
    const QImage rgba = scene->renderToImage(64, 48, options);
    ASSERT_EQ(rgba.size(), QSize(64, 48));
    EXPECT_EQ(rgba.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(rgba.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(rgba.pixelColor(63, 47).alpha(), 0);
    EXPECT_EQ(rgba.pixelColor(32, 24).alpha(), 255);

    options.transparent = false;
    const QImage rgb = scene->renderToImage(64, 48, options);
    EXPECT_EQ(rgb.format(), QImage::Format_RGB888);
    EXPECT_EQ(rgb.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_NE(rgb.pixelColor(32, 24), QColor(0, 0, 0));
}

TEST_F(SceneGlTest, ImageIsTheRightWayUp) {
    // A wide flat slab with a thin post standing on it: the post must point up in the image.
    auto slab = std::make_shared<MeshModel>(Simple3DObject::makeCube(1));
    slab->scaleBy({40, 40, 2}, graph::Model::PIVOT_ORIGIN, Vec3::ZERO);
    scene->addModel(slab);
    auto post = std::make_shared<MeshModel>(Simple3DObject::makeCube(1));
    post->scaleBy({3, 3, 40}, graph::Model::PIVOT_ORIGIN, Vec3::ZERO);
    scene->addModel(post);
    graph::ImageOptions options;
    options.transparent = true;
    const QImage image = scene->renderToImage(64, 64, options);
    // Counts the pixels of a row that anything was drawn on; this relies on the transparent
    // background having alpha 0.
    auto rowWidth = [&](int y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y).alpha() > 0;
        return n;
    };
    // The widest row belongs to the slab, which lies below the post: in the lower half of the content.
    int top = -1, bottom = -1, widest = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (rowWidth(y) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
        // The strict comparison keeps the uppermost of equally wide rows. An image turned upside
        // down would put that row in the upper half and fail the check below.
        if (widest < 0 || rowWidth(y) > rowWidth(widest)) widest = y;
    }
    ASSERT_GE(top, 0);
    EXPECT_GT(widest, (top + bottom) / 2);
    // Two rows below the tip only the post is met, 3 mm wide against the slab's 40, hence far less
    // than a third of the widest row.
    EXPECT_LT(rowWidth(top + 2), rowWidth(widest) / 3);
}

TEST_F(SceneGlTest, ImageOfAnEmptySceneIsCleared) {
    graph::ImageOptions options;
    options.transparent = true;
    // The order matters: the second round removes the levels for good, so an empty level is tried
    // first and then no level at all.
    for (bool withLevels : {true, false}) {
        if (!withLevels) scene->clearLevels();
        const QImage image = scene->renderToImage(16, 16, options);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(countPixels(image, [](QColor c) { return c.alpha() != 0; }), 0);
    }
    // A size of zero gives a null image, unlike an empty scene, which gives a cleared one.
    EXPECT_TRUE(scene->renderToImage(0, 16, options).isNull());
}

TEST_F(SceneGlTest, ImageKeepsTheCallersFramebufferAndViewport) {
    addCube(20, 0, 0);
    // Set to a width other than the image's 300, so that a viewport left over from the image would
    // show up in the check.
    scene->setViewport(0, 0, Ctx::SIZE, Ctx::SIZE);
    GLint before = 0, after = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    scene->renderToImage(300, 200, graph::ImageOptions());
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(before, after);
    EXPECT_EQ(viewport[2], Ctx::SIZE);
}

// Lit pixels of the transparent image of one cube of the given edge: the image fits the content,
// so a cube of any size that the machine could hold covers the same share of it.
int cubeImageCoverage(Scene* scene, float edge) {
    // Removes the cube of the call before; otherwise the image would be fitted round both.
    graph_test::resetScene();
    scene->addModel(std::make_shared<MeshModel>(Simple3DObject::makeCube(edge)));
    graph::ImageOptions options;
    options.transparent = true;
    const QImage image = scene->renderToImage(64, 64, options);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y).alpha() > 0;
    return n;
}

TEST_F(SceneGlTest, ImagesOfTinyAndHugeModelsAreWhole) {
    const int reference = cubeImageCoverage(scene, 20);
    // The cube must cover more than 64 * 64 / 4 = 1024 pixels. Without this, a run of blank images
    // would agree with each other and pass.
    ASSERT_GT(reference, 64 * 64 / 4);
    // The machine is 200 mm in each direction, so the last two cubes are larger than its volume.
    // The tolerance is 2 percent of the reference, rounded down: at least 20 pixels.
    for (const float edge : {0.2f, 0.5f, 2.0f, 300.0f, 700.0f}) {
        const int n = cubeImageCoverage(scene, edge);
        EXPECT_NEAR(n, reference, reference / 50) << "cube of " << edge << " mm";
    }
}

TEST_F(SceneGlTest, ImageLeavesNoStatePushedWhenAModelFailsToDraw) {
    // A model whose display lists cannot be built: drawing it throws, as it does out of memory.
    struct Failing : MeshModel {
        using MeshModel::MeshModel;
        // Throws in the middle of drawing, when the image code has already changed OpenGL state
        // that it must put back while the exception passes through.
        void renderOnFloor() override { throw std::bad_alloc(); }
    };
    scene->addModel(std::make_shared<Failing>(Simple3DObject::makeCube(10)));
    // Depths of the attribute, model-view and projection stacks, and the bound framebuffer. One
    // push left behind per failed image would add up until the stack overflows, which for the
    // projection stack may be only a few levels away.
    const auto depths = [] {
        GLint d[4] = {};
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &d[0]);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d[1]);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d[2]);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &d[3]);
        return std::vector<GLint>(d, d + 4);
    };
    GLint modeBefore = 0, modeAfter = 0;
    // The matrix mode is compared on its own: a wrong mode leaves the depths equal but sends the
    // caller's next matrix calls to another stack.
    glGetIntegerv(GL_MATRIX_MODE, &modeBefore);
    const std::vector<GLint> before = depths();
    EXPECT_THROW(scene->renderToImage(32, 32, graph::ImageOptions()), std::bad_alloc);
    EXPECT_EQ(depths(), before);
    glGetIntegerv(GL_MATRIX_MODE, &modeAfter);
    EXPECT_EQ(modeAfter, modeBefore);
}

// --- frames ---

TEST_F(SceneGlTest, EverySevenPresetsDrawsThePlatform) {
    addCube(30, 0, 0);
    for (int preset = 0; preset <= 6; ++preset) {
        scene->applyViewPreset(preset);
        const QImage image = frame(96);
        // Every fourth pixel each way gives 24 * 24 = 576 samples. More than three colours among
        // them rules out a frame of bare background.
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 3u) << "preset " << preset;
        // Changing the view may ask for a redraw; once the frame is drawn no reason may be left
        // pending.
        EXPECT_EQ(scene->updateReason(), 0);
    }
}

// Bright grid lines met on a row of the top view between the border bands, and the count expected.
void expectGridStep(Scene* scene, const QImage& image, int step) {
    // Half the plate less its border band, 5 percent of the width, and 1 mm to spare. A 200 mm
    // plate gives 100 - 10 - 1 = 89, a 90 mm plate 45 - 4.5 - 1 = 39.5.
    graph::Platform* p = scene->platform();
    const float inner = p->width() / 2 - 0.05f * p->width() - 1;
    // The row runs at half a step from the middle, between two grid lines parallel to it, so it
    // meets only the lines that cross it.
    const Vec3 a = scene->project({-inner, step / 2.0f, 0}), b = scene->project({inner, step / 2.0f, 0});
    // Window y counts from the bottom, image rows from the top.
    const int row = image.height() - 1 - static_cast<int>(a.y);
    std::vector<int> level;
    for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) level.push_back(qGray(image.pixel(x, row)));
    std::vector<int> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    // The grey a quarter of the way up the sorted row stands for the bare plate: the lines are
    // brighter and cover too little of the row to reach down that far.
    const int plate = sorted[sorted.size() / 4];
    int lines = 0;
    // Counts the steps from plate to line, not the bright pixels, so a line several pixels wide
    // counts once.
    for (size_t i = 0; i < level.size(); ++i)
        if (level[i] > plate + 20 && (i == 0 || level[i - 1] <= plate + 20)) ++lines;
    int expected = 0;
    // Lines lie at multiples of the step; -1000 is a multiple of both 5 and 10. For 200 mm, k runs
    // from -80 to 80 in tens: 17 lines. For 90 mm, from -35 to 35 in fives: 15 lines.
    for (int k = -1000; k <= 1000; k += step) expected += k >= -inner && k <= inner;
    EXPECT_EQ(lines, expected) << "grid step " << step;
}

TEST_F(SceneGlTest, PlatformGridFollowsThePlateSize) {
    for (const auto& size : {std::pair<float, int>{90, 5}, std::pair<float, int>{200, 10}}) {
        graph_test::resetScene(size.first, size.first, size.first);
        scene->applyViewPreset(Scene::VIEW_TOP);
        // Grid lines 0.6 mm wide must cover at least a pixel each.
        scene->zoom(2, Vec3::ZERO);
        const QImage image = frame(512);
        EXPECT_EQ(scene->platform()->gridStep(), size.second);
        expectGridStep(scene, image, size.second);
    }
}

TEST_F(SceneGlTest, ContentLeavingTheVolumeTurnsTheWallRed) {
    for (const float size : {90.0f, 200.0f}) {
        graph_test::resetScene(size, size, size);
        // Puts the right face 0.002 mm past the plate's edge, for 200 mm at 95.002 + 5 = 100.002.
        // That still counts as inside; the further 0.001 below goes over the tolerance.
        auto m = addCube(10, size / 2 - 5 + 0.002f, 0);
        const int inside = countPixels(frame(256), isRed);
        m->translate({0.001f, 0, 0}, false);
        const QImage out = frame(256);
        EXPECT_TRUE(scene->platform()->outOfVolume(graph::Platform::RIGHT)) << size;
        // Compared with the frame before, not with zero, since some pixels may pass isRed()
        // without a red wall. 5000 is about 8 percent of the 256 by 256 frame.
        EXPECT_GT(countPixels(out, isRed), inside + 5000) << size;
        scene->removeModel(m);
    }
}

TEST_F(SceneGlTest, PlateSeenFromBelowInSupportEditingLosesItsBorderBands) {
    scene->applyViewPreset(Scene::VIEW_BOTTOM);
    // Picks out the band's colour by differences between channels, so that shading matters less
    // than it would with fixed values.
    auto blueBand = [](QColor c) { return c.blue() > c.red() + 60 && c.green() > c.red() + 30; };
    const int modelEditing = countPixels(frame(256), blueBand);
    scene->setMode(Scene::MODE_SUPPORT);
    const int supportEditing = countPixels(frame(256), blueBand);
    EXPECT_GT(modelEditing, supportEditing + 200);
}

TEST_F(SceneGlTest, PreviewModeDrawsThePreviewThroughItsInterface) {
    std::vector<std::pair<float, int>> calls;
    // The preview writes each call into `calls`, which is a local, so it must not be drawn after
    // this test's body ends.
    scene->setGcodePreview(new graph_test::FakePreview({{-30, -30, 0}, {30, 30, 5}}, &calls));
    scene->setMode(Scene::MODE_PREVIEW);
    scene->applyViewPreset(Scene::VIEW_TOP);
    const QImage image = frame(128);
    // The fake draws its square at the top of its box, z = 5, unlit and in pure green, so the
    // colour can be compared exactly.
    EXPECT_EQ(at(image, {0, 0, 5}), QColor(0, 255, 0));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::pair<float, int>{1.0f, 0}));

    // Drop the single-head call, so that the two entries below come from one frame.
    calls.clear();
    scene->setExtruderDistance(20);
    scene->setExtruderMode(Scene::EXTRUDER_DUPLICATE);
    frame(128);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].second, 1);
    // The copy for the second head is drawn with the same preview, but at alpha 0.3.
    EXPECT_FLOAT_EQ(calls[1].first, 0.3f);
}

TEST_F(SceneGlTest, CopyModesDrawBothCopiesAndLeaveTheModelsAlone) {
    auto m = addCube(20, 0, 0);
    scene->applyViewPreset(Scene::VIEW_TOP);
    scene->setExtruderMode(Scene::EXTRUDER_MIRROR);
    // The reference frame is taken with the same view and copy mode, only without the model, so a
    // pixel that differs later is due to the model alone. The model is put back before the lambda
    // returns.
    const QImage empty = [&] {
        scene->removeModel(m);
        QImage image = frame(128);
        scene->addModel(m);
        return image;
    }();
    // Cleared after the model was taken out and put back, so that the last check sees only what
    // drawing does.
    scene->setModified(false);
    const QImage image = frame(128);
    // The copies stand a quarter of the width either side of the middle.
    // Window points go through the first copy's placement: its content lies at 0, the second copy
    // at -100 and the middle of the plate at -50.
    EXPECT_NE(at(image, {0, 0, 20}), at(empty, {0, 0, 20}));
    EXPECT_NE(at(image, {-100, 0, 20}), at(empty, {-100, 0, 20}));
    EXPECT_EQ(at(image, {-50, 0, 20}), at(empty, {-50, 0, 20}));
    // Drawing the second copy must not leave its extruder on the model, nor mark the scene as
    // changed.
    EXPECT_EQ(m->extruder(), 0);
    EXPECT_FALSE(scene->isModified());
}

TEST_F(SceneGlTest, SupportEditingShowsWhatLiesBelowTheClipHeightTranslucent) {
    addCube(20, 0, 0);
    scene->applyViewPreset(Scene::VIEW_FRONT);
    // Two points on the cube's front face, y = -10, one on either side of the clip height of 10
    // set below.
    const Vec3 above(0, -10, 15), below(0, -10, 5);
    const QImage whole = frame(128);
    scene->setMode(Scene::MODE_SUPPORT);
    scene->setLayerClipHeight(10);
    const QImage clipped = frame(128);
    scene->setMode(Scene::MODE_MODEL);
    // resetScene() does not touch the clip height, so a value left at 10 would carry over into
    // later tests. It is put back before the checks.
    scene->setLayerClipHeight(-FLT_MAX);
    EXPECT_TRUE(testkit::colorNear(at(clipped, above), at(whole, above), 3));
    EXPECT_FALSE(testkit::colorNear(at(clipped, below), at(whole, below), 10));
}

TEST_F(SceneGlTest, FaceMarkerAndEditToolAreDrawnInModelEditingOnly) {
    // A tool that does nothing but note the scene it is given and count how often it is drawn.
    struct Tool : graph::EditToolHook {
        void setScene(Scene* s) override { scene = s; }
        int kind() const override { return 2; }
        void render() override { ++renders; }
        int hitTest(const float*) override { return 0; }
        void refresh() override {}
        Scene* scene = nullptr;
        int renders = 0;
    } tool;
    auto m = addCube(80, 0, 0);
    scene->setEditTool(&tool);
    EXPECT_EQ(tool.scene, scene);
    EXPECT_EQ(scene->editToolKind(), 2);
    // Just above the top face, out of its depth.
    scene->setFaceMarker({{0, 0, 1}, {-30, -30, 80.5f}, {30, -30, 80.5f}, {0, 30, 80.5f}}, m);
    scene->applyViewPreset(Scene::VIEW_TOP);
    auto pureRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // The marker is set but its mode is not on yet, so this counts whatever else is pure red.
    const int without = countPixels(frame(256), pureRed);
    scene->setFaceMarkerMode(1);
    const int with = countPixels(frame(256), pureRed);
    EXPECT_GT(with, without + 100);
    // One call for each of the two frames in model editing. The count must stay at 2 after the
    // support editing frame.
    EXPECT_EQ(tool.renders, 2);
    scene->setMode(Scene::MODE_SUPPORT);
    frame(128);
    EXPECT_EQ(tool.renders, 2);
    // The scene holds a plain pointer to this local, so it is taken off before it goes out of
    // scope; the tool is told by a null scene.
    scene->setEditTool(nullptr);
    EXPECT_EQ(tool.scene, nullptr);
    EXPECT_EQ(scene->editToolKind(), 0);
}

// --- picks on a drawn scene ---

TEST_F(SceneGlTest, PicksFindModelsSupportsColumnsAndTheNearerHit) {
    auto back = addCube(20, 0, 0);
    auto front = addCube(10, 0, -40);
    auto support = std::make_shared<graph_test::PickBoxSupport>(tvmesh::BBox({30, 0, 0}, {34, 4, 10}));
    back->addSupport(support);
    graph::SupportPtrs freeSupports{
        std::make_shared<graph_test::PickBoxSupport>(tvmesh::BBox({-40, 0, 0}, {-36, 4, 10}))};
    // The scene is given the address of this vector, not a copy, so the vector must stay alive
    // through all the picks below.
    scene->setFreeSupports(&freeSupports);
    auto column = std::make_shared<graph_test::BoxColumn>(tvmesh::BBox({40, 40, 0}, {44, 44, 20}));
    scene->addScaffoldSupport(column);
    // Sets the 256 by 256 viewport and the view that both project() and the picks work with.
    // Window points worked out before it would belong to another viewport.
    frame(256);

    auto windowOf = [&](const Vec3& p, float out[2]) {
        const Vec3 w = scene->project(p);
        out[0] = w.x;
        out[1] = w.y;
    };
    float point[2];
    const struct {
        Vec3 at;
        // The last two points lie on the front cube, on its top at z = 10 and on its near face at
        // y = -40 - 5 = -45.
        graph::ModelPtr model;
    } modelCases[] = {{{0, 0, 20}, back}, {{0, -40, 10}, front}, {{0, -45, 5}, front}};
    for (const auto& c : modelCases) {
        // Each pick starts from a fresh result, whose distance is FLT_MAX; as the check after the
        // loop shows, a miss leaves it there.
        graph::PickResult r;
        windowOf(c.at, point);
        ASSERT_TRUE(scene->pickModel(r, point));
        EXPECT_EQ(r.model, c.model);
        EXPECT_NEAR((r.point - c.at).length(), 0, 3.0f);
    }
    graph::PickResult none;
    windowOf({-90, 90, 0}, point);
    EXPECT_FALSE(scene->pickModel(none, point));
    EXPECT_EQ(none.distance, FLT_MAX);

    graph::PickResult r;
    windowOf({32, 2, 10}, point);
    ASSERT_TRUE(scene->pickSupport(r, point));
    EXPECT_EQ(r.support, support);
    // A support that belongs to a model brings its owner along; a free one, below, has none.
    EXPECT_EQ(r.model, back);
    // Cleared so that the null model expected below cannot be mixed up with the owner found by the
    // pick before.
    r = graph::PickResult();
    windowOf({-38, 2, 10}, point);
    ASSERT_TRUE(scene->pickSupport(r, point));
    EXPECT_EQ(r.support, freeSupports[0]);
    EXPECT_EQ(r.model, nullptr);
    r = graph::PickResult();
    windowOf({42, 42, 20}, point);
    ASSERT_TRUE(scene->pickScaffoldSupport(r, point));
    EXPECT_EQ(r.column, column);

    std::vector<graph::PickResult> inRect;
    float c1[2], c2[2];
    // Opposite corners of the front cube, projected to the window. The rectangle they span must
    // find that cube and not the one behind it.
    windowOf({-5, -45, 0}, c1);
    windowOf({5, -35, 10}, c2);
    ASSERT_TRUE(scene->pickModelsInRect(inRect, c1, c2));
    ASSERT_EQ(inRect.size(), 1u);
    EXPECT_EQ(inRect[0].model, front);

    // A rectangle round both posts finds the model's support and the free one.
    windowOf({-60, -20, -20}, c1);
    windowOf({60, 20, 30}, c2);
    std::vector<graph::PickResult> supports;
    ASSERT_TRUE(scene->pickSupportsInRect(supports, c1, c2));
    ASSERT_EQ(supports.size(), 2u);
    // The order is part of the result: supports of models first, then the free ones.
    EXPECT_EQ(supports[0].support, support);
    EXPECT_EQ(supports[0].model, back);
    EXPECT_EQ(supports[1].support, freeSupports[0]);
}

TEST_F(SceneGlTest, ModelsOfLowerLevelsAreNotPicked) {
    auto lower = addCube(20, 0, 0);
    graph::ScaffoldLevel upper;
    upper.height = 40;
    // The index -1 stands for the top: the new level goes above the cube's, and removeLevel(-1)
    // takes the same one away again.
    scene->insertLevel(upper, -1);
    frame(128);
    const Vec3 w = scene->project({0, 0, 20});
    const float point[2] = {w.x, w.y};
    graph::PickResult r;
    // Only the top level can be picked, and it is empty. The same window point finds the cube once
    // its level is on top again.
    EXPECT_FALSE(scene->pickModel(r, point));
    scene->removeLevel(-1);
    EXPECT_TRUE(scene->pickModel(r, point));
    EXPECT_EQ(r.model, lower);
}

TEST_F(SceneGlTest, CutPlaneWinsOverAModelBehindIt) {
    addCube(20, 0, 0);
    graph::PlaneIndicator plane;
    plane.fitToBox({{-10, -10, 0}, {10, 10, 20}});
    plane.setPosition({0, 1, 0}, 20);  // the plane y = -20, in front of the cube
    plane.show();
    scene->setPlaneIndicator(&plane);
    scene->applyViewPreset(Scene::VIEW_FRONT);
    frame(128);
    const Vec3 w = scene->project({0, 0, 10});
    const float point[2] = {w.x, w.y};
    graph::PickResult r;
    // The pick reports a hit although no model is returned: the plane at y = -20 lies nearer than
    // the cube's face at y = -10. Callers must therefore allow for a null model after a successful
    // pick.
    EXPECT_TRUE(scene->pickModel(r, point));
    EXPECT_TRUE(plane.isActive());
    EXPECT_EQ(r.model, nullptr);
    // The plane is a local held by plain pointer, so the scene has to let go of it first.
    scene->setPlaneIndicator(nullptr);
}

// --- overlays ---

TEST_F(SceneGlTest, CutPlaneDiscIsRebuiltOnlyForANewSize) {
    graph::PlaneIndicator plane;
    // A box without extent still gets a disc of radius 5. The box 20 long below gives 20 / 2 + 5 =
    // 15.
    plane.fitToBox({{0, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(plane.radius(), 5.0f);
    const tvmesh::MeshPtr first = plane.discMesh();
    ASSERT_TRUE(first);
    // Another place but the same size: the disc moves and its mesh is kept.
    plane.fitToBox({{10, 10, 10}, {10, 10, 10}});
    EXPECT_EQ(plane.discMesh(), first);
    EXPECT_EQ(plane.position(), Vec3(10, 10, 10));
    plane.fitToBox({{0, 0, 0}, {20, 0, 0}});
    EXPECT_EQ(plane.radius(), 15.0f);
    EXPECT_NE(plane.discMesh(), first);
}

// Replaces the scene's camera with a fixed view from above, so that window points and expected
// angles follow from plain arithmetic.
class GizmoGlTest : public SceneGlTest {
protected:
    static constexpr float HALF = 20.0f;

    // The gizmo drawn from straight above in an orthographic view of x, y in [-HALF, HALF].
    void SetUp() override {
        // Comes first: it makes the context current, and its scene reset sets an 800 by 600
        // viewport that the next line has to override.
        SceneGlTest::SetUp();
        scene->setViewport(0, 0, Ctx::SIZE, Ctx::SIZE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-HALF, HALF, -HALF, HALF, -100, 100);
        // Read back while the projection is in place, for the picks. The model-view stays the
        // identity, which is why they are given Mat4::IDENTITY.
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The colour at a point of the view (x, y in mm).
    static QColor pixel(const QImage& image, float x, float y) {
        // The view is 2 * HALF = 40 mm across. The row is flipped because image rows count from
        // the top.
        const float pixels = Ctx::SIZE / (2 * HALF);
        return image.pixelColor(static_cast<int>(Ctx::SIZE / 2.0f + x * pixels),
                                Ctx::SIZE - 1 - static_cast<int>(Ctx::SIZE / 2.0f + y * pixels));
    }

    // Window point at an angle on a circle of the given radius about the centre.
    static void onCircle(float angleDeg, float radius, float out[2]) {
        // The same scale as in pixel(), but without the flip: window y grows upwards like the
        // view's y.
        const float pixels = Ctx::SIZE / (2 * HALF);
        out[0] = Ctx::SIZE / 2.0f + radius * pixels * std::cos(angleDeg * tvmesh::DEG_TO_RAD);
        out[1] = Ctx::SIZE / 2.0f + radius * pixels * std::sin(angleDeg * tvmesh::DEG_TO_RAD);
    }

    double projection[16];
};

TEST_F(GizmoGlTest, WireframeAndMoveArrowsDrawWhereTheyAreSet) {
    graph::BoxWireframe wireframe;
    wireframe.box = {{-10, -10, 0}, {10, 10, 5}};
    wireframe.render();
    graph::MoveIndicator move;
    move.position = {-15, -15, 0};
    move.offset = {12, 0, 0};
    move.visible = true;
    move.render();
    const QImage image = Ctx::get().image();
    // On the box's right edge, x = 10. The point (3, 3) inside must stay black, as edges are drawn
    // and faces are not.
    EXPECT_EQ(pixel(image, 10, 3), QColor(255, 255, 255));
    EXPECT_EQ(pixel(image, 3, 3), QColor(0, 0, 0));
    // 5 mm along the arrow that starts at x = -15. The offset has no y part, so nothing is drawn 5
    // mm up from the start.
    EXPECT_EQ(pixel(image, -10, -15), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, -15, -10), QColor(0, 0, 0));
}

TEST_F(GizmoGlTest, PicksTheZRingAndUnwrapsTheDragAngle) {
    graph::RotationGizmo gizmo(10);
    gizmo.showRings(graph::RotationGizmo::RING_Z);
    gizmo.render();
    int viewport[4];
    scene->viewport(viewport);
    float point[2];
    onCircle(0, 10, point);
    EXPECT_EQ(gizmo.pick(point, tvmesh::Mat4::IDENTITY, projection, viewport), graph::RotationGizmo::RING_Z);
    onCircle(0, 5, point);
    EXPECT_EQ(gizmo.pick(point, tvmesh::Mat4::IDENTITY, projection, viewport), graph::RotationGizmo::RING_NONE);
    onCircle(0, 10, point);
    // The pick before this missed, and setStartAngle() takes no ring, so the Z ring is picked
    // again before the drag starts.
    gizmo.pick(point, tvmesh::Mat4::IDENTITY, projection, viewport);

    Vec3 ringPoint;
    // The point lies 4 mm from the centre, well inside the ring. Only its direction counts: the
    // point returned is moved out to the radius of 10, at (0, -10, 0).
    onCircle(-90, 4, point);
    EXPECT_NEAR(gizmo.setStartAngle(point, ringPoint), -90.0f, 0.01f);
    EXPECT_NEAR((ringPoint - Vec3(0, -10, 0)).length(), 0, 0.01f);

    onCircle(350, 10, point);
    EXPECT_NEAR(gizmo.setStartAngle(point, ringPoint), 350.0f, 0.01f);
    float got = 0;
    // The mouse passes zero in small moves: 5 after 355 is read as 365, then 10 as 370. The arc is
    // measured from the start, 370 - 350 = 20.
    for (float a : {355.0f, 5.0f, 10.0f}) {
        onCircle(a, 10, point);
        got = gizmo.dragAngle(point, ringPoint);
    }
    EXPECT_NEAR(got, 370.0f, 0.01f);
    EXPECT_NEAR(gizmo.arc().angle, 20.0f, 0.01f);

    onCircle(350, 10, point);
    gizmo.setStartAngle(point, ringPoint);
    // The same start and end, but in one jump. A drop of 340 is not taken as passing zero, while
    // the drop of 350 above was, so the arc is 10 - 350 = -340.
    onCircle(10, 10, point);
    gizmo.dragAngle(point, ringPoint);
    EXPECT_NEAR(gizmo.arc().angle, -340.0f, 0.01f);
}

}  // namespace
