// Pictures of every preview tool at the three font size levels, for a person to look at: written
// only when MONDREL_SHOT_DIR names a folder (the test is skipped otherwise).
#include <QDir>

#include <cstdlib>

#include "PreviewTestKit.h"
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

class Shots : public WindowTest {
protected:
    void save(QWidget& widget, const QString& name) {
        QCoreApplication::processEvents();
        widget.grab().save(QDir(folder).filePath(QStringLiteral("%1-level%2.png").arg(name).arg(level)));
    }
    // A dialog shown without its own loop, pictured, hidden again.
    void saveShown(QWidget& dialog, const QString& name) {
        dialog.show();
        QTest::qWait(50);
        save(dialog, name);
        dialog.hide();
    }
    void saveWindow(const QString& name) {
        windowShot().save(QDir(folder).filePath(QStringLiteral("%1-level%2.png").arg(name).arg(level)));
    }

    QString folder;
    int level = 0;
    testkit::TempDir dir;
};

TEST_F(Shots, EveryToolAtEachFontLevel) {
    const char* env = std::getenv("MONDREL_SHOT_DIR");
    if (!env) GTEST_SKIP() << "MONDREL_SHOT_DIR not set";
    folder = QString::fromLocal8Bit(env);
    QDir().mkpath(folder);
    QImage relief(300, 200, QImage::Format_RGB32);
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 200; ++y) relief.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 200, 128));
    const QString reliefPath = QString::fromStdString((dir.path() / "relief.png").string());
    relief.save(reliefPath);

    for (level = 0; level < 3; ++level) {
        freshPlate();
        UiStateMgr::instance().setFontSize(level, nullptr);
        UiStateMgr::instance().setMachineId(12, nullptr);
        load({kData + "/mesh/openscad-cube.stl"});
        ASSERT_EQ(1, GraphMgr::instance().modelCount()) << askedTexts().join(" | ").toStdString();
        const QString output = QString::fromStdString((dir.path() / ("cube" + std::to_string(level) + ".gx")).string());
        ASSERT_TRUE(sliceTo(output, dir));
        load({output});
        saveWindow(QStringLiteral("window-preview"));
        GinfoDlg& panel = *overlayPart<GinfoDlg>();
        save(panel, QStringLiteral("info-panel"));
        save(*overlayPart<GlayerWgt>(), QStringLiteral("layer-slider"));
        const GinfoDlg::Parts parts = panel.parts();
        parts.weightDlg->lengths().clear();
        parts.weightDlg->lengths().addItem(QStringLiteral("Right Extruder: 3.50 Meters"), 3.5);
        parts.weightDlg->materials().setCurrentIndex(5);
        saveShown(*parts.weightDlg, QStringLiteral("weight-estimate"));
        saveShown(*parts.paramDlg, QStringLiteral("slice-parameters"));

        UiStateMgr::instance().setUiMode(0, nullptr);
        GraphMgr::instance().newProj();
        load({kData + "/mesh/openscad-cylinder.stl"});
        UiStateMgr::instance().setUiMode(2, nullptr);
        settleOverlay();
        overlayPart<HideHeightWgt>()->findChild<QSlider*>()->setValue(123);
        saveWindow(QStringLiteral("window-height-clip"));
        save(*overlayPart<HideHeightWgt>(), QStringLiteral("height-clip"));

        varLayerHeights() = {{5, 30}, {10, 60}, {15, 100}};
        UiStateMgr::instance().setUiMode(3, nullptr);
        settleOverlay();
        saveWindow(QStringLiteral("window-layer-heights"));
        save(*overlayPart<LHeightEditWgt>(), QStringLiteral("layer-height-bar"));
        save(*overlayPart<LHeightColorWgt>(), QStringLiteral("layer-height-legend"));
        whenModal<LHeightEditDlg>([this](LHeightEditDlg* d) {
            save(*d, QStringLiteral("layer-height-table"));
            d->parts().cancel->click();
        });
        overlayPart<LHeightEditWgt>()->editLayerHegiht(12.3F);
        varLayerHeights().clear();
        UiStateMgr::instance().setUiMode(0, nullptr);

        const struct {
            const char* name;
            int item;
        } shapes[] = {{"relief-plane", 0}, {"relief-sphere", 1}, {"relief-seal", 5}};
        for (const auto& shape : shapes) {
            ConfigMgr::instance().img2stl.shape = shape.item;
            whenModal<Img2StlDlg>([&](Img2StlDlg* d) {
                QTest::qWait(50);
                save(*d, QString::fromLatin1(shape.name));
                d->cancel().click();
            });
            emit LoadDlgMgr::instance().imageSelected(reliefPath);
        }
        ConfigMgr::instance().img2stl = Img2stlConfig();
        GraphMgr::instance().newProj();
    }
    UiStateMgr::instance().setFontSize(0, nullptr);
}

}  // namespace
