// The build platform without OpenGL: the shown height of tall machines, the grid step, the walls
// that mark content outside the volume and the face under the mouse.
#include <gtest/gtest.h>

#include "SceneDoubles.h"
#include "graph/Platform.h"

namespace {

using graph::Platform;
using graph::Scene;
using tvmesh::BBox;
using tvmesh::Vec3;

// The shown height is the content's top plus 5, capped at the machine's height: 40 gives 45, while
// 299 would give 304 and is cut to 300. Without content it is 5. The 200 mm cube is not treated as
// tall and shows its full height even for low content.
TEST(PlatformTest, TallMachinesShowTheContentHeightPlusFive) {
    Platform tall(150, 150, 300, nullptr);
    EXPECT_EQ(tall.height(), 5.0f);
    EXPECT_FALSE(tall.isFullHeightShown());
    tall.fitToContent({{0, 0, 0}, {1, 1, 40}});
    EXPECT_EQ(tall.height(), 45.0f);
    tall.fitToContent({{0, 0, 0}, {1, 1, 299}});
    EXPECT_EQ(tall.height(), 300.0f);
    EXPECT_TRUE(tall.isFullHeightShown());

    Platform cube(200, 200, 200, nullptr);
    cube.fitToContent({{0, 0, 0}, {1, 1, 10}});
    EXPECT_EQ(cube.height(), 200.0f);
}

// Both sides have to be below 100 for the fine grid; a side of exactly 100 already gives a step of
// 10.
TEST(PlatformTest, SmallPlatesGetAFiveMillimetreGrid) {
    const struct {
        float w, d;
        int step;
    } cases[] = {{90, 95, 5}, {90, 100, 10}, {100, 50, 10}, {200, 200, 10}};
    for (const auto& c : cases) EXPECT_EQ(Platform(c.w, c.d, 100, nullptr).gridStep(), c.step) << c.w << "x" << c.d;
}

TEST(PlatformTest, ContentJustBeyondAFaceTurnsItsWallRed) {
    struct Case {
        BBox box;
        int flag;
        bool out;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {100.003f, 1, 1}}, Platform::RIGHT, true},
        {{{0, 0, 0}, {100.002f, 1, 1}}, Platform::RIGHT, false},
        {{{-100.003f, 0, 0}, {0, 1, 1}}, Platform::LEFT, true},
        {{{0, -100.003f, 0}, {1, 0, 1}}, Platform::FRONT, true},
        {{{0, 0, 0}, {1, 100.003f, 1}}, Platform::BACK, true},
        {{{0, 0, -0.006f}, {1, 1, 1}}, Platform::BOTTOM, true},
        {{{0, 0, -0.004f}, {1, 1, 1}}, Platform::BOTTOM, false},
        {{{0, 0, 0}, {1, 1, 200.006f}}, Platform::TOP, true},
    };
    // One platform serves all cases, so each call must also clear old flags: the second case
    // expects RIGHT off just after the first turned it on.
    Platform p(200, 200, 200, nullptr);
    for (const Case& c : cases) {
        p.fitToContent(c.box);
        EXPECT_EQ(p.outOfVolume(c.flag), c.out) << "flag " << c.flag << " max x " << c.box.max.x;
    }
    p.setMarkContent(false);
    // The box passes every face, yet with marking off no flag may be set, including the one left
    // by the last case.
    p.fitToContent({{-300, -300, -300}, {300, 300, 300}});
    for (int f = 0; f < Platform::FLAG_COUNT; ++f) EXPECT_FALSE(p.outOfVolume(f));
}

TEST(PlatformTest, CopiesMarkTheInnerWallsOnTheirSide) {
    Scene* scene = graph_test::resetScene(200, 200, 200);
    scene->setExtruderDistance(20);
    Platform* p = scene->platform();
    // Each copy may use 45 mm on either side of its centre.
    scene->setExtruderMode(Scene::EXTRUDER_DUPLICATE);
    // Content reaching 46 to the right is 1 too far for both copies. The right copy passes the
    // outer wall, the left copy its inner wall towards the middle.
    p->fitToContent({{0, 0, 0}, {46, 1, 1}});
    EXPECT_TRUE(p->outOfVolume(Platform::RIGHT));
    EXPECT_TRUE(p->outOfVolume(Platform::INNER_LEFT));
    EXPECT_FALSE(p->outOfVolume(Platform::INNER_RIGHT));
    scene->setExtruderMode(Scene::EXTRUDER_MIRROR);
    // One copy is now mirrored, so content reaching 46 to the left runs towards the middle in both
    // halves and marks both inner walls, but not the outer left one.
    p->fitToContent({{-46, 0, 0}, {0, 1, 1}});
    EXPECT_TRUE(p->outOfVolume(Platform::INNER_RIGHT));
    EXPECT_TRUE(p->outOfVolume(Platform::INNER_LEFT));
    EXPECT_FALSE(p->outOfVolume(Platform::LEFT));
    // Mode and distance live in the shared scene, so it is reset for the tests that follow.
    graph_test::resetScene();
}

TEST(PlatformTest, HoveringHighlightsAFaceAndAsksForARedraw) {
    Scene* scene = graph_test::resetScene(200, 200, 200);
    Platform* p = scene->platform();
    int face = -1;
    // Straight down onto the top face, then straight at the front face.
    EXPECT_TRUE(p->pickFace({{0, 0, 500}, {0, 0, -1}}, face));
    EXPECT_EQ(face, Platform::FACE_TOP);
    EXPECT_EQ(scene->updateReason(), 7);
    scene->clearUpdateReason();
    // The same ray again finds the same face, so no further redraw is asked for.
    EXPECT_TRUE(p->pickFace({{0, 0, 500}, {0, 0, -1}}, face));
    EXPECT_EQ(scene->updateReason(), 0);
    EXPECT_TRUE(p->pickFace({{0, -500, 50}, {0, 1, 0}}, face));
    EXPECT_EQ(face, Platform::FACE_FRONT);
    EXPECT_EQ(scene->updateReason(), 7);
    // At z = 500 the ray passes above the 200 high volume. A miss returns false and also writes
    // FACE_NONE.
    EXPECT_FALSE(p->pickFace({{0, -500, 500}, {0, 1, 0}}, face));
    EXPECT_EQ(face, Platform::FACE_NONE);
    EXPECT_FALSE(p->takeChanged());
    p->pickFace({{0, 0, 500}, {0, 0, -1}}, face);
    // Taking the change also removes the highlight, which is why the highlighted face is read
    // afterwards.
    EXPECT_TRUE(p->takeChanged());
    EXPECT_EQ(p->highlightedFace(), Platform::FACE_NONE);
}

TEST(PlatformTest, VolumeFaceClicksGiveTheViewPresetOfTheFace) {
    Scene* scene = graph_test::resetScene(200, 200, 200);
    const struct {
        Vec3 onFace;
        int preset;
    } cases[] = {
        {{0, 0, 200}, Scene::VIEW_TOP}, {{0, -100, 100}, Scene::VIEW_FRONT}, {{-100, 0, 100}, Scene::VIEW_LEFT}};
    for (const auto& c : cases) {
        // Projecting the middle of a face gives the window point to click, so the test needs no
        // fixed pixel positions. It does need a view in which these three faces are turned to the
        // viewer.
        const Vec3 w = scene->project(c.onFace);
        const float point[2] = {w.x, w.y};
        int code = -1;
        EXPECT_TRUE(scene->pickBuildVolumeFace(point, code));
        EXPECT_EQ(code, c.preset);
    }
    const float outside[2] = {1, 1};
    // An arbitrary marker: a click beside the volume must leave the caller's code untouched,
    // unlike pickFace().
    int code = 42;
    EXPECT_FALSE(scene->pickBuildVolumeFace(outside, code));
    EXPECT_EQ(code, 42);
}

}  // namespace
