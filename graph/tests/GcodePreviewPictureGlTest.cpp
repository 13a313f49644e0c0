// The G-code preview's picture against the drawing it must keep: one unit bar per segment, placed
// by the segment's own matrix, in four passes (model then support paths, extruder 2 then 1). The
// reference below draws exactly that from the preview's segments; the preview itself draws from
// whatever it built. Both are shown by the scene in the same states (every layer, fewer layers,
// the translucent copy, views from above, below and the side) and compared pixel for pixel (all
// but the few pixels that rounding may move), on print files of prusa-slicer, CuraEngine and the program's own engine and on hand-made moves.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "PreviewMoves.h"
#include "SceneDoubles.h"
#include "SceneFrame.h"
#include "graph/ColorTable.h"
#include "graph/GcodePreview.h"
#include "graph/GlError.h"
#include "graph/ShaderManager.h"
#include "SliceRun.h"
#include "graph/io/GcodeReader.h"
#include "mesh/Simple3DObject.h"
#include "mesh/TvmFile.h"
#include "testkit/GlTestContext.h"
#include "testkit/TempDir.h"

namespace {

using graph::GcodePath;
using graph::GcodePreview;
using graph::PathLayer;
using graph::Scene;
using Ctx = testkit::GlTestContext;

// The unit bar: along x from 0 to 1, 1 wide and 1 high, the ends open; one normal per triangle.
constexpr float kCorners[8][3] = {{0, -0.5f, -0.5f}, {1, -0.5f, -0.5f}, {1, -0.5f, 0.5f}, {0, -0.5f, 0.5f},
                                  {0, 0.5f, -0.5f},  {1, 0.5f, -0.5f},  {1, 0.5f, 0.5f},  {0, 0.5f, 0.5f}};
constexpr int kTriangles[24] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 2, 6, 3, 3, 6, 7, 0, 5, 1, 0, 4, 5};
constexpr float kNormals[8][3] = {{0, -1, 0}, {0, -1, 0}, {0, 1, 0},  {0, 1, 0},
                                  {0, 0, 1},  {0, 0, 1},  {0, 0, -1}, {0, 0, -1}};

void drawBar(const GcodePath& path) {
    glPushMatrix();
    glMultMatrixf(path.matrix().data());
    glBegin(GL_TRIANGLES);
    for (int t = 0; t < 8; ++t) {
        glNormal3fv(kNormals[t]);
        for (int k = 0; k < 3; ++k) glVertex3fv(kCorners[kTriangles[3 * t + k]]);
    }
    glEnd();
    glPopMatrix();
}

// Draws the segments of a preview that is never drawn itself, so its segments stay as built.
class ReferencePreview : public graph::PrintPreview {
public:
    explicit ReferencePreview(std::unique_ptr<GcodePreview> source) : source_(std::move(source)) {}

    tvmesh::BBox boundingBox() const override { return source_->boundingBox(); }

    void render(float alpha, int colorExtruder) override {
        const bool translucent = std::fabs(1.0f - alpha) > 0.001f;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDepthMask(translucent ? GL_FALSE : GL_TRUE);
        if (translucent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        graph::ColorTable* colors = graph::ColorTable::instance();
        const auto pick = [colorExtruder](int own) { return colorExtruder != 0 ? colorExtruder : own; };
        const auto pass = [&](const graph::Rgba& c, bool model, int extruder) {
            const float material[4] = {c[0], c[1], c[2], alpha};
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
            for (uint64_t i = 0; i < source_->shownLayers(); ++i) {
                const PathLayer& layer = source_->layers()[i];
                for (const graph::SegmentRun& run : model ? layer.modelRuns() : layer.supportRuns())
                    for (const GcodePath& path : run.segments)
                        if (!path.skip && path.extruder == extruder) drawBar(path);
            }
        };
        pass(colors->extruderColor(pick(2)), true, 2);
        pass(colors->extruderColor(pick(1)), true, 1);
        pass(colors->extruderSecondColor(pick(2)), false, 2);
        pass(colors->extruderSecondColor(pick(1)), false, 1);
        glPopAttrib();
    }

    GcodePreview& source() { return *source_; }

private:
    std::unique_ptr<GcodePreview> source_;
};

// What the scene is handed: it deletes the previews it holds, and the test keeps its own.
class Borrowed : public graph::PrintPreview {
public:
    explicit Borrowed(graph::PrintPreview& preview) : preview_(preview) {}
    tvmesh::BBox boundingBox() const override { return preview_.boundingBox(); }
    void render(float alpha, int colorExtruder) override { preview_.render(alpha, colorExtruder); }

private:
    graph::PrintPreview& preview_;
};

// The moves of a print file moved to the middle of the platform.
std::vector<graph::MoveLayer> centredMoves(const std::string& path) {
    std::vector<graph::MoveLayer> layers;
    graph::GcodeReader reader;
    if (graph::readGcodeFile(reader, path, layers, nullptr, nullptr) != 0) return {};
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const graph::MoveLayer& layer : layers)
        for (const graph::MoveRun& run : layer)
            for (const graph::GcodeMove& m : run.moves) {
                lo[0] = std::min(lo[0], m.x), hi[0] = std::max(hi[0], m.x);
                lo[1] = std::min(lo[1], m.y), hi[1] = std::max(hi[1], m.y);
            }
    for (graph::MoveLayer& layer : layers)
        for (graph::MoveRun& run : layer)
            for (graph::GcodeMove& m : run.moves) {
                m.x -= (lo[0] + hi[0]) / 2;
                m.y -= (lo[1] + hi[1]) / 2;
            }
    return layers;
}

std::unique_ptr<GcodePreview> build(const std::vector<graph::MoveLayer>& layers) {
    auto preview = std::make_unique<GcodePreview>("t.gcode");
    preview->build(layers, false, 0, 0, 0);
    return preview;
}

struct Shot {
    const char* name;
    int preset;
    int shownPercent;  // of the layers
    int extruderMode;
};

constexpr int kSize = 256;

class GcodePreviewPictureGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Ctx::get().makeCurrent());
        graph::ShaderManager* shaders = graph::ShaderManager::instance();
        if (!shaders->isInitialized()) shaders->initialize();
    }

    void TearDown() override {
        graph_test::resetScene();
        Ctx::get().makeCurrent();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The scene in the shot's state showing the given preview.
    QImage frame(graph::PrintPreview& preview, const Shot& shot) {
        scene->setGcodePreview(new Borrowed(preview));
        scene->setMode(Scene::MODE_PREVIEW);
        // The copy beside the first, not overlapping it: coplanar faces of both would tie in depth.
        scene->setExtruderDistance(shot.extruderMode == Scene::EXTRUDER_NORMAL ? 0 : 0.9f * platform_);
        scene->setExtruderMode(shot.extruderMode);
        scene->setViewport(0, 0, kSize, kSize);
        scene->applyViewPreset(shot.preset);
        return graph_test::sceneFrame(scene, kSize);
    }

    // The preview of the moves and its reference in every shot, on a platform of the given size
    // (mm) little larger than the moves, so that the view presets frame them.
    // With `prepare`, the preview's bars are put into buffers by it; else by the first draw.
    void compare(const std::vector<graph::MoveLayer>& moves, float platform,
                 const std::function<void(GcodePreview&)>& prepare = nullptr) {
        platform_ = platform;
        scene = graph_test::resetScene(platform, platform, platform / 2);
        std::unique_ptr<GcodePreview> drawn = build(moves);
        if (prepare) prepare(*drawn);
        ASSERT_GE(drawn->layerCount(), 2u);
        ReferencePreview reference(build(moves));
        const Shot shots[] = {
            {"all layers from the front corner", Scene::VIEW_HOME, 100, Scene::EXTRUDER_NORMAL},
            {"all layers from above", Scene::VIEW_TOP, 100, Scene::EXTRUDER_NORMAL},
            {"all layers from below", Scene::VIEW_BOTTOM, 100, Scene::EXTRUDER_NORMAL},
            {"all layers from the left", Scene::VIEW_LEFT, 100, Scene::EXTRUDER_NORMAL},
            {"half the layers", Scene::VIEW_HOME, 50, Scene::EXTRUDER_NORMAL},
            {"the first layer", Scene::VIEW_HOME, 1, Scene::EXTRUDER_NORMAL},
            {"the translucent copy", Scene::VIEW_HOME, 100, Scene::EXTRUDER_DUPLICATE},
            {"the mirrored copy of half the layers", Scene::VIEW_TOP, 50, Scene::EXTRUDER_MIRROR},
        };
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            const int shown = std::max(1, static_cast<int>(drawn->layerCount()) * shot.shownPercent / 100);
            drawn->setShownLayers(shown);
            reference.source().setShownLayers(shown);
            const QImage expected = frame(reference, shot);
            const QImage got = frame(*drawn, shot);
            expectSamePicture(got, expected);
        }
        EXPECT_EQ(drawn->boundingBox().min, reference.boundingBox().min);
        EXPECT_EQ(drawn->boundingBox().max, reference.boundingBox().max);
    }

    // The bars' corners are placed before drawing instead of by one matrix per bar: the same
    // corner, rounded differently in its last bit, moves an edge or settles a depth tie between
    // overlapping faces the other way, a pixel here and there. A missing, misplaced or wrongly lit
    // bar changes far more than the few pixels allowed.
    static void expectSamePicture(const QImage& got, const QImage& expected) {
        ASSERT_EQ(got.size(), expected.size());
        int differ = 0;
        std::string first;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                if (got.pixel(x, y) == expected.pixel(x, y)) continue;
                if (++differ <= 5)
                    first += " (" + std::to_string(x) + ", " + std::to_string(y) +
                             "): " + got.pixelColor(x, y).name().toStdString() + " instead of " +
                             expected.pixelColor(x, y).name().toStdString();
            }
        EXPECT_LE(differ, got.width() * got.height() / 1000) << "first differing pixels" << first;
    }

    Scene* scene = nullptr;
    float platform_ = 0;  // mm
};

}  // namespace

TEST_F(GcodePreviewPictureGlTest, SlicersFilesLookAsDrawnBarByBar) {
    for (const char* file : {"prusa-box.gcode", "prusa-cylinder.gcode", "prusa-overhang.gcode", "cura-cylinder.gcode",
                             "cura-overhang.gcode"}) {
        SCOPED_TRACE(file);
        compare(centredMoves(testkit::dataFile(std::string("gcode/") + file)), 32);
    }
}

// The program's own engine: a 10 mm cube from the right extruder beside a tree support from the
// left one, so both extruders and both path kinds are drawn.
TEST_F(GcodePreviewPictureGlTest, EngineFileLooksAsDrawnBarByBar) {
    testkit::TempDir dir;
    auto save = [&](const std::string& name, const tvmesh::MeshPtr& mesh, const tvmesh::Mat4& m) {
        EXPECT_EQ(tvmesh::TvmFile().save(dir.file(name), {{mesh, m}}, nullptr, nullptr), 0);
        return dir.file(name);
    };
    tvslicer::Options options;
    options.outPath = dir.file("engine.gcode");
    options.configPath = "unused";
    options.sizeX = options.sizeY = options.sizeZ = 200;
    options.models.push_back(
        {save("cube.tvm", Simple3DObject::makeCube(10), tvmesh::Mat4()), 0, tvslicer::ModelRole::Model, false});
    options.models.push_back({save("support.tvm", Simple3DObject::makeCube(4), tvmesh::Mat4::translation({9, 0, 0})),
                              1, tvslicer::ModelRole::TreeSupport, false});
    SliceParams params;
    defaultSliceParams(params);
    params.layerHeight = 0.3f;
    params.firstLayerHeight = 0.3f;
    tvslicer::runSlice(options, params, tvslicer::RunReport{[](double) {}, [](const char*) {}});
    compare(centredMoves(options.outPath), 32);
}

TEST_F(GcodePreviewPictureGlTest, ExtrudersAndSupportLookAsDrawnBarByBar) { compare(graph_test::twoLayers(), 100); }

// As the task thread does: the bars go into buffers of another context of the view's share group,
// the segments are let go of, and the view's context draws the same picture.
TEST_F(GcodePreviewPictureGlTest, BarsBuiltInASharingContextDrawHere) {
    compare(centredMoves(testkit::dataFile("gcode/prusa-overhang.gcode")), 32, [](GcodePreview& preview) {
        size_t bars = 0;
        for (const PathLayer& layer : preview.layers())
            for (const auto* runs : {&layer.modelRuns(), &layer.supportRuns()})
                for (const graph::SegmentRun& run : *runs)
                    for (const GcodePath& path : run.segments) bars += path.skip ? 0 : 1;
        std::unique_ptr<QOpenGLContext> loader = Ctx::get().createSharedContext();
        ASSERT_TRUE(loader);
        ASSERT_TRUE(loader->makeCurrent(Ctx::get().surface()));
        EXPECT_TRUE(preview.prepareDrawing());
        EXPECT_FALSE(preview.prepareDrawing());
        loader->doneCurrent();
        ASSERT_TRUE(Ctx::get().makeCurrent());
        const size_t indexBytes = graph::PreviewBars::BARS_PER_BLOCK * graph::PreviewBars::INDICES * 2;
        EXPECT_EQ(preview.drawingBytes(),
                  bars * graph::PreviewBars::CORNERS * sizeof(graph::PackedBarVertex) + indexBytes);
        for (const PathLayer& layer : preview.layers())
            for (const graph::SegmentRun& run : layer.modelRuns()) EXPECT_TRUE(run.segments.empty());
    });
}

namespace {

unsigned outOfMemory() { return GL_OUT_OF_MEMORY; }

}  // namespace

// A build that runs out of memory throws, keeps no buffer and leaves the preview drawing nothing.
TEST_F(GcodePreviewPictureGlTest, OutOfMemoryLeavesAnEmptyPreview) {
    scene = graph_test::resetScene(100, 100, 50);
    scene->setMode(Scene::MODE_PREVIEW);
    const QImage empty = graph_test::sceneFrame(scene, kSize);
    std::unique_ptr<GcodePreview> preview = build(graph_test::twoLayers());
    graph::setGlErrorFunction(outOfMemory);
    EXPECT_THROW(preview->prepareDrawing(), std::bad_alloc);
    graph::setGlErrorFunction(nullptr);
    EXPECT_EQ(preview->drawingBytes(), 0u);
    EXPECT_FALSE(preview->prepareDrawing());
    GcodePreview& shown = *preview;
    scene->setGcodePreview(new Borrowed(shown));
    EXPECT_EQ(graph_test::sceneFrame(scene, kSize), empty);
}
