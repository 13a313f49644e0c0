// G-code written by two independent slicers (prusa-slicer and CuraEngine, Debian's) from OpenSCAD
// solids, loaded as layered previews through the model manager: layers against the slicer's own
// layer comments, the box against the solid, filament and print time against the slicer's own
// figures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "graph/GcodePreview.h"
#include "graph/io/ModelManagerImpl.h"
#include "testkit/TempDir.h"

using graph::GcodePreview;
using testkit::dataFile;

namespace {

struct Solid {
    const char* name;
    float sizeX, sizeY, height;  // mm, as the OpenSCAD source makes it
};

const Solid kSolids[] = {{"box", 20, 15, 6}, {"cylinder", 16, 16, 6}, {"overhang", 25, 10, 8}};
// The widest line either slicer lays (prusa-slicer's first layer), mm.
constexpr float kLineWidth = 0.6f;
// 1.75 mm filament, mm^2.
const double kFilamentSection = M_PI * 0.875 * 0.875;

struct SlicerFigures {
    int layerComments = 0;
    double seconds = 0;
    double filamentMm = 0;
    // Filament the file draws back after the last extrusion: the estimate counts what leaves the
    // nozzle, CuraEngine the most that was pushed (its 6.5 mm retraction and its end code's 2 mm).
    double retractedAtEnd = 0;
};

int countLinesStartingWith(const std::string& path, const std::string& prefix) {
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// "; filament used [mm] = 439.24" and "; estimated printing time (normal mode) = 1h 5m 0s".
SlicerFigures prusaFigures(const std::string& path) {
    SlicerFigures f;
    f.layerComments = countLinesStartingWith(path, ";LAYER_CHANGE");
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::string filament = "; filament used [mm] = ", time = "; estimated printing time (normal mode) = ";
        if (line.compare(0, filament.size(), filament) == 0) f.filamentMm = std::stod(line.substr(filament.size()));
        if (line.compare(0, time.size(), time) != 0) continue;
        std::istringstream parts(line.substr(time.size()));
        double value;
        char unit;
        while (parts >> value >> unit)
            f.seconds += value * (unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 1);
    }
    return f;
}

// CuraEngine's figures, taken from its standard error by the fixture script: "file seconds mm^3".
SlicerFigures curaFigures(const std::string& path, const std::string& file) {
    SlicerFigures f;
    f.layerComments = countLinesStartingWith(path, ";LAYER:");
    std::ifstream in(dataFile("gcode/cura-figures.txt"));
    std::string name;
    double seconds, volume;
    while (in >> name >> seconds >> volume) {
        if (name != file) continue;
        f.seconds = seconds;
        f.filamentMm = volume / kFilamentSection;
        f.retractedAtEnd = 8.5;
    }
    return f;
}

class SlicerGcode : public testing::TestWithParam<std::tuple<const char*, Solid>> {};

}  // namespace

TEST_P(SlicerGcode, LoadsAsLayeredPreview) {
    const std::string slicer = std::get<0>(GetParam());
    const Solid solid = std::get<1>(GetParam());
    const std::string file = slicer + "-" + solid.name + ".gcode";
    const std::string path = dataFile("gcode/" + file);
    const SlicerFigures figures = slicer == "prusa" ? prusaFigures(path) : curaFigures(path, file);
    ASSERT_GT(figures.layerComments, 0);
    ASSERT_GT(figures.seconds, 0);

    graph::ModelManagerImpl manager;
    graph::GcodeId id;
    id.extruderMode = -1;
    ASSERT_EQ(manager.loadGcode(id, QString::fromStdString(path), nullptr, nullptr), 0);
    std::unique_ptr<GcodePreview> preview(dynamic_cast<GcodePreview*>(id.object()));
    ASSERT_TRUE(preview);
    EXPECT_EQ(id.kind, graph::GcodeId::KIND_GCODE);
    EXPECT_EQ(id.extruderMode, 0);
    // Neither slicer writes this program's layer markers: the layers come from the height changes.
    EXPECT_EQ(preview->layerCount(), static_cast<size_t>(figures.layerComments));
    EXPECT_EQ(preview->shownLayers(), preview->layerCount());

    const tvmesh::BBox box = preview->boundingBox();
    EXPECT_NEAR(box.max.x - box.min.x, solid.sizeX, kLineWidth);
    EXPECT_NEAR(box.max.y - box.min.y, solid.sizeY, kLineWidth);
    EXPECT_NEAR(box.min.z, 0, 0.01);
    EXPECT_NEAR(box.max.z, solid.height, kLineWidth);

    // One extruder: everything is extruder 2's.
    EXPECT_EQ(preview->filament(1), 0);
    const double filamentRatio = (preview->filament(2) * 1000 + figures.retractedAtEnd) / figures.filamentMm;
    const double timeRatio = preview->printTime() * 60 / figures.seconds;
    std::printf("%s: time %.1f s against %.0f s (ratio %.3f), filament %.2f mm against %.2f mm (ratio %.4f)\n",
                file.c_str(), preview->printTime() * 60, figures.seconds, timeRatio, preview->filament(2) * 1000,
                figures.filamentMm, filamentRatio);
    EXPECT_NEAR(filamentRatio, 1.0, 0.01);
    EXPECT_TRUE(std::isfinite(preview->printTime()));
    EXPECT_GE(timeRatio, 0.5);
    EXPECT_LE(timeRatio, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Files, SlicerGcode,
                         testing::Combine(testing::Values("prusa", "cura"), testing::ValuesIn(kSolids)),
                         [](const testing::TestParamInfo<SlicerGcode::ParamType>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });
