// The basic slicing dialog from OK to the preview: our engine slices what the widgets chose.
#include "SliceTestKit.h"

#include <QSet>
#include <QTest>

#include "app/SceneTasks.h"
#include "testkit/CatalogMachines.h"
#include "testkit/QStringPrint.h"

namespace {

constexpr int ABS = 0;
constexpr int PLA = 1;
constexpr int PVA = 8;
constexpr int kLeft = 1;  // the scene's extruder number of the left extruder

class SliceDlgTest : public testing::Test {
protected:
    void SetUp() override {
        UiStateMgr::instance().setMachineId(kUno, nullptr);
        ConfigMgr::instance().slice = SliceConfig();
        qputenv("TVSLICER_KEEP_CONFIG", QByteArray::fromStdString(dir.file("received.cfg")));
    }
    void TearDown() override {
        qunsetenv("TVSLICER_KEEP_CONFIG");
        qunsetenv("TVSLICER_FAULT");
        MsgBox::stopScript();
        GraphMgr::instance().newProj();
    }
    QString out(const char* name) const { return QString::fromStdString(dir.file(name)); }
    SliceParams received() const { return receivedParams(dir.file("received.cfg")); }

    testkit::TempDir dir;
    SliceDlg dialog{nullptr};
};

// The cube of the slicing fixtures where the plate put it.
QString cubeModule() {
    float min[3], max[3];
    GraphMgr::instance().sceneBoundingBox(min, max, true);
    return QStringLiteral("module m() { translate([%1, %2, %3]) cube([20, 20, 10]); }")
        .arg(min[0], 0, 'g', 9)
        .arg(min[1], 0, 'g', 9)
        .arg(min[2], 0, 'g', 9);
}

// Layers of the G-code that extrude something (the last marker only leads to the end moves).
int printedLayers(const QByteArray& file) {
    const QByteArray gcode = file.mid(static_cast<int>(u32At(file, 24)));  // after the header and pictures
    const QStringList layers = QString::fromLatin1(gcode).split(QStringLiteral(";layer:")).mid(1);
    return static_cast<int>(std::count_if(layers.begin(), layers.end(),
                                          [](const QString& layer) { return layer.contains(QStringLiteral("\nG1 ")); }));
}

TEST_F(SliceDlgTest, SlicesACubeOnTheUnoAndPreviewsIt) {
    loadOnPlate(dataFile("slicing/cube.stl"));
    const Solution standard = MachineTable::materialPresets(kUno, PLA)[1];
    QStringList offered;
    double shownLayer = 0;
    const SliceRun run = sliceThroughDialog(
        dialog,
        [&](SliceDlg& d) {
            QComboBox& materials = d.settings().rightMaterialList();
            for (int i = 0; i < materials.count(); ++i) offered << materials.itemText(i);
            materials.setCurrentIndex(materials.findData(PLA));
            d.settings().qualityButton(1).click();
            shownLayer = d.settings().moreTab().field(SliceMoreTab::LayerHeight).value();
        },
        out("cube.gx"), {}, 2);
    QStringList unoMaterials;
    for (const MaterialSolutions& m : MachineTable::machine(kUno).solutions)
        unoMaterials << MachineTable::material(m.materialId).name;
    EXPECT_EQ(unoMaterials, offered);
    EXPECT_FLOAT_EQ(standard.layerHeight, shownLayer);
    EXPECT_FALSE(run.dialogOpen);
    EXPECT_EQ(2, run.events.count(QStringLiteral("finished")))
        << run.events.join('|').toStdString() << " asked: " << run.questions.join('|').toStdString();
    EXPECT_TRUE(run.questions.isEmpty()) << run.questions.join('|').toStdString();

    const SliceParams p = received();
    EXPECT_FLOAT_EQ(standard.layerHeight, p.layerHeight);
    EXPECT_FLOAT_EQ(standard.firstHeight, p.firstLayerHeight);
    EXPECT_EQ(standard.rightTemp, p.rightTemp);

    const QByteArray file = contents(out("cube.gx"));
    ASSERT_GT(file.size(), 58);
    EXPECT_EQ(PLA, file[56]);
    const int image = static_cast<int>(u32At(file, 16));
    ASSERT_EQ(58, image);
    EXPECT_EQ("BM", file.mid(image, 2));
    EXPECT_EQ(80u, u32At(file, image + 18));
    EXPECT_EQ(60u, u32At(file, image + 22));
    const QString cuts = makeCuts(dir, QStringLiteral("cube"), cubeModule(),
                                  layerCentres(p.firstLayerHeight, p.layerHeight, 10));
    EXPECT_EQ(0, checkPrint(out("cube.gx"), {QStringLiteral("--tool"), QStringLiteral("0:") + cuts}));

    // The preview shows what the engine wrote.
    EXPECT_EQ(1, UiStateMgr::instance().uiMode());
    EXPECT_EQ(printedLayers(file), GraphMgr::instance().previewLayerCount());
    float minutes = 0, left = 0, right = 0;
    GraphMgr::instance().previewEstimate(&minutes, &right, &left, 0);
    EXPECT_GT(minutes, 0);
    EXPECT_GT(right, 0);
}

// The tools that print the support paths of the G-code.
QSet<QChar> supportTools(const QByteArray& file) {
    QSet<QChar> tools;
    QChar tool = '0';
    for (const QString& line : QString::fromLatin1(file.mid(static_cast<int>(u32At(file, 24)))).split('\n')) {
        if (line.startsWith(QLatin1String("M108 T"))) tool = line.at(6);
        if (line.startsWith(QLatin1String(";support-start"))) tools.insert(tool);
    }
    return tools;
}

// The lower corner of the world box of each model on the plate, by the model's width along x.
std::map<int, tvmesh::Vec3> cornersByWidth() {
    GraphMgr& graph = GraphMgr::instance();
    graph.pickAll();
    graph::ModelPtrs models;
    graph.pickedModels(models);
    graph.clearPicked();
    std::map<int, tvmesh::Vec3> corners;
    for (const graph::ModelPtr& model : models) {
        const tvmesh::BBox box = model->worldBoundingBox();
        corners[static_cast<int>(std::lround(box.size().x))] = box.min;
    }
    return corners;
}

// The module m() of an OpenSCAD solid whose file corner (fx, fy, 0) now lies at corner.
QString movedModule(const QString& solid, float fx, float fy, const tvmesh::Vec3& corner) {
    return QStringLiteral("module m() { translate([%1, %2, %3]) %4 }")
        .arg(corner.x - fx, 0, 'g', 9)
        .arg(corner.y - fy, 0, 'g', 9)
        .arg(corner.z, 0, 'g', 9)
        .arg(solid);
}

// The two-extruder scene of the slicing fixtures on the 57: a cylinder on the left extruder, beside
// it a T on the right one, standing as made, with supports under its arms from the support job.
void twoExtruderScene() {
    freshScene({QMessageBox::Yes, QMessageBox::Yes});
    GraphMgr& graph = GraphMgr::instance();
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cylinder.stl")); }).contains("finished"));
    graph.pickAll();
    ASSERT_TRUE(graph.setPickedModelExtruder(kLeft, 0));
    graph.movePickedModel(25, 0, 0);
    graph.clearPicked();
    ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/t-shape.stl")); }).contains("finished"));
    UiStateMgr::instance().setUiMode(2, nullptr);
    TaskGenSupport::instance().setParams(MachineTable::instance().supportDefaults, false);
    const QStringList events = runJob([] { TaskMgr::instance().addTask(&TaskGenSupport::instance()); });
    UiStateMgr::instance().setUiMode(0, nullptr);
    ASSERT_TRUE(events.contains("finished")) << events.join('|').toStdString();
    ASSERT_GT(graph.totalSupportCount(), 0);
    ASSERT_TRUE(graph.allModelsPlaced());
}

TEST_F(SliceDlgTest, SlicesTheTwoExtruderSceneOnThe57AndPreviewsIt) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    twoExtruderScene();
    const std::map<int, tvmesh::Vec3> corners = cornersByWidth();
    ASSERT_EQ(2u, corners.size());
    ASSERT_TRUE(corners.count(30) && corners.count(12)) << "T 30 mm wide, cylinder 12 mm";
    const SliceRun run = sliceThroughDialog(
        dialog,
        [](SliceDlg& d) {
            SliceCfgWgt& s = d.settings();
            s.rightMaterialList().setCurrentIndex(s.rightMaterialList().findData(ABS));
            s.leftMaterialList().setCurrentIndex(s.leftMaterialList().findData(PVA));
            s.supportList().setCurrentIndex(s.supportList().findData(3));
            // The print checker knows no raft, brim or wall.
            s.raftList().setCurrentIndex(s.raftList().findData(1));
            s.wallCheck().setChecked(false);
            s.brimCheck().setChecked(false);
        },
        out("dual.gx"), {QMessageBox::No, QMessageBox::Ignore}, 2);
    ASSERT_EQ(2, run.events.count(QStringLiteral("finished")))
        << run.events.join('|').toStdString() << " asked: " << run.questions.join('|').toStdString();
    // Two extruders without a wall, then supports on the other extruder without raft or brim.
    EXPECT_EQ((QStringList{UiTextTable::text(512), UiTextTable::text(510)}), run.questions);

    const SliceParams p = received();
    const QByteArray file = contents(out("dual.gx"));
    ASSERT_GT(file.size(), 58);
    EXPECT_EQ(0b1011, file[40]) << "both extruders and supports";
    EXPECT_EQ(QSet<QChar>{'1'}, supportTools(file)) << "supports on the left extruder";
    const std::vector<double> centres = layerCentres(p.firstLayerHeight, p.layerHeight, 25);
    const tvmesh::Vec3 t = corners.at(30), cylinder = corners.at(12);
    const QString tCuts = makeCuts(dir, QStringLiteral("t"),
                                   movedModule(QStringLiteral("{ translate([-25, -5, 0]) cube([10, 10, 20]); "
                                                              "translate([-35, -5, 20]) cube([30, 10, 5]); }"),
                                               -35, -5, t),
                                   centres);
    const QString cylinderCuts = makeCuts(
        dir, QStringLiteral("cylinder"),
        movedModule(QStringLiteral("translate([20, 0, 0]) cylinder(r = 6, h = 12, $fn = 48);"), 14, -6, cylinder),
        centres);
    // The supports stand under the arms, within a millimetre of their outline, up to their underside.
    const QString supportCuts = makeCuts(
        dir, QStringLiteral("support"),
        movedModule(QStringLiteral("translate([-36, -6, 0]) cube([32, 12, 20]);"), -35, -5, t), centres);
    EXPECT_EQ(0, checkPrint(out("dual.gx"), {QStringLiteral("--tool"), QStringLiteral("0:") + tCuts,
                                             QStringLiteral("--tool"), QStringLiteral("1:") + cylinderCuts,
                                             QStringLiteral("--support"), supportCuts}));

    // The preview shows the engine's layers and the header's time and filament.
    EXPECT_EQ(1, UiStateMgr::instance().uiMode());
    EXPECT_EQ(printedLayers(file), GraphMgr::instance().previewLayerCount());
    float minutes = 0, right = 0, left = 0;
    GraphMgr::instance().previewEstimate(&minutes, &right, &left, 0);
    EXPECT_NEAR(u32At(file, 28), minutes * 60, 1.0);
    // Millimetres in the header, metres in the preview.
    EXPECT_NEAR(u32At(file, 32), right * 1000, 1.0);
    EXPECT_NEAR(u32At(file, 36), left * 1000, 1.0);
    EXPECT_GT(left, 0);
}

}  // namespace

namespace {

struct ChoiceCase {
    const char* name;
    int machineId;
    int material;  // right extruder
    int quality;
    int support;   // list data
    int raft;      // list data
    bool wall;
    bool brim;
    std::function<void(const SliceParams&, const Solution&)> check;
};

class SliceChoicesTest : public SliceDlgTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(SliceChoicesTest, TheEngineReceivesTheWidgetsChoices) {
    const ChoiceCase& c = GetParam();
    UiStateMgr::instance().setMachineId(c.machineId, nullptr);
    loadOnPlate(dataFile("slicing/cube.stl"));
    const SliceRun run = sliceThroughDialog(
        dialog,
        [&](SliceDlg& d) {
            SliceCfgWgt& s = d.settings();
            s.previewCheck().setChecked(false);
            s.rightMaterialList().setCurrentIndex(s.rightMaterialList().findData(c.material));
            s.supportList().setCurrentIndex(s.supportList().findData(c.support));
            s.raftList().setCurrentIndex(s.raftList().findData(c.raft));
            s.qualityButton(c.quality).click();
            s.wallCheck().setChecked(c.wall);
            s.brimCheck().setChecked(c.brim);
        },
        out("choice.gx"), {}, 1);
    ASSERT_EQ(1, run.events.count(QStringLiteral("finished"))) << run.questions.join('|').toStdString();
    EXPECT_TRUE(run.questions.isEmpty()) << run.questions.join('|').toStdString();
    const Solution preset = MachineTable::materialPresets(c.machineId, c.material)[c.quality];
    const SliceParams p = received();
    EXPECT_FLOAT_EQ(preset.layerHeight, p.layerHeight);
    EXPECT_FLOAT_EQ(preset.firstHeight, p.firstLayerHeight);
    EXPECT_EQ(preset.shellCnt, p.shell.count);
    EXPECT_FLOAT_EQ(preset.infillDensity / 100.0f, p.infill.density);
    EXPECT_EQ(preset.rightTemp, p.rightTemp);
    EXPECT_EQ(preset.infillCombineCnt, p.infill.sparseCombineCnt);
    EXPECT_EQ(std::max(1, std::min(preset.infillCombineCnt, static_cast<int>(0.2 / p.layerHeight + 0.00001))),
              p.infill.solidCombineCnt);
    EXPECT_EQ(c.wall, p.wall.enable);
    EXPECT_EQ(c.brim, p.brim.enable);
    EXPECT_EQ(c.raft != 1, p.raft.enable);
    c.check(p, preset);
    EXPECT_EQ(UiStateMgr::instance().machine()->heatedPlatform ? preset.platTemp : 0, p.platTemp);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SliceChoicesTest,
    testing::Values(
        ChoiceCase{"UnoPlaLowNoRaft", 9, PLA, 0, 1, 1, false, false,
                   [](const SliceParams& p, const Solution&) {
                       EXPECT_EQ(80, p.voltage.voltageA);
                       // Automatch on the UNO: PLA needs its fan all along.
                       EXPECT_EQ("alwaysOn", sliceParamEnumName(SliceParamKind::FanState, p.fan.state));
                   }},
        ChoiceCase{"UnoAbsRaft", 9, ABS, 1, 0, 0, false, false,
                   [](const SliceParams& p, const Solution&) {
                       EXPECT_EQ(0, p.raft.extruderId);
                       EXPECT_FLOAT_EQ(0.1f, p.raft.liftHeight);
                       EXPECT_EQ("raftBasePrinted", sliceParamEnumName(SliceParamKind::FanState, p.fan.state));
                   }},
        ChoiceCase{"Mondrel57PlaHighWallAndBrim", 12, PLA, 2, 1, 1, true, true,
                   [](const SliceParams& p, const Solution&) {
                       EXPECT_EQ(0, p.brim.extruderId);
                       EXPECT_FLOAT_EQ(0.9f, p.lineSupport.extrusionRatio);
                       EXPECT_TRUE(p.separatedExtruder);
                   }}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(SliceDlgTest, AFailedSliceKeepsTheExistingFile) {
    loadOnPlate(dataFile("slicing/cube.stl"));
    QFile old(out("kept.gx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier print");
    old.close();
    qputenv("TVSLICER_FAULT", "exit");
    // The save dialog asks before it names an existing file.
    whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    const SliceRun run = sliceThroughDialog(
        dialog, [](SliceDlg& d) { d.settings().previewCheck().setChecked(false); }, out("kept.gx"), {}, 1);
    EXPECT_EQ(1, run.events.filter(QStringLiteral("errored")).size()) << run.events.join('|').toStdString();
    EXPECT_EQ("an earlier print", contents(out("kept.gx")));
    EXPECT_FALSE(SliceDlgAid::get().followUpActive());
}

// A duplicate print set up on the two-carriage 57, then a one-extruder machine chosen: Yes to the
// question takes the models back to one extruder and slices; No keeps the dialog open.
struct SingleExtruderCase {
    const char* name;
    QMessageBox::StandardButton answer;
    int jobs;
    int extruderModeAfter;
};

class SingleExtruderTest : public SliceDlgTest, public testing::WithParamInterface<SingleExtruderCase> {};

TEST_P(SingleExtruderTest, AsksBeforeTakingModelsBackToOneExtruder) {
    const SingleExtruderCase& c = GetParam();
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    loadOnPlate(dataFile("slicing/cube.stl"));
    GraphMgr& graph = GraphMgr::instance();
    graph.pickAll();
    ASSERT_TRUE(graph.setPickedModelExtruder(0, 1));
    graph.clearPicked();
    UiStateMgr::instance().setMachineId(kUno, nullptr);
    ASSERT_NE(0, graph.extruderMode());
    const SliceRun run = sliceThroughDialog(
        dialog, [](SliceDlg& d) { d.settings().previewCheck().setChecked(false); },
        c.jobs ? out("moved.gx") : QString(), {c.answer}, c.jobs);
    EXPECT_EQ(UiTextTable::text(514), run.questions.value(0));
    EXPECT_EQ(1, run.questions.size()) << run.questions.join('|').toStdString();
    EXPECT_EQ(c.jobs == 0, run.dialogOpen);
    EXPECT_EQ(c.jobs, run.events.count(QStringLiteral("finished"))) << run.events.join('|').toStdString();
    EXPECT_EQ(c.extruderModeAfter, graph.extruderMode());
}

INSTANTIATE_TEST_SUITE_P(Answers, SingleExtruderTest,
                         testing::Values(SingleExtruderCase{"YesSlicesOnOneExtruder", QMessageBox::Yes, 1, 0},
                                         SingleExtruderCase{"NoKeepsTheDialogOpen", QMessageBox::No, 0, 1}),
                         [](const testing::TestParamInfo<SingleExtruderCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// More Options shown and hidden again: the dialog takes its size back at once, and opens at that
// size each time. It stayed as large as with More Options (a blank below the settings), and an
// opening began at a size from before, then grew once shown.
TEST_F(SliceDlgTest, MoreOptionsHiddenAgainGiveTheDialogItsSizeBack) {
    std::vector<QSize> shown, withMore, hiddenAgain;
    for (int opening = 0; opening < 2; ++opening) {
        whenModal<SliceDlg>([&](SliceDlg* d) {
            shown.push_back(d->size());
            d->settings().moreButton().click();
            withMore.push_back(d->size());
            d->settings().moreButton().click();
            hiddenAgain.push_back(d->size());
            // What the layouts still had to say once their requests came.
            QCoreApplication::processEvents();
            EXPECT_EQ(hiddenAgain.back(), d->size());
            d->reject();
        });
        dialog.exec();
    }
    ASSERT_EQ(2u, shown.size());
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        EXPECT_GT(withMore[opening].height(), shown[opening].height());
        EXPECT_EQ(shown[0], hiddenAgain[opening]);
        EXPECT_EQ(shown[0], shown[opening]);
    }
}
