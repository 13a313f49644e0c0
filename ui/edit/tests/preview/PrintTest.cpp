// Print from the information panel in the real window, to the simulated printer's program on
// 127.0.0.1 connected through the real connect dialog: the previewed file is stored and selected,
// or the panel refuses in the order of its checks and nothing is sent.
#include <QCryptographicHash>
#include <QProcess>

#include "PreviewTestKit.h"
#include "testkit/EventWait.h"
#include "ui/edit/GinfoDlg.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/Ip4Edit.h"

using namespace previewtest;

namespace {

// The simulated printer's program serving on 127.0.0.1, with a transcript of what it received.
class SimPrinter {
public:
    explicit SimPrinter(const QStringList& options) {
        transcript_ = QString::fromStdString((dir_.path() / "transcript.txt").string());
        process_.start(QStringLiteral(PRINTER_SIM_PROGRAM),
                       QStringList{QStringLiteral("tcp")} << options << QStringLiteral("--transcript") << transcript_);
        process_.waitForStarted();
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        const QStringList first = QString::fromLatin1(process_.readLine()).trimmed().split(QLatin1Char(' '));
        if (first.size() == 2 && first[0] == QLatin1String("port")) port_ = first[1];
    }
    ~SimPrinter() {
        // It serves until it is stopped.
        process_.terminate();
        if (!process_.waitForFinished(30000)) process_.kill();
        process_.waitForFinished(10000);
    }
    QString address() const { return QStringLiteral("127.0.0.1:") + port_; }
    QStringList transcript() const {
        QFile file(transcript_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    testkit::TempDir dir_;
    QString transcript_;
    QProcess process_;
    QString port_;
};

class PrintFromPanel : public WindowTest {
protected:
    void TearDown() override {
        TaskMgr::instance().waitIdle(-1);
        MsgBox::script({QMessageBox::Yes, QMessageBox::Yes});
        ConnectMgr::instance()->doDisconnect();
        QCoreApplication::processEvents();
        printer.reset();
        UiStateMgr::instance().setMachineId(12, nullptr);
        WindowTest::TearDown();
    }
    // The plate sliced by our engine and previewed.
    void preview(const QString& name) {
        output = QString::fromStdString((dir.path() / name.toStdString()).string());
        ASSERT_TRUE(sliceTo(output, dir));
        load({output});
        ASSERT_EQ(1, UiStateMgr::instance().uiMode());
    }
    // Starts the simulated printer; Print answers the connect dialog with its address, as a user would.
    void printTo(const QStringList& options) {
        printer = std::make_unique<SimPrinter>(options);
        const QString address = printer->address();
        whenModal<ConnectDlg>([address](ConnectDlg* d) {
            d->modeList()->setCurrentIndex(d->modeList()->findData(ConnectDlg::kNetwork));
            d->addressEdit()->setIpPort(address);
            d->connectButton()->click();
            // A connection that fails leaves the dialog open: the test then fails instead of waiting.
            QElapsedTimer guard;
            guard.start();
            while (d->isVisible() && !guard.hasExpired(60000)) testkit::awaitEvents(50);
            if (d->isVisible()) d->reject();
        });
        overlayPart<GinfoDlg>()->parts().print->click();
        QCoreApplication::processEvents();
    }
    QStringList stored() const { return printer ? printer->transcript().filter(QStringLiteral("# stored")) : QStringList(); }

    testkit::TempDir dir;
    QString output;
    std::unique_ptr<SimPrinter> printer;
};

const QStringList kThe57 = {QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57")};

TEST_F(PrintFromPanel, ThePreviewedFileIsStoredAndSelected) {
    load({kData + "/mesh/openscad-cube.stl"});
    preview(QStringLiteral("cube.gx"));
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    runJob([this] { printTo(kThe57); });
    EXPECT_EQ(QStringList{QStringLiteral("# stored 0:/user/cube.gx %1 %2").arg(bytes.size()).arg(md5)}, stored());
    const QStringList lines = printer->transcript();
    EXPECT_EQ(lines.indexOf(QStringLiteral("~M23 0:/user/cube.gx")), lines.indexOf(stored().value(0)) + 1);
    EXPECT_EQ(QStringList(), askedTexts());
}

TEST_F(PrintFromPanel, ASecondExtruderFileOnAOneToolPrinterIsRefused) {
    load({kData + "/mesh/openscad-cube.stl"});
    GraphMgr::instance().pickAll();
    GraphMgr::instance().setPickedModelExtruder(1, 0);  // the left extruder: the second row
    preview(QStringLiteral("left.gx"));
    ASSERT_TRUE(overlayPart<GinfoDlg>()->parts().left->isVisible());
    printTo(kThe57 + QStringList{QStringLiteral("--tools"), QStringLiteral("1")});
    EXPECT_EQ(QStringList{"Dual-extrusion gcode can't print on a single-extruder printer."}, askedTexts());
    EXPECT_EQ(QStringList(), stored());
}

TEST_F(PrintFromPanel, AFileBeyondThePlateIsRefused) {
    UiStateMgr::instance().setMachineId(9, nullptr);
    load({kData + "/gcode/prusa-box.gcode"});  // laid out for a larger plate than the UNO's
    ASSERT_FALSE(GraphMgr::instance().previewInVolume());
    printTo({QStringLiteral("--machine-type"), QStringLiteral("Tornvale BriscoIII")});  // reported by the UNO
    EXPECT_EQ(QStringList{"The printing file is out of the print range, the printer cannot print it. "}, askedTexts());
    EXPECT_EQ(QStringList(), stored());
}

TEST_F(PrintFromPanel, WhileAJobRunsNothingIsAsked) {
    load({kData + "/mesh/openscad-cube.stl"});
    preview(QStringLiteral("cube.gx"));
    HeldJob held;
    ASSERT_TRUE(held.start());
    overlayPart<GinfoDlg>()->parts().print->click();
    EXPECT_EQ(QStringList{"Last task is in progress, pending..."}, askedTexts());
    EXPECT_FALSE(ComMgr::instance()->isConnected());
}

}  // namespace
