// The pause-height and height-temperature editors, driven as a user drives them: values typed into
// the fields, "+" and "-" clicked, then OK or Cancel.
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
#include "ui/edit/HeightTempDlg.h"
#include "ui/edit/PauseEditDlg.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/tests/LoadTestKit.h"

namespace {

// One user action inside the dialog: type a height (and temperature) and press "+", or pick a row
// and press "-".
struct Step {
    enum Kind { Add, Remove } kind;
    double height = 0;  // Add: mm; Remove: the row
    double temp = 0;    // Add in the temperature dialog
};
Step add(double height, double temp = 0) { return {Step::Add, height, temp}; }
// The row travels in the height field; runSteps() casts it back to an index, which is exact for
// such small numbers.
Step remove(int row) { return {Step::Remove, static_cast<double>(row), 0}; }

// What the dialog showed just before OK or Cancel.
struct Shown {
    QStringList rows;
    int current = -1;
    bool removeEnabled = false;
};

// Serves both dialogs, which offer the same accessor names; typeTemp covers the one difference,
// the temperature field. It runs while the dialog is open and ends by closing it.
template <class Dlg>
Shown runSteps(Dlg* dialog, const std::vector<Step>& steps, bool accept,
               const std::function<void(Dlg*, double)>& typeTemp) {
    for (const Step& step : steps) {
        if (step.kind == Step::Add) {
            // The fields are filled before the click, as a user would do it, so that "+" finds the
            // new values.
            dialog->heightField().setValue(step.height);
            typeTemp(dialog, step.temp);
            dialog->addButton().click();
        } else {
            // The row number refers to the list as the earlier steps left it: after adding 7 to 5
            // and 10, removing row 0 takes out the 5.
            dialog->rowList().setCurrentIndex(static_cast<int>(step.height));
            dialog->removeButton().click();
        }
    }
    // The state is read before the closing click, so a cancelled edit still shows its rows here.
    Shown shown;
    for (int i = 0; i < dialog->rowList().count(); ++i) shown.rows << dialog->rowList().itemText(i);
    shown.current = dialog->rowList().currentIndex();
    shown.removeEnabled = dialog->removeButton().isEnabled();
    (accept ? dialog->okButton() : dialog->cancelButton())->click();
    return shown;
}

// One run of the pause editor. rows, current and removeEnabled describe the open dialog, while
// changed and after describe what the caller gets; after a cancel the two differ. A current of -1
// means that no row is selected.
struct PauseCase {
    const char* name;
    QVector<double> given;
    std::vector<Step> steps;
    bool accept;
    bool changed;
    QVector<double> after;  // the caller's list afterwards
    QStringList rows;
    int current;
    bool removeEnabled;
};

class PauseEditDlgTest : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseEditDlgTest, EditsTheCallersListOnlyWhenAChangeIsAccepted) {
    const PauseCase& c = GetParam();
    PauseEditDlg dialog(nullptr);
    Shown shown;
    // Arranged before editHeights() is called, because that call returns only when the steps have
    // closed the dialog. shown is filled through the reference in the meantime.
    whenModal<PauseEditDlg>([&](PauseEditDlg* d) {
        // Pauses have no temperature, so typing one does nothing.
        shown = runSteps<PauseEditDlg>(d, c.steps, c.accept, [](PauseEditDlg*, double) {});
    });
    QVector<double> list = c.given;
    EXPECT_EQ(c.changed, dialog.editHeights(list));
    // Element by element, a NaN matching a NaN.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    // The sizes are compared first, because std::equal reads as many elements of c.after as list
    // has.
    EXPECT_TRUE(c.after.size() == list.size() && std::equal(list.begin(), list.end(), c.after.begin(), same));
    EXPECT_EQ(c.rows, shown.rows);
    EXPECT_EQ(c.current, shown.current);
    EXPECT_EQ(c.removeEnabled, shown.removeEnabled);
}

// An added height is sorted in and becomes the current row: 7 between 5 and 10 is row 1. A height
// already listed adds no row and selects none. Adding 7 and removing it again reports no change,
// as the result is compared with the list given. A NaN is unequal even to itself, so a list
// holding one is reported as changed without a single step.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseEditDlgTest,
    testing::Values(
        PauseCase{"AddBetween", {5, 10}, {add(7)}, true, true, {5, 7, 10}, {"5.0mm", "7.0mm", "10.0mm"}, 1, true},
        PauseCase{"AddedThenCancelled", {5, 10}, {add(7), remove(0)}, false, false, {5, 10}, {"7.0mm", "10.0mm"}, 0,
                  true},
        PauseCase{"SameHeightAddsNothing", {12.5}, {add(12.5)}, true, false, {12.5}, {"12.5mm"}, -1, true},
        PauseCase{"AddedAndRemovedAgain", {5}, {add(7), remove(1)}, true, false, {5}, {"5.0mm"}, 0, true},
        PauseCase{"UnchangedOk", {5, 10}, {}, true, false, {5, 10}, {"5.0mm", "10.0mm"}, -1, true},
        PauseCase{"RemovingTheLastDisablesMinus", {5}, {remove(0)}, true, true, {}, {}, -1, false},
        PauseCase{"FirstAddEnablesMinus", {}, {add(12.5)}, true, true, {12.5}, {"12.5mm"}, 0, true},
        PauseCase{"NotANumberCountsAsChanged", {qQNaN()}, {}, true, true, {qQNaN()}, {"nanmm"}, -1, true}),
    [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// One run of the temperature editor; in each point x is the height in mm and y the temperature.
// The state of the "-" button is not checked here.
struct TempCase {
    const char* name;
    QVector<QPointF> given;
    std::vector<Step> steps;
    bool accept;
    bool changed;
    QVector<QPointF> after;
    QStringList rows;
    int current;
};

class HeightTempDlgTest : public testing::TestWithParam<TempCase> {};

TEST_P(HeightTempDlgTest, EditsTheCallersListOnlyWhenAChangeIsAccepted) {
    const TempCase& c = GetParam();
    HeightTempDlg dialog(nullptr);
    Shown shown;
    // As in the pause test, the steps are arranged first and run inside editHeightTemps().
    whenModal<HeightTempDlg>([&](HeightTempDlg* d) {
        shown = runSteps<HeightTempDlg>(d, c.steps, c.accept,
                                        [](HeightTempDlg* dlg, double temp) { dlg->tempField().setValue(temp); });
    });
    QVector<QPointF> list = c.given;
    EXPECT_EQ(c.changed, dialog.editHeightTemps(list));
    // Stops the test on a wrong length, since the loop below indexes both lists.
    ASSERT_EQ(c.after.size(), list.size());
    for (int i = 0; i < list.size(); ++i) {
        // Compared exactly, without a tolerance, so that a kept 200.0001 does not pass for the
        // expected 200.
        EXPECT_EQ(c.after[i].x(), list[i].x()) << i;
        EXPECT_EQ(c.after[i].y(), list[i].y()) << i;
    }
    EXPECT_EQ(c.rows, shown.rows);
    EXPECT_EQ(c.current, shown.current);
}

// A height that is already listed keeps its single row and takes the new temperature: 12.5 mm goes
// from 210 to 230 and no row becomes current. Typing the same temperature again is no change.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeightTempDlgTest,
    testing::Values(
        TempCase{"ReplacesTheTemperatureOfTheSameHeight", {{12.5, 210}}, {add(12.5, 230)}, true, true, {{12.5, 230}},
                 {"12.5mm,230℃"}, -1},
        TempCase{"AddsInHeightOrder", {{5, 200}, {10, 210}}, {add(7, 220)}, true, true,
                 {{5, 200}, {7, 220}, {10, 210}}, {"5.0mm,200℃", "7.0mm,220℃", "10.0mm,210℃"}, 1},
        TempCase{"CancelKeepsTheList", {{5, 200}}, {add(7, 220), remove(0)}, false, false, {{5, 200}},
                 {"7.0mm,220℃"}, 0},
        TempCase{"SameTemperatureAgainIsNoChange", {{5, 200}}, {add(5, 200)}, true, false, {{5, 200}},
                 {"5.0mm,200℃"}, -1},
        TempCase{"AddedAndRemovedAgain", {}, {add(5, 200), remove(0)}, true, false, {}, {}, -1},
        // A change far below the text's precision is still a change of the caller's list.
        TempCase{"TinyTemperatureChange", {{5, 200.0001}}, {add(5, 200)}, true, true, {{5, 200}}, {"5.0mm,200℃"},
                 -1}),
    [](const testing::TestParamInfo<TempCase>& info) { return std::string(info.param.name); });

// The limit is checked for a machine set before the dialog was made and for switches made while it
// exists.
TEST(HeightTempDlgLimits, TheTemperatureFieldStopsAtTheMachinesMaximum) {
    UiStateMgr& state = UiStateMgr::instance();
    state.setMachineId(12, nullptr);
    HeightTempDlg dialog(nullptr);
    EXPECT_EQ(300, dialog.tempField().maximum());
    // A value between the two limits, 240 and 300, so the next switch has to pull it down as well.
    dialog.tempField().setValue(290);
    state.setMachineId(9, nullptr);  // the UNO
    EXPECT_EQ(240, dialog.tempField().maximum());
    EXPECT_EQ(240, dialog.tempField().value());
    // The limit must rise again too, and the shared state is left on the machine set at the start.
    state.setMachineId(12, nullptr);  // the Mondrel 57
    EXPECT_EQ(300, dialog.tempField().maximum());
}

// Builds a box 35.2 mm tall with OpenSCAD, loads it and expects both height fields to stop at its
// top. The openscad program must be installed: if it cannot be started, execute() returns a
// negative number and the test fails rather than being skipped.
TEST(HeightListDlgLimits, TheHeightFieldsStopAtTheModelsTop) {
    const testkit::TempDir dir;
    const QString scad = QString::fromStdString(dir.file("tall.scad"));
    const QString stl = QString::fromStdString(dir.file("tall.stl"));
    QFile file(scad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cube([10, 10, 35.2]);\n");
    // Closing writes the buffered text out before openscad reads the file.
    file.close();
    ASSERT_EQ(0, QProcess::execute(QStringLiteral("openscad"), {QStringLiteral("-o"), stl, scad}));

    // Both dialogs exist before the model is loaded, so the new limit has to reach them while they
    // are open to changes, not through their constructors.
    PauseEditDlg pause(nullptr);
    HeightTempDlg temps(nullptr);
    EXPECT_EQ(300, pause.heightField().maximum());
    freshScene();
    const QStringList events = runJob([&] { LoadDlgMgr::instance().loadFile(stl); });
    // The list of events is printed on failure, to show how far the load got.
    ASSERT_TRUE(events.contains(QStringLiteral("finished"))) << events.join(' ').toStdString();
    ASSERT_EQ(1, GraphMgr::instance().modelCount());
    // A tolerance is needed because 35.2 has no exact binary form and the height has passed
    // through an STL file.
    EXPECT_NEAR(35.2, pause.heightField().maximum(), 0.001);
    EXPECT_NEAR(35.2, temps.heightField().maximum(), 0.001);

    // Without models the limit stays as it was.
    GraphMgr::instance().newProj();
    EXPECT_NEAR(35.2, pause.heightField().maximum(), 0.001);
    MsgBox::stopScript();
}

}  // namespace

namespace {

// Both list editors, with rows, in English and German at every font size level: their texts fit
// (and are pictured when MONDREL_SHOT_DIR names a folder).
TEST(HeightListShots, BothEditorsFitTheirTexts) {
    testkit::forEveryLanguageAndLevel([](const QString& prefix) {
        // The dialogs are made anew inside the callback, so each round starts with fresh ones for
        // its language and level.
        PauseEditDlg pause(nullptr);
        testkit::styleAsWindow(pause);
        whenModal<PauseEditDlg>([&](PauseEditDlg* d) {
            // Lets the event loop run for a moment, so that layout and painting are done before
            // the check and the picture.
            QTest::qWait(50);
            testkit::checkAndShoot(*d, QStringLiteral("pause-heights-") + prefix);
            // Ends the modal run; without it editHeights() below would not return.
            d->reject();
        });
        // The rows come from the list handed in, so it is filled before the dialog opens; 12.5 and
        // 30 give one height with a fraction and one without.
        QVector<double> pauses = {12.5, 30};
        pause.editHeights(pauses);
        HeightTempDlg temps(nullptr);
        testkit::styleAsWindow(temps);
        whenModal<HeightTempDlg>([&](HeightTempDlg* d) {
            QTest::qWait(50);
            testkit::checkAndShoot(*d, QStringLiteral("height-temperatures-") + prefix);
            d->reject();
        });
        QVector<QPointF> heightTemps = {{10, 215}, {20, 205}};
        temps.editHeightTemps(heightTemps);
    });
}

}  // namespace
