/*
 * Checks what a MeshModel answers about geometry and state: ray and rectangle picks, bounding
 * boxes, clones, update notices and rebuilt render data. The meshes are small enough to work the
 * expected numbers out by hand. ScriptedSupport gives fixed answers, so the tests can see how the
 * model combines those of its supports into one result. The fixture's OpenGL context must be
 * current because the meshes carry display lists, and the rectangle tests read back the projection
 * it set; its window shows 40 mm on 128 pixels, 3.2 pixels per mm.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cfloat>
#include <cmath>

#include "GlFixture.h"
#include "graph/MeshModel.h"
#include "graph/SceneUtil.h"

using namespace graph;
using graph_test::squareMesh;
using tvmesh::Mat4;
using tvmesh::Vec3;

namespace {

// A support whose pick and rectangle answers are fixed by the test.
class ScriptedSupport : public Support {
public:
    // A negative hit distance makes every ray miss. The rectangle answer defaults to a miss, so
    // ray tests can leave it out.
    ScriptedSupport(float hitDistance, bool ownHit, bool inRect = false)
        : hitDistance_(hitDistance), ownHit_(ownHit), inRect_(inRect) {}
    std::shared_ptr<Support> child = std::make_shared<Support>();

    bool pick(PickResult& r, bool& hitsOwn, const tvmesh::Ray& ray) override {
        // The result is reset even on a miss, but hitsOwn is written only on a hit, so it means
        // something only after a return of true.
        r = PickResult();
        if (hitDistance_ < 0) return false;
        // Only the point is filled in, not the distance. The distances the pick test expects must
        // therefore be worked out by the model from the ray.
        r.point = ray.origin + ray.direction * hitDistance_;
        // An own hit leaves the support null and is told by hitsOwn alone; the model then has to
        // enter the shared pointer it holds for this support.
        r.support = ownHit_ ? nullptr : child;
        hitsOwn = ownHit_;
        return true;
    }
    bool supportsInRect(std::vector<PickResult>& out, bool& hitsOwn, const float*, const float*, const Mat4&,
                        const double*, const int*) override {
        if (!inRect_) return false;
        // An own hit adds nothing to the list and leaves that to the caller, while a child hit
        // adds the child here.
        hitsOwn = ownHit_;
        if (!ownHit_) {
            PickResult r;
            r.support = child;
            out.push_back(r);
        }
        return true;
    }
    SupportPtr clone(Model* owner, const SupportPtr&) const override {
        // Copying the object copies the child pointer too, so a clone shares its child with the
        // original and differs only in its owner.
        auto copy = std::make_shared<ScriptedSupport>(*this);
        copy->setModel(owner);
        return copy;
    }

private:
    float hitDistance_;
    bool ownHit_;
    bool inRect_;
};

class MeshModelGl : public graph_test::GlTest {};

TEST_F(MeshModelGl, PickTransformsTheHitIntoTheScene) {
    MeshModel m(squareMesh(0, 1));
    m.translate({10, 0, 5}, false);
    // The scaling pivot is the point the square was just moved to, so its centre stays put: it now
    // spans x 8 to 12 and y -2 to 2 at z 5.
    m.scaleBy({2, 2, 2}, Model::PIVOT_POINT, {10, 0, 5});
    PickResult r;
    // A leftover support is put into the result to show that a hit on the mesh clears it.
    r.support = std::make_shared<Support>();
    ASSERT_TRUE(m.pickByRay(r, {{10.5f, 0.5f, 20}, {0, 0, -1}}));
    EXPECT_EQ(r.support, nullptr);
    EXPECT_NEAR(r.point.x, 10.5f, 1e-5);
    EXPECT_NEAR(r.point.z, 5, 1e-5);
    EXPECT_NEAR(r.distance, 15, 1e-4);  // in the scene, although the model is scaled
    EXPECT_NEAR(r.normal.z, 1, 1e-6);
    // The hit lies on the diagonal both triangles share, at (0.25, 0.25) before scaling. The
    // second corner of either triangle has x = 1, so 10 + 2 * 1 = 12 holds whichever one is
    // reported.
    EXPECT_NEAR(r.triangle.v[1].x, 12, 1e-5);
    EXPECT_NEAR(r.triangle.normal.z, 1, 1e-6);

    PickResult missed;
    EXPECT_FALSE(m.pickByRay(missed, {{30, 0, 20}, {0, 0, -1}}));
    EXPECT_EQ(missed.distance, FLT_MAX);
}

TEST_F(MeshModelGl, PickIgnoresHitsBelowTheLayerClipHeight) {
    struct Row {
        float clipHeight;
        bool hit;
    } rows[] = {{-FLT_MAX, true}, {5.005f, true}, {5.02f, false}};
    MeshModel m(squareMesh(5, 1));
    for (const Row& row : rows) {
        m.setLayerClipHeight(row.clipHeight);
        PickResult r;
        EXPECT_EQ(m.pickByRay(r, {{0.2f, 0.5f, 20}, {0, 0, -1}}), row.hit) << row.clipHeight;
    }
}

TEST_F(MeshModelGl, LocalBoxOfRotatedModelIsTight) {
    // An octahedron turned 45 degrees about z: its vertices reach 0.707 in x, its box corners 1.41.
    auto mesh = std::make_shared<tvmesh::Mesh>("octahedron");
    mesh->vertices = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    mesh->indices = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    mesh->computeFaceNormals();
    mesh->updateBBox();
    MeshModel m(mesh);
    m.rotateAxisAngle(Vec3::UNIT_Z, tvmesh::PI / 4, false, Vec3::ZERO);
    const tvmesh::BBox box = m.localBoundingBox();
    // The box has to be taken over the turned vertices: (1, 0, 0) goes to (0.707, 0.707, 0).
    // Turning the corners of the unturned box instead would give (1, 1) a reach of 1.41.
    EXPECT_NEAR(box.max.x, tvmesh::INV_SQRT2, 1e-5);
    EXPECT_NEAR(box.min.y, -tvmesh::INV_SQRT2, 1e-5);
    EXPECT_NEAR(box.max.z, 1, 1e-5);
    EXPECT_EQ(m.center(), Vec3::ZERO);
}

TEST_F(MeshModelGl, CloneSharesMeshAndListsAndCopiesSupports) {
    auto original = std::make_shared<MeshModel>(squareMesh(0, 1));
    original->setOverhangSin(0.3f);
    original->setShowOverhang(true);
    original->setMeshCheckState(MeshModel::MESH_SOUND);
    auto s = std::make_shared<ScriptedSupport>(1, true);
    s->setModel(original.get());
    original->addSupport(s);
    const ModelPtr copy = original->clone();
    auto mesh = std::dynamic_pointer_cast<MeshModel>(copy);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->renderMesh().mesh(), original->renderMesh().mesh());
    // Two models now use the mesh, yet it still has one display list: cloning must not build
    // another.
    EXPECT_EQ(mesh->renderMesh().mesh()->displayLists.size(), 1u);
    // The overhang limit is not carried over: the clone has the sine of 45 degrees, not the 0.3
    // set above, although the switch that shows overhangs is copied.
    EXPECT_FLOAT_EQ(mesh->overhangSin(), std::sin(tvmesh::PI / 4));
    EXPECT_TRUE(mesh->showOverhang());
    EXPECT_EQ(mesh->meshCheckState(), MeshModel::MESH_SOUND);
    ASSERT_EQ(mesh->supports().size(), 1u);
    EXPECT_NE(mesh->supports()[0], s);
    EXPECT_EQ(mesh->supports()[0]->model(), copy.get());
}

// A clone measures where the model lies when it is cloned, also when nobody read the model's box
// since it was made or last moved (the slice job clones the models it sends to the engine).
TEST_F(MeshModelGl, CloneBoxIsWhereTheModelLiesThoughItsBoxWasNotReadYet) {
    auto model = std::make_shared<MeshModel>(squareMesh(0, 1));
    const ModelPtr unread = model->clone();
    EXPECT_EQ(unread->worldBoundingBox().max.x, 1);
    (void)model->worldBoundingBox();
    model->translate(Vec3(5, 0, 0), true);
    // The clone is made after the move and before the original's box is read again, so a box kept
    // from the read above would show up as a difference.
    const ModelPtr moved = model->clone();
    EXPECT_EQ(moved->worldBoundingBox().min.x, model->worldBoundingBox().min.x);
    EXPECT_EQ(moved->localBoundingBox().max.x, model->localBoundingBox().max.x);
}

TEST_F(MeshModelGl, SupportPickTakesTheNearestAndNamesTheOwner) {
    MeshModel m(squareMesh(0, 1));
    auto far = std::make_shared<ScriptedSupport>(9, true);
    auto nearChildHit = std::make_shared<ScriptedSupport>(4, false);
    auto nearest = std::make_shared<ScriptedSupport>(2, true);
    auto miss = std::make_shared<ScriptedSupport>(-1, true);
    // The supports are added neither in order of distance nor with the miss last, so taking the
    // first or the last hit would fail.
    m.addSupport(far);
    m.addSupport(nearChildHit);
    m.addSupport(miss);
    const tvmesh::Ray ray{{0, 0, 10}, {0, 0, -1}};
    PickResult r;
    ASSERT_TRUE(m.pickSupportByRay(r, ray));
    EXPECT_EQ(r.support, nearChildHit->child);
    EXPECT_FLOAT_EQ(r.distance, 4);
    // The nearest support comes last and is hit itself, so the result must switch from a child to
    // the support the model holds. The result of the first pick is passed in again and must not
    // influence the second.
    m.addSupport(nearest);
    ASSERT_TRUE(m.pickSupportByRay(r, ray));
    EXPECT_EQ(r.support, nearest);
    EXPECT_FLOAT_EQ(r.distance, 2);
    m.clearSupports();
    EXPECT_FALSE(m.pickSupportByRay(r, ray));
}

TEST_F(MeshModelGl, RectangleTestsOfModelAndSupports) {
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const int viewport[4] = {0, 0, Ctx::SIZE, Ctx::SIZE};
    MeshModel m(squareMesh(0, 5));
    m.translate({10, 0, 0}, false);  // x 5 .. 15 mm, window 80 .. 112
    // Neither point is the lower corner: together they span x 90 to 100 and y 60 to 70, so the
    // model has to sort the coordinates. The square covers 80 to 112 by 48 to 80 and overlaps; the
    // view shift below takes it to x 16 to 48, clear of the rectangle.
    const float a[2] = {100, 60}, b[2] = {90, 70}, outside[2] = {10, 10}, outside2[2] = {20, 20};
    EXPECT_TRUE(m.intersectsRect(a, b, Mat4::IDENTITY, projection, viewport));
    EXPECT_FALSE(m.intersectsRect(outside, outside2, Mat4::IDENTITY, projection, viewport));
    // The matrix argument is the view: moving the scene 10 mm left moves the model out of the box.
    EXPECT_FALSE(m.intersectsRect(a, b, Mat4::translation({-20, 0, 0}), projection, viewport));

    auto own = std::make_shared<ScriptedSupport>(1, true, true);
    auto viaChild = std::make_shared<ScriptedSupport>(1, false, true);
    auto none = std::make_shared<ScriptedSupport>(1, true, false);
    m.addSupport(own);
    m.addSupport(none);
    m.addSupport(viaChild);
    std::vector<PickResult> found;
    EXPECT_TRUE(m.supportsInRect(found, a, b, Mat4::IDENTITY, projection, viewport));
    // Results come in the order the supports were added, with the one outside the rectangle left
    // out.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].support, own);
    EXPECT_EQ(found[1].support, viaChild->child);
}

TEST_F(MeshModelGl, ScreenBoxCoversTheModelAboveTheFloor) {
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const int viewport[4] = {0, 0, Ctx::SIZE, Ctx::SIZE};
    MeshModel m(squareMesh(1, 5));
    const tvmesh::BBox box = m.screenBoundingBox(Mat4::IDENTITY, projection, viewport, true);
    // The square's x of -5 to 5 mm maps to (-5 + 20) * 3.2 = 48 and (5 + 20) * 3.2 = 80.
    EXPECT_NEAR(box.min.x, 48, 1e-3);
    EXPECT_NEAR(box.max.x, 80, 1e-3);
    // This takes the square from z 1 to z -1, wholly below the floor, which leaves nothing to
    // cover and gives an empty box.
    m.translate({0, 0, -2}, false);
    EXPECT_TRUE(m.screenBoundingBox(Mat4::IDENTITY, projection, viewport, false).isEmpty());
}

TEST_F(MeshModelGl, SwitchesNotifyOnlyOnChange) {
    auto m = std::make_shared<MeshModel>(squareMesh(0, 1));
    Scene::instance()->addModel(m);
    m->localBoundingBox();
    // Adding the model may itself ask for an update, so the reason is cleared only now; what is
    // read below then comes from the switches alone.
    Scene::instance()->clearUpdateReason();
    m->setShowOverhang(false);
    m->setOutlineMode(MeshModel::OUTLINE_NONE);
    // The limit is changed while overhangs are not shown, so no redraw is asked for.
    m->setOverhangSin(0.1f);
    EXPECT_EQ(Scene::instance()->updateReason(), 0);
    m->setOutlineMode(MeshModel::OUTLINE_SILHOUETTE);
    EXPECT_EQ(Scene::instance()->updateReason(), 1);
}

TEST_F(MeshModelGl, RebuildAfterTheMeshChangedInPlace) {
    auto mesh = squareMesh(0, 1);
    MeshModel m(mesh);
    EXPECT_FLOAT_EQ(m.localBoundingBox().max.x, 1);
    // The model shares this mesh, so the edit reaches it at once, but its box and display list
    // still describe the old vertices until rebuildRenderData runs.
    for (Vec3& v : mesh->vertices) v.x *= 3;
    m.rebuildRenderData();
    EXPECT_FLOAT_EQ(mesh->bbox.max.x, 3);
    EXPECT_FLOAT_EQ(m.localBoundingBox().max.x, 3);
    // The rebuild replaces the list instead of adding a second one, and it also refreshes the
    // mesh's own box, which the test never updates itself.
    ASSERT_EQ(mesh->displayLists.size(), 1u);
    EXPECT_TRUE(glIsList(mesh->displayLists[0]));
    EXPECT_FALSE(m.hasRenderError());
}

TEST_F(MeshModelGl, DestructorAnnouncesItself) {
    auto m = std::make_unique<MeshModel>(squareMesh(0, 1));
    // Capturing starts after construction, so the captured text is what destruction alone prints.
    testing::internal::CaptureStdout();
    m.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "~Model\n");
}

}  // namespace
