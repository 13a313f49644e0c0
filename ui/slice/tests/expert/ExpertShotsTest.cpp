// Pictures of the expert dialog for a person to look at: every tab at font levels 0 to 2 on a one-
// and a two-extruder machine, in English and German, saved as PNG files into the folder
// MONDREL_SHOTS_DIR names (skipped without it). Level 2 needs a screen of 1360 x 960 at least.
#include <QDir>
#include <QTest>

#include "app/UiTextTable.h"
#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"

namespace {

void shootTabs(const QString& folder, const QString& prefix) {
    SliceDlgExpert dialog(nullptr);
    // As the main window sets it for all its dialogs.
    dialog.setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(UiStateMgr::instance().pixels()[0]));
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        for (int tab = 0; tab < d->tabs().count(); ++tab) {
            d->tabs().setCurrentIndex(tab);
            QTest::qWait(50);
            const QString name = QStringLiteral("%1/%2-tab%3.png").arg(folder, prefix).arg(tab);
            EXPECT_TRUE(d->grab().save(name)) << name.toStdString();
        }
        d->cancelButton().click();
    });
    dialog.exec(true);
}

TEST(ExpertShotsTest, EveryTabAtEveryLevel) {
    const QString folder = qEnvironmentVariable("MONDREL_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "MONDREL_SHOTS_DIR not set";
    QDir().mkpath(folder);
    ConfigMgr& config = ConfigMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    // A model on the plate, so that the two-extruder machine shows its right extruder's rows.
    loadOnPlate(dataFile("slicing/cube.stl"));
    for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
        config.general.language = language;
        UiTextTable::reload();
        for (const int machine : {9, 12}) {
            state.setMachineId(machine, nullptr);
            for (int level = 0; level <= 2; ++level) {
                state.setFontSize(level, nullptr);
                shootTabs(folder, QStringLiteral("%1-%2-level%3").arg(language.left(2), machine == 9 ? "uno" : "mondrel57").arg(level));
            }
        }
    }
    config.general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    state.setFontSize(0, nullptr);
    MsgBox::stopScript();
    GraphMgr::instance().newProj();
}

}  // namespace
