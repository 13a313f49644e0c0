// The OpenGL warning on a driver that reports a version below 2.1: this program runs with Mesa told
// to report OpenGL 2.0 (MESA_GL_VERSION_OVERRIDE in its test environment).
#include <QCheckBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "DialogTestKit.h"
#include "LoadTestKit.h"
#include "testkit/ShotKit.h"
#include "ui/main/OglExceptDlg.h"

namespace {

TEST(OldGlTest, CheckFails) { EXPECT_FALSE(checkOpenGLVersion()); }

TEST(OldGlTest, WarningShowsAndItsBoxTurnsTheCheckOff) {
    const struct {
        const char* name;
        bool ticked;
        bool closeByTitleBar;
        bool flagAfter;
    } rows[] = {
        {"OK without the box keeps warning", false, false, true},
        {"OK with the box ticked stops warning", true, false, false},
        {"closing the window with the box ticked stops warning", true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigMgr::instance().general.showOpenGLExcept = true;
        ConfigMgr::instance().saveGeneral();
        OglExceptDlg dialog(nullptr);
        bool shown = false;
        int okOffCentre = -1;
        whenModal<QDialog>([&](QDialog* d) {
            shown = true;
            QPushButton* ok = d->findChild<QPushButton*>();
            okOffCentre = std::abs(ok->mapTo(d, ok->rect().center()).x() - d->width() / 2);
            d->findChild<QCheckBox*>()->setChecked(row.ticked);
            if (row.closeByTitleBar) d->close();
            else ok->click();
        });
        EXPECT_EQ(dialog.exec(), 1);
        EXPECT_TRUE(shown);
        EXPECT_LE(okOffCentre, 2);
        EXPECT_EQ(dialog.width(), 640);
        EXPECT_EQ(ConfigMgr::instance().general.showOpenGLExcept, row.flagAfter);
        EXPECT_EQ(storedConfig()->general.showOpenGLExcept, row.flagAfter);
    }
}

TEST(OldGlTest, TurnedOffCheckShowsNothing) {
    ConfigMgr::instance().general.showOpenGLExcept = false;
    OglExceptDlg dialog(nullptr);
    bool shown = false;
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_FALSE(shown);
}

// The warning comes before the window (no font size level reaches it): in English and German its
// texts fit (and are pictured when MONDREL_SHOT_DIR names a folder).
TEST(OldGlTest, WarningFitsItsTexts) {
    testkit::forEveryLanguageAndLevel([](const QString& prefix) {
        ConfigMgr::instance().general.showOpenGLExcept = true;
        OglExceptDlg dialog(nullptr);
        whenModal<QDialog>([&](QDialog* d) {
            QTest::qWait(50);
            testkit::checkAndShoot(*d, QStringLiteral("opengl-warning-") + prefix);
            d->reject();
        });
        dialog.exec();
    });
    ConfigMgr::instance().general.showOpenGLExcept = true;
    ConfigMgr::instance().saveGeneral();
}

}  // namespace
