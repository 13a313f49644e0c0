// Pictures of the expert dialog for a person to look at: every tab at font levels 0 to 2 on a one-
// and a two-extruder machine, in English and German, saved as PNG files into the folder
// MONDREL_SHOT_DIR names (skipped without it). Level 2 needs a screen of 1360 x 960 at least.
#include <QDir>
#include <QTest>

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
            const QString name = QStringLiteral("%1/expert-%2-tab%3.png").arg(folder, prefix).arg(tab);
            EXPECT_TRUE(d->grab().save(name)) << name.toStdString();
        }
        d->cancelButton().click();
    });
    dialog.exec(true);
}

TEST(ExpertShotsTest, EveryTabAtEveryLevel) { shootAtEveryLevel(shootTabs); }

}  // namespace
