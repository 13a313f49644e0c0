// The variable layer height bar, its legend and its table dialog in the real window, on a 20 mm
// cylinder in layer-height editing.
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>

#include <cmath>

#include "PreviewTestKit.h"
#include "ui/edit/LHeightColorWgt.h"
#include "ui/edit/LHeightEditDlg.h"
#include "ui/edit/LHeightEditWgt.h"

using namespace previewtest;

namespace {

// Drives the bar, its legend and its table dialog with real events, then checks the shared height
// table, the widgets' pixels and the view's picture. The table behind varLayerHeights() is shared
// state, so SetUp empties it before entering mode 3 and TearDown empties it again. A test that
// opens the dialog arms its answer first, because the opening call returns only once the dialog is
// closed. The slicing test goes further and measures the layers that the engine prints from the
// same table.
class LayerHeightBar : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        varLayerHeights().clear();
        varLayerHeightsChanged() = false;
        load({kData + "/mesh/openscad-cylinder.stl"});  // 20 mm tall
        UiStateMgr::instance().setUiMode(3, nullptr);
        settleOverlay();
        bar = overlayPart<LHeightEditWgt>();
    }
    void TearDown() override {
        varLayerHeights().clear();
        WindowTest::TearDown();
    }
    // The bar's colour in row y, left of where the stops are marked.
    QColor barColour(int y) { return bar->grab().toImage().pixelColor(1, y); }
    // Answers the table dialog once it shows: adds the height at the percent, then OK or Cancel.
    static void answerDialog(double height, double percent, bool ok) {
        // This only arms the answer, so call it before whatever opens the dialog. The values are
        // captured by copy because answerDialog has returned by the time the lambda runs.
        whenModal<LHeightEditDlg>([=](LHeightEditDlg* dialog) {
            const LHeightEditDlg::Parts p = dialog->parts();
            p.height->setValue(height);
            p.percent->setValue(percent);
            p.add->click();
            (ok ? p.ok : p.cancel)->click();
        });
    }

    LHeightEditWgt* bar = nullptr;
};

// Without stops each height counts as 100 %, which is colour 10, so the bar is uniform. The legend
// runs from colour 1 at its top to colour 10 at its bottom.
TEST_F(LayerHeightBar, EmptyTableIsAllColourTenAndTheLegendRampsDown) {
    const int h = bar->height();
    EXPECT_EQ(layerHeightColor(10), barColour(1));
    EXPECT_EQ(layerHeightColor(10), barColour(h / 2));
    LHeightColorWgt* legend = overlayPart<LHeightColorWgt>();
    const QImage picture = legend->grab().toImage();
    EXPECT_EQ(layerHeightColor(1), picture.pixelColor(legend->width() - 2, 2));
    EXPECT_EQ(layerHeightColor(10), picture.pixelColor(legend->width() - 2, legend->height() - 2));
}

TEST_F(LayerHeightBar, HoverShowsTheHeightLineInTheView) {
    const QImage before = viewShot();
    QTest::mouseMove(bar, QPoint(bar->width() / 2, bar->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_GT(changedPixels(before, viewShot()), 20) << "no height line";
    // The leave event is sent directly, and the view is compared with the picture from before the
    // hover, so the line must be gone and not merely moved.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    EXPECT_LT(changedPixels(before, viewShot()), 20) << "the line stayed";
}

TEST_F(LayerHeightBar, AddingAStopThroughTheMenuRecoloursBarAndModel) {
    const QImage before = viewShot();
    const int middle = bar->height() / 2;
    QTest::mouseMove(bar, QPoint(bar->width() / 2, middle));
    answerDialog(10, 50, true);
    // Queued before the menu event is sent, so it can run while the menu is open. It waits up to 5
    // s (500 times 10 ms) for the menu, closes it and triggers the action itself, which opens the
    // dialog that answerDialog has armed.
    QTimer::singleShot(0, [this] {
        QMenu& menu = bar->menu();
        for (int i = 0; i < 500 && !menu.isVisible(); ++i) QTest::qWait(10);
        menu.close();
        bar->action().trigger();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(bar->width() / 2, middle));
    QCoreApplication::sendEvent(bar, &menuEvent);
    QCoreApplication::processEvents();
    ASSERT_EQ(1, varLayerHeights().size());
    EXPECT_EQ(QPointF(10, 50), varLayerHeights().front());
    EXPECT_TRUE(varLayerHeightsChanged());
    // The bar's middle now shows 50 %, its ends ramp back towards 100 %.
    EXPECT_TRUE(nearColour(barColour(middle).rgb(), layerHeightColor(5).rgb(), 30));
    // The stop at 10 mm is the middle of the 20 mm model: 50 % there is colour 5, and the plate at
    // the bottom row is back at 100 %, colour 10. The tolerance of 30 allows for pixel rows that
    // do not fall exactly on those heights.
    EXPECT_TRUE(nearColour(barColour(bar->height() - 1).rgb(), layerHeightColor(10).rgb(), 30));
    EXPECT_GT(changedPixels(before, viewShot()), 200) << "the model kept its colours";
}

TEST_F(LayerHeightBar, CancelOrUnchangedOkChangesNothing) {
    varLayerHeights() = {{10, 50}};
    // In the first row the add must stay inside the dialog until OK. In the second the same stop
    // replaces itself, so OK finds an equal table and must leave the changed flag alone.
    const struct {
        const char* name;
        double height, percent;
        bool ok;
    } rows[] = {{"cancel after an add", 5, 30, false}, {"OK after re-adding the same stop", 10, 50, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answerDialog(row.height, row.percent, row.ok);
        bar->editLayerHegiht();
        EXPECT_EQ(HeightTable({{10, 50}}), varLayerHeights());
        EXPECT_FALSE(varLayerHeightsChanged());
    }
}

TEST_F(LayerHeightBar, DialogAddReplaceRemove) {
    LHeightEditDlg& dialog = bar->dialog();
    const LHeightEditDlg::Parts p = dialog.parts();
    HeightTable table{{12.503, 40}};
    whenModal<LHeightEditDlg>([&](LHeightEditDlg*) {
        EXPECT_TRUE(p.remove->isEnabled());
        // 12.3F widens to slightly more than 12.3, so this comparison holds only if the field
        // rounds its preset.
        EXPECT_DOUBLE_EQ(12.3, p.height->value()) << "preset from the bar";
        p.height->setValue(12.5);
        p.percent->setValue(60);
        p.add->click();
        EXPECT_EQ(1, p.rows->count()) << "within 0.005 mm: replaced";
        EXPECT_EQ("12.50mm,60%", p.rows->itemText(0));
        p.height->setValue(3);
        p.add->click();
        EXPECT_EQ("3.00mm,60%", p.rows->itemText(0)) << "kept sorted";
        EXPECT_EQ(0, p.rows->currentIndex()) << "the added row is current";
        // The first click takes the current 3.00 mm row, the second the 12.50 mm row. With no row
        // left the button is disabled, until the next add brings back 3 mm and 60 % from the
        // fields.
        p.remove->click();
        p.remove->click();
        EXPECT_EQ(0, p.rows->count());
        EXPECT_FALSE(p.remove->isEnabled());
        p.add->click();
        EXPECT_TRUE(p.remove->isEnabled());
        p.ok->click();
    });
    EXPECT_TRUE(dialog.editHeights(table, 12.3F));
    EXPECT_EQ(HeightTable({{3, 60}}), table);
}

// The print matches the bar: our engine, given the table as the slicing job carries it, makes its
// layers about half as thick near the 50 % stop and as thick as the base layer near plate and top.
TEST_F(LayerHeightBar, SlicedLayersFollowTheBar) {
    varLayerHeights() = {{10, 50}};
    FloatPairs table;
    loadHeightTable(table);
    PairList gradual;
    for (const auto& [height, percent] : table) gradual.append({height, percent});
    testkit::TempDir dir;
    const QString output = QString::fromStdString((dir.path() / "ramp.gx").string());
    ASSERT_TRUE(sliceTo(output, dir, gradual));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The layer tops: each new height at which the nozzle extrudes, in the order printed (travel
    // lifts and the lift at the end extrude nothing).
    std::vector<double> tops;
    const QRegularExpression z(QStringLiteral("^G[01] .*Z([0-9.]+)"));
    const QRegularExpression extrusion(QStringLiteral("^G1 .*[XY][-0-9.]+.* E[-0-9.]+"));
    double currentZ = 0;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(bytes);
        const QRegularExpressionMatch m = z.match(line);
        if (m.hasMatch()) currentZ = m.captured(1).toDouble();
        // A Z move alone adds no layer. The line must also extrude, and lie above the last
        // recorded top by more than rounding noise.
        if (extrusion.match(line).hasMatch() && (tops.empty() || currentZ > tops.back() + 1e-6)) tops.push_back(currentZ);
    }
    ASSERT_GT(tops.size(), 20U);
    EXPECT_NEAR(20, tops.back(), 0.3);
    SliceParams base;
    defaultSliceParams(base);
    const double layer = base.layerHeight;
    // Thickness is the distance from the nearest layer top to the one below it, so the search
    // starts at index 1. The size check above guarantees that both exist.
    const auto thicknessNear = [&](double height) {
        size_t best = 1;
        for (size_t i = 1; i < tops.size(); ++i)
            if (std::abs(tops[i] - height) < std::abs(tops[best] - height)) best = i;
        return tops[best] - tops[best - 1];
    };
    // Shares follow the ramp from 100 % at the plate to 50 % at 10 mm and back: at 1 mm 100 - 50 *
    // 1/10 = 95 %, at 19.5 mm 50 + 50 * 9.5/10 = 97.5 %.
    const struct {
        const char* name;
        double height, share;
    } rows[] = {{"near the plate", 1, 0.95}, {"at the stop", 10, 0.5}, {"halfway", 5, 0.75}, {"near the top", 19.5, 0.975}};
    for (const auto& row : rows) EXPECT_NEAR(row.share * layer, thicknessNear(row.height), 0.04 * layer) << row.name;
}

TEST_F(LayerHeightBar, HeightLimitFollowsTheModels) {
    UiStateMgr::instance().setUiMode(0, nullptr);
    GraphMgr::instance().pickAll();
    ASSERT_TRUE(GraphMgr::instance().scalePickedModel(1, 1, 2));
    // Doubling Z turns 20 mm into 40 mm. The dialog is never opened here, so its limit must follow
    // the model change itself.
    EXPECT_NEAR(40, bar->dialog().parts().height->maximum(), 0.01);
}

}  // namespace
