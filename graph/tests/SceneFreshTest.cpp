// The scene's state as it comes into being; a program of its own, so that no other test has made
// the scene first.
#include <gtest/gtest.h>

#include "graph/Scene.h"

namespace {

TEST(SceneFreshTest, StartsWithOneEmptyLevelInModelEditingAndPrintsItsViewport) {
    testing::internal::CaptureStdout();
    graph::Scene* scene = graph::Scene::instance();
    graph::Scene::instance();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Scene, viewport(0, 0, 800, 600)\n");
    ASSERT_EQ(scene->levels().size(), 1u);
    EXPECT_TRUE(scene->levels()[0].models.empty());
    EXPECT_EQ(scene->levels()[0].height, 0.0f);
    EXPECT_EQ(scene->mode(), 0);
    EXPECT_EQ(scene->renderOption(), 1);
    EXPECT_EQ(scene->overhangAngle(), 45.0f);
    int v[4];
    scene->viewport(v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 800);
    EXPECT_EQ(v[3], 600);
    EXPECT_FALSE(scene->isInitialized());
    EXPECT_FALSE(scene->isModified());
}

}  // namespace
