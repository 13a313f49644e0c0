/*
 * Finds, downloads and lists firmware in two folder trees, installed and cache, with a subfolder
 * per firmware type name. On the worker thread run() picks the board, checkBoard() keeps to the
 * hourly limit, parseFirmwareInfo() selects the sections newer than the installed files and
 * downloadFirmware() stores them under a lock. The GUI side lists both trees and reads the bytes
 * to flash, relying on the digest file each download leaves beside the firmware. The machine and
 * language copies are shared under the mutex, and a change of machine wakes the worker.
 */
#include "FirmwareMgr.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <vector>

#include "app/ConfigMgr.h"
#include "app/MachineTable.h"
#include "app/PathTable.h"
#include "app/UiStateMgr.h"
#include "base/CopyLock.h"
#include "ui/printer/ComMgr.h"

namespace {
constexpr int kWakeMs = 10000;
// Seconds between two fetches for one product id; at a round every 10 s, about 360 rounds share
// one fetch.
constexpr int kCheckIntervalS = 3600;
// The lock file in the cache that running copies of the program download firmware under, in turn.
const char kLockFileName[] = ".IU8zbbsxfvqSnqazyyy.lock";
// Added to the whole name: x.bin has its digest in x.bin.sha1, which the "*.bin" listing passes
// over.
const char kDigestSuffix[] = ".sha1";

QString sha1Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Writes path + ".tmp" and renames it to path, so that the path holds either the old file or the
// whole new one.
bool saveViaTmp(const QString& path, const QByteArray& bytes) {
    if (QFile::exists(path) && !QFile::remove(path)) return false;
    QFile tmp(path + ".tmp");
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool written = tmp.write(bytes) == bytes.size();
    tmp.close();
    return written && tmp.rename(path);
}

// A downloaded firmware file is offered only while it still matches the digest kept beside it.
bool matchesKeptDigest(const QString& binPath) {
    QFile digest(binPath + kDigestSuffix);
    QFile bin(binPath);
    if (!digest.open(QIODevice::ReadOnly) || !bin.open(QIODevice::ReadOnly)) return false;
    return digest.readAll().trimmed() == sha1Hex(bin.readAll()).toLatin1();
}

// One marked notes file fetched and stored without its marker; false on any failure.
bool storeNotes(const QString& folder, const QString& url, const QByteArray& marker, RequestControl* requests) {
    const QString name = urlFileName(url);
    if (!isPlainFileName(name)) return false;
    const FetchResult notes = fetchUrl(url, requests);
    // A reply without the marker, such as an error page sent as a success, must not reach the
    // cache.
    if (!notes.ok || !hasMarker(notes.body, marker)) return false;
    return saveViaTmp(QDir(folder).filePath(name), stripMarker(notes.body, marker));
}
}  // namespace

QString dateStamp(const QString& name) {
    // The stamp must be followed by a non-digit or the end: a20230115_20240220.bin gives 20240220,
    // while month 13 in 20231301.bin leaves the default, which sorts below every stamp.
    static const QRegularExpression stamp(QStringLiteral("20\\d{2}(0[1-9]|1[0-2])(0[1-9]|[12]\\d|3[01])($|\\D)"));
    QString result = QStringLiteral("00000000");
    // Every match, overlapping ones included: the last one counts.
    for (int from = 0;;) {
        const QRegularExpressionMatch match = stamp.match(name, from);
        if (!match.hasMatch()) break;
        result = name.mid(match.capturedStart(), 8);
        from = match.capturedStart() + 1;
    }
    return result;
}

QString firmwareTypeName(int machineId, int productId) {
    const MachineDef& machine = MachineTable::machine(machineId);
    return machine.firmwareNames.value(productId, machine.name);
}

QList<FirmwareFile> listFirmwareFiles(const QString& folder, const QString& typeName, const QString& language) {
    const QDir dir(QDir(folder).filePath(typeName));
    QList<FirmwareFile> result;
    for (const QFileInfo& bin : dir.entryInfoList({QStringLiteral("*.bin")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString notes = findLocalizedFile(dir.absolutePath(), bin.completeBaseName() + "_", language,
                                                QStringLiteral(".intro"));
        // Names arrive in ascending order and each is put in front, so first() of the result is
        // the highest name.
        if (!notes.isEmpty()) result.prepend({typeName, bin.absoluteFilePath(), notes});
    }
    return result;
}

FirmwareMgr& FirmwareMgr::instance() {
    static FirmwareMgr* const mgr = new FirmwareMgr(PathTable::path(FirmwareDir), PathTable::path(FirmwareCacheDir));
    return *mgr;
}

FirmwareMgr::FirmwareMgr(const QString& installedDir, const QString& cacheDir)
    : ServiceThread(true), marker_(markerBytes("FIRMWARE_INTRO:")), installedDir_(installedDir), cacheDir_(cacheDir) {
    // Direct, so the slot runs inside the emit and the copies are up to date before the signal
    // returns.
    connect(&UiStateMgr::instance(), &UiStateMgr::machineIdChanged, this, &FirmwareMgr::onChangeMachineId,
            Qt::DirectConnection);
    machine_ = *UiStateMgr::instance().machine();
    language_ = ConfigMgr::instance().general.language;
}

MachineDef FirmwareMgr::machine() const {
    // Returns a copy, so a slow check on the worker does not keep the GUI thread waiting for the
    // mutex.
    QMutexLocker locker(&mutex_);
    return machine_;
}

QString FirmwareMgr::language() const {
    QMutexLocker locker(&mutex_);
    return language_;
}

void FirmwareMgr::onChangeMachineId() { setMachine(*UiStateMgr::instance().machine()); }

void FirmwareMgr::setMachine(const MachineDef& machine) {
    {
        QMutexLocker locker(&mutex_);
        machine_ = machine;
        language_ = ConfigMgr::instance().general.language;
    }
    wake_.set(true);
}

QByteArray FirmwareMgr::readForFlashing(const QString& binPath) const {
    QFile bin(binPath);
    if (!bin.open(QIODevice::ReadOnly)) return {};
    // The digest is taken over these same bytes, so a later change of the file on disk cannot
    // alter what is returned.
    const QByteArray bytes = bin.readAll();
    // Canonical paths resolve links and "..", and the added slash keeps a sibling folder such as
    // cache2 from counting as cache. If the cache folder does not exist its path is empty, and the
    // file counts as installed.
    const QString cache = QFileInfo(cacheDir_).canonicalFilePath();
    const bool downloaded = !cache.isEmpty() && QFileInfo(binPath).canonicalFilePath().startsWith(cache + '/');
    if (!downloaded) return bytes;
    QFile digest(binPath + kDigestSuffix);
    if (!digest.open(QIODevice::ReadOnly) || digest.readAll().trimmed() != sha1Hex(bytes).toLatin1()) return {};
    return bytes;
}

QList<FirmwareFile> FirmwareMgr::listFirmware(int machineId, int productId) const {
    const QString type = firmwareTypeName(machineId, productId);
    const QString lang = ConfigMgr::instance().general.language;
    const QList<FirmwareFile> installed = listFirmwareFiles(installedDir_, type, lang);
    QList<FirmwareFile> downloaded;
    for (const FirmwareFile& file : listFirmwareFiles(cacheDir_, type, lang)) {
        if (matchesKeptDigest(file.binPath)) downloaded << file;
    }
    if (installed.isEmpty()) return downloaded;
    const QString newest = QFileInfo(installed.first().binPath).completeBaseName();
    QList<FirmwareFile> result;
    // Walks from the lowest name up and prepends, which keeps the descending order: with
    // fw_20240101 installed, downloads fw_20240301, fw_20240201 and fw_20231201 give fw_20240301,
    // fw_20240201, fw_20240101.
    for (int i = downloaded.size() - 1; i >= 0; --i) {
        if (QFileInfo(downloaded[i].binPath).completeBaseName() > newest) result.prepend(downloaded[i]);
    }
    return result + installed;
}

void FirmwareMgr::run() {
    while (!stopping()) {
        const bool woken = wake_.waitSet(kWakeMs);
        const MachineDef current = machine();
        // A machine with several product ids is looked at only after a wake; one with a single id
        // also at each timeout, where checkBoard() returns early until the hour is over.
        if (!woken && !current.moreProductIds.isEmpty()) continue;
        if (stopping()) break;
        wake_.set(false);
        if (current.moreProductIds.isEmpty()) checkBoard(current.id, current.usbProductId);
        else checkConnectedBoards(current);
    }
}

void FirmwareMgr::checkConnectedBoards(const MachineDef& machine) {
    ComMgr& com = *ComMgr::instance();
    std::vector<com::UsbDeviceInfo> devices;
    com.listUsbDevices(devices);
    com::UsbDeviceInfo connected;
    // Added behind the listed devices, so the connected one counts even if the list lacks it. Only
    // the first device with a product id of this machine is checked.
    if (com.getUsbDevice(connected)) devices.push_back(connected);
    for (const com::UsbDeviceInfo& device : devices) {
        if (device.productId == machine.usbProductId || machine.moreProductIds.contains(device.productId)) {
            checkBoard(machine.id, device.productId);
            wake_.set(false);
            break;
        }
    }
}

void FirmwareMgr::checkBoard(int machineId, int productId) {
    const QDateTime now = clock_();
    const auto last = lastCheck_.constFind(productId);
    if (last != lastCheck_.constEnd() && last->secsTo(now) < kCheckIntervalS) return;
    // Noted before the fetch, so a failed attempt also uses up the hour for this product id.
    lastCheck_[productId] = now;
    const FetchResult description = fetchUrl(serviceUrl(QStringLiteral("firmwareInfo")), &requests_);
    if (!description.ok) return;
    const QList<FirmwareInfo> entries = parseFirmwareInfo(description.body, firmwareTypeName(machineId, productId));
    if (downloadFirmware(entries)) emit firmwareDownloaded();
}

QList<FirmwareInfo> FirmwareMgr::parseFirmwareInfo(const QByteArray& description, const QString& type) const {
    // Stays empty when nothing is installed; an empty string sorts below even "00000000", so every
    // section's date then passes.
    QString newest;
    for (const FirmwareFile& file : listFirmwareFiles(installedDir_, type, language()))
        newest = qMax(newest, dateStamp(QFileInfo(file.binPath).fileName()));
    const auto ini = readIniBytes(description);
    QSettings& s = ini->settings();
    QList<FirmwareInfo> result;
    // Reads general0, general1 and so on. The first section lacking a value ends the loop, so a
    // gap hides those behind it; one for another format or type is merely skipped.
    for (int i = 0;; ++i) {
        s.beginGroup(QStringLiteral("general%1").arg(i));
        const QString magic = s.value("magic").toString();
        FirmwareInfo info{s.value("machineType").toString(), s.value("sha1").toString(),
                          s.value("firmwareUrl").toString(), s.value("introUrl").toStringList()};
        s.endGroup();
        if (info.introUrls == QStringList{QString()}) info.introUrls.clear();  // "introUrl=" reads as one empty entry
        if (magic.isEmpty() || info.machineType.isEmpty() || info.sha1.isEmpty() || info.firmwareUrl.isEmpty() ||
            info.introUrls.isEmpty())
            break;
        if (magic == FirmwareMgr::magic() && info.machineType == type &&
            newest < dateStamp(urlFileName(info.firmwareUrl)))
            result << info;
    }
    return result;
}

bool FirmwareMgr::downloadFirmware(const QList<FirmwareInfo>& entries) {
    if (!QDir().mkpath(cacheDir_)) return false;
    base::CopyLock lock(QFile::encodeName(QDir(cacheDir_).filePath(kLockFileName)).toStdString());
    // Without the lock nothing is stored, and since checkBoard() has already noted the time, the
    // next try waits an hour.
    if (!lock.acquire()) return false;
    bool stored = false;
    for (const FirmwareInfo& entry : entries) {
        // Names from the description become folder and file names: plain names only.
        const QString binName = urlFileName(entry.firmwareUrl);
        if (!isPlainFileName(entry.machineType) || !isPlainFileName(binName) || !binName.endsWith(".bin")) continue;
        const QString folder = QDir(cacheDir_).filePath(entry.machineType);
        if (!QDir().mkpath(folder)) continue;
        const QString target = QDir(folder).filePath(binName);
        // The firmware is written last, so its presence means notes and digest were stored before
        // it. Tested under the lock, it also shows what another running copy has just stored.
        if (QFile::exists(target)) continue;
        bool notesStored = true;
        for (const QString& url : entry.introUrls) {
            notesStored = storeNotes(folder, url, marker_, &requests_);
            if (!notesStored) break;
        }
        if (!notesStored) continue;
        const FetchResult firmware = fetchUrl(entry.firmwareUrl, &requests_);
        if (!firmware.ok) continue;
        const QString digest = sha1Hex(firmware.body);
        // sha1Hex() gives lower case, so the described digest is lowered first; on a mismatch
        // nothing of the body is written.
        if (digest != entry.sha1.toLower()) continue;
        // The digest lies beside the file before the file appears, so the listing can check it.
        if (saveViaTmp(target + kDigestSuffix, digest.toLatin1()) && saveViaTmp(target, firmware.body)) stored = true;
    }
    return stored;
}
