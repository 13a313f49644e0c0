/*
 * Checks the starting values of a new SliceJob and that a copy shares no lists, parameters or path
 * with its source.
 */
#include <gtest/gtest.h>

#include "engine/SliceJob.h"

TEST(SliceJob, FreshJob) {
    const SliceJob job;
    EXPECT_EQ(job.materialCodeR, 255);
    EXPECT_EQ(job.materialCodeL, 255);
    EXPECT_EQ(job.supportExtruder, 0);
    EXPECT_FALSE(job.x3gOutput);
    EXPECT_EQ(job.toolChangeTime, 0.0f);
    EXPECT_EQ(job.sizeX + job.sizeY + job.sizeZ, 0.0f);
    EXPECT_TRUE(job.pauseHeights.isEmpty() && job.resetTempsR.isEmpty() && job.resetTempsL.isEmpty() &&
                job.gradualHeights.isEmpty());
    EXPECT_TRUE(job.enginePath.isEmpty() && job.configPath.isEmpty() && job.tempDir.isEmpty() &&
                job.materialName.isEmpty());
}

TEST(SliceJob, CopiesAreDeep) {
    SliceJob job;
    defaultSliceParams(job.params);
    job.pauseHeights = {10};
    job.gradualHeights = {{1, 50}};
    job.enginePath = QStringLiteral("engine/tvslicer.exe");
    // The copy is taken before the edits, so the appended 20, the shell count of 5 and the extra x
    // must show up in copy alone. QString shares its buffer until a write, so += has to detach it
    // first.
    SliceJob copy = job;
    copy.pauseHeights.append(20);
    copy.params.shell.count = 5;
    copy.enginePath += QStringLiteral("x");
    EXPECT_EQ(job.pauseHeights, FloatList{10});
    EXPECT_EQ(job.params.shell.count, 2);
    EXPECT_EQ(job.enginePath, QStringLiteral("engine/tvslicer.exe"));
    EXPECT_EQ(copy.gradualHeights, job.gradualHeights);
}
