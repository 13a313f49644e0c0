/*
 * Writes a firmware file to a printer. With a port name set, run() starts avrdude and follows its
 * output until it ends, reports a timeout or passes a limit; with none it hands the file to
 * PrinterSide. setParams has to come first, as run() works from the values stored there. The marks
 * that takeOutput counts and avrdude's exit code must both be right before runAvrdude calls the
 * run a success.
 */
#include "TaskFirmware.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <vector>

#include "PathTable.h"
#include "PrinterSide.h"
#include "RateText.h"
#include "UiTextTable.h"
#include "com/ComFactory.h"

namespace {
constexpr int kErrorCode = 9;
constexpr int kOutOfSpace = 16;
// One bar while writing and one while verifying, 50 marks each.
constexpr int kHashesOfSuccess = 100;

bool isInside(const QString& file, const QString& folder) {
    // Canonical paths have links and ".." resolved and are empty for something that does not
    // exist, so a missing file or folder counts as outside. The slash added to the folder keeps a
    // neighbour out: /a/fw2/x.hex starts with /a/fw but not with /a/fw/.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalFile.isEmpty() &&
           canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

// The device path the serial link opens for a listed port: a base name lies under /dev, a full path
// is one of the extra ports the environment offers.
QString listedDevicePath(const QString& portName) {
    if (portName.isEmpty() || portName.startsWith(QLatin1Char('-'))) return QString();
    com::ComFactory factory;
    std::vector<com::SerialPortInfo> ports;
    com::listSerialPorts(factory, ports);
    for (const auto& port : ports) {
        if (QString::fromUtf8(port.portName) != portName) continue;
        return portName.contains(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
    }
    return QString();
}
}  // namespace

TaskFirmware& TaskFirmware::instance() {
    static TaskFirmware* const job = new TaskFirmware;
    return *job;
}

void TaskFirmware::setParams(const QString& firmwareFile, int machineKind, const QString& portName) {
    firmwareFile_ = firmwareFile;
    machineKind_ = machineKind;
    portName_ = portName;
    // takeOutput only adds to the count, so without this reset a second run would start with the
    // marks of the one before.
    hashCount_ = 0;
}

QString TaskFirmware::name() const { return UiTextTable::text(193); }

void TaskFirmware::onProgress(int percent, float rateKBps, void* job) {
    auto* self = static_cast<TaskFirmware*>(job);
    self->reportProgress(percent, self->name() + rateText(rateKBps));
}

void TaskFirmware::run() {
    reportProgress(0, name());
    // Stays a failure when there is neither a port name nor a PrinterSide to upload through.
    int result = 1;
    if (!portName_.isEmpty()) {
        result = runAvrdude() ? 0 : 1;
    } else if (PrinterSide* side = PrinterSide::instance()) {
        result = side->uploadFirmware(firmwareFile_, machineKind_, &TaskFirmware::onProgress, this);
    }
    if (result == kOutOfSpace) reportError(kErrorCode, UiTextTable::text(535));
    else if (result != 0) reportError(kErrorCode, UiTextTable::text(527));
}

QStringList TaskFirmware::avrdudeArguments() const {
    const QString device = listedDevicePath(portName_);
    const bool fromFirmwareFolder = isInside(firmwareFile_, PathTable::path(FirmwareDir)) ||
                                    isInside(firmwareFile_, PathTable::path(FirmwareCacheDir));
    if (device.isEmpty() || !fromFirmwareFolder) return {};
    const QString config = joinPath3(PathTable::path(AppDir), QStringLiteral("avrdude"), QStringLiteral("avrdude.conf"));
    return {QStringLiteral("-C") + config,
            QStringLiteral("-cstk500v2"),
            QStringLiteral("-P") + device,
            QStringLiteral("-b57600"),
            QStringLiteral("-D"),
            QStringLiteral("-Uflash:w:") + QFileInfo(firmwareFile_).canonicalFilePath() + QStringLiteral(":i"),
            QStringLiteral("-pm2560")};
}

bool TaskFirmware::takeOutput(const QString& text) {
    if (text.contains(QLatin1String("timeout"))) return false;
    hashCount_ += static_cast<int>(text.count(QLatin1Char('#')));
    reportProgress(hashCount_ - 50, name());
    return true;
}

bool TaskFirmware::runAvrdude() {
    const QStringList arguments = avrdudeArguments();
    // An empty list is a refused port or file: avrdude is then not started at all.
    if (arguments.isEmpty()) return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(joinPath3(PathTable::path(AppDir), QStringLiteral("avrdude"), QStringLiteral("avrdude")), arguments,
                  QIODevice::ReadWrite);
    if (!process.waitForStarted(limits_.startMs)) return false;
    QElapsedTimer overall;
    overall.start();
    QElapsedTimer quiet;
    quiet.start();
    bool gaveUp = false;
    while (process.state() == QProcess::Running) {
        // Waits in short steps so that both limits are checked about four times a second while
        // avrdude is silent. The wait also fails when the process ends; the loop condition then
        // leaves the loop.
        if (!process.waitForReadyRead(250)) {
            if (quiet.hasExpired(limits_.inactivityMs) || overall.hasExpired(limits_.overallMs)) {
                gaveUp = true;
                break;
            }
            continue;
        }
        // Any output restarts the silence clock, while the overall clock runs on: an avrdude that
        // keeps printing is still stopped at overallMs.
        quiet.restart();
        if (!takeOutput(QString::fromLocal8Bit(process.readAll())) || overall.hasExpired(limits_.overallMs)) {
            gaveUp = true;
            break;
        }
    }
    // The kill must come before the wait below, which has no limit of its own and would otherwise
    // last as long as avrdude does.
    if (gaveUp) process.kill();
    process.waitForFinished(-1);
    // Output that came with the end of the process.
    const QByteArray rest = process.readAll();
    if (!gaveUp && !rest.isEmpty()) gaveUp = !takeOutput(QString::fromLocal8Bit(rest));
    // A failed verify prints both bars too: the exit code must say success as well.
    return !gaveUp && hashCount_ >= kHashesOfSuccess && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
