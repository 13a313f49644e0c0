// Wi-Fi connections to the simulated printer's program on 127.0.0.1: connecting from the dialog,
// the cache before the connection is announced, polling, commands from two threads, disconnecting,
// a printer that is not ours, and a printer that stops answering.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"

#include <QPushButton>
#include <QComboBox>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>

#include "app/ConfigMgr.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/Ip4Edit.h"
#include "ui/printer/RecentIPPortMenu.h"

using namespace printertest;

namespace {

const QStringList kOurPrinter = {QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57"),
                                 QStringLiteral("--temperatures"), QStringLiteral("T0:201/215 T1:0/0 B:55/60")};

class WifiTest : public testing::Test {
protected:
    void SetUp() override {
        mgr->setTiming(fastTiming());
        ComDatMgr::instance();
        ConnectMgr::instance()->setConnectDlg(&dialog);
        UiStateMgr::instance().setMachineId(9, nullptr);
        MsgBox::script({});
    }
    // The printer goes only after the connection to it has ended: else its loss would be reported.
    void TearDown() override {
        disconnectAll();
        QCoreApplication::processEvents();
        ConnectMgr::instance()->setConnectDlg(nullptr);
        MsgBox::stopScript();
        simProgram.reset();
    }

    SimProgram& startSim(const QStringList& options) {
        simProgram = std::make_unique<SimProgram>(options);
        return *simProgram;
    }

    // Connects from the dialog as a user would: network mode, the address, Connect (or Enter in the
    // port); then closes a dialog that stayed open. What the dialog showed first is kept in
    // shownAddress.
    bool connectFromDialog(quint16 port, bool byEnter = false) {
        QTimer::singleShot(0, &dialog, [this, port, byEnter] {
            shownAddress = dialog.addressEdit()->ipPort();
            dialog.modeList()->setCurrentIndex(dialog.modeList()->findData(ConnectDlg::kNetwork));
            dialog.addressEdit()->setIpPort(QStringLiteral("127.0.0.1:%1").arg(port));
            if (byEnter) QTest::keyClick(dialog.addressEdit()->part(4), Qt::Key_Return);
            else QTest::mouseClick(dialog.connectButton(), Qt::LeftButton);
            if (dialog.isVisible()) dialog.reject();
        });
        return ConnectMgr::instance()->doConnect();
    }

    ComMgr* mgr = ComMgr::instance();
    ConnectDlg dialog;
    QString shownAddress;
    std::unique_ptr<SimProgram> simProgram;
};

// The lines after the first queries (which end with the temperatures).
QStringList afterFirstQueries(const QStringList& lines) { return lines.mid(lines.indexOf(QStringLiteral("~M105")) + 1); }

class TaskThreadCommand : public TaskBase {
public:
    QString name() const override { return QStringLiteral("queue a command"); }
    void run() override { ComMgr::instance()->addCmd(new ComTurnFan(true), 3, false); }
};

TEST_F(WifiTest, DialogConnectsCachesPollsServesAndDisconnects) {
    SimProgram& sim = startSim(kOurPrinter);
    ASSERT_NE(sim.port(), 0);
    RecentIPPortMenu recent;
    QObject::connect(&dialog, &ConnectDlg::ipPortConnected, &recent, &RecentIPPortMenu::addIpPort);
    ComEvents events;
    int tempAtConnectDone = -1;
    int machineAtConnectDone = -1;
    // The dialog closes as its answer to connectDone arrives: the cache must be full by then.
    QObject::connect(&dialog, &QDialog::accepted, [&] {
        tempAtConnectDone = ComDatMgr::instance()->temp.rightCurrent;
        machineAtConnectDone = UiStateMgr::instance().machineId();
    });

    ASSERT_TRUE(connectFromDialog(sim.port()));
    EXPECT_EQ(shownAddress, QStringLiteral("10.10.100.254:8899"));  // shown, never dialled
    EXPECT_EQ(tempAtConnectDone, 201);
    EXPECT_EQ(machineAtConnectDone, 12);
    EXPECT_EQ(ComDatMgr::instance()->info.type, QStringLiteral("Mondrel 57"));
    EXPECT_EQ(ConfigMgr::instance().history.recentIpPort.last(), QStringLiteral("127.0.0.1:%1").arg(sim.port()));
    EXPECT_EQ(ConfigMgr::instance().history.connectMode, 1);
    EXPECT_TRUE(MsgBox::asked().empty());

    // Polling goes on by itself: status, temperatures and progress together, the first time in this
    // order (later a query still queued keeps its place, a new one of its kind is dropped).
    const QStringList poll = {"~M119", "~M105", "~M27"};
    ASSERT_TRUE(waitUntil([&] {
        const QStringList lines = afterFirstQueries(sim.transcript());
        return lines.count(poll[0]) >= 3 && lines.count(poll[1]) >= 3 && lines.count(poll[2]) >= 3;
    }));
    EXPECT_EQ(afterFirstQueries(sim.transcript()).mid(0, 3), poll);
    mgr->addCmd(new ComSetTemp(1, 190), 3, false);
    TaskThreadCommand job;
    ASSERT_TRUE(TaskMgr::instance().addTask(&job));
    ASSERT_TRUE(waitUntil([&] { return sim.count("~M104 S190 T1") == 1 && sim.count("~M106") == 1; }));

    ASSERT_TRUE(ConnectMgr::instance()->doDisconnect());
    EXPECT_FALSE(mgr->isConnected());
    ASSERT_TRUE(events.waitFor(QStringLiteral("connectChanged 0")));
    EXPECT_EQ(events.connection(),
              (QStringList{"connectDone 1", "connectChanged 1", "disconnectDone", "connectChanged 0"}));
    EXPECT_EQ(sim.transcript().last(), QStringLiteral("~M602"));
    // The last reading is kept after the end. Once a target was set the simulator heats the right
    // extruder on from 201 towards its 215, so a poll after that may have read more.
    EXPECT_GE(ComDatMgr::instance()->temp.rightCurrent, 201);
    EXPECT_LE(ComDatMgr::instance()->temp.rightCurrent, 215);
    TaskMgr::instance().waitIdle(-1);
}

// The simulator plays each machine of the catalogue by its catalogue name, and each connects as
// that machine: the UNO among them reports a type of its own. Enter in the port connects.
TEST_F(WifiTest, EveryCatalogueMachineConnectsByItsName) {
    for (const MachineDef& m : MachineTable::instance().machines) {
        SCOPED_TRACE(m.name.toStdString());
        MsgBox::script({});
        SimProgram& sim = startSim({QStringLiteral("--machine-type"), m.name});
        ASSERT_TRUE(connectFromDialog(sim.port(), true));
        const ComInfo& info = ComDatMgr::instance()->info;
        EXPECT_EQ(info.machineId, m.id);
        EXPECT_EQ(info.type, m.name);
        EXPECT_EQ(info.toolCount, m.dualExtruder ? 2 : 1);
        EXPECT_EQ(UiStateMgr::instance().machineId(), m.id);
        EXPECT_TRUE(MsgBox::asked().empty());
        disconnectAll();
    }
}

// The simulator started as a user starts it in the background, its standard input closed at once,
// serves until it is stopped, and then ends cleanly.
TEST_F(WifiTest, TheSimulatorWithItsInputClosedServesUntilStopped) {
    simProgram = std::make_unique<SimProgram>(kOurPrinter, QStringLiteral("tcp"), true);
    ASSERT_NE(simProgram->port(), 0);
    ASSERT_TRUE(connectFromDialog(simProgram->port()));
    EXPECT_EQ(ComDatMgr::instance()->info.type, QStringLiteral("Mondrel 57"));
    EXPECT_TRUE(MsgBox::asked().empty());
    disconnectAll();
    EXPECT_EQ(simProgram->stop(), 0);
}

// A printer that answers as a machine outside the catalogue is refused, and the message says as
// what it answered (bounded, whatever it wrote).
TEST_F(WifiTest, PrinterOutsideTheCatalogueIsRefusedWithItsType) {
    const QString longType(100, QLatin1Char('Q'));
    const struct {
        const char* name;
        QString type, shown;
    } rows[] = {
        {"a machine of another maker", QStringLiteral("Mondrel M1"), QStringLiteral("Mondrel M1")},
        {"a type too long to show", longType, longType.left(64) + QChar(0x2026)},
    };
    RecentIPPortMenu recent;
    QObject::connect(&dialog, &ConnectDlg::ipPortConnected, &recent, &RecentIPPortMenu::addIpPort);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MsgBox::script({});
        SimProgram& sim = startSim({QStringLiteral("--machine-type"), row.type});
        // The connection thread posts connectDone to the dialog first and is held up before posting
        // it to the recorder: the dialog may have answered and closed before the recorder hears of it.
        QObject holdUp;
        QObject::connect(mgr, &ComMgr::connectDone, &holdUp, [] { QThread::msleep(100); }, Qt::DirectConnection);
        ComEvents events;
        EXPECT_FALSE(connectFromDialog(sim.port()));
        ASSERT_TRUE(events.waitFor(QStringLiteral("connectDone 0")));
        EXPECT_EQ(events.connection(), QStringList{"connectDone 0"});
        ASSERT_EQ(MsgBox::asked().size(), 1u);
        EXPECT_EQ(MsgBox::asked()[0].title, UiTextTable::text(10));
        const QString typeLine = UiTextTable::textWithColon(204) + QLatin1Char(' ') + row.shown;
        EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(484) + QLatin1Char('\n') + typeLine);
        EXPECT_EQ(sim.transcript().last(), QStringLiteral("~M602"));
        // The dialog names the address among the recent ones as it dials, before any outcome.
        EXPECT_EQ(ConfigMgr::instance().history.recentIpPort.last(), QStringLiteral("127.0.0.1:%1").arg(sim.port()));
        EXPECT_EQ(recent.actions().at(0)->text(), QStringLiteral("127.0.0.1:%1").arg(sim.port()));
    }
}

TEST_F(WifiTest, SilentPrinterIsReconnectedFiveTimesThenDropped) {
    SimProgram& sim = startSim(kOurPrinter);
    ComMgr::Timing timing = fastTiming();
    timing.timeoutPercent = 20;  // only silences cost their time-outs here
    timing.link.clearMs = 50;
    mgr->setTiming(timing);
    ConnectMgr::instance();
    ComEvents events;
    ASSERT_TRUE(mgr->requestConnectWifi(QStringLiteral("127.0.0.1"), sim.port()));
    ASSERT_TRUE(events.waitFor(QStringLiteral("connectChanged 1")));
    ASSERT_TRUE(sim.send(QStringLiteral("silent 1000000")));
    ASSERT_TRUE(events.waitFor(QStringLiteral("connectChanged 0")));
    EXPECT_EQ(events.connection(), (QStringList{"connectDone 1", "connectChanged 1",
                                                "connectErrored " + UiTextTable::text(483), "connectChanged 0"}));
    EXPECT_EQ(sim.count("~M601"), 1 + 5);
    ASSERT_TRUE(waitUntil([] { return !MsgBox::asked().empty(); }));
    EXPECT_EQ(MsgBox::asked()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(483));
}

}  // namespace
