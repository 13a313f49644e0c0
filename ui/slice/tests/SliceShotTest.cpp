// The basic slicing dialog, closed up and on each of its tabs, at the three font size levels on a
// one- and a two-extruder machine, in English and German: its texts fit (always checked), and
// pictures for a person to look at when MONDREL_SHOT_DIR names a folder.
#include <QTest>

#include "SliceTestKit.h"

namespace {

// The dialog closed up, then with more options on each tab.
void shootDialog(const QString& prefix) {
    SliceDlg dialog(nullptr);
    testkit::styleAsWindow(dialog);
    whenModal<SliceDlg>([&](SliceDlg* d) {
        QTest::qWait(50);
        testkit::checkAndShoot(*d, QStringLiteral("slice-%1-closed").arg(prefix));
        // In the bottom right corner, where a user may have moved it: growing, it must move.
        const QRect area = d->screen()->availableGeometry();
        d->move(area.x() + area.width() - d->frameGeometry().width(), area.y() + area.height() - d->frameGeometry().height());
        d->settings().moreButton().click();
        QTest::qWait(50);
        testkit::checkAndShoot(*d, QStringLiteral("slice-%1-more").arg(prefix));
        d->cancelButton().click();
    });
    dialog.exec();
}

TEST(SliceShots, TheDialogFitsItsTextsAtEachFontLevel) {
    ConfigMgr::instance().slice = SliceConfig();
    shootAtEveryLevel(shootDialog);
}

}  // namespace
