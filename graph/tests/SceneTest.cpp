// The scene without OpenGL: levels and models, display switches, modes and the copy matrices, the
// view presets and zoom limits, screen mapping and the build-area tests.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "SceneDoubles.h"
#include "TestObjects.h"
#include "graph/Camera.h"
#include "graph/PlaneIndicator.h"
#include "graph/Platform.h"

namespace {

using graph::Scene;
using graph::ScaffoldLevel;
using graph_test::PointModel;
using tvmesh::BBox;
using tvmesh::Mat4;
using tvmesh::Vec3;

// Every test starts and ends with a call to resetScene(), so modes, levels and hooks set by one
// test do not reach the next. The expectations rest on the default build volume of that reset: 200
// wide and deep, centred on the origin, and 200 high.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { scene = graph_test::resetScene(); }
    void TearDown() override { graph_test::resetScene(); }

    // The two corners are the model's only points, so its bounding box runs exactly from min to
    // max.
    static std::shared_ptr<PointModel> box(Vec3 min, Vec3 max) {
        auto m = std::make_shared<PointModel>(std::vector<Vec3>{min, max});
        m->invalidateTransform();
        return m;
    }

    Scene* scene = nullptr;
};

// Compares element by element, so a failure names the matrix entry that is off. The tolerance is
// absolute and applies equally to rotation entries and to translations such as 55.
void expectMatrixNear(const Mat4& a, const Mat4& b, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

TEST_F(SceneTest, AddingANullModelChangesNothingAndAnEmptyStackGetsABaseLevel) {
    scene->addModel(nullptr);
    EXPECT_TRUE(scene->models(false).empty());
    EXPECT_FALSE(scene->isModified());

    // clearLevels() leaves no level at all, so addModel() has to create one at height 0 before it
    // can store the model.
    scene->clearLevels();
    EXPECT_TRUE(scene->levels().empty());
    auto m = box({0, 0, 0}, {1, 1, 1});
    scene->addModel(m);
    ASSERT_EQ(scene->levels().size(), 1u);
    EXPECT_EQ(scene->levels()[0].height, 0.0f);
    EXPECT_EQ(m->scene(), scene);
    EXPECT_TRUE(scene->isModified());
}

TEST_F(SceneTest, ModelsJoinTheCurrentLevelAndOnlyItsModelsCanBeRemoved) {
    auto lower = box({0, 0, 0}, {1, 1, 1});
    scene->addModel(lower);
    ScaffoldLevel upper;
    upper.height = 20;
    // Index -1 puts the level on top and makes it current, which is why the next addModel() lands
    // at height 20.
    scene->insertLevel(upper, -1);
    auto top = box({0, 0, 0}, {1, 1, 1});
    scene->addModel(top);
    EXPECT_EQ(top->levelHeight(), 20.0f);
    EXPECT_EQ(scene->models(true).size(), 1u);
    EXPECT_EQ(scene->models(false).size(), 2u);

    // Adding models has set the flag. It is cleared here so that the ignored removal of the lower
    // model can be told from one that takes effect.
    scene->setModified(false);
    scene->removeModel(lower);
    EXPECT_EQ(scene->models(false).size(), 2u);
    EXPECT_FALSE(scene->isModified());
    scene->removeModel(top);
    EXPECT_TRUE(scene->models(true).empty());
    EXPECT_TRUE(scene->isModified());
}

// Model boxes are local to their level. The upper model is 2 high on a level at 20, so the total
// reaches z = 22. With the second argument true only the current level counts, and the minimum z
// becomes 20.
TEST_F(SceneTest, BoundingBoxLiftsEachLevelByItsHeight) {
    scene->addModel(box({0, 0, 0}, {10, 10, 5}));
    ScaffoldLevel upper;
    upper.height = 20;
    upper.models.push_back(box({-5, -5, 0}, {0, 0, 2}));
    scene->insertLevel(upper, -1);
    const BBox all = scene->boundingBox(true, false, true);
    EXPECT_EQ(all.min, Vec3(-5, -5, 0));
    EXPECT_EQ(all.max, Vec3(10, 10, 22));
    const BBox current = scene->boundingBox(true, true, true);
    EXPECT_EQ(current.min, Vec3(-5, -5, 20));

    scene->clearLevels();
    EXPECT_TRUE(scene->boundingBox(true, false, false).isEmpty());
}

// Index 5 on a stack of one falls back to the last level. The removed level is returned with its
// models, so the caller can still keep them, and an empty level takes its place.
TEST_F(SceneTest, RemovingALevelBeyondTheStackTakesTheLastAndLeavesAnEmptyOne) {
    auto m = box({0, 0, 0}, {1, 1, 1});
    scene->addModel(m);
    const ScaffoldLevel removed = scene->removeLevel(5);
    ASSERT_EQ(removed.models.size(), 1u);
    EXPECT_EQ(removed.models[0], m);
    ASSERT_EQ(scene->levels().size(), 1u);
    EXPECT_TRUE(scene->levels()[0].models.empty());
}

TEST_F(SceneTest, OutlineSwitchNeedsALevelAndModifiedLooksAtEveryLevel) {
    scene->clearLevels();
    scene->setShowOutline(true);
    EXPECT_FALSE(scene->showOutline());

    scene->setLevels({ScaffoldLevel(), ScaffoldLevel()});
    auto lower = box({0, 0, 0}, {1, 1, 1});
    std::vector<ScaffoldLevel> levels(2);
    levels[1].height = 30;
    levels[0].models.push_back(lower);
    // Handing over whole levels must also attach the models inside them, as addModel() does for a
    // single one. The later markDirty() shows that isModified() asks the models too, not just the
    // scene's own flag.
    scene->setLevels(levels);
    EXPECT_EQ(lower->scene(), scene);
    scene->setModified(false);
    EXPECT_FALSE(scene->isModified());
    lower->markDirty();
    EXPECT_TRUE(scene->isModified());
}

TEST_F(SceneTest, ScaffoldObjectsComeLevelByLevelPlaneFirst) {
    auto plane = std::make_shared<graph_test::SizedPlane>();
    auto lowerColumn = std::make_shared<graph_test::BoxColumn>(BBox({0, 0, 0}, {1, 1, 10}));
    auto upperColumn = std::make_shared<graph_test::BoxColumn>(BBox({0, 0, 0}, {1, 1, 10}));
    scene->addScaffoldSupport(lowerColumn);
    ScaffoldLevel upper;
    upper.height = 10;
    upper.plane = plane;
    upper.columns.push_back(upperColumn);
    // Inserting the level passes the scene and the level height on to its plane and columns. The
    // lower level has no plane, so the expected order is its column, then the upper plane, then
    // the upper column.
    scene->insertLevel(upper, -1);
    EXPECT_EQ(plane->levelHeight(), 10.0f);
    EXPECT_EQ(upperColumn->scene(), scene);
    EXPECT_EQ(scene->scaffoldObjects(), (graph::ModelPtrs{lowerColumn, plane, upperColumn}));
    EXPECT_EQ(scene->currentLevelPlane(), plane);
    EXPECT_EQ(scene->replaceLevelPlane(nullptr), plane);
    scene->removeScaffoldSupport(upperColumn);
    EXPECT_EQ(upperColumn->scene(), nullptr);
    EXPECT_TRUE(scene->currentLevelScaffoldSupports().empty());
}

// The test still holds the model when the scene lets it go, so release() has to clear the model's
// scene pointer as well as drop it from the level.
TEST_F(SceneTest, ReleaseLetsGoOfTheCurrentLevelsModelsAndTheCamera) {
    auto m = box({0, 0, 0}, {1, 1, 1});
    scene->addModel(m);
    scene->release();
    EXPECT_FALSE(scene->isInitialized());
    EXPECT_EQ(scene->camera(), nullptr);
    EXPECT_TRUE(scene->models(true).empty());
    EXPECT_EQ(m->scene(), nullptr);
    EXPECT_TRUE(scene->isModified());
}

TEST_F(SceneTest, NegativeExtruderDistanceIsStoredAsZeroAndMarksModified) {
    scene->setExtruderDistance(3);
    // Storing 3 leaves the flag clear, so the mark found at the end comes from the negative call.
    EXPECT_FALSE(scene->isModified());
    EXPECT_EQ(scene->extruderDistance(), 3.0f);
    scene->setExtruderDistance(-3);
    EXPECT_EQ(scene->extruderDistance(), 0.0f);
    EXPECT_TRUE(scene->isModified());
}

// The offset is (200 + 20) / 4 = 55, to the right for the first copy and to the left for the
// second.
TEST_F(SceneTest, MirrorPrintingPlacesTheCopiesAtAQuarterOfWidthPlusDistance) {
    scene->setExtruderDistance(20);
    scene->setExtruderMode(Scene::EXTRUDER_MIRROR);
    EXPECT_EQ(scene->updateReason(), 7);
    Mat4 first = Mat4::translation({55, 0, 0});
    Mat4 second = Mat4::translation({-55, 0, 0});
    // Element 0 scales x, so -1 mirrors the second copy while its shift of -55 stays as it is.
    second.m[0] = -1;
    expectMatrixNear(scene->firstCopyMatrix(), first);
    expectMatrixNear(scene->secondCopyMatrix(), second);
    scene->setExtruderMode(Scene::EXTRUDER_NORMAL);
    expectMatrixNear(scene->firstCopyMatrix(), Mat4::IDENTITY);
}

// The same request gives different reasons by mode: 3 is stored as 1 in model mode but stays 3 in
// support mode. A switch to support mode itself sets 8.
TEST_F(SceneTest, UpdateRequestsAndModeChangesSetTheirReasons) {
    scene->requestUpdate(3);
    EXPECT_EQ(scene->updateReason(), 1);
    scene->setMode(Scene::MODE_SUPPORT);
    EXPECT_EQ(scene->updateReason(), 8);
    scene->requestUpdate(3);
    EXPECT_EQ(scene->updateReason(), 3);
    scene->setMode(Scene::MODE_PREVIEW);
    EXPECT_FALSE(scene->platform()->marksContent());
    scene->setMode(Scene::MODE_MODEL);
    EXPECT_TRUE(scene->platform()->marksContent());
}

TEST_F(SceneTest, HooksGetTheSceneAndLoseItWhenReplaced) {
    // These live on the stack and the scene only points to them. The last call with nullptr
    // detaches b before it goes out of scope; without it the scene would keep a dangling pointer
    // into TearDown().
    graph::PlaneIndicator a, b;
    EXPECT_EQ(scene->setPlaneIndicator(&a), nullptr);
    EXPECT_EQ(a.scene(), scene);
    EXPECT_EQ(scene->setPlaneIndicator(&b), &a);
    EXPECT_EQ(a.scene(), nullptr);
    EXPECT_EQ(b.scene(), scene);
    scene->setPlaneIndicator(nullptr);
    EXPECT_EQ(b.scene(), nullptr);
}

TEST_F(SceneTest, BuildVolumeChangeResizesTheTemplatePlane) {
    auto plane = std::make_shared<graph_test::SizedPlane>();
    scene->setTemplatePlane(plane);
    scene->setBuildVolume(150, 120, 100);
    EXPECT_EQ(plane->width, 150.0f);
    EXPECT_EQ(plane->depth, 120.0f);
}

// The scene takes over the preview made with new, so passing the same pointer again must not
// delete it. In preview mode the box comes from the preview, with maximum (50, 40, 20), and not
// from the unit model.
TEST_F(SceneTest, APreviewDecidesTheBoxInPreviewMode) {
    scene->addModel(box({0, 0, 0}, {1, 1, 1}));
    const BBox preview({-50, -40, 0}, {50, 40, 20});
    scene->setGcodePreview(new graph_test::FakePreview(preview));
    scene->setGcodePreview(scene->gcodePreview());  // handing it over again keeps it alive
    scene->setMode(Scene::MODE_PREVIEW);
    EXPECT_EQ(scene->boundingBox(true, false, false).max, preview.max);
    EXPECT_TRUE(scene->isGcodePreviewInBuildArea(scene->gcodePreview()));
    EXPECT_FALSE(scene->isSlicePreviewInBuildArea(nullptr));
    EXPECT_TRUE(scene->clearPreview());
    EXPECT_FALSE(scene->hasPrintPreview());
}

// Image options are set by name: a brace list in any order of bools and a float does not compile.
static_assert(!std::is_aggregate_v<graph::ImageOptions>);
// Bool and float convert to each other silently, so a constructor taking them would accept swapped
// arguments. These two checks cover constructors; the aggregate check above covers brace lists,
// which is_constructible ignores before C++20.
static_assert(!std::is_constructible_v<graph::ImageOptions, bool, bool, float>);
static_assert(!std::is_constructible_v<graph::ImageOptions, bool, float, bool>);

// --- view ---

TEST_F(SceneTest, FrontPresetLeavesOnlyAVerticalTarget) {
    scene->applyViewPreset(Scene::VIEW_FRONT);
    expectMatrixNear(scene->rotation(), Mat4::IDENTITY);
    EXPECT_EQ(scene->target().x, 0.0f);
    EXPECT_EQ(scene->target().y, 0.0f);
    EXPECT_LT(scene->camera()->eye().y, 0.0f);
}

// Each preset is applied, disturbed by a zoom about an off-centre point and applied again. An
// equal view matrix shows that nothing of the earlier zoom or target leaks into the preset.
TEST_F(SceneTest, PresetsStartFromScratch) {
    for (int preset = 0; preset <= 6; ++preset) {
        scene->applyViewPreset(preset);
        const Mat4 once = scene->viewMatrix();
        scene->zoom(1.5f, {10, 0, 0});
        scene->applyViewPreset(preset);
        expectMatrixNear(scene->viewMatrix(), once);
        for (float e : once.m) EXPECT_TRUE(std::isfinite(e));
    }
}

TEST_F(SceneTest, ZoomStopsAtTheLimitAndViewScaleHasAFloor) {
    float last = scene->viewScale();
    // The loop ends once a zoom no longer changes the scale; 200 rounds bound it should the scale
    // never settle. One more zoom must then leave exactly the same value.
    for (int i = 0; i < 200; ++i) {
        scene->zoom(1.5f, Vec3::ZERO);
        if (scene->viewScale() == last) break;
        last = scene->viewScale();
    }
    const float stopped = scene->viewScale();
    scene->zoom(1.5f, Vec3::ZERO);
    EXPECT_EQ(scene->viewScale(), stopped);
    EXPECT_GT(stopped, 1.0f);

    scene->setViewScale(0.1f);
    EXPECT_FLOAT_EQ(scene->viewScale(), 0.2f);
}

TEST_F(SceneTest, OrthographicAndBackRestoresTheEye) {
    const float eye = scene->camera()->eye().y;
    scene->setProjection(Scene::ORTHOGRAPHIC);
    EXPECT_EQ(scene->updateReason(), 8);
    // Applying the orthographic projection between the two switches gives it the chance to move
    // the camera. The eye must then come back exactly, not just nearly.
    scene->applyProjection();
    scene->setProjection(Scene::PERSPECTIVE);
    EXPECT_EQ(scene->camera()->eye().y, eye);
}

TEST_F(SceneTest, ViewportHeightBelowOneBecomesOne) {
    // Capturing starts right before the call, so the text compared is this call's output alone.
    // The height of 0 shows up as 1, which keeps width / height defined.
    testing::internal::CaptureStdout();
    scene->setViewport(0, 0, 640, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Scene, viewport(0, 0, 640, 1)\n");
}

// project() returns the depth in z, and unproject() needs it to find the one point on the view
// ray. The tolerance allows for float rounding on the way there and back.
TEST_F(SceneTest, ProjectAndUnprojectAreInverse) {
    const Vec3 p(20, -30, 15);
    const Vec3 w = scene->project(p);
    const Vec3 back = scene->unproject(w.x, w.y, w.z);
    EXPECT_NEAR((back - p).length(), 0.0f, 0.05f);
}

TEST_F(SceneTest, ScreenToPlaneMeetsTheFloorOrFallsBackToTheFarPoint) {
    const Vec3 w = scene->project({10, 20, 0});
    const float point[2] = {w.x, w.y};
    float distance = 0;
    const Vec3 hit = scene->screenToPlane(point, 0, false, distance);
    EXPECT_NEAR(hit.x, 10, 0.2f);
    EXPECT_NEAR(hit.y, 20, 0.2f);
    EXPECT_EQ(hit.z, 0.0f);
    EXPECT_GT(distance, 0.0f);

    // From the front the view ray through the horizon runs parallel to the floor.
    scene->applyViewPreset(Scene::VIEW_FRONT);
    // The preset may leave the target above the floor. At the origin the level view ray runs
    // within z = 0 and has no single crossing point, so the result must be the far point, the one
    // at depth 1.
    scene->setTarget(Vec3::ZERO);
    const Vec3 h = scene->project({0, 0, 0});
    const float horizon[2] = {h.x, h.y};
    const Vec3 far = scene->unproject(h.x, h.y, 1);
    const Vec3 got = scene->screenToPlane(horizon, 0, false, distance);
    EXPECT_NEAR((got - far).length(), 0.0f, 1e-2f);
}

// The point lies on the ray through its own pixel, so the closest point on that ray must be the
// point itself.
TEST_F(SceneTest, ClosestPointOnViewRayLiesOnTheRay) {
    const Vec3 q(30, 40, 10);
    const Vec3 w = scene->project(q);
    const Vec3 c = scene->closestPointOnViewRay(w.x, w.y, q);
    EXPECT_NEAR((c - q).length(), 0.0f, 0.1f);
}

// --- build area ---

struct AreaCase {
    // Printed when a row fails, since the loop runs all rows in one test.
    const char* name;
    int extruderMode;
    BBox box;
    bool inside;
};

// The sides allow an excess between 0.002 and 0.003, bottom and top one between 0.004 and 0.006.
// In the copy modes the shifted box counts: with an offset of 55, a half-width of 44 reaches 99,
// 45 reaches exactly 100 and still fits, and 46 reaches 101 and fails.
TEST_F(SceneTest, BuildAreaToleranceTable) {
    const AreaCase cases[] = {
        {"left 0.002 beyond", 0, {{-100.002f, 0, 0}, {0, 1, 1}}, true},
        {"left 0.003 beyond", 0, {{-100.003f, 0, 0}, {0, 1, 1}}, false},
        {"right 0.002 beyond", 0, {{0, 0, 0}, {100.002f, 1, 1}}, true},
        {"back 0.003 beyond", 0, {{0, 0, 0}, {1, 100.003f, 1}}, false},
        {"bottom at -0.004", 0, {{0, 0, -0.004f}, {1, 1, 1}}, true},
        {"bottom at -0.006", 0, {{0, 0, -0.006f}, {1, 1, 1}}, false},
        {"top 0.004 above", 0, {{0, 0, 0}, {1, 1, 200.004f}}, true},
        {"top 0.006 above", 0, {{0, 0, 0}, {1, 1, 200.006f}}, false},
        {"duplicate -44 to 44", 1, {{-44, 0, 0}, {44, 1, 1}}, true},
        {"duplicate -46 to 0", 1, {{-46, 0, 0}, {0, 1, 1}}, false},
        {"mirror -45 to 45", 2, {{-45, 0, 0}, {45, 1, 1}}, true},
    };
    // The copy rows depend on this distance. At 0 the offset would be 50, and a box reaching 46
    // would end at 96, inside.
    scene->setExtruderDistance(20);
    for (const AreaCase& c : cases) {
        scene->setExtruderMode(c.extruderMode);
        EXPECT_EQ(scene->isBoxInBuildArea(c.box), c.inside) << c.name;
    }
    // The last row leaves mirror mode on; the point checks need the whole bed again.
    scene->setExtruderMode(0);
    EXPECT_TRUE(scene->isPointInBuildArea(100.002f, -100.002f));
    EXPECT_FALSE(scene->isPointInBuildArea(0, 100.003f));
}

TEST_F(SceneTest, TallMachinesAreTestedAgainstTheirFullHeight) {
    // The fixture's pointer is used after this second reset, so it has to stay valid across it.
    graph_test::resetScene(150, 150, 300);
    // With no models the platform shrinks to a height of 5. The area test must still use the
    // machine's 300, or the box of 250 would be refused.
    scene->platform()->fitToContent(scene->boundingBox(true, false, false));
    EXPECT_EQ(scene->platform()->height(), 5.0f);
    EXPECT_TRUE(scene->isBoxInBuildArea({{0, 0, 0}, {1, 1, 250}}));
    EXPECT_FALSE(scene->isBoxInBuildArea({{0, 0, 0}, {1, 1, 300.01f}}));
}

// The limit of 0.005 is inclusive and holds above and below the floor. One model beyond it fails
// the whole list, while an empty list passes.
TEST_F(SceneTest, ModelsOnTheFloorWithinHalfAHundredth) {
    EXPECT_TRUE(scene->areModelsOnFloor({}));
    EXPECT_TRUE(scene->areModelsOnFloor({box({0, 0, 0.005f}, {1, 1, 1}), box({0, 0, -0.004f}, {1, 1, 1})}));
    EXPECT_FALSE(scene->areModelsOnFloor({box({0, 0, 0}, {1, 1, 1}), box({0, 0, 0.006f}, {1, 1, 1})}));
}

}  // namespace
