// What a slice writes loads in our own print-file preview: ".gx" with its header time and
// filament, plain G-code and x3g with the same layers, and ".svgx" resin slices.
#include <gtest/gtest.h>

#include <QtEndian>
#include <memory>

#include "engine/SliceMgr.h"
#include "graph/GcodePreview.h"
#include "graph/GraphFactory.h"
#include "graph/MeshModel.h"
#include "graph/SvgxPreview.h"
#include "graph/io/ModelManager.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

namespace {

const std::string kData = MONDREL_TEST_DATA "/slicing/";

// The cube of the fixtures: 20 x 20 x 10 mm around the z axis; 0.3 mm, then 0.25 mm layers.
constexpr size_t kCubeLayers = 40;

class SlicePreviewTest : public testing::Test {
protected:
    SlicePreviewTest() : models_(factory_.createModelManager()) {
        defaultSliceParams(job.params);
        job.enginePath = TVSLICER_PATH;
        job.tempDir = QString::fromStdString(dir.file("temp"));
        job.sizeX = job.sizeY = job.sizeZ = 200;
        job.params.firstLayerHeight = 0.3f;
        job.params.layerHeight = 0.25f;
        // The prime line in front of the cube would widen the box of the paths beyond it.
        job.params.preExtrude.enable = false;
        auto model = std::make_shared<graph::MeshModel>(tvmesh::loadMesh(kData + "cube.stl"));
        cube.push_back(model);
    }
    ~SlicePreviewTest() override { factory_.releaseModelManager(models_); }

    // Slices the cube into name and loads the result as a preview.
    std::unique_ptr<graph::PrintPreview> sliceAndLoad(const char* name) {
        const QString path = QString::fromStdString(dir.file(name));
        EXPECT_EQ(0, SliceMgr::instance()->slice(cube, job, nullptr, path, nullptr, nullptr));
        graph::GcodeId id;
        EXPECT_EQ(0, models_->loadGcode(id, path, nullptr, nullptr));
        return std::unique_ptr<graph::PrintPreview>(id.preview);
    }

    // G-code names the machine box (M118): the 200 mm build volume around the plate centre.
    static void expectMachineBox(const graph::PrintPreview& preview) {
        const tvmesh::BBox box = preview.boundingBox();
        EXPECT_FLOAT_EQ(-100, box.min.x);
        EXPECT_FLOAT_EQ(100, box.max.x);
        EXPECT_FLOAT_EQ(-100, box.min.y);
        EXPECT_FLOAT_EQ(100, box.max.y);
        EXPECT_FLOAT_EQ(0, box.min.z);
        EXPECT_FLOAT_EQ(200, box.max.z);
    }

    // x3g and resin slices are boxed by their paths.
    static void expectCubeBox(const graph::PrintPreview& preview) {
        const tvmesh::BBox box = preview.boundingBox();
        EXPECT_NEAR(-10, box.min.x, 0.5);
        EXPECT_NEAR(10, box.max.x, 0.5);
        EXPECT_NEAR(-10, box.min.y, 0.5);
        EXPECT_NEAR(10, box.max.y, 0.5);
    }

    testkit::TempDir dir;
    SliceJob job;
    graph::ModelPtrs cube;

private:
    graph::GraphFactory factory_;
    graph::ModelManager* models_;
};

TEST_F(SlicePreviewTest, GxKeepsTheEstimateOfItsEngineOutput) {
    const auto preview = sliceAndLoad("cube.gx");
    const auto* gcode = dynamic_cast<const graph::GcodePreview*>(preview.get());
    ASSERT_TRUE(gcode);
    EXPECT_EQ(kCubeLayers, gcode->layerCount());
    expectMachineBox(*gcode);
    // The header's whole seconds and thousandths, read back.
    const std::string file = testkit::readFile(dir.file("cube.gx"));
    const uint32_t seconds = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(file.data() + 28));
    const uint32_t filament = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(file.data() + 32));
    EXPECT_GT(seconds, 60u);
    EXPECT_GT(filament, 100u);
    EXPECT_FLOAT_EQ(float(seconds) / 60.0f, gcode->printTime());
    EXPECT_NEAR(float(filament) * 0.001f, gcode->filament(2), 1e-6);
    EXPECT_EQ(0.0f, gcode->filament(1));
}

TEST_F(SlicePreviewTest, PlainGcodeAndX3gShowTheSameLayers) {
    const auto gcode = sliceAndLoad("cube.gcode");
    job.x3gOutput = true;
    const auto x3g = sliceAndLoad("cube.x3g");
    const auto* a = dynamic_cast<const graph::GcodePreview*>(gcode.get());
    const auto* b = dynamic_cast<const graph::GcodePreview*>(x3g.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(kCubeLayers, a->layerCount());
    // The x3g reader opens a layer before the first marker as well.
    EXPECT_LE(kCubeLayers, b->layerCount());
    EXPECT_GE(kCubeLayers + 1, b->layerCount());
    expectMachineBox(*a);
    expectCubeBox(*b);
    EXPECT_NEAR(a->filament(2), b->filament(2), 0.01f * a->filament(2));
}

TEST_F(SlicePreviewTest, SvgxLoadsAsResinSlices) {
    const auto preview = sliceAndLoad("cube.svgx");
    const auto* slices = dynamic_cast<const graph::SvgxPreview*>(preview.get());
    ASSERT_TRUE(slices);
    EXPECT_EQ(kCubeLayers, slices->layerCount());
    expectCubeBox(*slices);
    // 40 layers of 400 mm^2 at 0.25 mm.
    EXPECT_NEAR(400 * 40 * 0.1 * 0.25, slices->resinAmount(), 1.0);
}

}  // namespace
