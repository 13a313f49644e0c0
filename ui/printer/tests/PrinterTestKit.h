#pragma once
// Helpers of the printer management tests: the printer-link manager with waits cut to what a test
// can afford, the simulated printer's program on 127.0.0.1, a USB bus of simulated printers behind
// the real USB link, and a recorder of the manager's signals as the GUI thread receives them.
// The simulator's headers first: one of its members is called emit, which Qt's headers make a macro.
#include "Printer.h"
#include "Rigs.h"
#include "SimUsbApi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "com/ComUsb.h"
#include "com/UsbDevices.h"
#include "testkit/EventWait.h"
#include "testkit/QStringPrint.h"
#include "testkit/TempDir.h"
#include "ui/printer/ComDatMgr.h"
#include "ui/printer/ComMgr.h"

namespace printertest {

// Runs the GUI thread's events until the condition holds; the guard of a minute only keeps a broken
// test from hanging, it is no time limit of the behaviour.
inline bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer guard;
    guard.start();
    while (!condition() && !guard.hasExpired(60000)) testkit::awaitEvents(10);
    return condition();
}

// Answers arrive in milliseconds; the command time-outs stay long for a loaded machine, only the
// manager's own waits (queue, poll clock, reconnect pause) are cut.
inline ComMgr::Timing fastTiming() {
    ComMgr::Timing t;
    t.popMs = 20;
    t.pollMs = 100;
    t.pauseStepMs = 5;
    t.link = testkit::fastTiming();
    return t;
}

// The simulator's program serving on 127.0.0.1, with a transcript of what it received; its standard
// input is a pipe for control lines, or closed from the start (as "printer-sim tcp &" in a script).
class SimProgram {
public:
    explicit SimProgram(const QStringList& options, const QString& mode = QStringLiteral("tcp"), bool inputClosed = false) {
        transcriptPath_ = QString::fromStdString((dir_.path() / "transcript.txt").string());
        if (inputClosed) process_.setStandardInputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(PRINTER_SIM_PROGRAM),
                       QStringList{mode} << options << QStringLiteral("--transcript") << transcriptPath_);
        process_.waitForStarted();
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        const QStringList first = QString::fromLatin1(process_.readLine()).trimmed().split(QLatin1Char(' '));
        if (first.size() == 2 && first[0] == QLatin1String("port")) port_ = first[1].toUShort();
        if (first.size() == 2 && first[0] == QLatin1String("pty")) ptyPath_ = first[1];
    }
    ~SimProgram() { stop(); }

    // Stops it as a user would (kill, Ctrl-C): its exit code, -1 when it did not end by itself.
    int stop() {
        if (process_.state() == QProcess::NotRunning) return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        process_.terminate();
        if (process_.waitForFinished(30000)) return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        process_.kill();
        process_.waitForFinished(10000);
        return -1;
    }

    quint16 port() const { return port_; }
    const QString& ptyPath() const { return ptyPath_; }
    // A control line on the program's standard input, such as "silent 100"; returns once the
    // program says it took effect.
    bool send(const QString& line) {
        process_.write((line + QLatin1Char('\n')).toUtf8());
        process_.waitForBytesWritten(30000);
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        return process_.readLine().trimmed() == "ok";
    }
    QStringList transcript() const {
        QFile file(transcriptPath_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The transcript's lines that start with prefix.
    int count(const QString& prefix) const {
        int n = 0;
        for (const QString& line : transcript()) n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    testkit::TempDir dir_;
    QString transcriptPath_;
    QProcess process_;
    quint16 port_ = 0;
    QString ptyPath_;
};

// Links as the manager would make them, except that USB goes to simulated printers on a simulated
// bus: the real USB link over a stand-in of the USB library.
class SimUsbFactory : public ComMgr::LinkFactory {
public:
    SimUsbFactory() : printer(printersim::Framing::UsbEndpoint) {
        bus.devices.emplace_back();
        testkit::SimUsbDevice& device = bus.devices.back();
        device.manufacturer = "Tornvale";
        device.product = "UNO 3D Printer";
        device.serialNumber = "SN1";
        device.printer = &printer;
        printersim::PrinterData data;
        data.infoLines[0] = "Machine Type: Tornvale BriscoIII";
        printer.setData(data);
    }

    com::Com* createUsbBySerial(const com::UsbDeviceInfo& device, const std::string& logFolder) override {
        return new com::ComUsb(device.serialNumber, logFolder, false, std::make_unique<testkit::SimUsbApi>(bus));
    }
    com::Com* createUsb(int vendorId, int productId, const std::string& logFolder) override {
        usbOpens.emplace_back(vendorId, productId);
        return new com::ComUsb(static_cast<unsigned short>(vendorId), static_cast<unsigned short>(productId),
                               logFolder, false, std::make_unique<testkit::SimUsbApi>(bus));
    }
    int listUsbPrinters(std::vector<com::UsbDeviceInfo>& devices) override {
        testkit::SimUsbApi api(bus);
        return com::listUsbPrinters(api, devices);
    }

    printersim::Printer printer;
    testkit::SimUsbBus bus;
    std::vector<std::pair<int, int>> usbOpens;  // vendor and product id of each createUsb
};

// The manager's signals in the order the GUI thread receives them: "connectDone 1",
// "connectChanged 0", "connectErrored <text>", "comErrored <text>", "disconnectDone", and the
// record signals as "info", "status <state>", "temp", "pos", "printInfo", "extruderDist".
class ComEvents : public QObject {
public:
    QStringList events;

    ComEvents() {
        ComMgr* m = ComMgr::instance();
        connect(m, &ComMgr::connectDone, this, [this](bool ok) { add(QStringLiteral("connectDone %1").arg(ok)); });
        connect(m, &ComMgr::connectChanged, this, [this](bool c) { add(QStringLiteral("connectChanged %1").arg(c)); });
        connect(m, &ComMgr::connectErrored, this,
                [this](QString msg) { add(QStringLiteral("connectErrored ") + msg); });
        connect(m, &ComMgr::comErrored, this, [this](QString msg) { add(QStringLiteral("comErrored ") + msg); });
        connect(m, &ComMgr::disconnectDone, this, [this] { add(QStringLiteral("disconnectDone")); });
        connect(m, &ComMgr::infoUpdated, this, [this](ComInfo) { add(QStringLiteral("info")); });
        connect(m, &ComMgr::statusUpdated, this,
                [this](ComStatus s) { add(QStringLiteral("status %1").arg(s.state)); });
        connect(m, &ComMgr::tempUpdated, this, [this](ComTemp) { add(QStringLiteral("temp")); });
        connect(m, &ComMgr::posUpdated, this, [this](ComPos) { add(QStringLiteral("pos")); });
        connect(m, &ComMgr::printInfoUpdated, this, [this](ComPrintInfo) { add(QStringLiteral("printInfo")); });
        connect(m, &ComMgr::extruderDistUpdated, this,
                [this](ComExtruderDist) { add(QStringLiteral("extruderDist")); });
    }
    bool has(const QString& event) const { return events.contains(event); }
    bool waitFor(const QString& event) {
        return waitUntil([&] { return has(event); });
    }
    // The events without the record signals.
    QStringList connection() const {
        QStringList out;
        for (const QString& e : events)
            if (e.startsWith(QLatin1String("connect")) || e.startsWith(QLatin1String("disconnect")) ||
                e.startsWith(QLatin1String("comErrored")))
                out << e;
        return out;
    }

private:
    void add(const QString& event) { events << event; }
};

// Ends any connection a test left open and waits until the manager is idle again.
inline void disconnectAll() {
    ComMgr* m = ComMgr::instance();
    if (!m->isConnected()) return;
    ComEvents events;
    if (m->requestDisconnect()) events.waitFor(QStringLiteral("connectChanged 0"));
    waitUntil([m] { return !m->isConnected(); });
}

// The simulator's program connected over 127.0.0.1 for the life of the object; the connection ends
// before the program does, so that its loss is never reported.
class SimConnection {
public:
    explicit SimConnection(const QStringList& options) : sim(options) {
        ComMgr* m = ComMgr::instance();
        m->setTiming(fastTiming());
        ComDatMgr::instance();
        ComEvents events;
        connected = m->requestConnectWifi(QStringLiteral("127.0.0.1"), sim.port()) &&
                    events.waitFor(QStringLiteral("connectChanged 1"));
    }
    ~SimConnection() {
        disconnectAll();
        QCoreApplication::processEvents();
    }
    // The request lines since the mark, without the polls (status, temperatures, progress).
    QStringList since(int mark) const {
        QStringList out;
        const QStringList all = sim.transcript();
        for (int i = mark; i < all.size(); ++i)
            if (all[i] != QLatin1String("~M119") && all[i] != QLatin1String("~M105") && all[i] != QLatin1String("~M27"))
                out << all[i];
        return out;
    }
    int mark() const { return sim.transcript().size(); }

    SimProgram sim;
    bool connected = false;
};

}  // namespace printertest
