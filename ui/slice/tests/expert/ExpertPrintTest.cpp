// Print after slicing from the expert dialog, to the simulated printer's program on 127.0.0.1: the
// sliced file is stored after the preview load, and a job whose raft, support or brim needs the left
// extruder is refused when the printer connected for the print has one extruder.
// First: the simulated printer's headers name a member emit, which Qt's headers define away.
#include "PrinterTestKit.h"

#include <QCryptographicHash>

#include "engine/SliceProfileMgr.h"
#include "testkit/TempDir.h"
#include "ui/main/tests/window/WindowTestKit.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"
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

bool connectTo(const printertest::SimProgram& sim) {
    ComMgr* m = ComMgr::instance();
    m->setTiming(printertest::fastTiming());
    ComDatMgr::instance();
    printertest::ComEvents events;
    return m->requestConnectWifi(QStringLiteral("127.0.0.1"), sim.port()) &&
           events.waitFor(QStringLiteral("connectChanged 1"));
}

TEST_P(ExpertPrintTest, PrintsTheSlicedFileWhenThePrinterCan) {
    const ExpertPrintCase& c = GetParam();
    printertest::SimProgram sim(c.printer);
    // Declared after the printer: the connection ends before it does, so no loss is reported.
    const struct Disconnect {
        ~Disconnect() {
            TaskMgr::instance().waitIdle(-1);
            printertest::disconnectAll();
        }
    } disconnect;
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

    const QByteArray file = contents(output);
    ASSERT_GE(file.size(), 100);
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex());
    const QString stored = QStringLiteral("# stored 0:/user/cube.gx %1 %2").arg(file.size()).arg(md5);
    EXPECT_EQ(c.stored ? 1 : 0, sim.count(stored)) << sim.transcript().join('|').toStdString();
    EXPECT_EQ(c.stored ? 1 : 0, sim.count(QStringLiteral("# stored ")));
    const QStringList asked = askedTexts();
    ASSERT_EQ(c.asked.size(), static_cast<size_t>(asked.size())) << asked.join('|').toStdString();
    for (size_t i = 0; i < c.asked.size(); ++i)
        EXPECT_TRUE(asked[static_cast<int>(i)].startsWith(UiTextTable::text(c.asked[i]))) << c.asked[i];
}

const QStringList kUnoPrinter = {QStringLiteral("--machine-type"), QStringLiteral("Tornvale BriscoIII"),
                                 QStringLiteral("--tools"), QStringLiteral("1")};
const QStringList kOneExtruder57 = {QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57"),
                                    QStringLiteral("--tools"), QStringLiteral("1")};

INSTANTIATE_TEST_SUITE_P(
    AfterSlicing, ExpertPrintTest,
    testing::Values(ExpertPrintCase{"AfterThePreviewLoad", kUnoPrinter, 9, 0, true, 3, true, {}},
                    ExpertPrintCase{"RightBrimOnAOneExtruderPrinter", kOneExtruder57, 12, 0, false, 2, true, {}},
                    ExpertPrintCase{"LeftBrimRefusedByAOneExtruderPrinter", kOneExtruder57, 12, 1, false, 1, false, {539}}),
    [](const testing::TestParamInfo<ExpertPrintCase>& info) { return std::string(info.param.name); });

}  // namespace
