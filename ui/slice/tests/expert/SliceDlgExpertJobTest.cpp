// OK in the expert dialog slices with our engine: what the tabs show reaches the engine's parameter
// file converted, clamped to the parameter limits, and neutral where a row is switched off.
#include <functional>

#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"

namespace {

constexpr int kUno = 9;

struct ParamRow {
    const char* name;
    const char* field;  // empty: the row sets nothing, only reads
    double value;
    std::function<double(const SliceParams&)> read;
    double expected;
};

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

void setField(SliceExpertTab& tabs, const char* field, double value) {
    if (tabs.findChild<QDoubleSpinBox*>(QLatin1String(field))) {
        tabs.number(field).setValue(value);
        return;
    }
    QComboBox& list = tabs.choice(field);
    list.setCurrentIndex(list.findData(static_cast<int>(value)));
}

TEST_F(SliceDlgExpertJobTest, TabValuesReachTheEngineOnTheUno) {
    loadOnPlate(dataFile("slicing/cube.stl"));
    const ParamRow rows[] = {
        {"layer height copied", "layerHeight", 0.2, [](const SliceParams& p) { return p.layerHeight; }, 0.2f},
        {"first layer copied", "firstHeight", 0.3, [](const SliceParams& p) { return p.firstLayerHeight; }, 0.3f},
        {"speed whole", "baseSpeed", 60, [](const SliceParams& p) { return p.baseSpeed; }, 60},
        {"retract speed", "retractSpeed", 40, [](const SliceParams& p) { return p.retract.retractSpeed; }, 40},
        {"extrude speed from retract speed", "", 0, [](const SliceParams& p) { return p.retract.extrudeSpeed; }, 40},
        {"density as ratio", "infillDensity", 25, [](const SliceParams& p) { return p.infill.density; }, 0.25f},
        {"delay in ms", "delayMaxTime", 2.5, [](const SliceParams& p) { return p.delay.maxDelayMsec; }, 2500},
        {"exterior speed ratio", "perimeterOuterSpeed", 45, [](const SliceParams& p) { return p.shell.outerSpeedRatio; }, 0.45f},
        {"extrusion ratio", "extrusionRatio", 90, [](const SliceParams& p) { return p.extrusionRatio; }, 0.9f},
        {"first extrusion ratio at least 1", "", 0, [](const SliceParams& p) { return p.shell.firstExtrusionRatio; }, 1},
        {"right temperature", "rightTemp", 215, [](const SliceParams& p) { return p.rightTemp; }, 215},
        {"no left extruder", "", 0, [](const SliceParams& p) { return p.leftTemp; }, 0},
        {"platform at the machine's maximum", "platTemp", 130, [](const SliceParams& p) { return p.platTemp; }, 100},
        {"B voltage neutral, clamped", "", 0, [](const SliceParams& p) { return p.voltage.voltageB; }, 60},
        {"A voltage", "voltageA", 110, [](const SliceParams& p) { return p.voltage.voltageA; }, 110},
        {"fan always off", "fanMode", 2, [](const SliceParams& p) { return p.fan.state; }, 1},
        {"triangle infill", "infillPattern", 2, [](const SliceParams& p) { return p.infill.shape; }, 2},
        {"seam at concave corners", "perimeterStartMode", 2, [](const SliceParams& p) { return p.shell.startMode; }, 1},
        {"bridge speed ratio", "bridgeSpeed", 60, [](const SliceParams& p) { return p.bridge.speedRatio; }, 0.6f},
        {"brim on the only extruder", "", 0, [](const SliceParams& p) { return p.brim.extruderId; }, 0},
        // A cube alone on the plate, so that the print checker finds nothing outside its cuts.
        {"no pre-extrusion", "preExtrudeEnable", 0, [](const SliceParams& p) { return p.preExtrude.enable; }, 0},
        {"no brim", "brimEnable", 0, [](const SliceParams& p) { return p.brim.enable; }, 0},
        {"no raft", "raftEnable", 0, [](const SliceParams& p) { return p.raft.enable; }, 0},
        {"wall count", "wallShellCnt", 3, [](const SliceParams& p) { return p.wall.count; }, 3},
    };
    TaskRecorder recorder;
    MsgBox::script({});
    bool open = true;
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        d->previewCheck().setChecked(false);
        for (const ParamRow& row : rows)
            if (*row.field) setField(d->tabs(), row.field, row.value);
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
    for (const ParamRow& row : rows) EXPECT_NEAR(row.expected, row.read(p), 1e-6) << row.name;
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
