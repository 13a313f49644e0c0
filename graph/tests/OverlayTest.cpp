// The overlays' bookkeeping without OpenGL: which move arrows show, which rotation rings show, and
// the cut-plane indicator's redraw requests.
#include <gtest/gtest.h>

#include "SceneDoubles.h"
#include "graph/MoveIndicator.h"
#include "graph/PlaneIndicator.h"
#include "graph/RotationGizmo.h"

namespace {

using graph::MoveIndicator;
using graph::RotationGizmo;

// The sign of an offset picks one arrow of the axis, and the length is its absolute value: y = -3
// shows MINUS_Y with length 3. The x offset of 0.0005 is too small to show either arrow.
TEST(OverlayTest, MoveArrowsShowOnlyClearlyNonZeroOffsets) {
    MoveIndicator m;
    m.offset = {0.0005f, -3, 12};
    m.updateArrows();
    for (int i = 0; i < MoveIndicator::ARROW_COUNT; ++i) {
        const bool shown = i == MoveIndicator::MINUS_Y || i == MoveIndicator::PLUS_Z;
        EXPECT_EQ(m.arrow(i).visible, shown) << "arrow " << i;
    }
    EXPECT_EQ(m.arrow(MoveIndicator::MINUS_Y).length, 3.0f);
    EXPECT_EQ(m.arrow(MoveIndicator::PLUS_Z).length, 12.0f);
    EXPECT_FALSE(m.dirty);
}

// Bit 0 stands for x, bit 1 for y and bit 2 for z, but 0 means all rings and not none. It follows
// mask 4, so the rings hidden by that mask must come back.
TEST(OverlayTest, RingMasksChooseTheRingsShown) {
    RotationGizmo g(10);
    EXPECT_FALSE(g.isShown());
    const struct {
        int mask;
        bool x, y, z;
    } cases[] = {{4, false, false, true}, {0, true, true, true}, {3, true, true, false}};
    for (const auto& c : cases) {
        g.showRings(c.mask);
        EXPECT_EQ(g.ring(0).visible, c.x) << c.mask;
        EXPECT_EQ(g.ring(1).visible, c.y) << c.mask;
        EXPECT_EQ(g.ring(2).visible, c.z) << c.mask;
    }
    g.startDrag();
    EXPECT_TRUE(g.arc().visible);
    g.reset();
    EXPECT_FALSE(g.isShown());
    EXPECT_FALSE(g.arc().visible);
    EXPECT_EQ(g.activeRingColor(), (graph::Rgba{1, 1, 1, 1}));
}

// Differences of 0.0005 are ignored, and the exact comparisons make sure that not even a tiny
// change gets through. A real change of radius reaches both rings and arc and marks the ring's
// mesh for rebuilding.
TEST(OverlayTest, GizmoRadiusAndWidthChangeOnlyBeyondATolerance) {
    RotationGizmo g(10);
    g.setRadius(10.0005f);
    EXPECT_EQ(g.radius(), 10.0f);
    g.setRadius(12);
    EXPECT_EQ(g.ring(2).radius, 12.0f);
    EXPECT_TRUE(g.ring(2).meshDirty);
    EXPECT_EQ(g.arc().radius, 12.0f);
    g.setRingWidth(0.5005f);
    EXPECT_EQ(g.ring(0).width, 0.5f);
    g.setRingWidth(1);
    EXPECT_EQ(g.ring(0).width, 1.0f);
}

TEST(OverlayTest, CutPlaneNotifiesOnlyOnChange) {
    graph::Scene* scene = graph_test::resetScene();
    graph::PlaneIndicator p;
    scene->setPlaneIndicator(&p);
    scene->clearUpdateReason();
    p.setPosition({0, 0, 1}, -5);
    EXPECT_EQ(scene->updateReason(), graph::PlaneIndicator::UPDATE_REASON);
    scene->clearUpdateReason();
    // This is the same plane as the one set above, and the indicator has not been activated, so
    // neither call changes anything to redraw.
    p.setPlane(tvmesh::Plane::fromNormalOffset({0, 0, 1}, -5));
    p.hide();
    EXPECT_EQ(scene->updateReason(), 0);
    p.setActive(true);
    EXPECT_EQ(scene->updateReason(), graph::PlaneIndicator::UPDATE_REASON);
    // The scene holds a plain pointer to the local indicator and must let go of it before the test
    // ends.
    scene->setPlaneIndicator(nullptr);
}

}  // namespace
