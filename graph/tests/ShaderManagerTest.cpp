/*
 * Checks two parts of ShaderManager that work on plain values: the report of a missing uniform and
 * the line width rule.
 */
#include <gtest/gtest.h>

#include "graph/ShaderManager.h"

using graph::ShaderManager;

namespace {

TEST(ShaderManager, MissingUniformIsReported) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ShaderManager::instance()->checkUniform(-1, "Radius", "GridFloor"));
    // Location 0 is valid, only -1 means not found; this call must add nothing to the captured
    // text.
    EXPECT_TRUE(ShaderManager::instance()->checkUniform(0, "Radius", "GridFloor"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable To Locate \"Radius\" In \"GridFloor\" Shader!\n");
}

TEST(ShaderManager, LineWidthFollowsProjectionAndViewScale) {
    // Width is 0.5 or 0.2, by projection, divided by the view scale, but at least 0.01: 0.2 / 100
    // = 0.002 gives 0.01.
    struct Row {
        int projection;
        float viewScale;
        float width;
    } rows[] = {{0, 1, 0.5f}, {1, 1, 0.2f}, {0, 10, 0.05f}, {1, 100, 0.01f}, {0, 1000, 0.01f}, {1, 0.5f, 0.4f}};
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(ShaderManager::lineWidth(r.projection, r.viewScale), r.width)
            << r.projection << " " << r.viewScale;
}

}  // namespace
