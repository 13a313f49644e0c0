// Pictures of the expert dialog for a person to look at: every tab at font levels 0 to 2 on a one-
// and a two-extruder machine, saved as PNG files into the folder MONDREL_SHOTS_DIR names (skipped
// without it).
#include <QDir>
#include <QTest>

#include "ui/main/tests/LoadTestKit.h"
#include "ui/slice/SliceDlgExpert.h"

namespace {

TEST(ExpertShotsTest, EveryTabAtEveryLevel) {
    const QString folder = qEnvironmentVariable("MONDREL_SHOTS_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "MONDREL_SHOTS_DIR not set";
    QDir().mkpath(folder);
    freshScene();
    for (const int machine : {9, 12}) {
        UiStateMgr::instance().setMachineId(machine, nullptr);
        for (int level = 0; level <= 2; ++level) {
            UiStateMgr::instance().setFontSize(level, nullptr);
            SliceDlgExpert dialog(nullptr);
            whenModal<SliceDlgExpert>([&](SliceDlgExpert* d) {
                for (int tab = 0; tab < d->tabs().count(); ++tab) {
                    d->tabs().setCurrentIndex(tab);
                    QTest::qWait(50);
                    const QString name = QStringLiteral("%1/expert-m%2-level%3-tab%4.png").arg(folder).arg(machine).arg(level).arg(tab);
                    EXPECT_TRUE(d->grab().save(name)) << name.toStdString();
                }
                d->cancelButton().click();
            });
            dialog.exec(true);
        }
    }
    UiStateMgr::instance().setFontSize(0, nullptr);
    MsgBox::stopScript();
}

}  // namespace
