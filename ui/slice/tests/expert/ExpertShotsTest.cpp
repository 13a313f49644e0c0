// The expert dialog on every tab at font levels 0 to 2 on a one- and a two-extruder machine, in
// English and German: its texts fit and it lies on the screen (always checked), and pictures for a
// person to look at when MONDREL_SHOT_DIR names a folder.
#include <QTest>

#include "ui/slice/SliceDlgExpert.h"
#include "ui/slice/tests/SliceTestKit.h"

namespace {

void shootTabs(const QString& prefix) {
    SliceDlgExpert dialog(nullptr);
    testkit::styleAsWindow(dialog);
    whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
        QTest::qWait(50);
        testkit::checkAndShoot(*d, QStringLiteral("expert-") + prefix);
        d->cancelButton().click();
    });
    dialog.exec(true);
}

TEST(ExpertShotsTest, EveryTabFitsItsTextsAtEveryLevel) { shootAtEveryLevel(shootTabs); }

}  // namespace
