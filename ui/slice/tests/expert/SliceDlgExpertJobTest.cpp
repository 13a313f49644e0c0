// OK in the expert dialog slices with our engine a print that the print checker finds true to the
// model, layer by layer. (What each row hands the engine is checked row by row beside this.)
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"
#include "ui/slice/tests/expert/ExpertTestKit.h"
#include "testkit/CatalogMachines.h"

namespace {

class SliceDlgExpertJobTest : public testing::Test {
protected:
    void SetUp() override {
        UiStateMgr::instance().setMachineId(kUno, nullptr);
        ConfigMgr::instance().sliceExpert = SliceExpertConfig();
        qputenv("TVSLICER_KEEP_CONFIG", QByteArray::fromStdString(dir.file("received.cfg")));
    }
    void TearDown() override {
        qunsetenv("TVSLICER_KEEP_CONFIG");
        MsgBox::stopScript();
        GraphMgr::instance().newProj();
    }

    testkit::TempDir dir;
    SliceDlgExpert dialog{nullptr};
};

TEST_F(SliceDlgExpertJobTest, CubeOnTheUnoPassesThePrintChecker) {
    loadOnPlate(dataFile("slicing/cube.stl"));
    TaskRecorder recorder;
    MsgBox::script({});
    bool open = true;
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        d->previewCheck().setChecked(false);
        setField(d->tabs(), "layerHeight", 0.2);
        setField(d->tabs(), "firstHeight", 0.3);
        // A cube alone on the plate, so that the print checker finds nothing outside its cuts.
        for (const char* field : {"preExtrudeEnable", "brimEnable", "raftEnable", "wallEnable"}) setField(d->tabs(), field, 0);
        nameInSaveDialog(QString::fromStdString(dir.file("cube.gx")));
        d->okButton().click();
        open = d->isVisible();
        if (open) d->cancelButton().click();
    });
    dialog.exec(true);
    recorder.waitStoped(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(open) << askedTexts().join('|').toStdString();
    EXPECT_EQ(1, recorder.events.count(QStringLiteral("finished"))) << recorder.events.join('|').toStdString();

    const SliceParams p = receivedParams(dir.file("received.cfg"));
    float min[3], max[3];
    GraphMgr::instance().sceneBoundingBox(min, max, true);
    const QString cube = QStringLiteral("module m() { translate([%1, %2, %3]) cube([20, 20, 10]); }")
                             .arg(min[0], 0, 'g', 9)
                             .arg(min[1], 0, 'g', 9)
                             .arg(min[2], 0, 'g', 9);
    const QString cuts = makeCuts(dir, QStringLiteral("cube"), cube, layerCentres(p.firstLayerHeight, p.layerHeight, 10));
    EXPECT_EQ(0, checkPrint(QString::fromStdString(dir.file("cube.gx")), {QStringLiteral("--tool"), QStringLiteral("0:") + cuts}));
}

}  // namespace
