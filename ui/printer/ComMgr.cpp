/*
 * Runs one printer connection at a time on the link thread, in the loop of run(). A request stores
 * its target and sets a flag; connectAndServe() then opens the link and reads every record once,
 * and serve() executes queued commands until a disconnect, a stop or too many failures. Other
 * threads act through flags and the queue, while linkMutex_ guards the link pointer and the
 * connection's settings. Printer reset and firmware upload bypass the link thread: they run on the
 * caller's thread and are refused while a connection is open.
 */
#include "ComMgr.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutexLocker>

#include <new>
#include <stdexcept>

#include "ComStartPrint.h"
#include "app/PathTable.h"
#include "app/UiTextTable.h"
#include "com/Com.h"

namespace {
constexpr int kUserPriority = 3;
constexpr int kPollPriority = 5;
constexpr int kReconnectPriority = 0;
constexpr int kOpenMs = 5000;
constexpr int kJobOpenMs = 3000;
constexpr int kUploadMs = 10000;
constexpr int kFailuresBeforeReconnect = 3;
constexpr int kMaxReconnects = 5;
constexpr int kPauseSteps = 12;

// The name under which the printer stores firmware for a board's USB product id; null when unknown.
const char* firmwareName(int modelCode) {
    // A code not listed, such as 8, gives null, and uploadFirmware() then returns 1 before it
    // opens a link.
    switch (modelCode) {
    case 1: return "volent.bin";
    case 2: return "tarsel.bin";
    case 3: return "quenby.bin";
    case 4: return "quenby2.bin";
    case 5: return "ostrel.bin";
    case 6: return "ostrel2.bin";
    case 7: return "tarselPlus.bin";
    case 9: return "quenby2s.bin";
    case 10: return "volentx.bin";
    case 238: return "tarselVennberg.bin";
    default: return nullptr;
    }
}

QByteArray md5Hex(QFile& file) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reads from the current position to the end, so the file must be open and not yet read from.
    hash.addData(&file);
    return hash.result().toHex();
}
}  // namespace

com::Com* ComMgr::LinkFactory::createWifi(const std::string& ip, int port, const std::string& logFolder) {
    return com::createWifi(factory_, ip, port, logFolder, true);
}

com::Com* ComMgr::LinkFactory::createUsbBySerial(const com::UsbDeviceInfo& device, const std::string& logFolder) {
    return com::createUsbBySerial(factory_, device, logFolder, true);
}

com::Com* ComMgr::LinkFactory::createUsb(int vendorId, int productId, const std::string& logFolder) {
    return com::createUsb(factory_, vendorId, productId, logFolder, true);
}

com::Com* ComMgr::LinkFactory::createSerial(const std::string& portName, const std::string& logFolder) {
    return com::createSerial(factory_, portName.c_str(), logFolder, true);
}

int ComMgr::LinkFactory::listUsbPrinters(std::vector<com::UsbDeviceInfo>& devices) {
    return com::listUsbPrinters(factory_, devices);
}

int ComMgr::LinkFactory::listSerialPorts(std::vector<com::SerialPortInfo>& ports) {
    return com::listSerialPorts(factory_, ports);
}

ComMgr::ComMgr()
    : logFolder_(QFile::encodeName(PathTable::path(TempDir)).toStdString()), factory_(std::make_unique<LinkFactory>()) {
    // Queued signals can carry these records between threads only once their types are registered.
    qRegisterMetaType<ComExtruderDist>("ComExtruderDist");
    qRegisterMetaType<ComInfo>("ComInfo");
    qRegisterMetaType<ComPos>("ComPos");
    qRegisterMetaType<ComPrintInfo>("ComPrintInfo");
    qRegisterMetaType<ComStatus>("ComStatus");
    qRegisterMetaType<ComTemp>("ComTemp");
    pollClock_.start();
    // run() itself starts no event loop, so work reaches the link thread through the flags and the
    // queue, not through slots of this object.
    moveToThread(this);
    start(QThread::InheritPriority);
}

void ComMgr::registerPrinterSide() { PrinterSide::setInstance(instance()); }

bool ComMgr::addCmd(ComCmd* command, int priority, bool dropDuplicates) {
    // Owned from here on, so a refused command is destroyed on return, when the queue's lock is
    // already released.
    const std::shared_ptr<ComCmd> shared(command);
    return queue_.push(shared, priority, dropDuplicates);
}

QObject* ComMgr::newStartPrint(const QString& path, com::ProgressCallback callback, void* user) {
    return new ComStartPrint(path, callback, user);
}

bool ComMgr::addCmd(QObject* command) {
    // Ownership passes to this method in either case: an object of another type is deleted here,
    // not handed back.
    auto* print = dynamic_cast<ComStartPrint*>(command);
    if (!print) {
        delete command;
        return false;
    }
    return addCmd(print, kUserPriority, false);
}

bool ComMgr::requestConnectUsb(const com::UsbDeviceInfo& device) {
    QMutexLocker lock(&linkMutex_);
    if (link_) return false;
    usbMode_ = true;
    usbDevice_ = device;
    connectRequest_.set(true);
    return true;
}

bool ComMgr::requestConnectWifi(const QString& ip, quint16 port) {
    QMutexLocker lock(&linkMutex_);
    if (link_) return false;
    usbMode_ = false;
    ip_ = ip;
    port_ = port;
    connectRequest_.set(true);
    return true;
}

bool ComMgr::requestDisconnect() {
    QMutexLocker lock(&linkMutex_);
    if (!link_) return false;
    disconnectRequest_.set(true);
    return true;
}

bool ComMgr::getUsbDevice(com::UsbDeviceInfo& device) {
    QMutexLocker lock(&linkMutex_);
    // usbDevice_ keeps its value through a later Wi-Fi connection, so the mode has to be tested as
    // well.
    if (!link_ || !usbMode_) return false;
    device = usbDevice_;
    return true;
}

int ComMgr::listUsbDevices(std::vector<com::UsbDeviceInfo>& devices) {
    QMutexLocker lock(&linkMutex_);
    return factory_->listUsbPrinters(devices);
}

int ComMgr::listSerialPorts(std::vector<com::SerialPortInfo>& ports) {
    QMutexLocker lock(&linkMutex_);
    return factory_->listSerialPorts(ports);
}

void ComMgr::cancel() {
    QMutexLocker lock(&linkMutex_);
    if (link_) link_->cancel();
}

void ComMgr::exitThread(int timeoutMs) {
    // Set before the flags, so that the thread finds it as soon as one of them wakes it. serve()
    // tests it too, because connectAndServe() clears disconnectRequest_ when a cycle begins.
    stop_ = true;
    cancel();
    disconnectRequest_.set(true);
    connectRequest_.set(true);
    wait(timeoutMs < 0 ? ULONG_MAX : static_cast<unsigned long>(timeoutMs));
}

void ComMgr::setLinkFactory(std::unique_ptr<LinkFactory> factory) {
    QMutexLocker lock(&linkMutex_);
    factory_ = std::move(factory);
}

void ComMgr::setTiming(const Timing& timing) {
    QMutexLocker lock(&linkMutex_);
    timing_ = timing;
}

ComMgr::Timing ComMgr::timing() const {
    QMutexLocker lock(&linkMutex_);
    return timing_;
}

void ComMgr::run() {
    while (!stop_) {
        connectRequest_.waitSet(-1);
        if (stop_) break;
        if (!connectRequest_.get()) continue;
        connectRequest_.set(false);
        // An exception costs one connection, not the thread: connectAndServe() closes the link
        // before it rethrows, and the loop goes on to the next request.
        try {
            connectAndServe();
        } catch (const std::bad_alloc&) {
            emit comErrored(UiTextTable::text(507));
        } catch (const std::exception& error) {
            emit comErrored(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            emit comErrored(UiTextTable::text(538));
        }
    }
}

void ComMgr::connectAndServe() {
    // Copied once per connection, so the link thread needs no lock for it and a later setTiming()
    // acts from the next connection on.
    cycleTiming_ = timing();
    // A request left over from a connection that ended otherwise must not end this one at once.
    disconnectRequest_.set(false);
    // These two tell the handler which signals listeners are still owed. Each is set before its
    // emit, so nothing is announced twice: a throw in openLink() yields connectDone(false) alone,
    // one in serve() yields connectChanged(false) alone.
    bool doneSent = false;
    bool changedSent = false;
    try {
        const bool opened = openLink();
        doneSent = true;
        emit connectDone(opened);
        if (opened) {
            changedSent = true;
            emit connectChanged(true);
            const ServeEnd end = serve();
            if (end == ServeEnd::ByFailure) emit connectErrored(UiTextTable::text(483));
            closeLink();
            // Sent after closeLink(), so a listener that asks for a new connection at once is not
            // refused because of the old link.
            if (end == ServeEnd::ByRequest) emit disconnectDone();
            emit connectChanged(false);
        }
        disconnectRequest_.set(false);
    } catch (...) {
        closeLink();
        disconnectRequest_.set(false);
        if (!doneSent) emit connectDone(false);
        if (changedSent) emit connectChanged(false);
        throw;
    }
}

bool ComMgr::openLink() {
    // Held through the opening and the first queries, so request and list calls wait until these
    // end. queryAll() emits under this lock: a directly connected slot must not call a method that
    // takes it, since the mutex is not recursive.
    QMutexLocker lock(&linkMutex_);
    com::Com* link = usbMode_ ? factory_->createUsbBySerial(usbDevice_, logFolder_)
                              : factory_->createWifi(ip_.toUtf8().toStdString(), port_, logFolder_);
    if (!link) return false;
    link_ = link;
    connected_ = true;
    // Commands are accepted from here on, but stay queued until serve() starts.
    queue_.open();
    link_->setTiming(cycleTiming_.link);
    const int opened = link_->open(scaled(kOpenMs), true);
    if (opened == 0 && queryAll()) return true;
    std::unique_ptr<com::Com> failed(link_);
    link_ = nullptr;
    connected_ = false;
    if (opened == 0) failed->close();
    // Released before the queue is emptied, because a command may emit signals while it is
    // destroyed.
    lock.unlock();
    queue_.close();
    return false;
}

bool ComMgr::queryAll() {
    ComGetExtruderDist extruderDist;
    ComGetInfo info;
    ComGetPos pos;
    ComGetPrintInfo printInfo;
    ComGetStatus status;
    ComGetTemp temp;
    // The first failure ends the list, yet records published before it stay published, even though
    // the connection is then reported as failed.
    for (ComCmd* command : std::initializer_list<ComCmd*>{&extruderDist, &info, &pos, &printInfo, &status, &temp}) {
        if (execAndPublish(*command)) continue;
        if (info.unknownType) emit connectRefused(info.reportedType);
        return false;
    }
    return true;
}

bool ComMgr::execAndPublish(ComCmd& command) {
    command.scaleTimeout(cycleTiming_.timeoutPercent);
    // Needs no lock of its own: only the link thread assigns link_, and openLink() already holds
    // the mutex when it gets here.
    const ComRet* ret = command.exec(link_);
    // A cancelled command publishes nothing but counts as accepted, so a user's cancel does not
    // push serve() towards a reconnect.
    if (ret->code == com::kCancelled) return true;
    if (ret->code != 0) return false;
    if (auto* r = dynamic_cast<const ComExtruderDist*>(ret)) emit extruderDistUpdated(*r);
    else if (auto* r = dynamic_cast<const ComInfo*>(ret)) emit infoUpdated(*r);
    else if (auto* r = dynamic_cast<const ComPos*>(ret)) emit posUpdated(*r);
    else if (auto* r = dynamic_cast<const ComPrintInfo*>(ret)) emit printInfoUpdated(*r);
    else if (auto* r = dynamic_cast<const ComTemp*>(ret)) emit tempUpdated(*r);
    else if (auto* r = dynamic_cast<const ComStatus*>(ret)) {
        // Kept for serve(), which derives the busy status of an upload from it.
        lastStatus_ = *r;
        emit statusUpdated(*r);
    }
    return true;
}

ComMgr::ServeEnd ComMgr::serve() {
    int pauseSteps = 0;
    int reconnects = 0;
    int failures = 0;
    for (;;) {
        if (disconnectRequest_.get() || stop_) {
            disconnectRequest_.set(false);
            return ServeEnd::ByRequest;
        }
        // Pausing in short steps lets a disconnect or stop be noticed within one step. With the
        // defaults the pause is 12 x 250 ms = 3 s, during which nothing is executed or polled.
        if (pauseSteps > 0) {
            msleep(static_cast<unsigned long>(cycleTiming_.pauseStepMs));
            --pauseSteps;
            continue;
        }
        std::shared_ptr<ComCmd> command = queue_.pop(cycleTiming_.popMs);
        if (command) {
            if (dynamic_cast<ComStartPrint*>(command.get())) {
                // Every view shows the printer busy for the whole upload, during which nothing polls.
                ComStatus busy = lastStatus_;
                // Only the copy is changed; lastStatus_ keeps what the printer really reported.
                busy.state = 1;
                emit statusUpdated(busy);
            }
            if (execAndPublish(*command)) {
                failures = 0;
                reconnects = 0;
            } else if (++failures > kFailuresBeforeReconnect) {
                // failures is not reset by a reconnect attempt, only by an accepted command. Three
                // failures in a row are tolerated; the fourth ends a USB connection. Over Wi-Fi
                // the fourth to eighth each queue a reconnect, and the ninth makes the count 6 and
                // ends it. usbMode_ can be read unlocked, as requests leave it alone while a link
                // is open.
                if (usbMode_ || ++reconnects > kMaxReconnects) return ServeEnd::ByFailure;
                // Priority 0 puts it ahead of everything waiting, so it is the next command taken
                // after the pause.
                queue_.push(std::make_shared<ComReconnect>(kOpenMs), kReconnectPriority, false);
                pauseSteps = kPauseSteps;
            }
        }
        poll();
    }
}

void ComMgr::poll() {
    if (pollClock_.elapsed() < cycleTiming_.pollMs) return;
    // Dropping duplicates keeps polls from piling up behind a slow command, and priority 5 lets
    // user commands pass them.
    queue_.push(std::make_shared<ComGetStatus>(), kPollPriority, true);
    queue_.push(std::make_shared<ComGetTemp>(), kPollPriority, true);
    queue_.push(std::make_shared<ComGetPrintInfo>(), kPollPriority, true);
    pollClock_.restart();
}

void ComMgr::closeLink() {
    std::unique_ptr<com::Com> link;
    {
        // The pointer is detached under the lock and the link closed outside it, so cancel()
        // cannot reach a link that is being destroyed, and other callers do not wait for the
        // close.
        QMutexLocker lock(&linkMutex_);
        link.reset(link_);
        link_ = nullptr;
        connected_ = false;
    }
    // Done even without a link, so every way out of a connection leaves the queue closed and
    // empty.
    queue_.close();
    if (!link) return;
    // Also on the way out of an exception: the link ends closed and deleted whatever the close says.
    try {
        link->close();
    } catch (...) {
    }
}

ComMgr::LinkFactory* ComMgr::jobSetup(Timing& timing) {
    QMutexLocker lock(&linkMutex_);
    if (link_) return nullptr;
    timing = timing_;
    // The caller uses this pointer after the lock is released, so the factory must not be replaced
    // while a job runs.
    return factory_.get();
}

int ComMgr::resetPrinter(const QString& portName) {
    Timing t;
    LinkFactory* factory = jobSetup(t);
    if (!factory) return 1;
    // Only a port that discovery lists: the name must not lead the link to any other device.
    std::vector<com::SerialPortInfo> ports;
    factory->listSerialPorts(ports);
    bool listed = false;
    for (const auto& port : ports) listed = listed || QString::fromUtf8(port.portName) == portName;
    if (!listed) return 1;
    std::unique_ptr<com::Com> link(factory->createSerial(portName.toUtf8().toStdString(), logFolder_));
    if (!link) return 1;
    link->setTiming(t.link);
    // Scaled from the job's own copy, since cycleTiming_ belongs to the link thread: 3000 ms at 10
    // percent gives 300.
    if (link->open(kJobOpenMs * t.timeoutPercent / 100, false) != 0) return 1;
    const int result = link->clearEeprom();
    link->close();
    return result;
}

std::unique_ptr<com::Com> ComMgr::openFirmwareLink(LinkFactory& factory, const Timing& t, int vendorId, int productId) {
    std::unique_ptr<com::Com> link(factory.createUsb(vendorId, productId, logFolder_));
    if (!link) return nullptr;
    link->setTiming(t.link);
    if (link->open(kJobOpenMs * t.timeoutPercent / 100, true) != 0) return nullptr;
    return link;
}

int ComMgr::uploadFirmware(const QString& file, int modelCode, com::ProgressCallback callback, void* user) {
    Timing t;
    LinkFactory* factory = jobSetup(t);
    const char* remoteName = firmwareName(modelCode);
    if (!factory || !remoteName) return 1;
    std::unique_ptr<com::Com> link;
    // Model 1 is tried under two vendor ids: 0x0315 first, and 0x2B71 if that link cannot be made
    // or opened. The other models use 0x2B71 alone, with the model code as product id.
    if (modelCode == 1) link = openFirmwareLink(*factory, t, 0x0315, 1);
    if (!link) link = openFirmwareLink(*factory, t, 0x2B71, modelCode);
    if (!link) return 1;
    QFile local(file);
    if (!local.open(QIODevice::ReadOnly)) return 1;
    // Taken over the whole local file before the transfer, because updateFirmware() receives the
    // checksum along with the path.
    const std::string checksum = md5Hex(local).toStdString();
    local.close();
    const int result = link->updateFirmware(QFile::encodeName(file).toStdString(), remoteName, callback, user, checksum,
                                            kUploadMs * t.timeoutPercent / 100);
    link->close();
    return result;
}
