// Supports built from the real shape meshes: colours by state and scene mode, picks that name the
// branch hit, boxes, trees, copies and saving in place, and back-references that expire safely.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "GlFixture.h"
#include "SupportTestData.h"
#include "graph/ColorTable.h"
#include "graph/MeshModel.h"
#include "graph/SceneUtil.h"
#include "graph/Support.h"
#include "mesh/MeshIo.h"
#include "testkit/TempDir.h"

using namespace graph;
using graph_test::structure;
using graph_test::supportParams;
using tvmesh::BBox;
using tvmesh::Vec3;

namespace {

constexpr uint32_t kPicked = Object::STATE_PICKED, kActive = Object::STATE_ACTIVE;

QColor entryColor(int entry) {
    const Rgba& c = ColorTable::instance()->colors[entry];
    return QColor::fromRgbF(c[0], c[1], c[2]);
}

BBox instancesBox(const std::vector<tvmesh::MeshInstance>& instances) {
    BBox b = BBox::EMPTY;
    for (const tvmesh::MeshInstance& i : instances) b.merge(transformedPointsBox(i.mesh->vertices, i.matrix));
    return b;
}

class SupportGl : public graph_test::GlTest {
protected:
    // The OpenSCAD cube (10 x 20 x 30 mm) standing 10 mm above the plate, its corner on the origin.
    std::shared_ptr<MeshModel> addLiftedCube() {
        auto m = std::make_shared<MeshModel>(tvmesh::loadMesh(testkit::dataFile("mesh/openscad-cube.stl")));
        m->translate({0, 0, 10}, false);
        Scene::instance()->addModel(m);
        return m;
    }
    // A tree under the cube at (5, 10) with a branch in front of it (nearer y = -infinity).
    SupportPtr addTree(Model& m) {
        const SupportParams p = supportParams(0);
        auto root = std::make_shared<Support>(*structure({{5, 10, 10}, {5, 10, 0}}, p, true, true), p);
        auto branch = std::make_shared<Support>(*structure({{5, 4, 10}, {5, 4, 0}}, p, true, true), p);
        branch->setParent(root);
        root->addChild(branch);
        root->setModel(&m, true);
        m.addSupport(root);
        return root;
    }
};

struct ColourCase {
    const char* name;
    int sceneMode;
    int drawMode;
    bool marked;
    uint32_t state;
    int extruder;  // of the model; -1 for a support without one
    int entry;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class SupportColour : public SupportGl, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SupportColour, FollowsStateModeAndModel) {
    const ColourCase& c = GetParam();
    const SupportParams p = supportParams(1);
    auto s = std::make_shared<Support>(*structure({{0, 0, 10}, {0, 0, 0}}, p), p);
    auto model = addLiftedCube();
    model->setExtruder(c.extruder < 0 ? 0 : c.extruder);
    if (c.extruder >= 0) s->setModel(model.get());
    s->setFlag(Support::FLAG_MARKED, c.marked);
    s->setState(c.state);
    Scene::instance()->setMode(c.sceneMode);
    const Rgba expected = ColorTable::instance()->colors[c.entry];
    EXPECT_EQ(s->color(c.drawMode), expected);
    if (c.drawMode == Model::DRAW_TRANSLUCENT) return;
    s->draw(c.drawMode, BBox::EMPTY, Model::CLIP_NONE, -FLT_MAX, 1.0f);
    expectColor(Ctx::get().image(), 0, 0, entryColor(c.entry));
    expectColor(Ctx::get().image(), 5, 5, Qt::black);
}

INSTANTIATE_TEST_SUITE_P(
    States, SupportColour,
    ::testing::Values(ColourCase{"Plain", 0, 0, false, 0, 0, ColorTable::MODEL},
                      ColourCase{"SecondExtruder", 0, 0, false, 0, 1, ColorTable::MODEL + 1},
                      ColourCase{"Picked", 0, 0, false, kPicked, 0, ColorTable::PICKED},
                      ColourCase{"Active", 0, 0, false, kActive, 1, ColorTable::ACTIVE + 1},
                      ColourCase{"PickedAndActive", 0, 0, false, kPicked | kActive, 0, ColorTable::PICKED_ACTIVE},
                      ColourCase{"MarkedOutsideEditing", 0, 0, true, 0, 0, ColorTable::MODEL},
                      ColourCase{"Editing", 2, 0, false, 0, 0, ColorTable::SUPPORT},
                      ColourCase{"EditingPicked", 2, 0, false, kPicked, 0, ColorTable::SUPPORT_PICKED},
                      ColourCase{"EditingActive", 2, 0, false, kActive, 0, ColorTable::SUPPORT_ACTIVE},
                      ColourCase{"EditingBoth", 2, 1, false, kPicked | kActive, 0, ColorTable::SUPPORT_PICKED_ACTIVE},
                      ColourCase{"EditingMarkedWhateverItsState", 2, 0, true, kPicked, 0, ColorTable::SUPPORT_MARKED},
                      ColourCase{"EditingTranslucentWithoutModel", 2, 2, false, 0, -1, ColorTable::MODEL}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST_F(SupportGl, PickNamesTheBranchInFrontOfItsParent) {
    auto model = addLiftedCube();
    SupportPtr root = addTree(*model);
    const SupportPtr& branch = root->children().front();
    const tvmesh::Ray fromFront{{5, -50, 5}, {0, 1, 0}};

    PickResult r;
    bool hitsOwn = true;
    ASSERT_TRUE(root->pick(r, hitsOwn, fromFront));
    EXPECT_FALSE(hitsOwn);
    EXPECT_EQ(r.support, branch);
    EXPECT_LT(r.point.y, 5);

    // Through the model: the support list names the branch too.
    PickResult viaModel;
    ASSERT_TRUE(model->pickSupportByRay(viaModel, fromFront));
    EXPECT_EQ(viaModel.support, branch);
    EXPECT_NEAR(viaModel.distance, r.point.y + 50, 1e-3);

    // From behind, the parent is nearer and names itself.
    ASSERT_TRUE(model->pickSupportByRay(viaModel, {{5, 50, 5}, {0, -1, 0}}));
    EXPECT_EQ(viaModel.support, root);
}

TEST_F(SupportGl, SavedInstancesFollowTheModelThroughMovesAndMirrors) {
    auto model = addLiftedCube();
    SupportPtr root = addTree(*model);
    std::vector<tvmesh::MeshInstance> before;
    model->collectSupportInstances(before);
    // The root's own shapes first, then the branch's.
    std::vector<tvmesh::MeshInstance> own;
    root->children().front()->collectInstances(own);
    ASSERT_GT(before.size(), own.size());
    EXPECT_EQ(before.back().mesh, own.back().mesh);
    const BBox b0 = instancesBox(before);

    model->translate({3, 0, 0}, true);
    model->mirror(0, {20, 0, 0});
    std::vector<tvmesh::MeshInstance> after;
    ASSERT_EQ(model->collectSupportInstances(after), before.size());
    const BBox b1 = instancesBox(after);
    // x -> 40 - (x + 3): the mirror about x = 20 of the moved supports.
    EXPECT_NEAR(b1.min.x, 37 - b0.max.x, 1e-3);
    EXPECT_NEAR(b1.max.x, 37 - b0.min.x, 1e-3);
    EXPECT_NEAR(b1.min.y, b0.min.y, 1e-3);
    EXPECT_NEAR(b1.max.z, b0.max.z, 1e-3);
    // The model's box with supports takes the root's own box, not the branch's.
    EXPECT_NEAR(model->worldBoundingBox().min.y, std::min(model->localBoundingBox().min.y, root->boundingBox().min.y),
                1e-4);
}

TEST_F(SupportGl, TreeKeepsOneChildEntryAndSharesItsState) {
    const SupportParams p = supportParams(1);
    auto root = std::make_shared<Support>(*structure({{0, 0, 10}, {0, 0, 0}}, p), p);
    auto branch = std::make_shared<Support>(*structure({{4, 0, 10}, {4, 0, 0}}, p), p);
    auto twig = std::make_shared<Support>(*structure({{8, 0, 10}, {8, 0, 0}}, p), p);
    root->addChild(branch);
    root->addChild(branch);
    branch->addChild(twig);
    EXPECT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->countDescendants(), 2);
    EXPECT_TRUE(root->contains(twig.get()));
    EXPECT_TRUE(branch->isAttached());

    root->setState(kPicked);
    EXPECT_EQ(twig->state(), kPicked);
    root->addState(kPicked);  // already set on the parent: still reaches the children
    twig->setState(0);
    root->addState(kPicked);
    EXPECT_EQ(twig->state(), kPicked);

    // The own box leaves the children out.
    EXPECT_LT(root->boundingBox().max.x, 2);

    Selection::instance()->pickMode = 2;
    Selection::instance()->pickSupport(branch);
    root->removeChild(branch);
    EXPECT_FALSE(branch->isAttached());
    EXPECT_TRUE(Selection::instance()->pickedSupports().empty());
    Selection::instance()->pickMode = Selection::PICK_REPLACE;
}

TEST_F(SupportGl, BackReferencesExpireWithTheirTargets) {
    const SupportParams p = supportParams(1);
    auto branch = std::make_shared<Support>(*structure({{4, 0, 10}, {4, 0, 0}}, p), p);
    {
        auto model = std::make_shared<MeshModel>(graph_test::squareMesh(0, 1));
        auto root = std::make_shared<Support>(*structure({{0, 0, 10}, {0, 0, 0}}, p), p);
        branch->setParent(root);
        root->addChild(branch);
        root->setModel(model.get(), true);
        model->addSupport(root);
        EXPECT_EQ(branch->model(), model.get());
        EXPECT_EQ(branch->parent(), root);
        // The branch is held elsewhere (an undo command, the active support) when both go.
        root->removeChild(branch);
    }
    EXPECT_EQ(branch->model(), nullptr);
    EXPECT_EQ(branch->parent(), nullptr);
    // Telling owners about changes is then a no-op, not a use after free.
    branch->addChild(std::make_shared<Support>());
    branch->transform(tvmesh::Mat4::translation({1, 0, 0}));
}

}  // namespace
