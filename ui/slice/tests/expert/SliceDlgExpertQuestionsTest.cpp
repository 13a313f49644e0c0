// The questions the expert dialog asks before slicing, with scripted answers: which are asked in
// which order, what they set in the record, and which stop the request.
#include "ui/slice/ApplyExpert.h"
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"

namespace {

constexpr int kMondrel57 = 12;

using Answers = std::deque<QMessageBox::StandardButton>;

struct QuestionRow {
    const char* name;
    std::function<void(SolutionExpert&)> change;
    Answers answers;
    QStringList asked;
    bool goesOn;
    std::function<bool(const SolutionExpert&)> holds;
};

QString thin(const char* top, const char* bottom) {
    return UiTextTable::text(536).arg(QLatin1String(top), QLatin1String(bottom));
}

TEST(SliceDlgExpertQuestionsTest, AskedInOrderAndSetTheRecord) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    loadOnPlate(dataFile("slicing/cube.stl"));
    SliceDlgExpert dialog(nullptr);
    const auto any = [](const SolutionExpert&) { return true; };
    const QuestionRow rows[] = {
        {"sound profile asks nothing", [](SolutionExpert&) {}, {}, {}, true, any},
        {"thin top, No stops", [](SolutionExpert& r) { r.infillTopSolidCnt = 3; r.layerHeight = 0.1f; }, {QMessageBox::No},
         {thin("0.3", "0.47")}, false, any},
        {"thin bottom alone counts",
         [](SolutionExpert& r) {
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
        record.infillTopSolidCnt = 5;
        row.change(record);
        MsgBox::script(row.answers);
        const bool goesOn = dialog.checkBeforeSlice(record);
        EXPECT_EQ(row.asked, askedTexts()) << row.name;
        EXPECT_EQ(row.goesOn, goesOn) << row.name;
        EXPECT_TRUE(row.holds(record)) << row.name;
        MsgBox::stopScript();
    }
    GraphMgr::instance().newProj();
}

// Just before a requested print: a job that uses the left extruder is refused on a machine with one.
TEST(SliceDlgExpertQuestionsTest, PrintNeedsTheExtrudersTheTabsUse) {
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
        record.brimEnable = true;
        record.brimExtruder = row.brimExtruder;
        dialog.tabs().fromRecord(record);
        EXPECT_EQ(row.printable, dialog.canPrintOutput()) << row.name;
    }
}

}  // namespace
