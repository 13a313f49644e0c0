// Pictures of the basic slicing dialog, closed up and on each of its tabs, at the three font size
// levels on a one- and a two-extruder machine, in English and German, for a person to look at:
// written only when MONDREL_SHOT_DIR names a folder (the test is skipped otherwise).
#include <QTest>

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
    ConfigMgr::instance().slice = SliceConfig();
    shootAtEveryLevel(shootDialog);
}

}  // namespace
