// Pictures of the basic slicing dialog, closed up and on each of its tabs, at the three font size
// levels on a one- and a two-extruder machine, for a person to look at: written only when
// MONDREL_SHOT_DIR names a folder (the test is skipped otherwise).
#include <QTest>

#include <cstdlib>

#include "SliceTestKit.h"

namespace {

void save(QWidget& widget, const QString& folder, const QString& name) {
    QTest::qWait(50);
    QCoreApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST(SliceShots, TheDialogAtEachFontLevel) {
    const char* folder = std::getenv("MONDREL_SHOT_DIR");
    if (!folder) GTEST_SKIP() << "MONDREL_SHOT_DIR not set";
    const QString dir = QString::fromLocal8Bit(folder);
    QDir().mkpath(dir);
    ConfigMgr::instance().slice = SliceConfig();
    for (const int machineId : {9, 12}) {
        UiStateMgr::instance().setMachineId(machineId, nullptr);
        for (int level = 0; level < 3; ++level) {
            UiStateMgr& state = UiStateMgr::instance();
            state.setFontSize(level, nullptr);
            SliceDlg dialog(nullptr);
            // As the main window sets it for all its dialogs.
            dialog.setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(state.pixels()[0]));
            const QString prefix = QStringLiteral("%1-level%2").arg(machineId == 9 ? "uno" : "mondrel57").arg(level);
            whenModal<SliceDlg>([&](SliceDlg* d) {
                save(*d, dir, prefix + QStringLiteral("-closed"));
                d->settings().moreButton().click();
                SliceMoreTab& tabs = d->settings().moreTab();
                for (int tab = 0; tab < tabs.count(); ++tab) {
                    tabs.setCurrentIndex(tab);
                    save(*d, dir, prefix + QStringLiteral("-tab%1").arg(tab));
                }
                d->cancelButton().click();
            });
            dialog.exec();
        }
    }
    UiStateMgr::instance().setFontSize(0, nullptr);
}

}  // namespace
