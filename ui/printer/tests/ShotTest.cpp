// Pictures of every printer panel and dialog at the three font size levels, for a person to look
// at: written only when MONDREL_SHOT_DIR names a folder (the test is skipped otherwise).
#include <gtest/gtest.h>

#include "PrinterTestKit.h"

#include <QDir>
#include <QtTest/QTest>

#include <cstdlib>

#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "ui/printer/BoardPrefDlg.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/CtrlTempPlot.h"
#include "ui/printer/MInfoDlg.h"
#include "ui/printer/MSelectDlg.h"
#include "ui/printer/MStatusBtn.h"
#include "ui/printer/MStatusDlg.h"
#include "ui/printer/ResetPrinterDLg.h"

using namespace printertest;

namespace {

void save(QWidget& widget, const QString& folder, const QString& name, int level) {
    widget.show();
    QTest::qWait(100);
    QCoreApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(QStringLiteral("%1-level%2.png").arg(name).arg(level)));
}

TEST(Shots, EveryPanelAtEachFontLevel) {
    const char* folder = std::getenv("MONDREL_SHOT_DIR");
    if (!folder) GTEST_SKIP() << "MONDREL_SHOT_DIR not set";
    const QString dir = QString::fromLocal8Bit(folder);
    QDir().mkpath(dir);
    MsgBox::script({});
    for (int level = 0; level < 3; ++level) {
        UiStateMgr::instance().setFontSize(level, nullptr);
        MStatusDlg status;
        MStatusBtn button(&status);
        CtrlPanelDlg ctrl;
        BoardPrefDlg prefs;
        MInfoDlg info;
        MSelectDlg select(nullptr);
        ResetPrinterDLg reset;
        SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57"), QStringLiteral("--temperatures"),
                            QStringLiteral("T0:200/210 T1:25/0 B:60/60")});
        ASSERT_TRUE(link.connected);
        ASSERT_TRUE(link.sim.send(QStringLiteral("status BUILDING_FROM_SD PAUSED")));
        waitUntil([] { return ComDatMgr::instance()->status.state == 4; });
        QTest::qWait(200);
        save(status, dir, QStringLiteral("status-panel"), level);
        save(button, dir, QStringLiteral("status-button"), level);
        ASSERT_TRUE(link.sim.send(QStringLiteral("status")));
        waitUntil([] { return ComDatMgr::instance()->status.state == 0; });
        ctrl.show();
        for (int i = 0; i < 3; ++i) ctrl.parts().plot->tick();
        save(ctrl, dir, QStringLiteral("control-panel"), level);
        save(prefs, dir, QStringLiteral("board-preferences"), level);
        save(info, dir, QStringLiteral("machine-information"), level);
        save(select, dir, QStringLiteral("machine-selection"), level);
        save(reset, dir, QStringLiteral("board-reset"), level);
    }
    UiStateMgr::instance().setFontSize(0, nullptr);
    MsgBox::stopScript();
}

}  // namespace
