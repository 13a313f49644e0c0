// Project files of the older generations, made by tests/data/project/make-projects.py from their
// published layouts: each loads onto one level at height 0 (3900 keeps its levels) with its models,
// extruders, check states and placements, its supports rebuilt from the stored centre lines, and
// the support editor given the parameters the file holds.
#include <cmath>

#include "ProjectTestUtil.h"
#include "graph/edit/SupportEditor.h"

namespace {

using graph::ProjectPtr;
using graph::Support;
using project_test::ProjectTest;
using tvmesh::Mat4;
using tvmesh::Vec3;

std::string fixture(const std::string& name) { return testkit::dataFile("project/" + name); }

// The checkState is compared for mesh models alone, so the rows for slice models carry a 0 there
// that nothing reads.
struct ModelExpect {
    bool slices;
    std::string name;
    int extruder;
    int checkState;
    Vec3 at;  // translation of the world matrix
    // For v3100-skipped.svp the 3 is two supports directly on the model plus one child of the
    // first.
    int supports;  // with all descendants
};

// A row that ends in {} expects exactly these defaults. The v3000 row is one of them although that
// file's supports have a tip of 0.5 and a base of 3.0: its sizes reach the supports, while the
// editor is expected to keep 0.6 and 3.6.
struct EditorExpect {
    int type = 0;
    int segments = 16;
    float post = 2.0f, tip = 0.6f, base = 3.6f;
    bool sphereEnds = false;
    float sphere = 0.8f;
};

struct Generation {
    const char* file;
    int version;
    std::vector<ModelExpect> models;
    EditorExpect editor;
};

// The parameter record of most files: radii 1.0, 0.3 and 1.8 mm, 16 segments, tree supports.
EditorExpect recordParams(int type = 0, int segments = 16, float post = 2.0f) {
    // Files hold radii and the editor holds diameters, so 1.0, 0.3 and 1.8 become 2.0, 0.6 and
    // 3.6. Tip and base come from the struct's defaults. The ball diameter is set to 0 here
    // because the default of 0.8 stands for an editor that took nothing from the file.
    EditorExpect e;
    e.type = type;
    e.segments = segments;
    e.post = post;
    e.sphere = 0;
    return e;
}

// A row needs a file with a single level at height 0, since the shared test asserts that; the 3900
// file has two levels and its own test further down. Rows that change more than type, segments and
// post fill their editor values in a lambda that is called on the spot.
const Generation kGenerations[] = {
    {"v2000-two-models.svp", 2000, {{false, "first", 2, 0, {5, 6, 0}, 0}, {false, "second", 2, 0, {30, 0, 0}, 0}}, {}},
    {"v3000-supports.svp", 3000, {{false, "held", 1, 0, {0, 0, 0}, 3}}, {}},
    {"v3100-skipped.svp", 3100, {{false, "skips", 2, 0, {0, 0, 0}, 3}}, [] {
         // Tip 0.5 and base 3.0 are also what the v3100 test expects of the supports themselves,
         // so in this file editor and supports agree. A changed fixture needs both places changed.
         EditorExpect e = recordParams(0, 12);
         e.tip = 0.5f;
         e.base = 3.0f;
         return e;
     }()},
    {"v3200-line.svp", 3200, {{false, "lines", 2, 0, {0, 0, 0}, 2}}, recordParams(1, 16, 1.5f)},
    {"v3300-check.svp", 3300, {{false, "checked", 2, 2, {0, 0, 0}, 1}}, recordParams()},
    {"v3400-transforms.svp", 3400, {{false, "moved", 2, 1, {0, 0, 0}, 2}}, recordParams()},
    {"v3500-mesh.svp", 3500, {{false, "kind zero", 2, 0, {1, 1, 0}, 1}}, recordParams()},
    {"v3500-slices.svp", 3500, {{true, "inch slices", 0, 0, {10, 20, 0}, 1}}, recordParams()},
    {"v3600-blocks.svp", 3600,
     {{false, "mesh", 1, 1, {3, 4, 0}, 1}, {true, "contours", 0, 0, {40, 0, 0}, 0}}, recordParams(0, 20)},
    {"v3700-preview.svp", 3700, {{false, "pictured", 2, 2, {0, 0, 0}, 0}}, recordParams()},
    {"v3800-shapes.svp", 3800, {{false, "shaped", 0, 2, {0, 0, 0}, 2}}, [] {
         // This starts from the plain defaults, as every size is set by hand. The values are those
         // of the root support in the v3800 test (type 1, 1.2, 0.4, 2.4, ball 0.9); its child has
         // type 0 and a post of 2.0, which must not end up in the editor.
         EditorExpect e;
         e.type = 1;
         e.post = 1.2f;
         e.tip = 0.4f;
         e.base = 2.4f;
         e.sphereEnds = true;
         e.sphere = 0.9f;
         return e;
     }()},
};

// ProjectTest already brings in the ::testing::Test base, so only the parameter interface is
// added; TestWithParam would bring that base in a second time.
class Generations : public ProjectTest, public ::testing::WithParamInterface<Generation> {};

// Nothing is applied to the scene here: the loaded project is inspected directly, and the editor's
// parameters are expected to be in place as soon as loading returns.
TEST_P(Generations, LoadOntoOneLevelWithTheirModelsAndParameters) {
    const Generation& g = GetParam();
    ProjectPtr project;
    ASSERT_EQ(load(fixture(g.file), project), 0);
    EXPECT_EQ(manager.version(), g.version);
    EXPECT_EQ(project->extruderMode, 0);
    ASSERT_EQ(project->levels.size(), 1u);
    const graph::ScaffoldLevel& level = project->levels.front();
    EXPECT_EQ(level.height, 0.0f);
    EXPECT_EQ(level.plane, nullptr);
    EXPECT_TRUE(level.columns.empty());
    // This has to stop the test on a mismatch, because the loop below indexes the loaded models by
    // the expected count.
    ASSERT_EQ(level.models.size(), g.models.size());
    for (size_t i = 0; i < g.models.size(); ++i) {
        const ModelExpect& e = g.models[i];
        const graph::Model& m = *level.models[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(m.name(), e.name);
        EXPECT_EQ(m.extruder(), e.extruder);
        // With false the matrix leaves out the height of the level; the v3900 test shows the
        // difference with true. The translation sits in the last column of a row-major matrix, at
        // elements 3, 7 and 11.
        const Mat4 w = m.worldMatrix(false);
        EXPECT_EQ(Vec3(w.m[3], w.m[7], w.m[11]), e.at);
        EXPECT_EQ(m.countSupports(), e.supports);
        if (e.slices) {
            ASSERT_NE(dynamic_cast<const graph::SlcModel*>(&m), nullptr);
        } else {
            // A reference cast throws std::bad_cast when the model is no mesh, which GoogleTest
            // reports as a failure of this row. The fixtures with meshes are all expected to hold
            // a solid of 4 corners and 4 triangles (12 indices) that reaches to 10 on each axis.
            const auto& mesh = dynamic_cast<const graph::MeshModel&>(m);
            EXPECT_EQ(mesh.meshCheckState(), e.checkState);
            EXPECT_EQ(mesh.renderMesh().mesh()->vertices.size(), 4u);
            EXPECT_EQ(mesh.renderMesh().mesh()->indices.size(), 12u);
            EXPECT_EQ(mesh.renderMesh().mesh()->bbox.max, Vec3(10, 10, 10));
        }
    }
    const SupportParams& p = graph::SupportEditor::instance()->committedParams;
    EXPECT_EQ(p.type, g.editor.type);
    EXPECT_EQ(p.segments, g.editor.segments);
    EXPECT_FLOAT_EQ(p.postDiameter, g.editor.post);
    EXPECT_FLOAT_EQ(p.tipDiameter, g.editor.tip);
    EXPECT_FLOAT_EQ(p.baseDiameter, g.editor.base);
    EXPECT_EQ(p.sphereEnds, g.editor.sphereEnds);
    EXPECT_FLOAT_EQ(p.sphereDiameter, g.editor.sphere);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Generations, ::testing::ValuesIn(kGenerations),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, and names must be unique. The suffix is cut at
                             // the first dot and dashes are replaced: v2000-two-models.svp becomes
                             // v2000_two_models.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

class OldProjects : public ProjectTest {
protected:
    // The first model of a fixture; the project keeps the rest alive.
    graph::ModelPtr onlyModel(const char* file) {
        // An ASSERT would not compile in a function that returns a value, so a failed load is
        // recorded here and ends in a null model. Callers have to assert on the result before
        // using it.
        EXPECT_EQ(load(fixture(file), project), 0);
        if (!project || project->levels.empty() || project->levels[0].models.empty()) return nullptr;
        return project->levels[0].models.front();
    }
    ProjectPtr project;
};

// The ASSERT leaves only this helper, so the calling test goes on after a wrong count. The
// tolerance is there for lengths that come out of a division, such as 60 / 14.
void expectPoints(const Support& s, const std::vector<Vec3>& expected) {
    ASSERT_EQ(s.points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(s.points()[i].x, expected[i].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(s.points()[i].y, expected[i].y, 1e-5f) << "point " << i;
        EXPECT_NEAR(s.points()[i].z, expected[i].z, 1e-5f) << "point " << i;
    }
}

// An expected shape lists type, post, tip, base and ball diameter. The ball is -1 in every shape
// expected here except the v3800 root's 0.9. The number of segments is not compared.
void expectShape(const Support& s, graph::SupportShape e) {
    EXPECT_EQ(s.shape().type, e.type);
    EXPECT_FLOAT_EQ(s.shape().postDiameter, e.postDiameter);
    EXPECT_FLOAT_EQ(s.shape().tipDiameter, e.tipDiameter);
    EXPECT_FLOAT_EQ(s.shape().baseDiameter, e.baseDiameter);
    EXPECT_FLOAT_EQ(s.shape().sphereDiameter, e.sphereDiameter);
}

// Points run from the tip down to the plate at z 0. In the third support the scaled tip ends at 10
// - 60 / 14 and the scaled foot begins at 80 / 14, both about 5.714: the column between them has
// no length, yet all four points are still expected.
TEST_F(OldProjects, Version3000SupportsFollowTheirTipAndBase) {
    const graph::ModelPtr model = onlyModel("v3000-supports.svp");
    ASSERT_TRUE(model);
    const graph::SupportPtrs& s = model->supports();
    ASSERT_EQ(s.size(), 3u);
    // Too low for a tip and a foot of twice the post: straight down to the plate.
    expectPoints(*s[0], {{1, 1, 1}, {1, 1, 0}});
    // 3 + 4 fits below a tip at 10: the lengths stay.
    expectPoints(*s[1], {{2, 2, 10}, {2, 2, 7}, {2, 2, 4}, {2, 2, 0}});
    // 6 + 8 does not: both are scaled by 10 / 14.
    expectPoints(*s[2], {{3, 3, 10}, {3, 3, 10 - 60.0f / 14}, {3, 3, 80.0f / 14}, {3, 3, 0}});
    for (const graph::SupportPtr& support : s) {
        // The sizes of the first record hold for all.
        expectShape(*support, {0, 2.0f, 0.5f, 3.0f, -1.0f});
        // Instances that are not empty show that the drawable parts were built from the centre
        // line during loading, not just the points.
        EXPECT_TRUE(support->flag(Support::FLAG_TIP) && support->flag(Support::FLAG_COLUMN));
        EXPECT_FALSE(support->instances().empty());
    }
}

// Dropping a support must not drop what hangs below it. Of the three supports left, two sit on the
// model and one is a child that starts at (1, 1, 5), a point of its parent's centre line.
TEST_F(OldProjects, Version3100SkipsSupportsWithoutPointsAndKeepsTheirChildren) {
    const graph::ModelPtr model = onlyModel("v3100-skipped.svp");
    ASSERT_TRUE(model);
    const graph::SupportPtrs& top = model->supports();
    ASSERT_EQ(top.size(), 2u);
    expectPoints(*top[0], {{1, 1, 10}, {1, 1, 5}, {1, 1, 0}});
    ASSERT_EQ(top[0]->children().size(), 1u);
    expectPoints(*top[0]->children()[0], {{1, 1, 5}, {2, 2, 0}});
    // The link upwards has to lead to the very object in the model's list, not to an equal copy.
    EXPECT_EQ(top[0]->children()[0]->parent(), top[0]);
    // The child of the skipped support hangs on the model.
    expectPoints(*top[1], {{4, 4, 10}, {4, 4, 0}});
    expectShape(*top[1], {0, 2.0f, 0.5f, 3.0f, -1.0f});
}

// Unlike in version 3100, a support without points stays in the list here, with no points and
// nothing to draw, so the model counts 2. The post of 1.5 is the same value the table expects in
// the editor for this file, while tip and base stay at 0.6 and 3.6.
TEST_F(OldProjects, Version3200LineSupportsKeepEmptyOnesAndTakeTheLinePostRadius) {
    const graph::ModelPtr model = onlyModel("v3200-line.svp");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->supports().size(), 2u);
    expectShape(*model->supports()[0], {1, 1.5f, 0.6f, 3.6f, -1.0f});
    EXPECT_EQ(model->supports()[0]->instances().size(), 1u);  // one cuboid
    EXPECT_TRUE(model->supports()[1]->points().empty());
    EXPECT_TRUE(model->supports()[1]->instances().empty());
}

TEST_F(OldProjects, Version3400SupportsTakeTheirStoredTransforms) {
    const graph::ModelPtr model = onlyModel("v3400-transforms.svp");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->supports().size(), 1u);
    const Support& root = *model->supports()[0];
    project_test::expectSameMatrix(root.matrix(), Mat4::translation({1, 2, 3}));
    ASSERT_EQ(root.children().size(), 1u);
    // A quarter turn about z, followed by a move by (4, 5, 6): the point (1, 0, 0) goes to (4, 6,
    // 6). Elements not set here keep what a default Mat4 holds.
    Mat4 turned;
    turned.m[0] = 0;
    turned.m[1] = -1;
    turned.m[4] = 1;
    turned.m[5] = 0;
    turned.m[3] = 4;
    turned.m[7] = 5;
    turned.m[11] = 6;
    project_test::expectSameMatrix(root.children()[0]->matrix(), turned);
}

TEST_F(OldProjects, Version3500SlicesInInchesComeBackInMillimetres) {
    const graph::ModelPtr model = onlyModel("v3500-slices.svp");
    ASSERT_TRUE(model);
    // This refers to data inside the model, which the fixture's project keeps alive until the test
    // ends.
    const tvmesh::slc_data_t& data = *dynamic_cast<graph::SlcModel&>(*model).renderData()->data();
    EXPECT_FLOAT_EQ(data.minZ, 0.1f);
    EXPECT_FLOAT_EQ(data.layerThickness, 0.2f);
    ASSERT_EQ(data.layers.size(), 2u);
    ASSERT_EQ(data.layers[0].size(), 1u);
    // A layer without contours must keep its place, or the layers above it would slip down.
    EXPECT_TRUE(data.layers[1].empty());
    const tvmesh::Contour& square = data.layers[0][0];
    ASSERT_EQ(square.size(), 4u);
    // The square's far corner is one inch out on both axes, which makes 25.4 mm.
    EXPECT_FLOAT_EQ(square[2].x, 25.4f);
    EXPECT_FLOAT_EQ(square[2].y, 25.4f);
    ASSERT_EQ(model->supports().size(), 1u);
    expectPoints(*model->supports()[0], {{10, 20, 5}, {10, 20, 0}});
}

// In version 3000 one record sets the sizes for all supports; here root and child differ in type
// and in every size, so a shape carried over from one to the other would show.
TEST_F(OldProjects, Version3800SupportsCarryTheirOwnShapes) {
    const graph::ModelPtr model = onlyModel("v3800-shapes.svp");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->supports().size(), 1u);
    const Support& root = *model->supports()[0];
    expectShape(root, {1, 1.2f, 0.4f, 2.4f, 0.9f});
    ASSERT_EQ(root.children().size(), 1u);
    expectShape(*root.children()[0], {0, 2.0f, 0.6f, 3.6f, -1.0f});
    project_test::expectSameMatrix(root.matrix(), Mat4::translation({1, 0, 0}));
    project_test::expectSameMatrix(root.children()[0]->matrix(), Mat4::translation({1, 0, 0}));
}

TEST_F(ProjectTest, Version3900KeepsItsLevelsWithoutAnExtruderMode) {
    ProjectPtr project;
    ASSERT_EQ(load(fixture("v3900-levels.svp"), project), 0);
    EXPECT_EQ(project->extruderMode, 0);
    ASSERT_EQ(project->levels.size(), 2u);
    const graph::ScaffoldLevel &below = project->levels[0], &above = project->levels[1];
    EXPECT_EQ(below.height, 0.0f);
    EXPECT_EQ(below.plane, nullptr);
    ASSERT_EQ(below.models.size(), 1u);
    EXPECT_EQ(below.models[0]->name(), "below");
    EXPECT_EQ(above.height, 20.0f);
    ASSERT_NE(above.plane, nullptr);
    const graph::ScaffoldPlane::Rect& r = above.plane->rect();
    EXPECT_EQ(r.top, 0.5f);
    EXPECT_EQ(r.thickness, 0.4f);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.extra, 1.0f);
    // The slab covers the build plate of the moment.
    EXPECT_EQ(above.plane->width(), 200.0f);
    EXPECT_EQ(above.plane->depth(), 200.0f);
    ASSERT_EQ(above.columns.size(), 1u);
    EXPECT_EQ(above.columns[0]->geometry(), (graph::ScaffoldSupport::Geometry{20, 5, 0.5f, 2, 2, 0, 2, 0}));
    // The column's own matrix has z 0 although its level is at 20: the level's height is no part
    // of it.
    project_test::expectSameMatrix(above.columns[0]->worldMatrix(false), Mat4::translation({50, 60, 0}));
    ASSERT_EQ(above.models.size(), 1u);
    EXPECT_EQ(above.models[0]->extruder(), 1);

    // On the scene every level is where it was, and the models stand on theirs.
    manager.clearProject();
    // The models are shared between project and scene, so the references taken above still show
    // the right objects after applying.
    ASSERT_EQ(manager.applyProject(project), 0);
    ASSERT_EQ(scene->levels().size(), 2u);
    // The level's height of 20 plus the slab's top of 0.5 gives 20.5.
    EXPECT_EQ(above.models[0]->worldMatrix(true).m[11], 20.5f);
}

// The file fails because of its content, with a suffix and a marker that are accepted. No project
// may be handed out, and the manager must not take the file's name.
TEST_F(ProjectTest, AnInvalidProjectKindFailsAsAnUnreadableFile) {
    ProjectPtr project;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(fixture("v3500-invalid-kind.svp"), project), graph::PROJECT_FAILED);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid model type (2)!\n"), std::string::npos);
    EXPECT_EQ(project, nullptr);
    EXPECT_TRUE(manager.isUntitled());
}

}  // namespace
