/*
 * Checks that moving the camera's eye leaves target and up alone and that the view matrix follows
 * the new eye, that a camera with eye and target in one point matches a direct look-at call, and
 * which values a fresh scene light holds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graph/Camera.h"

using graph::Camera;
using tvmesh::Vec3;

namespace {

TEST(Camera, SetEyeKeepsTargetAndUp) {
    Camera c({0, 0, 0}, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(c.nearDistance(), 1.0);
    EXPECT_EQ(c.farDistance(), -1.0);
    c.setEye({0, -1000, 0});
    c.setNear(1);
    c.setFar(1000);
    EXPECT_EQ(c.target(), Vec3::ZERO);
    EXPECT_EQ(c.up(), Vec3::UNIT_Z);
    EXPECT_EQ(c.eye(), Vec3(0, -1000, 0));
    // Looking along +y with z up: the target lies 1000 in front of the eye, up is screen y.
    const Vec3 t = c.viewMatrix().transformPoint(Vec3::ZERO);
    // View space looks down negative z, so a point 1000 in front of the eye gets z = -1000.
    EXPECT_NEAR(t.z, -1000, 1e-3);
    const Vec3 up = c.viewMatrix().transformPoint({0, 0, 1});
    EXPECT_NEAR(up.y, 1, 1e-5);
    EXPECT_EQ(c.farDistance(), 1000.0);
}

TEST(Camera, EyeOnTargetTakesWhatLookAtGives) {
    const Camera c({1, 2, 3}, {1, 2, 3}, {0, 0, 1});
    const tvmesh::Mat4 expected = tvmesh::Mat4::lookAt({1, 2, 3}, {1, 2, 3}, {0, 0, 1});
    for (int i = 0; i < 16; ++i) {
        const float a = c.viewMatrix().m[i], b = expected.m[i];
        // NaN never equals itself, so elements that are NaN on both sides need their own test.
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << i;
    }
}

TEST(SceneLight, Defaults) {
    const graph::SceneLight light;
    EXPECT_EQ(light.ambient[0], 1.0f);
    EXPECT_EQ(light.diffuse[3], 1.0f);
    EXPECT_EQ(light.direction[2], 0.0f);
}

}  // namespace
