// Every row of the expert tabs reaches the engine: one slice per machine with every row changed in
// its widget, then each row's key read back from the parameter file the engine received, and the
// per-height lists from its command line. The one-extruder UNO gets the neutral values of the rows
// it disables; the Mondrel 57 uses its left extruder for raft and brim. Variable layer heights
// reach the print as the layer thicknesses the stops ask for, and supports the chosen extruder.
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/edit/VarLayerHeights.h"
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"
#include "ui/slice/tests/expert/ExpertTestKit.h"
#include "testkit/CatalogMachines.h"

namespace {

// A tab row set in its widget and the parameter-file key it must reach, as each machine slices it.
struct EngineRow {
    const char* field;
    double value;
    const char* key;
    double uno;
    double mondrel57;
};

// Top to bottom through the tabs: the layer height first, as it bounds the first layer and the
// combine counts. Ratios arrive as fractions, seconds as milliseconds, automatic extruders as the
// models' one; rows a machine disables give the value that leaves their feature out, brought into
// the engine's limits (voltages at least 60, the first extrusion ratio at least 1).
constexpr EngineRow kRows[] = {
    {"layerHeight", 0.15, "layerHeight", 0.15, 0.15},
    {"firstHeight", 0.25, "firstLayerHeight", 0.25, 0.25},
    {"rightTemp", 215, "rightTemp", 215, 215},
    {"leftTemp", 225, "leftTemp", 0, 225},
    {"platTemp", 130, "platTemp", 100, 120},
    {"baseSpeed", 90, "baseSpeed", 90, 90},
    {"travelSpeed", 140, "travelSpeed", 140, 140},
    {"minSpeed", 7, "minSpeed", 7, 7},
    {"firstMaxSpeed", 25, "speed.firstLayerMax", 25, 25},
    {"firstMaxTravelSpeed", 60, "speed.firstLayerMaxTravel", 60, 60},
    {"retractLen", 2.5, "retract.length", 2.5, 2.5},
    {"retractSpeed", 45, "retract.retractSpeed", 45, 45},
    {"retractSpeed", 45, "retract.extrudeSpeed", 45, 45},
    {"perimeterShellCnt", 3, "shell.count", 3, 3},
    {"perimeterMaxOverlap", 25, "shell.innerOverlapRatio", 0.25, 0.25},
    {"perimeterStartMode", 1, "shell.startMode", 0, 0},
    {"perimeterStartClosestX", 30, "shell.startClosestX", 30, 30},
    {"perimeterStartClosestY", 40, "shell.startClosestY", 40, 40},
    {"perimeterAlterableStart", 0, "shell.alterableStart", 0, 0},
    {"perimeterOuterSpeed", 45, "shell.outerSpeedRatio", 0.45, 0.45},
    {"perimeterOuterMaxSpeed", 35, "shell.outerMaxSpeed", 35, 35},
    {"perimeterVisibleInnerSpeed", 65, "shell.visibleInnerSpeedRatio", 0.65, 0.65},
    {"perimeterInvisibleInnerSpeed", 85, "shell.invisibleInnerSpeedRatio", 0.85, 0.85},
    {"infillTopSolidCnt", 4, "infill.topSolidCnt", 4, 4},
    {"infillBottomSolidCnt", 5, "infill.bottomSolidCnt", 5, 5},
    {"infillDensity", 25, "infill.density", 0.25, 0.25},
    {"infillPattern", 0, "infill.shape", 0, 0},
    {"infillStartAngle", 30, "infill.startAngle", 30, 30},
    {"infillCrossAngle", 60, "infill.crossAngle", 60, 60},
    {"infillOverlap", 20, "infill.overlapRatio", 0.2, 0.2},
    {"infillVaseMode", 0, "spiralize.vaseMode", 0, 0},
    {"infillSolidSpeed", 60, "infill.solidSpeedRatio", 0.6, 0.6},
    {"infillSparseSpeed", 90, "infill.sparseSpeedRatio", 0.9, 0.9},
    {"infillSolidCombineCnt", 2, "infill.solidCombineCnt", 2, 2},
    {"infillSparseCombineCnt", 1, "infill.sparseCombineCnt", 1, 1},
    {"infillMinCombineLayerArea", 300, "infill.minCombineLayerArea", 300, 300},
    {"infillInsideSolidInterval", 20, "infill.insideSolidInterval", 20, 20},
    {"infillInsideSolidCnt", 2, "infill.insideSolidCnt", 2, 2},
    {"supportTreeSpeed", 70, "treeSupport.speedRatio", 0.7, 0.7},
    {"supportTreeSpaceXy", 0.3, "treeSupport.deltaXY", 0.3, 0.3},
    {"supportTreeShellCnt", 2, "treeSupport.shellCnt", 2, 2},
    {"supportTreeLiftTravel", 0, "treeSupport.liftTravel", 0, 0},
    {"supportLineSpeed", 80, "lineSupport.speedRatio", 0.8, 0.8},
    {"supportLineSpaceXy", 0.5, "lineSupport.deltaXY", 0.5, 0.5},
    // At most one and a half layers.
    {"supportLineSpaceZ", 0.3, "lineSupport.deltaZ", 0.225, 0.225},
    {"supportLineSpaceRaft", 0.25, "lineSupport.deltaRaft", 0.25, 0.25},
    {"supportLinePathSpace", 3.5, "lineSupport.pathStep", 3.5, 3.5},
    {"supportLinePathAngle", 30, "lineSupport.pathAngle", 30, 30},
    {"supportLineThickness", 50, "lineSupport.extrusionRatio", 0.5, 0.5},
    {"supportLineTopSolidCnt", 2, "lineSupport.topSolidCnt", 2, 2},
    {"supportLineOutline", 1, "lineSupport.outlinePath", 1, 1},
    {"raftEnable", 1, "raft.enable", 1, 1},
    {"raftExtruder", 1, "raft.extruderId", 0, 1},
    {"raftMargin", 4, "raft.margin", 4, 4},
    {"raftAboveLift", 0.1, "raft.liftHeight", 0.1, 0.1},
    {"raftBottomHeight", 0.3, "raft.bottomHeight", 0.3, 0.3},
    {"raftBottomPathWidth", 1.5, "raft.bottomWidth", 1.5, 1.5},
    {"raftBottomDensity", 40, "raft.bottomDensity", 0.4, 0.4},
    {"raftBottomSpeed", 15, "raft.bottomSpeed", 15, 15},
    {"raftMiddleHeight", 0.25, "raft.middleHeight", 0.25, 0.25},
    {"raftMiddleCnt", 2, "raft.middleLayerCnt", 2, 2},
    {"raftMiddleSpeed", 50, "raft.middleSpeed", 50, 50},
    {"raftTopHeight", 0.15, "raft.topHeight", 0.15, 0.15},
    {"raftTopCrossAngle", 45, "raft.topCrossAngle", 45, 45},
    {"raftTopCnt", 3, "raft.topLayerCnt", 3, 3},
    {"raftTopSpeed", 110, "raft.topSpeed", 100, 110},
    {"preExtrudeEnable", 0, "preExtrude.enable", 0, 0},
    {"preExtrudeMargin", 6, "preExtrude.margin", 6, 6},
    {"preExtrudeLen", 150, "preExtrude.length", 150, 150},
    {"preExtrudeSpeed", 30, "preExtrude.speed", 30, 30},
    {"wallEnable", 1, "wall.enable", 1, 1},
    {"wallShellCnt", 3, "wall.count", 3, 3},
    {"wallMargin", 4, "wall.distance", 4, 4},
    {"wallSpeed", 110, "wall.speed", 100, 110},
    {"wallExcludeInterior", 1, "wall.excludeInterior", 1, 1},
    {"brimEnable", 1, "brim.enable", 1, 1},
    {"brimExtruder", 1, "brim.extruderId", 0, 1},
    {"brimMargin", 3, "brim.margin", 3, 3},
    {"brimLayerCnt", 2, "brim.layerCnt", 2, 2},
    {"brimSpeed", 115, "brim.speed", 100, 115},
    {"brimExcludeInterior", 1, "brim.excludeInterior", 1, 1},
    {"deceAreaThreshold", 75, "delay.decelerateMM2", 75, 75},
    {"delayAreaThreshold", 40, "delay.delayMM2", 40, 40},
    {"delayMaxTime", 2.5, "delay.maxDelayMsec", 2500, 2500},
    // The Mondrel 57 has no cooling fan: always on, no height.
    {"fanMode", 4, "fan.state", 3, 0},
    {"fanHeight", 5, "fan.turnOnHeight", 5, 0},
    {"fanExtraState", 1, "fan.extraState", 1, 1},
    {"voltageX", 110, "voltage.voltageX", 110, 110},
    {"voltageY", 115, "voltage.voltageY", 115, 115},
    {"voltageZ", 50, "voltage.voltageZ", 50, 50},
    {"voltageA", 105, "voltage.voltageA", 105, 105},
    {"voltageB", 95, "voltage.voltageB", 60, 95},
    {"extrusionRatio", 95, "extrusionRatio", 0.95, 0.95},
    {"extrusionRatio", 95, "shell.firstExtrusionRatio", 1, 1},
    {"pathWidth", 0.42, "pathWidth", 0.42, 0.42},
    {"pathPrecision", 0.15, "precision", 0.15, 0.15},
    {"offsetEnable", 1, "dimension.enable", 1, 1},
    {"offsetOuter", 0.05, "dimension.outerOfs", 0.05, 0.05},
    {"offsetInner", -0.05, "dimension.innerOfs", -0.05, -0.05},
    {"bridgeEnable", 0, "bridge.enable", 0, 0},
    {"bridgeAreaThreshold", 25, "bridge.minArea", 25, 25},
    {"bridgeSpeed", 60, "bridge.speedRatio", 0.6, 0.6},
};

// The value of the parameter-file key ("raft.margin") in params; NaN for no such key.
double paramValue(const SliceParams& params, const std::string& key) {
    double found = std::nan("");
    visitSliceParams(
        [&](const SliceParamInfo& info, const auto& field) {
            if (info.dottedKey() == key) found = static_cast<double>(field);
        },
        params);
    return found;
}

// Adds the rows to one of the per-height list editors the way a user does: height (and
// temperature), "+", OK.
template <class Dialog>
void addListRows(QPushButton& edit, const std::vector<QPointF>& rows) {
    whenModal<Dialog>([&](Dialog* d) {
        for (const QPointF& row : rows) {
            d->heightField().setValue(row.x());
            if constexpr (std::is_same_v<Dialog, HeightTempDlg>) d->tempField().setValue(row.y());
            d->addButton().click();
        }
        d->okButton()->click();
    });
    edit.click();
}

// The lines of the engine's command line as it read them, without the file names.
QStringList optionLines(const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("output:")) && !line.startsWith(QLatin1String("config:")) &&
            !line.startsWith(QLatin1String("model:")) && !line.startsWith(QLatin1String("maxsize:")))
            lines << line;
    return lines;
}

class SliceDlgExpertEngineTest : public testing::Test {
protected:
    void SetUp() override {
        ConfigMgr::instance().sliceExpert = SliceExpertConfig();
        qputenv("TVSLICER_KEEP_CONFIG", QByteArray::fromStdString(dir.file("received.cfg")));
        qputenv("TVSLICER_KEEP_OPTIONS", QByteArray::fromStdString(dir.file("received.options")));
    }
    void TearDown() override {
        qunsetenv("TVSLICER_KEEP_CONFIG");
        qunsetenv("TVSLICER_KEEP_OPTIONS");
        MsgBox::stopScript();
        varLayerHeights().clear();
        GraphMgr::instance().newProj();
        UiStateMgr::instance().setMachineId(kUno, nullptr);
    }

    // Slices the cube (or what scene() puts on the plate) on the machine with choose() setting the
    // open dialog; the questions asked.
    QStringList slice(int machine, const std::function<void(SliceDlgExpert&)>& choose,
                      const std::function<void()>& scene = {}) {
        UiStateMgr::instance().setMachineId(machine, nullptr);
        loadOnPlate(dataFile("slicing/cube.stl"));
        if (scene) scene();
        // A new file each time: the save dialog would ask before replacing one.
        output = dir.file("print-" + std::to_string(++runs) + ".gx");
        TaskRecorder recorder;
        MsgBox::script({});
        bool open = true;
        whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
            d->previewCheck().setChecked(false);
            choose(*d);
            nameInSaveDialog(QString::fromStdString(output));
            d->okButton().click();
            open = d->isVisible();
            if (open) d->cancelButton().click();
        });
        SliceDlgExpert dialog(nullptr);
        dialog.exec(true);
        recorder.waitStoped(1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(open);
        EXPECT_EQ(1, recorder.events.count(QStringLiteral("finished"))) << recorder.events.join('|').toStdString();
        return askedTexts();
    }

    testkit::TempDir dir;
    int runs = 0;
    std::string output;  // of the last slice
};

TEST_F(SliceDlgExpertEngineTest, EveryRowReachesTheEngineOnBothMachines) {
    for (const int machine : {kUno, kMondrel57}) {
        SCOPED_TRACE(machine == kUno ? "UNO" : "Mondrel 57");
        const QStringList asked = slice(machine, [](SliceDlgExpert& d) {
            SliceExpertTab& tabs = d.tabs();
            setField(tabs, "varLHeightEnable", 0);
            // Twice: rows further down (raft on the left extruder) enable rows further up (its temperature).
            for (int pass = 0; pass < 2; ++pass)
                for (const EngineRow& row : kRows) setField(tabs, row.field, row.value);
            addListRows<PauseEditDlg>(tabs.editPauseButton(), {{3, 0}, {6, 0}});
            addListRows<HeightTempDlg>(tabs.editHeightTempButton(false), {{2, 210}, {5, 220}});
            // Shown on the Mondrel 57 only, where raft and brim use the left extruder.
            if (!tabs.editHeightTempButton(true).isHidden())
                addListRows<HeightTempDlg>(tabs.editHeightTempButton(true), {{4, 230}});
        });
        EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();

        const SliceParams p = receivedParams(dir.file("received.cfg"));
        for (const EngineRow& row : kRows)
            EXPECT_NEAR(machine == kUno ? row.uno : row.mondrel57, paramValue(p, row.key), 1e-5)
                << row.field << " -> " << row.key;
        QStringList lists{QStringLiteral("pause-heights: 3 6"), QStringLiteral("reset-tempsR: 2,210;5,220;")};
        if (machine == kMondrel57) lists << QStringLiteral("reset-tempsL: 4,230;");
        EXPECT_EQ(lists, optionLines(dir.file("received.options")));
    }
}

// The support model line of the engine's command line ("" for none).
QString supportLine(const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (line.startsWith(QLatin1String("model:")) && line.contains(QLatin1String("support"))) return line.section(' ', 2);
    return {};
}

TEST_F(SliceDlgExpertEngineTest, SupportsGoToTheChosenExtruder) {
    const struct {
        const char* name;
        int enable;
        int extruder;  // 2 right, 3 left
        QString line;
    } rows[] = {
        {"left", 1, 3, QStringLiteral("extruder 1 tree-support tvm")},
        {"right", 1, 2, QStringLiteral("extruder 0 tree-support tvm")},
        {"none", 0, 3, QString()},
    };
    for (const auto& row : rows) {
        const QStringList asked = slice(
            kMondrel57,
            [&](SliceDlgExpert& d) {
                SliceExpertTab& tabs = d.tabs();
                // A brim, so that nothing asks for one under the tree supports.
                setField(tabs, "brimEnable", 1);
                setField(tabs, "brimExtruder", 0);
                setField(tabs, "raftEnable", 0);
                setField(tabs, "infillVaseMode", 0);
                setField(tabs, "supportEnable", row.enable);
                setField(tabs, "supportExtruder", row.extruder);
            },
            supportedArm);
        EXPECT_TRUE(asked.isEmpty()) << row.name << ": " << asked.join('|').toStdString();
        EXPECT_EQ(row.line, supportLine(dir.file("received.options"))) << row.name;
    }
}

// The ";layer:" thicknesses of the print after the first layer.
std::vector<double> printedLayers(const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const QByteArray gcode = bytes.mid(static_cast<int>(u32At(bytes, 24)));  // after the header and pictures
    std::vector<double> thicknesses;
    const QRegularExpression layer(QStringLiteral("^;layer:([0-9.]+)\\s*$"), QRegularExpression::MultilineOption);
    for (auto it = layer.globalMatch(QString::fromLatin1(gcode)); it.hasNext();)
        thicknesses.push_back(it.next().captured(1).toDouble());
    if (!thicknesses.empty()) thicknesses.erase(thicknesses.begin());
    return thicknesses;
}

TEST_F(SliceDlgExpertEngineTest, LayerThicknessesFollowTheStops) {
    constexpr double kLayer = 0.2;
    const HeightTable stops{{3, 50}, {6, 100}, {8, 40}};
    const QStringList asked = slice(kUno, [&](SliceDlgExpert& d) {
        SliceExpertTab& tabs = d.tabs();
        for (const char* field : {"raftEnable", "brimEnable", "wallEnable", "preExtrudeEnable", "infillVaseMode"})
            setField(tabs, field, 0);
        setField(tabs, "layerHeight", kLayer);
        setField(tabs, "firstHeight", 0.3);
        setField(tabs, "varLHeightEnable", 1);
        // What the bar over the 3D view leaves behind.
        varLayerHeights() = stops;
    });
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();

    EXPECT_EQ(QStringList{QStringLiteral("gradual-heights: 3,0.1;6,0.2;8,0.08;")}, optionLines(dir.file("received.options")));
    // The bar's own reading of the stops: the percent at the bottom of each layer.
    const double top = 10;
    double z = 0.3;
    const std::vector<double> printed = printedLayers(output);
    ASSERT_GT(printed.size(), 20u);
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const double expected = kLayer * layerPercentAt(stops, z, top) / 100;
        EXPECT_NEAR(expected, printed[i], 2e-4) << "layer " << i + 1 << " at " << z << " mm";
        z += printed[i];
    }
    EXPECT_NEAR(top, z, 0.1);
}

}  // namespace
