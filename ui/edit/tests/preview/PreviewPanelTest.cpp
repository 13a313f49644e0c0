// The layer slider and the information panel in print-file preview, on files our engine sliced at
// test time and on the stored fixtures, in the real window.
#include <QKeyEvent>

#include "PreviewTestKit.h"
#include "ui/edit/EstimateWeightDlg.h"
#include "ui/edit/GinfoDlg.h"
#include "ui/edit/GlayerWgt.h"
#include "ui/edit/SliceParamDlg.h"
#include "ui/main/tests/DialogTestKit.h"
#include "testkit/CatalogMachines.h"

using namespace previewtest;

namespace {

// Loads print files into the real window and checks what the layer slider, the information panel
// and the panel's two dialogs show. Files come either from slicing a mesh into the test's own
// temporary folder or from the stored fixtures, and loading one puts the window into mode 1. Modal
// dialogs are answered by a handler armed before the click or call that opens them. Several tests
// switch the machine, which decides between one and two extruder rows, so TearDown sets it back.
class PreviewPanel : public WindowTest {
protected:
    void TearDown() override {
        UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
        WindowTest::TearDown();
    }
    // The cube sliced by our engine and previewed.
    void previewSlicedCube(const QString& name = QStringLiteral("cube.gx")) {
        // The mesh has to be on the plate before sliceTo, which slices the plate as it stands.
        // Loading the result then replaces editing with the preview.
        load({kData + "/mesh/openscad-cube.stl"});
        const QString output = QString::fromStdString((dir.path() / name.toStdString()).string());
        ASSERT_TRUE(sliceTo(output, dir));
        load({output});
        ASSERT_EQ(1, UiStateMgr::instance().uiMode());
    }
    // A stored print file previewed: the panel and its dialogs are in place, also when a test
    // runs alone.
    void previewStoredFile() {
        load({kData + "/gcode/prusa-box.gcode"});
        ASSERT_EQ(1, UiStateMgr::instance().uiMode());
    }
    GinfoDlg::Parts panel() { return overlayPart<GinfoDlg>()->parts(); }

    testkit::TempDir dir;
};

TEST_F(PreviewPanel, LayerSliderDrawsUpToTheChosenLayer) {
    previewSlicedCube();
    GlayerWgt* slider = overlayPart<GlayerWgt>();
    QSlider* bar = slider->findChild<QSlider*>();
    QLineEdit* field = slider->findChild<QLineEdit*>();
    const int layers = GraphMgr::instance().previewLayerCount();
    // More than 40 layers are needed so that layer 35, typed below, leaves out enough of the cube
    // to change the picture clearly.
    ASSERT_GT(layers, 40);
    EXPECT_EQ(QStringLiteral("%1 Layers").arg(layers), slider->findChild<QLabel*>()->text());
    EXPECT_EQ(layers, bar->maximum());
    EXPECT_EQ(layers, bar->value());
    EXPECT_EQ(QString::number(layers), field->text());
    const QImage all = viewShot();

    QTest::keyClick(bar, Qt::Key_Down);
    EXPECT_EQ(layers - 1, bar->value());
    EXPECT_EQ(QString::number(layers - 1), field->text());
    QTest::keyClick(bar, Qt::Key_Up);
    EXPECT_EQ(layers, bar->value());

    typeInto(field, QStringLiteral("35"));
    EXPECT_EQ(35, bar->value());
    const QImage fewer = viewShot();
    EXPECT_GT(changedPixels(all, fewer), 200) << "the view was not redrawn with fewer layers";

    // Typed numbers are clamped to the range from 1 to the layer count, and the field is rewritten
    // to the layer really shown: 0 becomes 1, and five beyond the end becomes the last.
    const struct {
        const char* name;
        QString typed;
        int layer;
    } rows[] = {{"below the first layer", QStringLiteral("0"), 1},
                {"beyond the last layer", QString::number(layers + 5), layers}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        typeInto(field, row.typed);
        EXPECT_EQ(row.layer, bar->value());
        EXPECT_EQ(QString::number(row.layer), field->text());
    }
}

TEST_F(PreviewPanel, PanelReadsTimeAndFilamentOfAPrusaFile) {
    load({kData + "/gcode/prusa-box.gcode"});
    ASSERT_EQ(1, UiStateMgr::instance().uiMode());
    float minutes = 0, first = 0, second = 0;
    GraphMgr::instance().previewEstimate(&minutes, &first, &second, 0);
    // The checks below need some filament, because the row to show is chosen by which extruder
    // uses any.
    ASSERT_GT(first + second, 0.01F);
    const GinfoDlg::Parts p = panel();
    EXPECT_EQ(printTimeText(minutes, "Hours", "Minutes"), p.time->text());
    // One extruder: one row of the two is shown, with its length in metres.
    EXPECT_NE(p.material->isVisible(), p.left->isVisible());
    // The first length belongs to the material row and the second to the left row, so the visible
    // row decides which number to expect.
    const float shownLength = p.material->isVisible() ? first : second;
    const QLabel* shown = p.material->isVisible() ? p.material : p.left;
    EXPECT_EQ(QString::number(shownLength, 'f', 2) + " Meters", shown->text());
    // A foreign header: no parameter rows, but the file prints.
    EXPECT_FALSE(p.params->isVisible());
    EXPECT_TRUE(p.print->isVisible());
}

TEST_F(PreviewPanel, OurEnginesHeaderOffersTheSliceParameters) {
    previewSlicedCube();
    const GinfoDlg::Parts p = panel();
    EXPECT_TRUE(p.params->isVisible());
    EXPECT_TRUE(p.print->isVisible());
    graph::GcodeInfo info;
    ASSERT_TRUE(GraphMgr::instance().gcodeInfo(&info));
    EXPECT_TRUE(p.paramDlg->rowShown(0));
    // Six significant digits hide the tail that a float gains when widened to double, so 0.18F
    // reads 0.18mm and not 0.180000007mm.
    EXPECT_EQ(QStringLiteral("%1mm").arg(double(info.layerHeight), 0, 'g', 6), p.paramDlg->value(0).text());
    bool shownAndClosed = false;
    whenModal<QDialog>([&](QDialog* dialog) {
        // Any modal dialog is accepted here and closed, so a wrong one fails the comparison
        // instead of blocking the click forever.
        shownAndClosed = dialog == p.paramDlg;
        dialog->reject();
    });
    p.params->click();
    EXPECT_TRUE(shownAndClosed);
}

TEST_F(PreviewPanel, ATwoExtruderFileShowsBothRows) {
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    load({kData + "/mesh/openscad-cube.stl"});
    GraphMgr::instance().pickAll();
    // Only the cube is on the plate at this point, so the pick cannot reach the cylinder. That one
    // is loaded afterwards and keeps the default extruder, which gives the file filament on both
    // sides.
    GraphMgr::instance().setPickedModelExtruder(1, 0);  // left
    load({kData + "/mesh/openscad-cylinder.stl"});     // the default, right
    const QString output = QString::fromStdString((dir.path() / "two.gx").string());
    ASSERT_TRUE(sliceTo(output, dir));
    load({output});
    const GinfoDlg::Parts p = panel();
    EXPECT_TRUE(p.material->isVisible());
    EXPECT_TRUE(p.left->isVisible());
    EXPECT_EQ("Estimated Material Right:", p.materialTitle->text());
    EXPECT_TRUE(p.left->text().endsWith(" Meters"));
}

TEST_F(PreviewPanel, AnX3gFileHidesSliceParametersAndPrint) {
    // The extension alone makes sliceTo ask for X3G output. The panel must then hide both buttons,
    // although the same cube as .gx shows them.
    previewSlicedCube(QStringLiteral("cube.x3g"));
    EXPECT_FALSE(panel().params->isVisible());
    EXPECT_FALSE(panel().print->isVisible());
}

TEST_F(PreviewPanel, EscapeLeavesThePanelOpen) {
    load({kData + "/gcode/prusa-box.gcode"});
    GinfoDlg* dialog = overlayPart<GinfoDlg>();
    ASSERT_TRUE(dialog->isVisible());
    // A plain QDialog closes on Escape. The panel is part of the window's overlay, so the key must
    // not take it away.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(PreviewPanel, WeightOfTheFirstRowInPla) {
    previewStoredFile();
    float minutes = 0, first = 0, second = 0;
    GraphMgr::instance().previewEstimate(&minutes, &first, &second, 0);
    QString result;
    int rows = -1;
    // Everything is read inside the handler, while the dialog is open. The reject at its end lets
    // the click below return, after which the results are compared.
    whenModal<EstimateWeightDlg>([&](EstimateWeightDlg* dialog) {
        dialog->materials().setCurrentIndex(5);  // PLA
        rows = dialog->lengths().count();
        result = dialog->resultText();
        dialog->reject();
    });
    panel().weight->click();
    EXPECT_EQ(1, rows);
    // One extruder gives one row, and its length is whichever of the two is not practically zero.
    // 1.24 is the density expected for PLA.
    EXPECT_EQ(QString::number(filamentWeightGrams(first > 1e-6F ? first : second, 1.24), 'f', 2) + "g", result);
}

TEST_F(PreviewPanel, WeightRowsFollowTheMachineAndMaterialsTheLanguage) {
    previewStoredFile();
    EstimateWeightDlg& dialog = *panel().weightDlg;
    // Must live until the end of the test, because the last row leaves the window in German.
    EnglishSmallAfter restore;
    // The weight is that of the selected row and not the sum: 3.5 m of PLA give 10.44 g, while
    // both rows together would give about 13.42 g. Without filament there are no rows and the
    // result is a bare 0g.
    const struct {
        const char* name;
        const char* language;
        int machine;
        float first, second;
        QStringList rows;
        const char* result;
        QString conductive;  // a material name the translation changes
    } cases[] = {
        {"one extruder", "en_US", kUno, 5, 0, {"5.00 Meters"}, "14.91g", "Conductive PLA"},
        {"two extruders", "en_US", kMondrel57, 3.5F, 1, {"Right Extruder: 3.50 Meters", "Left Extruder: 1.00 Meters"},
         "10.44g", "Conductive PLA"},
        {"no filament", "en_US", kMondrel57, 0, 0, {}, "0g", "Conductive PLA"},
        {"German", "de_DE", kUno, 5, 0, {"5.00 Meter"}, "14.91g", QStringLiteral(u"Leitf\u00e4higes PLA")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        switchLanguage(c.language);
        UiStateMgr::instance().setMachineId(c.machine, nullptr);
        QStringList rows;
        QString result, conductive;
        whenModal<EstimateWeightDlg>([&](EstimateWeightDlg* shown) {
            shown->materials().setCurrentIndex(5);  // PLA
            for (int i = 0; i < shown->lengths().count(); ++i) rows << shown->lengths().itemText(i);
            result = shown->resultText();
            conductive = shown->materials().itemText(7);
            shown->reject();
        });
        // Blocks until the handler rejects the dialog, so the captured rows and texts are filled
        // in when it returns.
        dialog.estimate(c.first, c.second);
        EXPECT_EQ(c.rows, rows);
        EXPECT_EQ(QString::fromLatin1(c.result), result);
        EXPECT_EQ(c.conductive, conductive);
    }
}

TEST_F(PreviewPanel, CustomMaterialEnablesTheDensity) {
    previewStoredFile();
    EstimateWeightDlg& dialog = *panel().weightDlg;
    // The custom entry is the last in the list, wherever the list ends. It opens the density for
    // editing at 1.0, whereas a named material such as PVA sets its own value and locks the field.
    dialog.materials().setCurrentIndex(dialog.materials().count() - 1);
    EXPECT_TRUE(dialog.density().isEnabled());
    EXPECT_DOUBLE_EQ(1.0, dialog.density().value());
    dialog.materials().setCurrentIndex(6);  // PVA
    EXPECT_FALSE(dialog.density().isEnabled());
    EXPECT_DOUBLE_EQ(1.25, dialog.density().value());
}

TEST_F(PreviewPanel, SliceParameterRowsFollowHeaderAndMachine) {
    previewStoredFile();
    SliceParamDlg& dialog = *panel().paramDlg;
    // A record with nothing filled in yields no rows, and setParams reports that by returning
    // false.
    graph::GcodeInfo none;
    EXPECT_FALSE(dialog.setParams(none));
    graph::GcodeInfo info;
    info.layerHeight = 0.18F;
    // Zero is a real density and shows as 0%. Only a negative value, as set further down, means
    // that there is none and hides the row.
    info.fillDensity = 0;
    info.fillPattern = "zigzag-lines";
    info.leftExtruderTemperature = 210;
    info.platformTemperature = 60;
    UiStateMgr::instance().setMachineId(kUno, nullptr);
    EXPECT_TRUE(dialog.setParams(info));
    EXPECT_EQ("0.18mm", dialog.value(0).text());
    EXPECT_EQ("0%", dialog.value(2).text());
    EXPECT_EQ("Line", dialog.value(3).text());
    EXPECT_FALSE(dialog.rowShown(7)) << "left temperature on one extruder";
    EXPECT_TRUE(dialog.rowShown(8));
    EXPECT_EQ("Extruder:", dialog.name(6).text());
    // No setParams call follows: the dialog must rebuild its rows from the record it kept. The
    // left temperature of 210 appears and the extruder row gains its side.
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);
    EXPECT_TRUE(dialog.rowShown(7)) << "the stored record is reused";
    EXPECT_EQ("Right Extruder:", dialog.name(6).text());
    info.fillPattern = "concentric";
    // With a negative density the pattern row disappears along with the density row, although a
    // pattern is named.
    info.fillDensity = -1;
    dialog.setParams(info);
    EXPECT_FALSE(dialog.rowShown(2));
    EXPECT_FALSE(dialog.rowShown(3));
}

}  // namespace
