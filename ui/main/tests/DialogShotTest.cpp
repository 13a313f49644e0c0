// The preference dialogs and the about box in English and German at the three font size levels:
// no text cut or covered (always checked), and pictures for a person to look at when
// MONDREL_SHOT_DIR names a folder.
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include "DialogTestKit.h"
#include "LoadTestKit.h"
#include "testkit/CatalogMachines.h"
#include "testkit/ShotKit.h"
#include "ui/main/AboutDlg.h"
#include "ui/main/AutoLayoutDlg.h"
#include "ui/main/OverhangPrefDlg.h"
#include "ui/main/PrefDlg.h"
#include "ui/main/SupportOptDlg.h"

namespace {

// Runs the dialog with the window's font size; checks and pictures it once it shows.
void shoot(QDialog& dialog, const QString& name) {
    testkit::styleAsWindow(dialog);
    whenModal<QDialog>([name](QDialog* shown) {
        QTest::qWait(50);
        testkit::checkAndShoot(*shown, name);
        shown->reject();
    });
    dialog.exec();
}

TEST(DialogShots, EveryDialogFitsItsTexts) {
    EnglishSmallAfter restore;
    UiStateMgr::instance().setMachineId(kMondrel57, nullptr);  // two extruders: every row shows
    const int supportType = ConfigMgr::instance().support.type;
    testkit::forEveryLanguageAndLevel([](const QString& prefix) {
        PrefDlg preferences(nullptr);
        shoot(preferences, QStringLiteral("preferences-") + prefix);
        OverhangPrefDlg overhang(nullptr);
        shoot(overhang, QStringLiteral("overhang-") + prefix);
        AutoLayoutDlg layout(nullptr);
        shoot(layout, QStringLiteral("auto-layout-") + prefix);
        for (const int type : {0, 1}) {
            ConfigMgr::instance().support.type = type;
            SupportOptDlg support(nullptr);
            shoot(support, QStringLiteral("support-%1-").arg(type == 0 ? "tree" : "linear") + prefix);
        }
        AboutDlg about(nullptr);
        shoot(about, QStringLiteral("about-") + prefix);
    });
    ConfigMgr::instance().support.type = supportType;
}

}  // namespace
