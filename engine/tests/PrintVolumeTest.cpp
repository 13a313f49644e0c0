// The check of the engine's G-code against the machine's volume: what is extruded outside makes
// the file unprintable, travel and retraction do not; an abort ends the reading. Moves count from
// the first that names every axis and a feed, as the preview reads them.
#include <gtest/gtest.h>

#include <QString>
#include <atomic>

#include "engine/PrintVolume.h"
#include "testkit/TempDir.h"

namespace {

struct VolumeRow {
    const char* name;
    const char* gcode;
    VolumeCheck expected;
};

class GcodeVolume : public testing::TestWithParam<VolumeRow> {};

TEST_P(GcodeVolume, FindsExtrusionOutsideTheMachine) {
    const VolumeRow& row = GetParam();
    testkit::TempDir dir;
    testkit::writeFile(dir.file("out.gcode"), row.gcode);
    SliceJob job;
    job.sizeX = 200;
    job.sizeY = 100;
    job.sizeZ = 50;
    EXPECT_EQ(row.expected, gcodeWithinVolume(QString::fromStdString(dir.file("out.gcode")), job, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GcodeVolume,
    testing::Values(
        VolumeRow{"ExtrusionToTheCorners", "G1 X0 Y0 Z0.3 F1200\nG1 X-100 Y-50 E1\nG1 X100 Y50 E2\nG1 Z50 E3\n", VolumeCheck::Inside},
        VolumeRow{"ExtrusionBeyondX", "G1 X0 Y0 Z0.3 F1200\nG1 X10 Y0 E1\nG1 X100.5 Y0 E2\n", VolumeCheck::Outside},
        VolumeRow{"ExtrusionBeyondY", "G1 X0 Y0 Z0.3 F1200\nG1 X0 Y-50.5 E1\n", VolumeCheck::Outside},
        VolumeRow{"ExtrusionAboveTheTop", "G1 X0 Y0 Z50.5 F1200\nG1 X1 E1\n", VolumeCheck::Outside},
        VolumeRow{"LineNumbersAndComments", "N1 G1 X0 Y0 Z0.3 F1200 ; first layer\nN2 G1 X500 Y0 E1 ; far out\n", VolumeCheck::Outside},
        VolumeRow{"TravelOutsideOnly", "G1 X0 Y0 Z0.3 F1200\nG0 X500 Y0\nG1 Z80\nG1 X0 Y0 Z0.3\nG1 X1 E1\n", VolumeCheck::Inside},
        // Retracted on the way out and back in place there: nothing new is extruded.
        VolumeRow{"RetractAndRestoreOutside", "G1 X0 Y0 Z0.3 F1200\nG1 X1 E5\nG1 E3\nG1 X500\nG1 E5\nG1 X1\n", VolumeCheck::Inside},
        // The running total counts across a reset: the extrusion after it is still seen.
        VolumeRow{"ExtrusionAfterAReset", "G1 X0 Y0 Z0.3 F1200\nG1 X1 E5\nG92 E0\nG1 X300 E1\n", VolumeCheck::Outside}),
    [](const testing::TestParamInfo<VolumeRow>& info) { return std::string(info.param.name); });

// As the preview reads them: a line too long for any G-code the engine writes is dropped whole.
TEST(GcodeVolumeCheck, AnOverLongLineIsSkipped) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("out.gcode"), "G1 X0 Y0 Z0.3 F1200\nG1 X900 E9" + std::string(2000, ' ') + "\nG1 X1 E1\n");
    SliceJob job;
    job.sizeX = job.sizeY = job.sizeZ = 200;
    EXPECT_EQ(VolumeCheck::Inside, gcodeWithinVolume(QString::fromStdString(dir.file("out.gcode")), job, nullptr));
}

TEST(GcodeVolumeCheck, AnAbortEndsTheReadingAndAMissingFileIsUnreadable) {
    testkit::TempDir dir;
    std::string gcode = "G1 X0 Y0 Z0.3 F1200\n";
    for (int i = 0; i < 10000; ++i) gcode += "G1 X1 E" + std::to_string(i) + "\n";
    gcode += "G1 X900 E20000\n";
    testkit::writeFile(dir.file("out.gcode"), gcode);
    SliceJob job;
    job.sizeX = job.sizeY = job.sizeZ = 200;
    std::atomic<bool> cancel{true};
    EXPECT_EQ(VolumeCheck::Cancelled, gcodeWithinVolume(QString::fromStdString(dir.file("out.gcode")), job, &cancel));
    cancel = false;
    EXPECT_EQ(VolumeCheck::Outside, gcodeWithinVolume(QString::fromStdString(dir.file("out.gcode")), job, &cancel));
    EXPECT_EQ(VolumeCheck::Unreadable, gcodeWithinVolume(QString::fromStdString(dir.file("none.gcode")), job, &cancel));
}

}  // namespace
