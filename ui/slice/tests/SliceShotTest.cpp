// Pictures of the basic slicing dialog, closed up and on each of its tabs, at the three font size
// levels on a one- and a two-extruder machine, in English and German, for a person to look at:
// written only when MONDREL_SHOT_DIR names a folder (the test is skipped otherwise).
#include <QTest>

#include <cstdlib>

#include "SliceTestKit.h"

namespace {

void save(QWidget& widget, const QString& folder, const QString& name) {
    QTest::qWait(50);
    QCoreApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The dialog closed up, then with more options on each tab; names start with prefix.
void shootDialog(const QString& folder, const QString& prefix) {
    SliceDlg dialog(nullptr);
    // As the main window sets it for all its dialogs.
    dialog.setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(UiStateMgr::instance().pixels()[0]));
    whenModal<SliceDlg>([&](SliceDlg* d) {
        save(*d, folder, prefix + QStringLiteral("-closed"));
        d->settings().moreButton().click();
        SliceMoreTab& tabs = d->settings().moreTab();
        for (int tab = 0; tab < tabs.count(); ++tab) {
            tabs.setCurrentIndex(tab);
            save(*d, folder, prefix + QStringLiteral("-tab%1").arg(tab));
        }
        d->cancelButton().click();
    });
    dialog.exec();
}

TEST(SliceShots, TheDialogAtEachFontLevel) {
    const char* folder = std::getenv("MONDREL_SHOT_DIR");
    if (!folder) GTEST_SKIP() << "MONDREL_SHOT_DIR not set";
    const QString dir = QString::fromLocal8Bit(folder);
    QDir().mkpath(dir);
    ConfigMgr& config = ConfigMgr::instance();
    UiStateMgr& state = UiStateMgr::instance();
    config.slice = SliceConfig();
    // A model on the plate, so that the two-extruder machine shows its right extruder's values.
    loadOnPlate(dataFile("slicing/cube.stl"));
    for (const QString& language : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
        config.general.language = language;
        UiTextTable::reload();
        for (const int machineId : {9, 12}) {
            state.setMachineId(machineId, nullptr);
            for (int level = 0; level < 3; ++level) {
                state.setFontSize(level, nullptr);
                shootDialog(dir, QStringLiteral("%1-%2-level%3")
                                     .arg(language.left(2), machineId == 9 ? "uno" : "mondrel57")
                                     .arg(level));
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
