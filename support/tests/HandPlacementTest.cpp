// Supports placed by hand on the OpenSCAD island (a 10 x 10 x 3 mm block floating 5 mm above a
// 20 x 20 x 5 mm base) and the T.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SupportTestUtil.h"
#include "support/SupportGenerator.h"

using namespace support;
using namespace support_test;
using tvmesh::Vec3;

namespace {

const Vec3 kDown{0, 0, -1};

class HandPlacement : public testing::Test {
protected:
    SupportInput island = inputOf({loadFixture("island.stl")});
    tvmesh::BBox box = island.bounds;
    SupportParams params;
    SupportGenerator generator;

    PlacedSupport line(const Vec3& p, bool downward, float fallbackTop = 13) {
        PlacedSupport placed{std::make_shared<SupportStructure>(), 7};  // the call replaces what was there
        generator.addLineSupport(placed, island, box, p, downward, fallbackTop, params);
        return placed;
    }
    SupportStructurePtr node(const Vec3& p, const Vec3& n) {
        SupportStructurePtr s;
        generator.addNodeSupport(s, island, p, n, params);
        return s;
    }
    SupportStructurePtr connectNode(const Vec3& a, const Vec3& b, bool top, bool bottom) {
        SupportStructurePtr s;
        generator.connectNodeSupport(s, island, a, kDown, b, Vec3::UNIT_Z, top, bottom, params);
        return s;
    }
    SupportStructurePtr connectPath(const Vec3& a, const Vec3& b, bool top, bool bottom) {
        SupportStructurePtr s;
        generator.connectPathSupport(s, island, a, b, top, bottom, params);
        return s;
    }
};

}  // namespace

TEST_F(HandPlacement, LineSupportUpDownAndRefused) {
    // Under the island's underside, standing on the base (its top layer 24 ends at 5 mm).
    PlacedSupport under = line({10, 10, 10}, true);
    ASSERT_TRUE(under.structure);
    EXPECT_EQ(under.modelIndex, 0);
    EXPECT_EQ(under.structure->points, (std::vector<Vec3>{{10, 10, 10}, {10, 10, 5}}));
    EXPECT_FALSE(under.structure->openTop || under.structure->topContact || under.structure->bottomFoot);
    EXPECT_EQ(under.structure->meshes.size(), 1u);
    // Up from the base to the island's underside.
    PlacedSupport over = line({10, 10, 5}, false);
    ASSERT_TRUE(over.structure);
    EXPECT_EQ(over.structure->points.front().z, 10.0f);
    EXPECT_FALSE(over.structure->openTop);
    // Up from the base beside the island: nothing above, so up to the fallback, open at the top.
    PlacedSupport open = line({2, 2, 5}, false, 13);
    ASSERT_TRUE(open.structure);
    EXPECT_EQ(open.modelIndex, -1);
    EXPECT_TRUE(open.structure->openTop);
    EXPECT_EQ(open.structure->points.front().z, 13.0f);
    // Down beside every model: to the platform, standing on no model.
    PlacedSupport beside = line({30, 30, 8}, true);
    ASSERT_TRUE(beside.structure);
    EXPECT_EQ(beside.modelIndex, -1);
    EXPECT_EQ(beside.structure->points.back().z, 0.0f);
    // Ends within one layer height of each other.
    PlacedSupport flat = line({10, 10, 9.9f}, false);
    EXPECT_FALSE(flat.structure);
    EXPECT_EQ(flat.modelIndex, -1);
}

TEST_F(HandPlacement, NodeSupportHangsFromTheUnderside) {
    EXPECT_FALSE(node({10, 10, 0.005f}, kDown));
    const SupportStructurePtr s = node({10, 10, 10}, kDown);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->topContact);
    EXPECT_TRUE(s->bottomFoot);
    EXPECT_NEAR(s->points.front().z, 10.2f, 1e-4);
    // On the base: its top layer 24, lowered by one.
    EXPECT_NEAR(s->points.back().z, 4.6f, 1e-4);
    EXPECT_GE(s->meshes.size(), s->points.size() - 1);
}

TEST_F(HandPlacement, SidewaysNormalIsBent) {
    const float a = 0.8f, c = -0.6f;
    const SupportStructurePtr bent = node({10, 10, 10}, {a, 0, c});
    ASSERT_TRUE(bent);
    // The horizontal part is halved before the direction is made unit again.
    const float dx = 0.5f * a / std::hypot(0.5f * a, c);
    EXPECT_NEAR(bent->points[1].x - bent->points[0].x, dx * 0.6f, 0.002f);
    // A normal that points sideways or up gives nothing to hang from.
    EXPECT_FALSE(node({10, 10, 10}, {1, 0, 0}));
}

TEST_F(HandPlacement, NodeConnections) {
    // Nearer horizontal than the overhang angle.
    EXPECT_FALSE(connectNode({10, 10, 10}, {20, 10, 5}, true, false));
    // Through the base.
    EXPECT_FALSE(connectNode({10, 10, 10}, {10, 10, 0}, true, true));
    // 3 mm apart with both contacts: too little height for two tips, so the whole excess of
    // 3 - 0.5 mm goes to the top tip, in half, and none to the bottom.
    const SupportStructurePtr s = connectNode({10, 10, 10}, {10.5f, 10, 7}, true, true);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->points.size(), 3u);
    EXPECT_NEAR(s->points[1].z, 10 - 1.25f, 1e-4);
    EXPECT_EQ(s->points[2], (Vec3{10.5f, 10, 7}));
    EXPECT_TRUE(s->topContact && s->bottomFoot);
}

TEST_F(HandPlacement, PathConnections) {
    // From the island's underside to the platform beside the base: top tip, base reserved above the
    // platform.
    const SupportStructurePtr s = connectPath({10, 10, 10}, {25, 10, 0}, true, true);
    EXPECT_FALSE(s);  // it would pass through the base
    const SupportStructurePtr free = connectPath({30, 10, 10}, {30, 10, 0}, true, true);
    ASSERT_TRUE(free);
    ASSERT_EQ(free->points.size(), 4u);
    EXPECT_EQ(free->points.front(), (Vec3{30, 10, 10}));
    EXPECT_NEAR(free->points[1].z, 9.4f, 1e-4);
    EXPECT_NEAR(free->points[2].z, 0.4f, 1e-4);
    EXPECT_EQ(free->points.back(), (Vec3{30, 10, 0}));
    // On the platform the base is reserved, but the height check counts tip layers: 1.0 mm (five
    // layers) is less than the six reserved, 1.2 mm is enough.
    EXPECT_FALSE(connectPath({30, 10, 1.0f}, {30, 10, 0}, true, true));
    EXPECT_TRUE(connectPath({30, 10, 1.2f}, {30, 10, 0}, true, true));
    // Equal heights, and ends too close for the tips.
    EXPECT_FALSE(connectPath({30, 10, 5}, {31, 10, 5}, false, false));
    EXPECT_FALSE(connectPath({30, 10, 5.4f}, {30, 10, 5}, true, true));
}

TEST_F(HandPlacement, UnusableSettingsAndEmptyScenesAreRefused) {
    const std::vector<std::function<void(SupportParams&)>> bad = {
        [](SupportParams& p) { p.layerHeight = 0; }, [](SupportParams& p) { p.overhangAngle = 95; },
        [](SupportParams& p) { p.postDiameter = -2; }, [](SupportParams& p) { p.tipDiameter = 0; }};
    for (size_t k = 0; k <= bad.size(); ++k) {
        SCOPED_TRACE(k);
        params = SupportParams();
        if (k < bad.size())
            bad[k](params);
        else
            island = SupportInput();
        EXPECT_FALSE(line({10, 10, 10}, true).structure);
        EXPECT_EQ(line({10, 10, 10}, true).modelIndex, -1);
        EXPECT_FALSE(node({10, 10, 10}, kDown));
        EXPECT_FALSE(connectNode({10, 10, 10}, {10.5f, 10, 7}, true, true));
        EXPECT_FALSE(connectPath({30, 10, 10}, {30, 10, 0}, true, true));
    }
}
