// The questions before slicing, as a table: the scene and job each row sets up, the scripted
// answers, which questions came in which order, and what the answers set.
#include "SliceTestKit.h"

#include "app/SceneTasks.h"

namespace {

using Button = QMessageBox::StandardButton;
constexpr int kLeft = 1;  // the scene's extruder numbers: 2 right, 1 left

struct QuestionCase {
    const char* name;
    int machineId;
    std::function<void(SliceJob&)> setup;  // after the job was filled from the dialog
    std::deque<Button> answers;
    std::vector<TextId> asked;
    bool result;
    std::function<void(const SliceParams&)> check;
};

void thinLayers(SliceJob& job, int top, int bottom) {
    job.params.layerHeight = 0.1f;
    job.params.firstLayerHeight = 0.2f;
    job.params.infill.topSolidCnt = top;
    job.params.infill.bottomSolidCnt = bottom;
}

void wallAlone(SliceJob& job) {
    job.params.wall.enable = true;
    job.params.raft.enable = false;
    job.params.brim.enable = false;
}

void offThePlatform(SliceJob&) {
    GraphMgr& graph = GraphMgr::instance();
    graph.pickAll();
    graph.movePickedModel(1000, 0, 0);
    graph.clearPicked();
}

void secondModelOnTheLeft(SliceJob& job) {
    GraphMgr& graph = GraphMgr::instance();
    graph.pickAll();
    graph.duplicatePickedModel();
    graph.setPickedModelExtruder(kLeft, 0);
    graph.clearPicked();
    job.params.wall.enable = false;
    job.params.raft.enable = true;
}

// The gamma's arm on its own supports from the real support job, supports on the right extruder.
void supportedArm(SliceJob& job) {
    // Standing as made: the automatic layout would lay the arm flat.
    freshScene();
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-gamma.stl")); })
                    .contains("finished"));
    // Supports are made in support editing, as its Auto Supports button makes them.
    UiStateMgr::instance().setUiMode(2, nullptr);
    TaskGenSupport::instance().setParams(MachineTable::instance().supportDefaults, false);
    const QStringList events = runJob([] { TaskMgr::instance().addTask(&TaskGenSupport::instance()); });
    UiStateMgr::instance().setUiMode(0, nullptr);
    ASSERT_TRUE(events.contains("finished")) << events.join('|').toStdString();
    ASSERT_GT(GraphMgr::instance().totalSupportCount(), 0);
    ASSERT_EQ(0, GraphMgr::instance().supportType());
    job.supportExtruder = 2;
}

// On the platform with half a millimetre to spare under the top: a raft of a millimetre would not fit.
void nearlyFullHeight(SliceJob& job) {
    GraphMgr& graph = GraphMgr::instance();
    float min[3], max[3];
    graph.sceneBoundingBox(min, max, true);
    const float height = UiStateMgr::instance().machine()->sizeZ - 0.5f;
    graph.pickAll();
    graph.scalePickedModel(1, 1, height / (max[2] - min[2]));
    graph.clearPicked();
    ASSERT_TRUE(graph.allModelsPlaced());
    job.params.raft.enable = true;
}

class SliceQuestionsTest : public testing::TestWithParam<QuestionCase> {
protected:
    void TearDown() override {
        MsgBox::stopScript();
        GraphMgr::instance().newProj();
    }
};

TEST_P(SliceQuestionsTest, AsksInOrderAndAppliesTheAnswers) {
    const QuestionCase& c = GetParam();
    UiStateMgr::instance().setMachineId(c.machineId, nullptr);
    ConfigMgr::instance().slice = SliceConfig();
    loadOnPlate(dataFile("slicing/cube.stl"));
    SliceDlg dialog(nullptr);
    bool changed = false;
    dialog.settings().loadConfig(changed, false);
    SliceJob job;
    ASSERT_TRUE(SliceDlgAid::get().buildJob(job));
    dialog.settings().fillJob(job);
    // Sound defaults that ask nothing, unless the row says otherwise.
    job.params.wall.enable = false;
    job.params.raft.enable = false;
    job.params.infill.topSolidCnt = job.params.infill.bottomSolidCnt = 5;
    c.setup(job);
    MsgBox::script(c.answers);
    EXPECT_EQ(c.result, dialog.checkBeforeSlice(job));
    const QStringList asked = askedTexts();
    ASSERT_EQ(c.asked.size(), static_cast<size_t>(asked.size())) << asked.join('|').toStdString();
    for (size_t i = 0; i < c.asked.size(); ++i) {
        // Compared up to the first argument.
        const QString text = UiTextTable::text(c.asked[i]);
        EXPECT_TRUE(asked[static_cast<int>(i)].startsWith(text.left(text.indexOf('%')))) << c.asked[i];
    }
    c.check(job.params);
}

const auto nothing = [](const SliceParams&) {};
const Button kRaft = SliceDlg::kAddRaft;
const Button kBrim = SliceDlg::kAddBrim;

INSTANTIATE_TEST_SUITE_P(
    Questions, SliceQuestionsTest,
    testing::Values(
        QuestionCase{"NothingToAsk", 9, [](SliceJob&) {}, {}, {}, true, nothing},
        QuestionCase{"ThinTopNo", 9, [](SliceJob& j) { thinLayers(j, 3, 5); }, {Button::No}, {536}, false, nothing},
        QuestionCase{"ThinTopYes", 9, [](SliceJob& j) { thinLayers(j, 3, 5); }, {Button::Yes}, {536}, true, nothing},
        // 4 x 0.1 on top, 2 x 0.1 + 0.2 below: both 0.4 mm.
        QuestionCase{"FourTenthsAreEnough", 9, [](SliceJob& j) { thinLayers(j, 4, 3); }, {}, {}, true, nothing},
        QuestionCase{"WallAddRaft", 9, wallAlone, {kRaft}, {511}, true,
                     [](const SliceParams& p) {
                         EXPECT_TRUE(p.raft.enable);
                         EXPECT_EQ(0, p.raft.extruderId);
                         EXPECT_FALSE(p.brim.enable);
                     }},
        QuestionCase{"WallAddBrim", 9, wallAlone, {kBrim}, {511}, true,
                     [](const SliceParams& p) {
                         EXPECT_TRUE(p.brim.enable);
                         EXPECT_FALSE(p.raft.enable);
                     }},
        QuestionCase{"WallIgnore", 9, wallAlone, {Button::Ignore}, {511}, true,
                     [](const SliceParams& p) {
                         EXPECT_FALSE(p.brim.enable);
                         EXPECT_FALSE(p.raft.enable);
                     }},
        QuestionCase{"OffThePlatformNo", 9, offThePlatform, {Button::No}, {499}, false, nothing},
        // Off the platform the raft height is not checked.
        QuestionCase{"OffThePlatformYesWithRaft", 9,
                     [](SliceJob& j) {
                         offThePlatform(j);
                         j.params.raft.enable = true;
                     },
                     {Button::Yes}, {499}, true, nothing},
        QuestionCase{"SupportsAddRaft", 9, supportedArm, {kRaft}, {510}, true,
                     [](const SliceParams& p) {
                         EXPECT_TRUE(p.raft.enable);
                         EXPECT_EQ(0, p.raft.extruderId);
                     }},
        QuestionCase{"SupportsIgnore", 9, supportedArm, {Button::Ignore}, {510}, true,
                     [](const SliceParams& p) { EXPECT_FALSE(p.raft.enable || p.brim.enable); }},
        QuestionCase{"RaftTooHighNo", 9, nearlyFullHeight, {Button::No}, {500}, false, nothing},
        QuestionCase{"RaftTooHighYes", 9, nearlyFullHeight, {Button::Yes}, {500}, true,
                     [](const SliceParams& p) { EXPECT_TRUE(p.raft.enable); }},
        QuestionCase{"HotRightExtruder", 9, [](SliceJob& j) { j.params.rightTemp = 250; }, {Button::No}, {474}, false,
                     nothing},
        QuestionCase{"TwoExtrudersAddWallThenRaftOrBrim", 12,
                     [](SliceJob& j) {
                         secondModelOnTheLeft(j);
                         j.params.raft.enable = false;
                     },
                     {Button::Yes, kBrim}, {512, 511}, true,
                     [](const SliceParams& p) {
                         EXPECT_TRUE(p.wall.enable);
                         EXPECT_TRUE(p.brim.enable);
                     }},
        QuestionCase{"TwoExtrudersNoWall", 12, secondModelOnTheLeft, {Button::No}, {512}, true,
                     [](const SliceParams& p) { EXPECT_FALSE(p.wall.enable); }}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

}  // namespace
