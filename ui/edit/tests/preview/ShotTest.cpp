// Every preview tool in English and German at the three font size levels: its texts fit (always
// checked), and pictures for a person to look at when MONDREL_SHOT_DIR names a folder.
#include "PreviewTestKit.h"
#include "testkit/ShotKit.h"
#include "ui/edit/EstimateWeightDlg.h"
#include "ui/edit/GinfoDlg.h"
#include "ui/edit/GlayerWgt.h"
#include "ui/edit/HideHeightWgt.h"
#include "ui/edit/Img2StlDlg.h"
#include "ui/edit/LHeightColorWgt.h"
#include "ui/edit/LHeightEditWgt.h"
#include "ui/edit/SliceParamDlg.h"

using namespace previewtest;

namespace {

// The test walks the window through preview, supports and layer-height modes and then the relief
// dialog, once for each language and font level, checking that texts fit at each stop. The cube is
// sliced once beforehand and its output is reloaded for every level. Modes, layer heights and
// relief settings are shared state, so each round puts them back before the next begins.
class Shots : public WindowTest {
protected:
    void save(QWidget& widget, const QString& name) {
        QCoreApplication::processEvents();
        // The text check runs on every call; only the picture depends on the environment variable.
        // Despite its name, prefix goes at the end of the name.
        testkit::expectTextsFit(widget, name + prefix);
        if (!qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR")) testkit::savePicture(widget.grab().toImage(), name + prefix);
    }
    // A dialog shown without its own loop, checked, hidden again.
    void saveShown(QWidget& dialog, const QString& name) {
        dialog.show();
        QTest::qWait(50);
        save(dialog, name);
        // Checked before hiding, while the dialog still has its place on the screen.
        testkit::expectWithinScreen(dialog, name + prefix);
        dialog.hide();
    }
    // Takes a picture and checks nothing, so callers check the overlay's texts separately.
    void saveWindow(const QString& name) {
        if (!qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR")) testkit::savePicture(windowShot(), name + prefix);
    }

    QString prefix;
    testkit::TempDir dir;
};

TEST_F(Shots, EveryToolFitsItsTextsAtEachFontLevel) {
    QImage relief(300, 200, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 200; ++y) relief.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 200, 128));
    const QString reliefPath = QString::fromStdString((dir.path() / "relief.png").string());
    relief.save(reliefPath);
    // Slicing happens once, outside the loop, because the levels change only how the result is
    // shown.
    freshPlate();
    UiStateMgr::instance().setMachineId(12, nullptr);
    load({kData + "/mesh/openscad-cube.stl"});
    ASSERT_EQ(1, GraphMgr::instance().modelCount()) << askedTexts().join(" | ").toStdString();
    const QString output = QString::fromStdString((dir.path() / "cube.gx").string());
    ASSERT_TRUE(sliceTo(output, dir));

    testkit::forEveryLanguageAndLevel([&](const QString& level) {
        prefix = QLatin1Char('-') + level;
        freshPlate();
        load({output});
        saveWindow(QStringLiteral("window-preview"));
        testkit::expectTextsFit(overlay(), QStringLiteral("overlay-preview") + prefix);
        GinfoDlg& panel = *overlayPart<GinfoDlg>();
        save(panel, QStringLiteral("info-panel"));
        save(*overlayPart<GlayerWgt>(), QStringLiteral("layer-slider"));
        const GinfoDlg::Parts parts = panel.parts();
        // Replaces whatever the list holds with one fixed entry, so the dialog has the same length
        // to show at every level.
        parts.weightDlg->lengths().clear();
        parts.weightDlg->lengths().addItem(QStringLiteral("Right Extruder: 3.50 Meters"), 3.5);
        parts.weightDlg->materials().setCurrentIndex(5);
        saveShown(*parts.weightDlg, QStringLiteral("weight-estimate"));
        saveShown(*parts.paramDlg, QStringLiteral("slice-parameters"));

        // Leaves the preview and empties the project, so that the cylinder is the model shown in
        // the editing modes that follow.
        UiStateMgr::instance().setUiMode(0, nullptr);
        GraphMgr::instance().newProj();
        load({kData + "/mesh/openscad-cylinder.stl"});
        settleOverlay();
        testkit::expectTextsFit(overlay(), QStringLiteral("overlay-edit") + prefix);
        UiStateMgr::instance().setUiMode(2, nullptr);
        settleOverlay();
        overlayPart<HideHeightWgt>()->findChild<QSlider*>()->setValue(123);
        saveWindow(QStringLiteral("window-height-clip"));
        testkit::expectTextsFit(overlay(), QStringLiteral("overlay-supports") + prefix);
        save(*overlayPart<HideHeightWgt>(), QStringLiteral("height-clip"));

        // Filled before mode 3 is entered, so the bar, legend and table are measured with three
        // entries instead of none.
        varLayerHeights() = {{5, 30}, {10, 60}, {15, 100}};
        UiStateMgr::instance().setUiMode(3, nullptr);
        settleOverlay();
        saveWindow(QStringLiteral("window-layer-heights"));
        testkit::expectTextsFit(overlay(), QStringLiteral("overlay-layer-heights") + prefix);
        save(*overlayPart<LHeightEditWgt>(), QStringLiteral("layer-height-bar"));
        save(*overlayPart<LHeightColorWgt>(), QStringLiteral("layer-height-legend"));
        // Has to be registered before the edit call below, which opens the table as a modal
        // dialog; Cancel then lets that call return.
        whenModal<LHeightEditDlg>([this](LHeightEditDlg* d) {
            QTest::qWait(50);
            save(*d, QStringLiteral("layer-height-table"));
            d->parts().cancel->click();
        });
        overlayPart<LHeightEditWgt>()->editLayerHegiht(12.3F);
        // The list is shared, so without this the three entries would carry over into the next
        // level.
        varLayerHeights().clear();
        UiStateMgr::instance().setUiMode(0, nullptr);

        const struct {
            const char* name;
            int item;
        } shapes[] = {{"relief-plane", 0}, {"relief-sphere", 1}, {"relief-seal", 5}};
        for (const auto& shape : shapes) {
            // The dialog starts from the stored settings, so the shape is chosen there before the
            // picture is sent. Cancel stores nothing, which leaves this value in place until the
            // reset after the loop.
            ConfigMgr::instance().img2stl.shape = shape.item;
            whenModal<Img2StlDlg>([&](Img2StlDlg* d) {
                QTest::qWait(50);
                save(*d, QString::fromLatin1(shape.name));
                d->cancel().click();
            });
            emit LoadDlgMgr::instance().imageSelected(reliefPath);
        }
        // The loop ends with shape 5 stored; the defaults are put back for the next level and for
        // later tests.
        ConfigMgr::instance().img2stl = Img2stlConfig();
        GraphMgr::instance().newProj();
    });
}

}  // namespace
