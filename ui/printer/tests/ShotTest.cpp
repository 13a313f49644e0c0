// Every printer panel and dialog in English and German at the three font size levels: no text cut
// or covered (always checked), and pictures for a person to look at when MONDREL_SHOT_DIR names a
// folder.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>

#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "testkit/ShotKit.h"
#include "ui/printer/BoardPrefDlg.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/CtrlTempPlot.h"
#include "ui/printer/Ip4Edit.h"
#include "ui/printer/MInfoDlg.h"
#include "ui/printer/MSelectDlg.h"
#include "ui/printer/MStatusBtn.h"
#include "ui/printer/MStatusDlg.h"
#include "ui/printer/ResetPrinterDLg.h"

using namespace printertest;
using testkit::checkAndShoot;
using testkit::styleAsWindow;

namespace {

void show(QWidget& widget, const QString& name) {
    styleAsWindow(widget);
    widget.show();
    QTest::qWait(50);
    checkAndShoot(widget, name);
}

// The plot's unit, black in the top left corner of the canvas, touches no edge there: a glyph cut
// by the edge would.
bool unitDrawnWhole(CtrlTempPlot& plot) {
    const QImage canvas = plot.canvas()->grab().toImage();
    for (int x = 0; x < std::min(canvas.width(), 80); ++x)
        if (qGray(canvas.pixel(x, 0)) < 80) return false;
    return true;
}

// The connect dialog runs its own loop; it is read while it runs, at the address a user types.
void showConnect(const QString& name) {
    ConnectDlg dialog;
    styleAsWindow(dialog);
    QTimer::singleShot(0, &dialog, [&] {
        QTest::qWait(50);
        checkAndShoot(dialog, name);
        dialog.reject();
    });
    dialog.exec(QStringLiteral("192.168.100.254:65535"));
}

TEST(Shots, EveryPanelAndDialogFitsItsTexts) {
    MsgBox::script({});
    UiStateMgr::instance().setMachineId(10, nullptr);  // USB and network: every connect mode
    SimConnection link({QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57"), QStringLiteral("--temperatures"),
                        QStringLiteral("T0:200/210 T1:25/0 B:60/60")});
    ASSERT_TRUE(link.connected);
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        MStatusDlg status;
        MStatusBtn button(&status);
        CtrlPanelDlg ctrl;
        BoardPrefDlg prefs;
        MInfoDlg info;
        MSelectDlg select(nullptr);
        ResetPrinterDLg reset;
        ASSERT_TRUE(link.sim.send(QStringLiteral("status BUILDING_FROM_SD PAUSED")));
        waitUntil([] { return ComDatMgr::instance()->status.state == 4; });
        QTest::qWait(200);
        show(status, QStringLiteral("status-panel-") + prefix);
        show(button, QStringLiteral("status-button-") + prefix);
        ASSERT_TRUE(link.sim.send(QStringLiteral("status")));
        waitUntil([] { return ComDatMgr::instance()->status.state == 0; });
        ctrl.show();
        for (int i = 0; i < 3; ++i) ctrl.parts().plot->tick();
        show(ctrl, QStringLiteral("control-panel-") + prefix);
        EXPECT_TRUE(unitDrawnWhole(*ctrl.parts().plot));
        show(prefs, QStringLiteral("board-preferences-") + prefix);
        show(info, QStringLiteral("machine-information-") + prefix);
        show(select, QStringLiteral("machine-selection-") + prefix);
        show(reset, QStringLiteral("board-reset-") + prefix);
        showConnect(QStringLiteral("connect-") + prefix);
    });
    MsgBox::stopScript();
    UiStateMgr::instance().setMachineId(9, nullptr);
}

}  // namespace

// The information dialog lives as long as the window; after a change of the font size level (the
// window's style sheet with it) its first opening is laid out anew and lies within the screen.
TEST(Shots, MachineInformationAfterAFontChangeOpensWithinTheScreen) {
    QWidget window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 0, 0, -100));
    styleAsWindow(window);
    window.show();
    MInfoDlg info(&window);
    info.show();
    QTest::qWait(50);
    info.hide();
    testkit::forEveryLanguageAndLevel([&](const QString&) {
        styleAsWindow(window);
        info.show();
        // Placed for the size it has when shown: a dialog that grows afterwards no longer lies
        // where it was placed within the screen.
        const QSize placed = info.size();
        QTest::qWait(50);
        EXPECT_EQ(info.size(), placed);
        EXPECT_EQ(info.size(), info.sizeHint()) << "sized for the last level's fonts";
        EXPECT_EQ(testkit::offScreen(info).toStdString(), "");
        testkit::expectTextsFit(info, QStringLiteral("machine-information"));
        info.hide();
    });
}
