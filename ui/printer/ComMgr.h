#pragma once
// The one owner of the printer link, on a thread of its own for the whole process: it opens a link
// over USB or Wi-Fi on request, reads the printer's data, runs queued commands one at a time in
// priority order, polls the printer about once a second, reconnects a failing Wi-Fi link or drops
// the connection, and publishes every query result as a signal that reaches the GUI thread queued.
// Priorities: 0 reconnect (this thread only), 3 user actions and the print start, 5 polling.
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include "ComCmdQueue.h"
#include "ComRet.h"
#include "app/PrinterSide.h"
#include "app/WaitFlag.h"
#include "base/Singleton.h"
#include "com/ComFactory.h"
#include "com/Timing.h"

class ComMgr : public QThread, public base::Singleton<ComMgr>, public PrinterSide {
    Q_OBJECT
public:
    // Where links come from: the printer library's factories, unless a test puts its own.
    class LinkFactory {
    public:
        virtual ~LinkFactory() = default;
        virtual com::Com* createWifi(const std::string& ip, int port, const std::string& logFolder);
        virtual com::Com* createUsbBySerial(const com::UsbDeviceInfo& device, const std::string& logFolder);
        virtual com::Com* createUsb(int vendorId, int productId, const std::string& logFolder);
        virtual com::Com* createSerial(const std::string& portName, const std::string& logFolder);
        virtual int listUsbPrinters(std::vector<com::UsbDeviceInfo>& devices);
        virtual int listSerialPorts(std::vector<com::SerialPortInfo>& ports);

    protected:
        com::ComFactory factory_;
    };

    // The waits of the link thread; tests shorten them.
    struct Timing {
        int popMs = 250;          // longest wait for a queued command
        int pollMs = 1000;        // least time between two polls
        int pauseStepMs = 250;    // a reconnect pause is 12 steps
        int timeoutPercent = 100; // applied to every time-out of a link operation
        com::Timing link;         // given to every link made
    };

    static ComMgr* instance() { return base::Singleton<ComMgr>::instance(); }
    // Makes this manager the printer side of the background jobs; once at start-up.
    static void registerPrinterSide();

    // Takes the command; false, destroying it at once, when no link is open. True also when the
    // command was dropped as a duplicate of a queued one.
    bool addCmd(ComCmd* command, int priority, bool dropDuplicates);
    bool isConnected() const { return connected_.load(); }
    // False while a link is open; else stores the request and wakes the link thread.
    bool requestConnectUsb(const com::UsbDeviceInfo& device);
    bool requestConnectWifi(const QString& ip, quint16 port);
    // False when no link is open.
    bool requestDisconnect();
    // The device of the open connection; false unless a USB link is open.
    bool getUsbDevice(com::UsbDeviceInfo& device);
    int listUsbDevices(std::vector<com::UsbDeviceInfo>& devices);
    int listSerialPorts(std::vector<com::SerialPortInfo>& ports);
    // Each on the caller's thread with a link of its own; 1 while a connection is open.
    int resetPrinter(const QString& portName) override;
    int uploadFirmware(const QString& file, int modelCode, com::ProgressCallback callback, void* user) override;
    // Stops a running file transfer of the open link; nothing when none is open.
    void cancel() override;
    // Ends a served connection by request (and any transfer), wakes and ends the thread; waits at
    // most timeoutMs for it.
    void exitThread(int timeoutMs);

    // Tests: while no link is open.
    void setLinkFactory(std::unique_ptr<LinkFactory> factory);
    void setTiming(const Timing& timing);

    // The printer side of the background jobs.
    QObject* newStartPrint(const QString& path, com::ProgressCallback callback, void* user) override;
    bool addCmd(QObject* command) override;

signals:
    void comErrored(QString msg);
    void connectDone(bool succeed);
    // Comes before connectDone (false) when the printer answered but is no model of the catalogue:
    // the machine type it reported.
    void connectRefused(QString machineType);
    void connectChanged(bool connect);
    void connectErrored(QString msg);
    void disconnectDone();
    void extruderDistUpdated(ComExtruderDist dist);
    void infoUpdated(ComInfo info);
    void posUpdated(ComPos pos);
    void printInfoUpdated(ComPrintInfo printInfo);
    void statusUpdated(ComStatus status);
    void tempUpdated(ComTemp temp);

protected:
    void run() override;

private:
    friend class base::Singleton<ComMgr>;
    ComMgr();

    enum class ServeEnd { ByRequest, ByFailure };
    void connectAndServe();
    bool openLink();
    bool queryAll();
    ServeEnd serve();
    // Whether the result is acceptable; publishes it when it is a query's.
    bool execAndPublish(ComCmd& command);
    void poll();
    void closeLink();
    Timing timing() const;
    int scaled(int timeoutMs) const { return timeoutMs * cycleTiming_.timeoutPercent / 100; }
    // The factory and timing for a job that runs without a connection; null while a link is open.
    LinkFactory* jobSetup(Timing& timing);
    // A USB link for the firmware upload, opened with control; null when it cannot be made or opened.
    std::unique_ptr<com::Com> openFirmwareLink(LinkFactory& factory, const Timing& timing, int vendorId,
                                               int productId);

    mutable QMutex linkMutex_;
    com::Com* link_ = nullptr;  // owned; under linkMutex_
    std::atomic<bool> connected_{false};
    bool usbMode_ = false;
    com::UsbDeviceInfo usbDevice_;
    QString ip_;
    quint16 port_ = 0;
    WaitFlag connectRequest_;
    WaitFlag disconnectRequest_;
    ComCmdQueue queue_;
    std::atomic<bool> stop_{false};
    QElapsedTimer pollClock_;
    ComStatus lastStatus_;
    std::string logFolder_;
    std::unique_ptr<LinkFactory> factory_;  // under linkMutex_
    Timing timing_;                         // under linkMutex_
    Timing cycleTiming_;                    // link thread: timing_ as a connection cycle began
};
