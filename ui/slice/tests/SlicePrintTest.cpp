// Print after slicing, from the overlay's Print button to the simulated printer's program on
// 127.0.0.1: what the printer stored, after which job, and the refusal of a file that needs more
// extruders than the printer has.
#include "ui/slice/tests/SlicePrintKit.h"

#include "app/TaskSlice.h"
#include "ui/printer/ConnectDlg.h"

namespace {

using Button = QMessageBox::StandardButton;

struct PrintCase {
    const char* name;
    QStringList printer;     // the simulator's options
    int machineId;           // before the printer reports its own
    bool twoExtruders;       // a second cube on the left extruder
    bool preview;
    bool connectAtPrint;     // not connected before: the print's connect dialog connects
    bool spoilOutput;        // the sliced file cut short before the preview loads it
    int jobs;                // slice, then preview load and print as they follow
    bool stored;
    std::deque<Button> answers;
    std::vector<TextId> asked;
};

class SlicePrintTest : public WindowTest, public testing::WithParamInterface<PrintCase> {};

TEST_P(SlicePrintTest, SendsTheSlicedFileWhenItMay) {
    const PrintCase& c = GetParam();
    printertest::SimProgram sim(c.printer);
    const DisconnectAtEnd disconnect;
    ASSERT_NE(0, sim.port());
    UiStateMgr::instance().setMachineId(c.machineId, nullptr);
    if (!c.connectAtPrint) {
        ASSERT_TRUE(connectTo(sim));
    }
    ConfigMgr::instance().slice = SliceConfig();
    ConfigMgr::instance().slice.previewAfterSlice = c.preview;
    ConfigMgr::instance().slice.printAfterSlice = true;
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    if (c.twoExtruders) secondCubeOnTheLeft();
    const testkit::TempDir dir;
    const QString output = QString::fromStdString(dir.file("cube.gx"));
    auto* print = window().overlayMenu().findChild<QAbstractButton*>(QStringLiteral("printBtn"));
    ASSERT_TRUE(print);
    whenModal<SliceDlg>([&](SliceDlg* d) {
        // The print choice as a former session left it, without connecting now.
        const QSignalBlocker quiet(d->settings().printCheck());
        d->settings().printCheck().setChecked(true);
        MsgBox::script(c.answers);
        nameInSaveDialog(output);
        d->okButton().click();
    });
    bool connectAsked = false;
    if (c.connectAtPrint)
        whenModal<ConnectDlg>([&](ConnectDlg* d) {
            connectAsked = true;
            EXPECT_TRUE(connectTo(sim));
            d->reject();
        });
    // In the task thread as the slice reports its end: before any later job of that thread runs.
    const QMetaObject::Connection spoil = QObject::connect(
        &TaskMgr::instance(), &TaskMgr::taskFinished, &TaskMgr::instance(),
        [&](TaskBase* task) {
            if (c.spoilOutput && task == &TaskSlice::instance()) QFile::resize(output, 100);
        },
        Qt::DirectConnection);
    TaskRecorder recorder;
    print->click();
    ASSERT_TRUE(recorder.waitStoped(c.jobs));
    TaskMgr::instance().waitIdle(-1);
    QCoreApplication::processEvents();
    QObject::disconnect(spoil);
    EXPECT_EQ(c.connectAtPrint, connectAsked);
    EXPECT_EQ(c.jobs - (c.spoilOutput ? 1 : 0), recorder.events.count(QStringLiteral("finished")))
        << recorder.events.join('|').toStdString();
    EXPECT_EQ(c.jobs, recorder.events.count(QStringLiteral("stoped")));
    EXPECT_EQ(c.preview && !c.spoilOutput, GraphMgr::instance().previewLayerCount() > 0);
    expectStored(sim, output, c.stored);
    expectAsked(c.asked);
}

// The print job starts only after the preview load finished (the third job), or right after the
// slice without a preview.
INSTANTIATE_TEST_SUITE_P(
    AfterSlicing, SlicePrintTest,
    testing::Values(
        PrintCase{"AfterThePreviewLoad", kUnoPrinter, 9, false, true, false, false, 3, true, {}, {}},
        PrintCase{"RightAfterTheSliceWithoutPreview", kUnoPrinter, 9, false, false, false, false, 2, true, {}, {}},
        PrintCase{"FailingPreviewLoadPrintsNothing", kUnoPrinter, 9, false, true, false, true, 2, false, {}, {492}},
        // Connected before: Yes puts every model on the right extruder, and that file prints.
        PrintCase{"OneExtruderPrinterTakesTheFileMovedToTheRight", kOneExtruder57, 12, true, false, false, false, 2,
                  true, {Button::Yes}, {513}},
        // No wall; then the printer connected after the slice has one extruder.
        PrintCase{"OneExtruderPrinterRefusesTwoExtruderFile", kOneExtruder57, 12, true, false, true, false, 1, false,
                  {Button::No}, {512, 539}}),
    [](const testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

}  // namespace
