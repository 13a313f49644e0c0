/*
 * Checks that a model's transform, supports, boxes and dirty state stay consistent with each other
 * and with the scene and selection. The ModelInScene tests put a model into the one shared Scene
 * and follow a change from the model to the scene's update reason and modified flag, or from a
 * removed support to the shared Selection. The Model tests build their own free-standing models,
 * chiefly to check matrices, boxes and copies. Scene and Selection outlive a test, so what a test
 * leaves there has to be undone before the next one. A table at the end runs names through
 * shownName() for a model and its clone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestObjects.h"
#include "graph/MeshModel.h"
#include "graph/Scene.h"
#include "graph/Selection.h"

using namespace graph;
using graph_test::BoxSupport;
using graph_test::PointModel;
using tvmesh::Mat3;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// The tolerance is absolute and per element, so it suits matrices with entries of moderate size,
// as here.
void expectMatNear(const Mat4& a, const Mat4& b, float tol = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// Puts a model into the scene for one test and takes it out again.
class ModelInScene : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_shared<PointModel>();
        Scene::instance()->addModel(model);
        // Both are reset after addModel(), so a test sees only the notifications it causes itself.
        Scene::instance()->setModified(false);
        Scene::instance()->clearUpdateReason();
    }
    void TearDown() override {
        Scene::instance()->removeModel(model);
        Selection::instance()->reset();
    }
    std::shared_ptr<PointModel> model;
};

// A moved model reports reason 1 once and then stays silent until its box is read. The second move
// still counts: the position is 1 + 1 = 2.
TEST_F(ModelInScene, OnlyFirstTransformChangeNotifiesUntilBoxIsRead) {
    Scene* scene = Scene::instance();
    model->translate({1, 0, 0}, false);
    EXPECT_EQ(scene->updateReason(), 1);
    EXPECT_TRUE(model->isDirty());
    EXPECT_TRUE(scene->isModified());

    scene->clearUpdateReason();
    model->translate({1, 0, 0}, false);
    EXPECT_EQ(scene->updateReason(), 0);
    EXPECT_FLOAT_EQ(model->position().x, 2);
    // This read is a step of the test as well as a check: it re-arms the notification, so the
    // third move reports again.
    EXPECT_FLOAT_EQ(model->localBoundingBox().min.x, 2);

    model->translate({1, 0, 0}, false);
    EXPECT_EQ(scene->updateReason(), 1);
}

// The box is still unread after the first move, so the second one is in the silent phase. Silence
// may hold back the update reason but not the modified flags, or a move made after saving would be
// lost.
TEST_F(ModelInScene, MoveAfterASaveIsAChangeEvenBeforeTheBoxIsRead) {
    model->translate({1, 0, 0}, false);
    Scene::instance()->setModified(false);
    model->translate({1, 0, 0}, false);
    EXPECT_TRUE(model->isDirty());
    EXPECT_TRUE(Scene::instance()->isModified());
}

TEST_F(ModelInScene, SetModifiedFalseCleansModels) {
    model->setExtruder(1);
    EXPECT_TRUE(model->isDirty());
    Scene::instance()->setModified(false);
    EXPECT_FALSE(model->isDirty());
    EXPECT_FALSE(Scene::instance()->isModified());
}

// Removal has to undo every link to the selection: the picked list, the active object and the
// state bits on the support itself, which lives on through the test's own pointer.
TEST_F(ModelInScene, RemovingASupportUnpicksItAndClearsActive) {
    auto s = std::make_shared<BoxSupport>();
    s->setModel(model.get());
    model->addSupport(s);
    Selection::instance()->pickSupport(s);
    Selection::instance()->setActive(s);
    model->removeSupport(s);
    EXPECT_TRUE(model->supports().empty());
    EXPECT_TRUE(Selection::instance()->pickedSupports().empty());
    EXPECT_EQ(Selection::instance()->active(), nullptr);
    EXPECT_EQ(s->state(), 0u);
}

TEST_F(ModelInScene, ClearSupportsUnpicksOnlyItsOwn) {
    auto mine = std::make_shared<BoxSupport>();
    mine->setModel(model.get());
    model->addSupport(mine);
    auto other = std::make_shared<BoxSupport>();
    Selection::instance()->pickMode = 2;
    Selection::instance()->pickSupport(mine);
    Selection::instance()->pickSupport(other);
    // The mode belongs to the shared Selection, so it is put back before the ASSERT below, which
    // can leave the test early.
    Selection::instance()->pickMode = Selection::PICK_REPLACE;
    Selection::instance()->setActive(mine);
    model->clearSupports();
    EXPECT_TRUE(model->supports().empty());
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(Selection::instance()->pickedSupports().size(), 1u);
    EXPECT_EQ(Selection::instance()->pickedSupports()[0], other);
    EXPECT_EQ(Selection::instance()->active(), nullptr);
}

// Mirroring along x at the plane x = 5 maps x to 10 - x, hence -1 on the diagonal and 10 as
// translation. The reflection shows up in the transform and not as a negative scale. The support
// starts at identity, so it ends with the same matrix as the model.
TEST(Model, MirrorKeepsScaleAndMirrorsSupports) {
    PointModel m;
    auto s = std::make_shared<BoxSupport>();
    m.addSupport(s);
    m.mirror(0, {5, 0, 0});
    EXPECT_EQ(m.scale(), Vec3::UNIT_SCALE);
    EXPECT_FLOAT_EQ(m.transform()(0, 0), -1);
    EXPECT_FLOAT_EQ(m.transform()(0, 3), 10);
    expectMatNear(s->matrix(), m.transform());
}

// Doubling about (1, 1, 1) maps x to 2x - 1, which leaves the pivot where it was. Unlike
// mirroring, this must not touch the support's matrix.
TEST(Model, ScaleByPositiveFactorsKeepsSupports) {
    PointModel m;
    auto s = std::make_shared<BoxSupport>();
    m.addSupport(s);
    m.scaleBy({2, 2, 2}, Model::PIVOT_POINT, {1, 1, 1});
    EXPECT_EQ(m.scale(), Vec3(2, 2, 2));
    expectMatNear(s->matrix(), Mat4::IDENTITY);
    EXPECT_EQ(m.worldMatrix(false).transformPoint({1, 1, 1}), Vec3(1, 1, 1));
}

TEST(Model, SetSizeToCurrentScaleChangesNothing) {
    PointModel m;
    m.scaleBy({2, 3, 4}, Model::PIVOT_CENTER, Vec3::ZERO);
    const Mat4 before = m.transform();
    // setSize() takes the scale to reach, not a factor. The target equals the current scale, so
    // the pivot has no effect, even one far from the centre used before.
    m.setSize(m.scale(), Model::PIVOT_POINT, {7, 8, 9});
    expectMatNear(m.transform(), before);
}

// Scaling by zero and resizing would divide by the zero scale; the transform must stay finite.
TEST(Model, NoNonFiniteTransformIsStored) {
    PointModel m;
    m.scaleBy({0, 1, 1}, Model::PIVOT_POINT, Vec3::ZERO);
    m.setSize({1, 1, 1}, Model::PIVOT_POINT, Vec3::ZERO);
    for (float e : m.transform().m) EXPECT_TRUE(std::isfinite(e));
    Mat4 bad;
    // Element 3 is the x translation, as matrices are stored row by row.
    bad.m[3] = NAN;
    m.setTransform(bad);
    m.setBaseMatrix(bad);
    m.translate({INFINITY, 0, 0}, false);
    // Covers all three bad inputs at once: a NaN through the transform, a NaN through the base
    // matrix and an infinite move.
    for (float e : m.worldMatrix(true).m) EXPECT_TRUE(std::isfinite(e));
}

// The model's centre is at x = 5, y = 5, so the move puts it at (25, 5). A quarter turn about the
// model's origin would carry it to (15, 5) instead. With false as the third argument the given
// pivot is not used, and position() keeps the plain move.
TEST(Model, RotateAboutCentreKeepsCentreInPlace) {
    PointModel m;
    m.translate({20, 0, 0}, false);
    m.rotateAxisAngle(Vec3::UNIT_Z, tvmesh::HALF_PI, false, Vec3::ZERO);
    const Vec3 c = m.worldMatrix(false).transformPoint(m.center());
    EXPECT_NEAR(c.x, 25, 1e-4);
    EXPECT_NEAR(c.y, 5, 1e-4);
    EXPECT_EQ(m.position(), Vec3(20, 0, 0));
}

// Turning about a distant pivot also shifts the model: the first turn alone moves the origin to
// about (7.1, -19.3, 0). Resetting takes out the rotation but not such shifts, so the test asks
// only that a clear translation is left.
TEST(Model, ResetRotationRestoresIdentityAndKeepsPivotTranslation) {
    PointModel m;
    m.rotateAxisAngle(Vec3::UNIT_Z, 0.7f, true, {30, 0, 0});
    m.rotateAxisAngle(Vec3::UNIT_X, 1.1f, true, {0, -5, 2});
    m.resetRotation(Mat3());
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.rotation().m[i], Mat3().m[i], 1e-5f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.transform()(r, c), r == c ? 1 : 0, 1e-4f);
    const Vec3 t{m.transform()(0, 3), m.transform()(1, 3), m.transform()(2, 3)};
    EXPECT_GT(t.length(), 1.0f);
}

TEST(Model, SetTransformDecomposes) {
    PointModel m;
    // The rightmost factor acts first: scale, then rotate, then move.
    const Mat4 t = Mat4::translation({1, 2, 3}).mul(Mat4::fromMat3(Mat3::fromAxisAngle(Vec3::UNIT_Z, 0.5f)))
                       .mul(Mat4::scaling({2, 2, 3}));
    m.setTransform(t);
    EXPECT_EQ(m.position(), Vec3(1, 2, 3));
    EXPECT_NEAR(m.scale().x, 2, 1e-5);
    EXPECT_NEAR(m.scale().z, 3, 1e-5);
    // The rotation must come out free of scale: sin(0.5) is about 0.479, while the matrix itself
    // holds twice that in this place.
    EXPECT_NEAR(m.rotation()(1, 0), std::sin(0.5f), 1e-5);
}

// Element 11 is the z translation. With the level it is 3 + 20 = 23, without it 3. The level
// height applies even with no scene attached.
TEST(Model, WorldMatrixWithLevelAddsLevelHeight) {
    PointModel m;
    m.attachToScene(nullptr, 20);
    m.translate({0, 0, 3}, false);
    EXPECT_FLOAT_EQ(m.worldMatrix(true).m[11] - m.worldMatrix(false).m[11], 20);
    EXPECT_FLOAT_EQ(m.worldMatrix(false).m[11], 3);
}

// Adding the same support twice keeps one entry. countSupports() is not the length of that list:
// the single support built with 2 counts as 3.
TEST(Model, SupportListAndBoxes) {
    PointModel m;
    auto s = std::make_shared<BoxSupport>(tvmesh::BBox{{-5, 0, 0}, {0, 1, 1}}, 2);
    m.clean();
    m.addSupport(s);
    m.addSupport(s);
    EXPECT_EQ(m.supports().size(), 1u);
    EXPECT_TRUE(m.isDirty());
    EXPECT_EQ(m.countSupports(), 3);
    m.invalidateTransform();
    // The local box covers the model's own points only, while the world box also takes in the
    // support reaching to x = -5.
    EXPECT_FLOAT_EQ(m.localBoundingBox().min.x, 0);
    EXPECT_FLOAT_EQ(m.worldBoundingBox().min.x, -5);

    // Cleaned first, so a dirty flag could come only from removing a support that the model does
    // not hold.
    m.clean();
    m.removeSupport(std::make_shared<BoxSupport>());
    EXPECT_FALSE(m.isDirty());
    EXPECT_EQ(m.supports().size(), 1u);

    // With true the supports move along, so both boxes start at z = 2.
    m.translate({0, 0, 2}, true);
    EXPECT_FLOAT_EQ(m.worldBoundingBox().min.z, 0 + 2);
    EXPECT_FLOAT_EQ(s->boundingBox().min.z, 2);
}

TEST(Model, CollectSupportInstancesAddsLevelHeight) {
    PointModel m;
    m.attachToScene(nullptr, 20);
    m.addSupport(std::make_shared<BoxSupport>());
    m.addSupport(std::make_shared<BoxSupport>());
    // Starts with five entries to show that collecting replaces the old contents instead of
    // appending to them.
    std::vector<tvmesh::MeshInstance> out(5);
    EXPECT_EQ(m.collectSupportInstances(out), 2u);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[1].matrix.m[11], 20);
}

// A copy keeps what describes the part, such as extruder and position. It drops what ties the
// original to its place: supports, scene, level height, clip height and being hidden.
TEST(Model, CopyHasNoSupportsSceneOrClipHeight) {
    PointModel m;
    m.addSupport(std::make_shared<BoxSupport>());
    m.setLayerClipHeight(4);
    m.attachToScene(Scene::instance(), 10);
    m.setExtruder(1);
    m.translate({1, 2, 3}, false);
    m.hide();
    const PointModel copy(m);
    EXPECT_TRUE(copy.supports().empty());
    EXPECT_EQ(copy.scene(), nullptr);
    EXPECT_EQ(copy.layerClipHeight(), -FLT_MAX);
    EXPECT_EQ(copy.levelHeight(), 0);
    EXPECT_EQ(copy.extruder(), 1);
    EXPECT_EQ(copy.position(), Vec3(1, 2, 3));
    EXPECT_TRUE(copy.isVisible());
    // The model was attached directly, without addModel(), so the test detaches it itself before
    // it is destroyed.
    m.attachToScene(nullptr, 0);
}

// A support refers to its model by plain pointer and can outlive it through shared ownership. The
// model's destructor must therefore clear that pointer, or it would dangle after the inner scope
// ends.
TEST(Model, SupportsForgetADestroyedModel) {
    auto s = std::make_shared<BoxSupport>();
    {
        PointModel m;
        s->setModel(&m);
        m.addSupport(s);
    }
    EXPECT_EQ(s->model(), nullptr);
}

// No models give an empty box. Otherwise the boxes are joined: 0 to 10 and -3 to 1 along x give -3
// to 10. The support's z = -4 counts only when supports are asked for.
TEST(Model, ModelsBoundingBox) {
    EXPECT_TRUE(modelsBoundingBox({}, true).isEmpty());
    auto a = std::make_shared<PointModel>();
    auto b = std::make_shared<PointModel>(std::vector<Vec3>{{-3, 0, 0}, {1, 1, 1}});
    a->invalidateTransform();
    b->invalidateTransform();
    auto s = std::make_shared<BoxSupport>(tvmesh::BBox{{0, 0, -4}, {1, 1, 0}});
    a->addSupport(s);
    const tvmesh::BBox without = modelsBoundingBox({a, b}, false);
    const tvmesh::BBox with = modelsBoundingBox({a, b}, true);
    EXPECT_EQ(without.min, Vec3(-3, 0, 0));
    EXPECT_EQ(without.max, Vec3(10, 10, 10));
    EXPECT_EQ(with.min, Vec3(-3, 0, -4));
}

// The name a model is known by in messages: its own (a slice-contour file's path, a project's
// name), else the path its mesh was loaded from; the file's name only, readable.
struct ShownNameRow {
    const char* name;
    // May be empty, in which case the mesh's path decides the shown name.
    std::string modelName;
    const char* meshName;  // null: no mesh model
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the struct's raw bytes.
void PrintTo(const ShownNameRow& row, std::ostream* os) { *os << row.name; }

class ShownName : public ::testing::TestWithParam<ShownNameRow> {};

TEST_P(ShownName, IsTheFileNameTheUserKnows) {
    const ShownNameRow& row = GetParam();
    graph::ModelPtr model;
    if (row.meshName) model = std::make_shared<MeshModel>(std::make_shared<tvmesh::Mesh>(row.meshName));
    else model = std::make_shared<PointModel>();
    model->setName(row.modelName);
    EXPECT_EQ(row.shown, model->shownName());
    // clone() may return null, and then only the model itself is checked.
    if (const graph::ModelPtr copy = model->clone()) {
        EXPECT_EQ(row.shown, copy->shownName()) << "a copy is known alike";
    }
}

// The rows cover the order of choice and the clean-up. An own name wins over the mesh path,
// directories are cut off, valid UTF-8 such as ü stays, and a byte that is not UTF-8 appears as
// the four characters \xff. The row names become test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Models, ShownName,
    ::testing::Values(ShownNameRow{"MeshFile", "", "/home/u/Teile/Würfel.stl", "Würfel.stl"},
                      ShownNameRow{"SliceContourFile", "/home/u/part.slc", nullptr, "part.slc"},
                      ShownNameRow{"ProjectName", "bracket", "bracket", "bracket"},
                      ShownNameRow{"OwnNameFirst", "left arm", "/home/u/arm.stl", "left arm"},
                      ShownNameRow{"NoUtf8", "", "/home/u/bad\xff.stl", "bad\\xff.stl"},
                      ShownNameRow{"FromNoFile", "", "", ""}),
    [](const ::testing::TestParamInfo<ShownNameRow>& info) { return std::string(info.param.name); });

}  // namespace
