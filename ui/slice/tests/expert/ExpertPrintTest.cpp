// Print after slicing from the expert dialog, to the simulated printer's program on 127.0.0.1: the
// sliced file is stored after the preview load, and a job whose raft, support or brim needs the left
// extruder is refused when the printer connected for the print has one extruder.
#include "ui/slice/tests/SlicePrintKit.h"

#include "engine/SliceProfileMgr.h"
#include "testkit/TempDir.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/expert/ExpertTestKit.h"

namespace {

struct ExpertPrintCase {
    const char* name;
    QStringList printer;  // the simulator's options
    int machineId;        // before the printer reports its own
    int brimExtruder;     // 0 right, 1 left
    bool preview;
    int jobs;  // slice, then preview load and print as they follow
    bool stored;
    std::vector<TextId> asked;
};

class ExpertPrintTest : public WindowTest, public testing::WithParamInterface<ExpertPrintCase> {
protected:
    void TearDown() override {
        ConfigMgr::instance().general.expertMode = false;
        WindowTest::TearDown();
    }
};

TEST_P(ExpertPrintTest, PrintsTheSlicedFileWhenThePrinterCan) {
    const ExpertPrintCase& c = GetParam();
    printertest::SimProgram sim(c.printer);
    const DisconnectAtEnd disconnect;
    ASSERT_NE(0, sim.port());
    const testkit::TempDir dir;
    SliceProfileMgr::setFolder(QString::fromStdString(dir.path().string()));
    UiStateMgr::instance().setMachineId(c.machineId, nullptr);
    ConfigMgr::instance().general.expertMode = true;
    ConfigMgr::instance().sliceExpert = SliceExpertConfig();
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); })
                    .contains(QStringLiteral("finished")));
    const QString output = QString::fromStdString(dir.file("cube.gx"));
    auto* print = window().overlayMenu().findChild<QAbstractButton*>(QStringLiteral("printBtn"));
    ASSERT_TRUE(print);
    MsgBox::script({});
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        d->previewCheck().setChecked(c.preview);
        // The print choice as a former session left it, without connecting now.
        const QSignalBlocker quiet(d->printCheck());
        d->printCheck().setChecked(true);
        setField(d->tabs(), "brimEnable", 1);
        setField(d->tabs(), "brimExtruder", c.brimExtruder);
        nameInSaveDialog(output);
        d->okButton().click();
    });
    // The printer connects when the print is about to start.
    whenModal<ConnectDlg>([&](ConnectDlg* d) {
        EXPECT_TRUE(connectTo(sim));
        d->reject();
    });
    TaskRecorder recorder;
    print->click();
    ASSERT_TRUE(recorder.waitStoped(c.jobs));
    TaskMgr::instance().waitIdle(-1);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.jobs, recorder.events.count(QStringLiteral("finished"))) << recorder.events.join('|').toStdString();
    EXPECT_EQ(c.preview, GraphMgr::instance().previewLayerCount() > 0);
    expectStored(sim, output, c.stored);
    expectAsked(c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    AfterSlicing, ExpertPrintTest,
    testing::Values(ExpertPrintCase{"AfterThePreviewLoad", kUnoPrinter, 9, 0, true, 3, true, {}},
                    ExpertPrintCase{"RightBrimOnAOneExtruderPrinter", kOneExtruder57, 12, 0, false, 2, true, {}},
                    ExpertPrintCase{"LeftBrimRefusedByAOneExtruderPrinter", kOneExtruder57, 12, 1, false, 1, false, {539}}),
    [](const testing::TestParamInfo<ExpertPrintCase>& info) { return std::string(info.param.name); });

}  // namespace
