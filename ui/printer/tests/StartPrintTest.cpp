// Print starts through the start check, the start-print job and the link thread to the simulated
// printer's program on 127.0.0.1: the stored file, progress, cancel, a full card, the name and
// busy checks, and a connection that ends before the command ran.
#include <gtest/gtest.h>

#include "PrinterTestKit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "app/MsgBox.h"
#include "app/TaskAbortMgr.h"
#include "app/TaskMgr.h"
#include "app/TaskStartPrint.h"
#include "app/UiTextTable.h"
#include "app/WaitFlag.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/StartPrint.h"

using namespace printertest;

namespace {

const QStringList kOurPrinter = {QStringLiteral("--machine-type"), QStringLiteral("Mondrel GORSK")};

// TaskMgr's signals for the start-print job as the GUI thread receives them: "started",
// "updated <percent> <text>", "finished", "aborted", "errored <code> <text>", "stoped".
class JobEvents : public QObject {
public:
    QStringList events;
    std::function<void(const QString&)> onEvent;

    JobEvents() {
        TaskMgr& m = TaskMgr::instance();
        connect(&m, &TaskMgr::taskStarted, this, [this](TaskBase*) { add(QStringLiteral("started")); });
        connect(&m, &TaskMgr::taskUpdated, this, [this](TaskBase*, TaskStatus s) {
            add(QStringLiteral("updated %1 %2").arg(s.progress).arg(s.text));
        });
        connect(&m, &TaskMgr::taskFinished, this, [this](TaskBase*) { add(QStringLiteral("finished")); });
        connect(&m, &TaskMgr::taskAborted, this, [this](TaskBase*) { add(QStringLiteral("aborted")); });
        connect(&m, &TaskMgr::taskErrored, this, [this](TaskBase*, TaskError e) {
            add(QStringLiteral("errored %1 %2").arg(e.code).arg(e.message));
        });
        connect(&m, &TaskMgr::taskStoped, this, [this](TaskBase*) { add(QStringLiteral("stoped")); });
    }
    bool waitStoped() {
        return waitUntil([this] { return events.contains(QStringLiteral("stoped")); });
    }
    QString outcome() const {
        for (const QString& e : events)
            if (e == QLatin1String("finished") || e == QLatin1String("aborted") ||
                e.startsWith(QLatin1String("errored")))
                return e;
        return QString();
    }

private:
    void add(const QString& e) {
        events << e;
        if (onEvent) onEvent(e);
    }
};

// What the boxes asked, for failure messages.
std::string askedTexts() {
    std::string texts;
    for (const MsgBox::Asked& asked : MsgBox::asked()) texts += asked.text.toStdString() + " | ";
    return texts;
}

class StartPrintTest : public testing::Test {
protected:
    void SetUp() override {
        mgr->setTiming(fastTiming());
        ComDatMgr::instance();
        TaskAbortMgr::instance();  // follows the running job from its start on
        MsgBox::script({});
    }
    // The printer goes only after the connection to it has ended: else its loss would be reported.
    void TearDown() override {
        TaskMgr::instance().waitIdle(-1);
        disconnectAll();
        QCoreApplication::processEvents();
        MsgBox::stopScript();
        simProgram.reset();
    }

    // Starts the simulated printer and connects to it.
    SimProgram& connectTo(const QStringList& options) {
        simProgram = std::make_unique<SimProgram>(options);
        ComEvents events;
        connected = mgr->requestConnectWifi(QStringLiteral("127.0.0.1"), simProgram->port()) &&
                    events.waitFor(QStringLiteral("connectChanged 1"));
        return *simProgram;
    }
    QString writeFile(const QString& name, int bytes) {
        const QString path = QString::fromStdString(dir.path().string()) + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray data;
        for (int i = 0; i < bytes; ++i) data.append(static_cast<char>((i * 131 + i / 4096) & 0xFF));
        file.write(data);
        written = data;
        return path;
    }

    ComMgr* mgr = ComMgr::instance();
    testkit::TempDir dir;
    QByteArray written;
    std::unique_ptr<SimProgram> simProgram;
    bool connected = false;
};

TEST_F(StartPrintTest, StoresTheFileByteForByteSelectsItAndShowsTheRate) {
    SimProgram& sim = connectTo(kOurPrinter);
    ASSERT_TRUE(connected);
    ComEvents comEvents;
    JobEvents job;
    ASSERT_TRUE(startPrint(writeFile(QStringLiteral("bracket.gx"), 300000)));
    ASSERT_TRUE(job.waitStoped());
    EXPECT_EQ(job.outcome(), QStringLiteral("finished"));
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(written, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(sim.count(QStringLiteral("# stored 0:/user/bracket.gx 300000 ") + md5), 1);
    const QStringList lines = sim.transcript();
    EXPECT_EQ(lines.indexOf(QStringLiteral("~M23 0:/user/bracket.gx")),
              lines.indexOf(QRegularExpression(QStringLiteral("^# stored .*"))) + 1);  // right after M29
    EXPECT_TRUE(comEvents.has(QStringLiteral("status 1")));  // busy while uploading

    const QString name = UiTextTable::text(192);
    EXPECT_EQ(job.events.value(1), QStringLiteral("updated 0 ") + name + QLatin1Char(' '));
    const QRegularExpression rate(QStringLiteral("^updated \\d+ ") + QRegularExpression::escape(name) +
                                  QStringLiteral(" \\(\\d+\\.\\dKB/S\\)$"));
    EXPECT_GE(job.events.indexOf(rate), 0);
    EXPECT_FALSE(job.events.filter(QRegularExpression(QStringLiteral("^updated 100 "))).isEmpty());
    EXPECT_TRUE(mgr->isConnected());
}

TEST_F(StartPrintTest, CancelEndsAbortedAndKeepsTheConnection) {
    // Some seconds of upload: the cancel comes long before its end.
    SimProgram& sim = connectTo(kOurPrinter + QStringList{QStringLiteral("--ack-delay-ms"), QStringLiteral("5")});
    ASSERT_TRUE(connected);
    JobEvents job;
    bool asked = false;
    job.onEvent = [&](const QString& e) {
        if (asked || !e.startsWith(QLatin1String("updated ")) || e.startsWith(QLatin1String("updated 0 "))) return;
        asked = true;
        // While the upload runs: another start is refused, a disconnection asks first and No keeps it.
        EXPECT_FALSE(startPrint(QStringLiteral("/tmp/other.gx")));
        MsgBox::script({QMessageBox::No});
        EXPECT_FALSE(ConnectMgr::instance()->doDisconnect());
        TaskMgr::instance().abortTask();
    };
    ASSERT_TRUE(startPrint(writeFile(QStringLiteral("long.gx"), 4 * 1024 * 1024)));
    ASSERT_TRUE(job.waitStoped());
    EXPECT_EQ(job.outcome(), QStringLiteral("aborted"));
    ASSERT_EQ(MsgBox::asked().size(), 1u) << askedTexts();  // the disconnect question: scripting again forgot the refused start
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(472));
    EXPECT_TRUE(mgr->isConnected());
    EXPECT_EQ(sim.count(QStringLiteral("~M23")), 0);
    // The link still serves: a fresh poll arrives.
    ComEvents after;
    EXPECT_TRUE(after.waitFor(QStringLiteral("temp")));
}

// A job of the task thread that runs until the test lets it end.
class BlockingJob : public TaskBase {
public:
    WaitFlag release;
    QString name() const override { return QStringLiteral("blocking"); }
    void run() override {
        while (!release.get()) release.waitSet(-1);
    }
};

TEST_F(StartPrintTest, BusyTaskThreadRefusesWithItsText) {
    BlockingJob blocking;
    ASSERT_TRUE(TaskMgr::instance().addTask(&blocking));
    EXPECT_FALSE(startPrint(writeFile(QStringLiteral("part.gx"), 100)));
    blocking.release.set(true);
    TaskMgr::instance().waitIdle(-1);  // the job object must outlive its run
    ASSERT_EQ(MsgBox::asked().size(), 1u) << askedTexts();
    EXPECT_EQ(MsgBox::asked()[0].icon, QMessageBox::Information);
    EXPECT_EQ(MsgBox::asked()[0].title, UiTextTable::text(14));
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(534));
}

TEST_F(StartPrintTest, FullCardGivesItsText) {
    connectTo(kOurPrinter + QStringList{QStringLiteral("--out-of-space")});
    ASSERT_TRUE(connected);
    JobEvents job;
    ASSERT_TRUE(startPrint(writeFile(QStringLiteral("big.gx"), 10000)));
    ASSERT_TRUE(job.waitStoped());
    EXPECT_EQ(job.outcome(), QStringLiteral("errored 8 ") + UiTextTable::text(535));
    EXPECT_TRUE(mgr->isConnected());
}

TEST_F(StartPrintTest, NameWithAControlCharacterSendsNothing) {
    SimProgram& sim = connectTo(kOurPrinter);
    ASSERT_TRUE(connected);
    JobEvents job;
    ASSERT_TRUE(startPrint(writeFile(QStringLiteral("a\rb.gx"), 100)));
    ASSERT_TRUE(job.waitStoped());
    EXPECT_EQ(job.outcome(), QStringLiteral("errored 8 ") + UiTextTable::text(528));
    EXPECT_EQ(sim.count(QStringLiteral("~M28")), 0);
}

TEST_F(StartPrintTest, PausedPrinterRefuses) {
    connectTo(kOurPrinter + QStringList{QStringLiteral("--machine-status"), QStringLiteral("BUILDING_FROM_SD"),
                                        QStringLiteral("--move-mode"), QStringLiteral("PAUSED")});
    ASSERT_TRUE(connected);
    ASSERT_EQ(ComDatMgr::instance()->status.state, 4);
    EXPECT_FALSE(startPrint(writeFile(QStringLiteral("part.gx"), 100)));
    ASSERT_EQ(MsgBox::asked().size(), 1u) << askedTexts();
    EXPECT_EQ(MsgBox::asked()[0].title, UiTextTable::text(35));
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(494));
    EXPECT_FALSE(TaskMgr::instance().isBusy());
}

// Linux names are bytes. A file in a folder whose name is no UTF-8 is read from that folder; a file
// whose own name is no UTF-8 is refused, by that name with its bytes escaped, as the printer stores
// names as text.
TEST_F(StartPrintTest, NamesThatAreNoUtf8AreReadOrRefusedByTheirBytes) {
    SimProgram& sim = connectTo(kOurPrinter);
    ASSERT_TRUE(connected);
    const QByteArray folder = QFile::encodeName(QString::fromStdString(dir.path().string())) + "/prints\xff";
    ASSERT_TRUE(QDir().mkdir(QFile::decodeName(folder)));
    JobEvents job;
    ASSERT_TRUE(startPrint(writeFile(QFile::decodeName("prints\xff/part.gx"), 1000)));
    ASSERT_TRUE(job.waitStoped());
    EXPECT_EQ(job.outcome(), QStringLiteral("finished"));
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(written, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(sim.count(QStringLiteral("# stored 0:/user/part.gx 1000 ") + md5), 1);

    EXPECT_FALSE(startPrint(writeFile(QFile::decodeName("part\xff.gx"), 1000)));
    ASSERT_EQ(MsgBox::asked().size(), 1u) << askedTexts();
    EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(691).arg(QStringLiteral("part\\xff.gx")));
    EXPECT_EQ(sim.count(QStringLiteral("~M28")), 1);
}

struct NameRow {
    const char* name;
    const char* fileName;
    bool accepted;
};

const NameRow kNames[] = {
    {"ascii36", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.gx", true},
    {"ascii37", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.gx", false},
    {"twelveThreeByte", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                        "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", true},
    {"thirteenThreeByte", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                          "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", false},
};

class NameLimit : public StartPrintTest, public testing::WithParamInterface<NameRow> {};

// The folders of the path do not count, only the name the printer stores.
TEST_P(NameLimit, CountsTheUtf8BytesOfTheFileName) {
    connectTo(kOurPrinter);
    ASSERT_TRUE(connected);
    const QString folder = QStringLiteral("a-folder-whose-name-is-longer-than-thirty-six-bytes");
    ASSERT_TRUE(QDir(QString::fromStdString(dir.path().string())).mkdir(folder));
    const QString name = QString::fromUtf8(GetParam().fileName);
    JobEvents job;
    EXPECT_EQ(startPrint(writeFile(folder + QLatin1Char('/') + name, 100)), GetParam().accepted);
    if (GetParam().accepted) {
        ASSERT_TRUE(job.waitStoped());
        EXPECT_EQ(job.outcome(), QStringLiteral("finished"));
        EXPECT_TRUE(MsgBox::asked().empty()) << askedTexts();
    } else {
        ASSERT_EQ(MsgBox::asked().size(), 1u) << askedTexts();
        EXPECT_EQ(MsgBox::asked()[0].text, UiTextTable::text(525).arg(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NameLimit, testing::ValuesIn(kNames),
                         [](const testing::TestParamInfo<NameRow>& info) { return std::string(info.param.name); });

TEST_F(StartPrintTest, ConnectionLostBeforeTheCommandRanEndsWithTheTransferText) {
    ComMgr::Timing timing = fastTiming();
    timing.pollMs = 1 << 30;  // no polls
    mgr->setTiming(timing);
    SimProgram& sim = connectTo(kOurPrinter);
    ASSERT_TRUE(connected);
    // The link thread waits out a silent printer (two time-outs) while the print start queues behind.
    ASSERT_TRUE(sim.send(QStringLiteral("silent 2")));
    mgr->addCmd(new ComGetTemp, 3, false);
    mgr->addCmd(new ComGetTemp, 3, false);
    JobEvents job;
    job.onEvent = [&](const QString& e) {
        if (e.startsWith(QLatin1String("updated 0 "))) mgr->requestDisconnect();
    };
    ASSERT_TRUE(startPrint(writeFile(QStringLiteral("late.gx"), 100)));
    ASSERT_TRUE(job.waitStoped());
    EXPECT_EQ(job.outcome(), QStringLiteral("errored 8 ") + UiTextTable::text(528));
    EXPECT_EQ(sim.count(QStringLiteral("~M28")), 0);
}

}  // namespace
