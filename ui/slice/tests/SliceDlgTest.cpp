// The basic slicing dialog from OK to the preview: our engine slices what the widgets chose.
#include "SliceTestKit.h"

namespace {

constexpr int kUno = 9;
constexpr int kMondrel57 = 12;
constexpr int PLA = 1;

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

}  // namespace
