/*
 * Draws MeshModels into the test frame and compares single pixels with entries of the colour
 * table. A test puts a model into the scene, sets states on it, the Scene or the ColorTable, calls
 * draw, which renders and reads the frame back, and probes points given in mm of the top view. The
 * fixture's light shows surfaces in exactly their material colour, so the probes can be strict.
 * Draws add to the same frame, so a test that draws again clears colour and depth first. Scene and
 * ColorTable are shared by all tests, and TearDown puts back what these tests change.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cfloat>
#include <cmath>

#include "GlFixture.h"
#include "graph/ColorTable.h"
#include "graph/MeshModel.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

using namespace graph;
using graph_test::squareMesh;
using tvmesh::Vec3;

namespace {

constexpr int kNormal = 0, kHighlighted = 1, kLayerHeights = 3;
// The box stands on the floor and is 10 mm high. The layer height cases depend on that: a square
// at z 5 lies at half its height.
const tvmesh::BBox kSceneBox{{-20, -20, 0}, {20, 20, 10}};

// Reads the table when called and drops the alpha, since the probes compare only red, green and
// blue.
QColor entryColor(int entry) {
    const Rgba& c = ColorTable::instance()->colors[entry];
    return QColor::fromRgbF(c[0], c[1], c[2]);
}

class MeshModelRender : public graph_test::GlTest {
protected:
    // The base fixture resets the models, the render option and the mode, but not these settings.
    // A height line at -FLT_MAX lies below every model and so is not seen.
    void TearDown() override {
        Scene::instance()->setViewScale(1);
        Scene::instance()->setVisualSlice(false);
        ColorTable::instance()->setHeightLine(-FLT_MAX, ColorTable::instance()->defaultHeightLineColor());
        GlTest::TearDown();
    }
    // The model has to be in the scene, as one outside it draws nothing. The scene keeps it until
    // the base TearDown removes it.
    std::shared_ptr<MeshModel> addModel(tvmesh::MeshPtr mesh) {
        auto m = std::make_shared<MeshModel>(std::move(mesh));
        Scene::instance()->addModel(m);
        return m;
    }
    // The cube of the fixture file, 10 x 20 x 30 mm, centred on the view.
    std::shared_ptr<MeshModel> addCube() {
        // The check below is an EXPECT because the ASSERT macros return without a value and work
        // only in void functions.
        tvmesh::MeshPtr mesh = tvmesh::loadMesh(testkit::dataFile("mesh/openscad-cube.stl"));
        EXPECT_TRUE(mesh);
        auto m = addModel(mesh);
        m->translate({-5, -10, 0}, false);
        return m;
    }
    // Renders on top of whatever the frame already holds and returns the whole frame. The defaults
    // give a plain, unclipped draw.
    QImage draw(MeshModel& m, int drawMode = kNormal, int clipKind = 0, float clipHeight = 0) {
        m.render(drawMode, kSceneBox, clipKind, clipHeight, 1.0f);
        return Ctx::get().image();
    }
};

// One combination of settings and the colour table entry it must give. In the cases below the
// entry is 0 for a plain model, 2 for picked, 4 for active and 6 for both, plus 1 for extruder 1;
// picked with extruder 1 gives 3.
struct StateCase {
    int renderOption;
    int extruder;
    uint32_t state;
    int entry;
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << "render option " << c.renderOption << ", extruder " << c.extruder << ", state " << c.state;
}

class MeshModelStateColour : public MeshModelRender, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MeshModelStateColour, LoadedStlDrawsInItsStateColour) {
    const StateCase& c = GetParam();
    auto m = addCube();
    Scene::instance()->setRenderOption(c.renderOption);
    m->setExtruder(c.extruder);
    m->setState(c.state);
    const QImage image = draw(*m);
    // The first two probes lie on the cube, which covers x -5 to 5 and y -10 to 10; the third is
    // beside it and must stay background.
    expectColor(image, 0, 0, entryColor(c.entry));
    expectColor(image, 3, 8, entryColor(c.entry));
    expectColor(image, 8, 0, Qt::black);
}

constexpr uint32_t kPicked = Object::STATE_PICKED, kActive = Object::STATE_ACTIVE;

// Extruder 2 takes the same entry as extruder 0. Render options 0 and 3 ignore the state: a picked
// model keeps entry 0, and an active one with extruder 1 keeps entry 1.
INSTANTIATE_TEST_SUITE_P(Cases, MeshModelStateColour,
                         ::testing::Values(StateCase{1, 0, 0, 0}, StateCase{1, 1, 0, 1}, StateCase{1, 2, 0, 0},
                                           StateCase{1, 0, kPicked, 2}, StateCase{1, 1, kPicked, 3},
                                           StateCase{1, 0, kActive, 4}, StateCase{1, 1, kActive, 5},
                                           StateCase{2, 0, kPicked | kActive, 6},
                                           StateCase{2, 1, kPicked | kActive, 7}, StateCase{0, 0, kPicked, 0},
                                           StateCase{3, 1, kActive, 1}));

// Just outside the cube's right edge (x = 5): inside a 3-pixel line on the edge, outside the body.
constexpr float kRingX = 5.07f;

TEST_F(MeshModelRender, MeshWithErrorsGetsARedSilhouette) {
    auto m = addCube();
    m->setMeshCheckState(MeshModel::MESH_HAS_ERRORS);
    QImage image = draw(*m);
    expectColor(image, 0, 0, entryColor(ColorTable::MODEL));
    // The edge at x 5 falls on the border before pixel column 80, and 5.07 mm gives 25.07 * 3.2 =
    // 80.2, the first column outside the body. Colour there can only come from the line.
    expectColor(image, kRingX, 0, Qt::red);
    expectColor(image, 8, 0, Qt::black);

    // Clipped drawing shows the body shaded, without the silhouette.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Clip kind 1 keeps what is above the height, and -1 is below the whole cube. Nothing is cut
    // away, so the missing silhouette is due to clipping being on at all.
    image = draw(*m, kNormal, 1, -1);
    expectColor(image, 0, 0, entryColor(ColorTable::MODEL));
    expectColor(image, kRingX, 0, Qt::black);
}

TEST_F(MeshModelRender, OutlineModeDrawsAWhiteSilhouette) {
    auto m = addCube();
    m->setOutlineMode(MeshModel::OUTLINE_SILHOUETTE);
    QImage image = draw(*m);
    expectColor(image, 0, 0, entryColor(ColorTable::MODEL));
    expectColor(image, kRingX, 0, Qt::white);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The outline mode is still set, but the highlighted draw mode leaves the silhouette out.
    image = draw(*m, kHighlighted);
    expectColor(image, kRingX, 0, Qt::black);
}

// The model is never added to the scene, and its render call must leave the frame untouched.
TEST_F(MeshModelRender, WithoutSceneNothingIsDrawn) {
    auto m = std::make_shared<MeshModel>(squareMesh(5, 10));
    expectColor(draw(*m), 0, 0, Qt::black);
}

struct OverhangCase {
    const char* name;
    float tiltFromDownDeg;  // angle between the face normal and straight down
    bool show;
    bool tinted;
};

void PrintTo(const OverhangCase& row, std::ostream* out) { *out << row.name; }

class MeshModelOverhang : public MeshModelRender, public ::testing::WithParamInterface<OverhangCase> {};

TEST_P(MeshModelOverhang, TintsFacesWithinTheAngleOfStraightDown) {
    const OverhangCase& c = GetParam();
    const float a = c.tiltFromDownDeg * tvmesh::DEG_TO_RAD;
    // Only the stored normal is tilted; the square itself stays flat and in full view, so the tint
    // must follow the normal. An angle of 0 gives (0, 0, -1), straight down, and 90 gives (1, 0,
    // 0), a wall. At z 5 the square is clear of the floor colour's band.
    auto m = addModel(squareMesh(5, 10, {std::sin(a), 0, -std::cos(a)}));
    m->setShowOverhang(c.show);
    const QImage image = draw(*m);
    expectColor(image, 0, 0, c.tinted ? entryColor(ColorTable::OVERHANG) : entryColor(ColorTable::MODEL));
}

// No limit is set, so the cases at 44.5 and 45.5 degrees pin the default to about 45. The names
// become part of the test names and must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MeshModelOverhang,
                         ::testing::Values(OverhangCase{"StraightDown", 0, true, true},
                                           OverhangCase{"Tilt40", 40, true, true},
                                           OverhangCase{"JustWithin45", 44.5f, true, true},
                                           OverhangCase{"JustPast45", 45.5f, true, false},
                                           OverhangCase{"Tilt50", 50, true, false},
                                           OverhangCase{"Wall", 90, true, false},
                                           OverhangCase{"FacingUp", 180, true, false},
                                           OverhangCase{"SwitchedOff", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshModelRender, OverhangFollowsTheModelsRotation) {
    auto m = addModel(squareMesh(5, 10, Vec3::UNIT_Z));
    m->setShowOverhang(true);
    // Half a turn about x takes the stored normal (0, 0, 1) to (0, 0, -1). The tint therefore has
    // to use the normal as turned with the model.
    m->rotateAxisAngle(Vec3::UNIT_X, tvmesh::PI, false, Vec3::ZERO);
    expectColor(draw(*m), 0, 0, entryColor(ColorTable::OVERHANG));
}

TEST_F(MeshModelRender, BandOnTheBuildPlateTakesTheFloorColour) {
    struct Row {
        float z;
        int entry;
    } rows[] = {{0.004f, ColorTable::FLOOR_CONTACT}, {-0.004f, ColorTable::FLOOR_CONTACT}, {0.006f, ColorTable::MODEL}};
    for (const Row& r : rows) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        auto m = addModel(squareMesh(r.z, 10));
        expectColor(draw(*m), 0, 0, entryColor(r.entry));
        Scene::instance()->removeModel(m);
    }
}

// A ramp rising from z = 0 at y = -20 to z = 20 at y = 20.
tvmesh::MeshPtr rampMesh(float halfY = 20) {
    auto m = squareMesh(0, 20);
    // The square's triangles are kept and only the corners move, so the normals and the box have
    // to be computed anew. The height is z = 10 + 10 * y / halfY.
    m->vertices = {{-20, -halfY, 0}, {20, -halfY, 0}, {20, halfY, 20}, {-20, halfY, 20}};
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

// Kind 0 ignores the clip height, kind 1 keeps what is above it and kind 2 what is below. The ramp
// has both sides in one picture, at z 5 and z 15 around the height of 10.
TEST_F(MeshModelRender, ClippingDiscardsOneSideOfTheClipHeight) {
    struct Row {
        int clipKind;
        bool lowerShown, upperShown;
    } rows[] = {{0, true, true}, {1, false, true}, {2, true, false}};
    auto m = addModel(rampMesh());
    for (const Row& r : rows) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const QImage image = draw(*m, kNormal, r.clipKind, 10);
        const QColor shown = entryColor(ColorTable::MODEL);
        expectColor(image, 0, -10, r.lowerShown ? shown : Qt::black);  // z = 5
        expectColor(image, 0, 10, r.upperShown ? shown : Qt::black);   // z = 15
    }
}

// A model has to reach past the clip height by more than a small margin to be drawn. The flat
// square at z 5 is skipped when only 0.0005 mm of room is left on the kept side, and drawn when it
// is 0.002 mm.
TEST_F(MeshModelRender, ModelsWhollyOnTheClippedSideAreSkipped) {
    struct Row {
        int clipKind;
        float clipHeight;
        bool drawn;
    } rows[] = {{1, 5 - 0.0005f, false}, {1, 5 - 0.002f, true}, {2, 5 + 0.0005f, false}, {2, 5 + 0.002f, true}};
    auto m = addModel(squareMesh(5, 10));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "clip kind " << r.clipKind << " at " << r.clipHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        expectColor(draw(*m, kNormal, r.clipKind, r.clipHeight), 0, 0,
                    r.drawn ? entryColor(ColorTable::MODEL) : QColor(Qt::black));
    }
}

TEST_F(MeshModelRender, CurrentHeightLineInSliceView) {
    // A steep ramp (z from 0 to 20 over 4 mm) and a wide line, so that it covers whole pixels.
    auto m = addModel(rampMesh(2));
    // The small view scale widens the line. A pixel is 0.3125 mm high, which on this ramp is about
    // 1.56 mm of z, and the centre of the probed one lies near z 10.8 instead of at 10.
    Scene::instance()->setViewScale(0.1f);
    ColorTable::instance()->setHeightLine(10, {0, 1, 0, 1});
    QImage image = draw(*m);
    expectColor(image, 0, 0, entryColor(ColorTable::MODEL));  // not in slice view: no line

    // The height was already set for the first draw and showed nothing; with mode 2 and the visual
    // slice switched on, the same model gets the line.
    Scene::instance()->setMode(2);
    Scene::instance()->setVisualSlice(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    image = draw(*m);
    expectColor(image, 0, 0, Qt::green);                       // z = 10
    expectColor(image, 0, 1.6f, entryColor(ColorTable::MODEL));  // z = 18
}

// Each stop pairs a layer height in mm with a position from 0 to 1 over the height of the scene
// box; z is where the test square lies.
struct RampCase {
    const char* name;
    std::vector<ColorTable::LayerHeightStop> stops;
    float z;
    QColor colour;
};

void PrintTo(const RampCase& row, std::ostream* out) { *out << row.name; }

class MeshModelLayerHeights : public MeshModelRender, public ::testing::WithParamInterface<RampCase> {};

TEST_P(MeshModelLayerHeights, ColourOfTheLayerHeightAtEachHeight) {
    const RampCase& c = GetParam();
    ColorTable::instance()->setLayerHeights(c.stops);
    // The flat square lies at one height, so the whole of it has one layer height and a single
    // probe is enough.
    auto m = addModel(squareMesh(c.z, 10));
    expectColor(draw(*m, kLayerHeights), 0, 0, c.colour);
}

const QColor kRamp0(140, 20, 0), kRamp1(205, 44, 0), kRamp4(220, 203, 39), kRamp9(14, 117, 254);

// In the interpolated case z 5 is position 0.5, halfway from 0.1 to 0.3 mm, and 0.2 mm gives
// kRamp1. Position 0.8 lies past a last stop at 0.5 and takes kRamp9, the colour of 1 mm, and so
// does a square below the floor.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshModelLayerHeights,
    ::testing::Values(RampCase{"TenthMillimetre", {{0.1f, 0}, {0.1f, 1}}, 5, kRamp0},
                      RampCase{"HalfMillimetre", {{0.5f, 0}, {0.5f, 1}}, 5, kRamp4},
                      RampCase{"OneMillimetre", {{1, 0}, {1, 1}}, 5, kRamp9},
                      RampCase{"Interpolated", {{0.1f, 0}, {0.3f, 1}}, 5, kRamp1},
                      RampCase{"BeyondLastStop", {{0.1f, 0}, {0.1f, 0.5f}}, 8, kRamp9},
                      RampCase{"BelowTheFloor", {{0.1f, 0}, {0.1f, 1}}, -1, kRamp9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshModelRender, FloorImageShowsNothingBelowThePlate) {
    struct Row {
        float z;
        bool drawn;
    } rows[] = {{1, true}, {-1, false}};
    for (const Row& r : rows) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        auto m = addModel(squareMesh(r.z, 10));
        m->renderOnFloor();
        expectColor(Ctx::get().image(), 0, 0, r.drawn ? entryColor(ColorTable::MODEL) : QColor(Qt::black));
        // A hidden model must leave no floor image either. The frame is cleared first, or the
        // picture drawn above would still be there.
        m->hide();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m->renderOnFloor();
        expectColor(Ctx::get().image(), 0, 0, Qt::black);
        Scene::instance()->removeModel(m);
    }
}

TEST_F(MeshModelRender, EdgeOverlayOfAMeshWithErrors) {
    auto m = addModel(squareMesh(5, 10));
    m->setMeshCheckState(MeshModel::MESH_HAS_ERRORS);
    // The two points are the ends of one line at y 15. The square reaches only to y 10, so red at
    // the probe comes from this overlay and not from the silhouette around the body.
    m->edgePoints() = {{-15, 15, 5}, {15, 15, 5}};
    expectColor(draw(*m), 0, 15, Qt::red);
    // Releasing the lists also drops the edge points, so the next draw, with the model still
    // marked as having errors, shows no line.
    m->releaseDisplayList();
    EXPECT_TRUE(m->edgePoints().empty());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    expectColor(draw(*m), 0, 15, Qt::black);
}

}  // namespace
