// The questions before slicing, as a table: the scene and job each row sets up, the scripted
// answers, which questions came in which order, and what the answers set.
#include "SliceTestKit.h"

namespace {

using Button = QMessageBox::StandardButton;

// One row of the table. The row's setup runs once the cube is on the plate and the job is filled,
// and check sees the parameters after the questions have changed them.
struct QuestionCase {
    const char* name;
    int machineId;
    std::function<void(SliceJob&)> setup;  // after the job was filled from the dialog
    std::deque<Button> answers;
    std::vector<TextId> asked;
    // What checkBeforeSlice returns. A No does not always give false: refusing the wall (512)
    // still lets the slice go on, while refusing thin layers (536) stops it.
    bool result;
    std::function<void(const SliceParams&)> check;
};

// The first layer is 0.2 mm and the others 0.1 mm, so n top layers are n x 0.1 mm thick and n
// bottom layers 0.2 + (n - 1) x 0.1 mm. With top 3 and bottom 5 that is 0.3 and 0.6 mm, and only
// the top is thin enough to ask.
void thinLayers(SliceJob& job, int top, int bottom) {
    job.params.layerHeight = 0.1f;
    job.params.firstLayerHeight = 0.2f;
    job.params.infill.topSolidCnt = top;
    job.params.infill.bottomSolidCnt = bottom;
}

// Brim is cleared here too because the test body switches off only wall and raft; a brim left on
// would count as the wall's company and keep 511 from being asked.
void wallAlone(SliceJob& job) {
    job.params.wall.enable = true;
    job.params.raft.enable = false;
    job.params.brim.enable = false;
}

// A second cube on the left extruder, with a raft and no wall yet.
void twoExtruders(SliceJob& job) {
    // Copies what is on the plate, so the cube must be loaded first. The job was built while there
    // was still one cube.
    secondCubeOnTheLeft();
    job.params.wall.enable = false;
    job.params.raft.enable = true;
}

// The arm on its supports, supports on the right extruder.
void supportsOnTheRight(SliceJob& job) {
    // Replaces the cube with the arm on a fresh plate. A fatal failure inside a helper leaves only
    // that helper, so the macro is needed to leave this function as well.
    ASSERT_NO_FATAL_FAILURE(supportedArm());
    // Type 0 is the tree-like kind, the one that brings up question 510.
    ASSERT_EQ(0, GraphMgr::instance().supportType());
    job.supportExtruder = 2;
}

// On the platform with a raft that would not fit under the top.
void raftTooHigh(SliceJob& job) {
    nearlyFullHeight();
    // A model off the platform would bring up 499 instead, and the raft height would not be
    // checked.
    ASSERT_TRUE(GraphMgr::instance().allModelsPlaced());
    job.params.raft.enable = true;
}

class SliceQuestionsTest : public testing::TestWithParam<QuestionCase> {
protected:
    // Runs even when an ASSERT has left the test early, so neither the script nor the models reach
    // the next row.
    void TearDown() override {
        MsgBox::stopScript();
        GraphMgr::instance().newProj();
    }
};

TEST_P(SliceQuestionsTest, AsksInOrderAndAppliesTheAnswers) {
    const QuestionCase& c = GetParam();
    // The machine comes first, since the layout of the plate and the dialog's lists depend on it.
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
    // Last of the changes to the job, as fillJob and the defaults above would overwrite what the
    // row sets.
    c.setup(job);
    MsgBox::script(c.answers);
    EXPECT_EQ(c.result, dialog.checkBeforeSlice(job));
    const QStringList asked = askedTexts();
    // Fatal, because the loop below indexes both lists by the row's count.
    ASSERT_EQ(c.asked.size(), static_cast<size_t>(asked.size())) << asked.join('|').toStdString();
    for (size_t i = 0; i < c.asked.size(); ++i) {
        // Compared up to the first argument.
        const QString text = UiTextTable::text(c.asked[i]);
        // For a text without an argument indexOf gives -1, and left(-1) returns the whole text, so
        // it is compared in full.
        EXPECT_TRUE(asked[static_cast<int>(i)].startsWith(text.left(text.indexOf('%')))) << c.asked[i];
    }
    c.check(job.params);
}

const auto nothing = [](const SliceParams&) {};
const Button kRaft = SliceDlg::kAddRaft;
const Button kBrim = SliceDlg::kAddBrim;

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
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
        QuestionCase{"OffThePlatformNo", 9, [](SliceJob&) { offThePlatform(); }, {Button::No}, {499}, false, nothing},
        // Off the platform the raft height is not checked.
        QuestionCase{"OffThePlatformYesWithRaft", 9,
                     [](SliceJob& j) {
                         offThePlatform();
                         j.params.raft.enable = true;
                     },
                     {Button::Yes}, {499}, true, nothing},
        QuestionCase{"SupportsAddRaft", 9, supportsOnTheRight, {kRaft}, {510}, true,
                     [](const SliceParams& p) {
                         EXPECT_TRUE(p.raft.enable);
                         EXPECT_EQ(0, p.raft.extruderId);
                     }},
        QuestionCase{"SupportsIgnore", 9, supportsOnTheRight, {Button::Ignore}, {510}, true,
                     [](const SliceParams& p) { EXPECT_FALSE(p.raft.enable || p.brim.enable); }},
        QuestionCase{"RaftTooHighNo", 9, raftTooHigh, {Button::No}, {500}, false, nothing},
        QuestionCase{"RaftTooHighYes", 9, raftTooHigh, {Button::Yes}, {500}, true,
                     [](const SliceParams& p) { EXPECT_TRUE(p.raft.enable); }},
        QuestionCase{"HotRightExtruder", 9, [](SliceJob& j) { j.params.rightTemp = 250; }, {Button::No}, {474}, false,
                     nothing},
        QuestionCase{"TwoExtrudersAddWallThenRaftOrBrim", 12,
                     [](SliceJob& j) {
                         // The raft that twoExtruders switches on has to go again: Yes to 512 adds
                         // the wall, and only a wall with neither raft nor brim leads on to 511,
                         // which kBrim then answers.
                         twoExtruders(j);
                         j.params.raft.enable = false;
                     },
                     {Button::Yes, kBrim}, {512, 511}, true,
                     [](const SliceParams& p) {
                         EXPECT_TRUE(p.wall.enable);
                         EXPECT_TRUE(p.brim.enable);
                     }},
        QuestionCase{"TwoExtrudersNoWall", 12, twoExtruders, {Button::No}, {512}, true,
                     [](const SliceParams& p) { EXPECT_FALSE(p.wall.enable); }}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

}  // namespace
