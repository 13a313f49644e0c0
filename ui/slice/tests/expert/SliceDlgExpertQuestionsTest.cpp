// The questions the expert dialog asks before slicing, with scripted answers: which are asked in
// which order, what they set in the record, and which stop the request.
#include "ui/slice/ApplyExpert.h"
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"
#include "ui/slice/tests/expert/ExpertTestKit.h"
#include "testkit/CatalogMachines.h"

namespace {

constexpr int kGorsk = 10;
// Records number the extruders differently: 0 is right, 1 left and 2 automatic. The two numberings
// must not be mixed.
constexpr int kLeft = 1;  // the scene's extruder numbers: 2 right, 1 left

using Answers = std::deque<QMessageBox::StandardButton>;

// One run of the check on a fresh record. The change prepares the record, the answers are used up
// in order, and the last function looks at the record after the check has had its chance to alter
// it.
struct QuestionRow {
    const char* name;
    std::function<void(SolutionExpert&)> change;
    Answers answers;
    QStringList asked;
    bool goesOn;
    std::function<bool(const SolutionExpert&)> holds;
};

// The expected text with both thicknesses filled in, top first. They are strings because the
// wording of the numbers is compared as well.
QString thin(const char* top, const char* bottom) {
    return UiTextTable::text(536).arg(QLatin1String(top), QLatin1String(bottom));
}

TEST(SliceDlgExpertQuestionsTest, AskedInOrderAndSetTheRecord) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    loadOnPlate(dataFile("slicing/cube.stl"));
    SliceDlgExpert dialog(nullptr);
    const auto any = [](const SolutionExpert&) { return true; };
    // The thin top row asks for 3 layers of 0.1, hence "0.3"; its bottom figure also depends on
    // fields left at their defaults. Rows with a question but no answers expect a plain refusal:
    // the message names the offending entry, such as -1 out of {5, -1}, and the request stops.
    const QuestionRow rows[] = {
        {"sound profile asks nothing", [](SolutionExpert&) {}, {}, {}, true, any},
        {"thin top, No stops", [](SolutionExpert& r) { r.infillTopSolidCnt = 3; r.layerHeight = 0.1f; }, {QMessageBox::No},
         {thin("0.3", "0.47")}, false, any},
        {"thin bottom alone counts",
         [](SolutionExpert& r) {
             // No top layers give the "0" in the text. A single bottom layer is the first layer,
             // so the bottom is as thick as the first height, 0.3.
             r.infillTopSolidCnt = 0;
             r.infillBottomSolidCnt = 1;
             r.firstHeight = 0.3f;
         },
         {QMessageBox::Yes}, {thin("0", "0.3")}, true, any},
        {"wall, Add Raft on the right", [](SolutionExpert& r) { r.wallEnable = true; }, {SliceDlgExpert::kAddRaft},
         {UiTextTable::text(511)}, true,
         [](const SolutionExpert& r) { return r.raftEnable && r.raftExtruder == 0 && !r.brimEnable; }},
        {"wall, Add Brim", [](SolutionExpert& r) { r.wallEnable = true; }, {SliceDlgExpert::kAddBrim},
         {UiTextTable::text(511)}, true,
         [](const SolutionExpert& r) { return r.brimEnable && r.brimExtruder == 0 && !r.raftEnable; }},
        {"wall, Ignore adds nothing", [](SolutionExpert& r) { r.wallEnable = true; }, {QMessageBox::Ignore},
         {UiTextTable::text(511)}, true, [](const SolutionExpert& r) { return !r.raftEnable && !r.brimEnable; }},
        {"wall with a brim asks nothing",
         [](SolutionExpert& r) {
             // The question about a wall offers a raft or a brim. With a brim already on there is
             // nothing left to offer.
             r.wallEnable = true;
             r.brimEnable = true;
         },
         {}, {}, true, any},
        {"negative pause height", [](SolutionExpert& r) { r.pauseHeights = {5, -1}; }, {},
         {UiTextTable::textWithColon(342) + QStringLiteral(" -1.0mm")}, false, any},
        {"temperature above the machine's",
         [](SolutionExpert& r) { r.heightTempsL = {{5, 999}}; }, {},
         {UiTextTable::textWithColon(27) + QLatin1Char(' ') + HeightTempDlg::formatItem(QPointF(5, 999))}, false, any},
        {"a layer of 0 %", [](SolutionExpert& r) { r.varZHeights = {{5, 0}}; }, {},
         {UiTextTable::textWithColon(139) + QStringLiteral(" 5mm, 0%")}, false, any},
        {"height not a number", [](SolutionExpert& r) { r.varZHeights = {{std::nanf(""), 50}}; }, {},
         {UiTextTable::textWithColon(139) + QStringLiteral(" nanmm, 50%")}, false, any},
    };
    for (const QuestionRow& row : rows) {
        SolutionExpert record;
        // Set before the row's change, so that a row can override it, as the thin top row does
        // with 3. Elsewhere 5 top layers keep the thickness question away.
        record.infillTopSolidCnt = 5;
        row.change(record);
        MsgBox::script(row.answers);
        // The check writes the answers into this record, so Add Raft shows up in it as raftEnable
        // with extruder 0.
        const bool goesOn = dialog.checkBeforeSlice(record);
        // Whole texts in order: a missing, extra or swapped question fails the row.
        EXPECT_EQ(row.asked, askedTexts()) << row.name;
        EXPECT_EQ(row.goesOn, goesOn) << row.name;
        EXPECT_TRUE(row.holds(record)) << row.name;
        MsgBox::stopScript();
    }
    // The plate is shared by the whole process, so the cube is removed for the tests that follow.
    GraphMgr::instance().newProj();
}

// Scenes on the plate that the questions are about (the cube of the slicing fixtures is there), beside
// those of the slicing test kit.
void cubeOnTheLeft() {
    // The extruder is set on the picked models, so the cube is picked first and released
    // afterwards.
    GraphMgr& graph = GraphMgr::instance();
    graph.pickAll();
    graph.setPickedModelExtruder(kLeft, 0);
    graph.clearPicked();
}

// Moving models to the other extruder changes the scene and not the record. The row that answers
// Yes to it checks the scene through this function.
bool onlyRightUsed() {
    bool right = false, left = false;
    GraphMgr::instance().usedExtruders(&right, &left);
    return right && !left;
}

// Like QuestionRow, with a machine and a scene prepared beforehand. Questions are given by text
// number, because their arguments depend on the machine and the models.
struct SceneRow {
    const char* name;
    int machine;
    std::function<void()> scene;
    std::function<void(SolutionExpert&)> change;
    Answers answers;
    std::vector<TextId> asked;  // compared up to the first argument
    bool goesOn;
    std::function<bool(const SolutionExpert&)> holds;
};

TEST(SliceDlgExpertQuestionsTest, ScenesAskTheirQuestions) {
    const auto same = [](SolutionExpert&) {};
    const auto any = [](const SolutionExpert&) { return true; };
    const auto vase = [](SolutionExpert& r) { r.infillVaseMode = true; };
    const auto raft = [](SolutionExpert& r) { r.raftEnable = true; };
    // Some answers lead to a further question. Yes to 512 turns the wall on, and a wall without
    // raft or brim then raises 511. No leaves the wall off, so 511 does not follow.
    const SceneRow rows[] = {
        {"left cube on the UNO, Yes moves it right", kUno, cubeOnTheLeft, same, {QMessageBox::Yes}, {513}, true,
         [](const SolutionExpert&) { return onlyRightUsed(); }},
        {"left cube on the UNO, No stops", kUno, cubeOnTheLeft, same, {QMessageBox::No}, {513}, false, any},
        {"off the platform, No stops", kUno, offThePlatform, same, {QMessageBox::No}, {499}, false, any},
        // Off the platform the raft height is not checked.
        {"off the platform with a raft, Yes goes on", kUno, offThePlatform, raft, {QMessageBox::Yes}, {499}, true, any},
        {"vase over supports, No stops", kUno, supportedArm, vase, {QMessageBox::No}, {543}, false, any},
        {"vase over supports, Yes, then a brim for the tree supports", kUno, supportedArm, vase,
         {QMessageBox::Yes, SliceDlgExpert::kAddBrim}, {543, 510}, true,
         [](const SolutionExpert& r) { return r.brimEnable && r.brimExtruder == 0 && !r.raftEnable; }},
        {"two extruders, Yes adds the wall, then raft or brim", kMondrel57, secondCubeOnTheLeft, same,
         {QMessageBox::Yes, QMessageBox::Ignore}, {512, 511}, true,
         [](const SolutionExpert& r) { return r.wallEnable && !r.raftEnable && !r.brimEnable; }},
        {"two extruders, No leaves the wall off", kMondrel57, secondCubeOnTheLeft, same, {QMessageBox::No}, {512}, true,
         [](const SolutionExpert& r) { return !r.wallEnable; }},
        {"raft too high, No stops", kUno, nearlyFullHeight, raft, {QMessageBox::No}, {500}, false, any},
        {"raft too high, Yes goes on", kUno, nearlyFullHeight, raft, {QMessageBox::Yes}, {500}, true,
         [](const SolutionExpert& r) { return r.raftEnable; }},
        {"hot right extruder, No stops", kUno, [] {}, [](SolutionExpert& r) { r.rightTemp = 250; }, {QMessageBox::No},
         {474}, false, any},
        {"hot nozzle of a high-temperature machine, Yes goes on", kGorsk, [] {},
         [](SolutionExpert& r) { r.rightTemp = 260; }, {QMessageBox::Yes}, {475}, true, any},
        {"hot left extruder in use", kMondrel57, secondCubeOnTheLeft,
         [](SolutionExpert& r) {
             // With the wall and the raft already on, neither 512 nor 511 is asked, and the left
             // temperature is the only question left.
             r.wallEnable = r.raftEnable = true;
             r.leftTemp = 310;
         },
         {QMessageBox::No}, {474}, false, any},
    };
    for (const SceneRow& row : rows) {
        // The order matters: first the machine, then the cube on its plate, then the scene that
        // alters the cube. The dialog is made last, so nothing is carried over from the previous
        // row.
        UiStateMgr::instance().setMachineId(row.machine, nullptr);
        loadOnPlate(dataFile("slicing/cube.stl"));
        row.scene();
        SliceDlgExpert dialog(nullptr);
        SolutionExpert record;
        row.change(record);
        MsgBox::script(row.answers);
        EXPECT_EQ(row.goesOn, dialog.checkBeforeSlice(record)) << row.name;
        const QStringList asked = askedTexts();
        EXPECT_EQ(row.asked.size(), static_cast<std::size_t>(asked.size())) << row.name << ": " << asked.join('|').toStdString();
        // A wrong number of questions is reported above without ending the test, so the loop stops
        // at the shorter list.
        for (int i = 0; i < std::min(static_cast<int>(row.asked.size()), asked.size()); ++i) {
            const QString text = UiTextTable::text(row.asked[i]);
            // Compares the text before the first placeholder. Without one, indexOf gives -1 and
            // left(-1) returns the whole text, so the full wording is compared.
            EXPECT_TRUE(asked[i].startsWith(text.left(text.indexOf('%')))) << row.name << ": " << row.asked[i];
        }
        EXPECT_TRUE(row.holds(record)) << row.name;
        MsgBox::stopScript();
    }
    GraphMgr::instance().newProj();
    // The rows leave another machine selected, and that choice outlives this test.
    UiStateMgr::instance().setMachineId(kUno, nullptr);
}

// Just before a requested print: a job that uses the left extruder is refused on a machine with one.
TEST(SliceDlgExpertQuestionsTest, PrintNeedsTheExtrudersTheTabsUse) {
    // The extruder is 1 for left, 0 for right and 2 for automatic. Automatic names no particular
    // extruder, so a machine with one can still print it.
    const struct {
        const char* name;
        int machine;
        int brimExtruder;
        bool printable;
    } rows[] = {
        {"left brim on the UNO", 9, 1, false},
        {"right brim on the UNO", 9, 0, true},
        {"automatic brim on the UNO", 9, 2, true},
        {"left brim on the Mondrel 57", kMondrel57, 1, true},
    };
    for (const auto& row : rows) {
        UiStateMgr::instance().setMachineId(row.machine, nullptr);
        SliceDlgExpert dialog(nullptr);
        SolutionExpert record;
        // The extruder of a brim counts only while the brim is on.
        record.brimEnable = true;
        record.brimExtruder = row.brimExtruder;
        // canPrintOutput takes no record and judges what the tabs hold, so the values must be
        // loaded into them first.
        dialog.tabs().fromRecord(record);
        EXPECT_EQ(row.printable, dialog.canPrintOutput()) << row.name;
    }
}

}  // namespace
