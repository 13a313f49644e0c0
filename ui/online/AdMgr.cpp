/*
 * Keeps a cached advertisement up to date from a worker thread and shows it from the GUI thread.
 * doProcess reads the cache, offers the record to the dialog and only then starts the worker. The
 * worker's run calls downloadOnce in cycles and, after a success, queues onDownloadReady back to
 * the GUI thread, which reads the cache again. The two threads meet in the cache files and in
 * current_, which the mutex guards.
 */
#include "AdMgr.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include <memory>
#include <vector>

#include "AdDlg.h"
#include "app/PathTable.h"

namespace {
// A description with another version is ignored, both when downloaded and when read from the
// cache.
const char kVersion[] = "1.0";
const char kInfoName[] = "adInfo";

// A picture's name from its URL, usable in the cache folder beside the description.
bool isPictureName(const QString& name) { return isPlainFileName(name) && name != QLatin1String(kInfoName); }

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
// leaves the previous file as it was.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
}  // namespace

AdMgr& AdMgr::instance() {
    static AdMgr* const mgr = new AdMgr(PathTable::path(AdDir), PathTable::path(TempDir));
    return *mgr;
}

AdMgr::AdMgr(const QString& adDir, const QString& tempDir) : ServiceThread(true), adDir_(adDir), tempDir_(tempDir) {
    // Qt must know the pointer type to copy it as an argument of a queued call of doProcess.
    qRegisterMetaType<AdDlg*>("AdDlgPtr");
}

AdInfo AdMgr::current() const {
    QMutexLocker locker(&mutex_);
    return current_;
}

QString AdMgr::currentId() const {
    QMutexLocker locker(&mutex_);
    return current_.id;
}

// A missing file yields an empty version, so the function returns and the current record stays.
// The new record is built locally and the lock taken only to store it, so the worker never waits
// for file reading.
void AdMgr::readCache() {
    QSettings ini(QDir(adDir_).filePath(kInfoName), QSettings::IniFormat);
    if (ini.value("version").toString() != QLatin1String(kVersion)) return;
    AdInfo info;
    info.id = ini.value("id").toString();
    info.beginTime = ini.value("beginTime").toDateTime();
    info.endTime = ini.value("endTime").toDateTime();
    ini.beginGroup("item0");
    for (const QString& key : ini.childKeys()) {
        const QString value = ini.value(key).toString();
        if (key.startsWith("url_")) info.urls.insert(key, value);
        // The cache is checked again as it is read back: only plain names of the cache folder.
        else if (key.startsWith("img_") && isPictureName(value)) info.images.insert(key, value);
    }
    QMutexLocker locker(&mutex_);
    current_ = info;
}

void AdMgr::doProcess(AdDlg* adDlg) {
    processMs_ = QDateTime::currentMSecsSinceEpoch();
    readCache();
    // Blocks while the advertisement is open, so the worker starts after it is closed. dialog_ is
    // set only when nothing was shown, which keeps a late download from opening a second
    // advertisement in the same start.
    if (!adDlg->showIfDue(current())) dialog_ = adDlg;
    start();
}

void AdMgr::onDownloadReady() {
    // Needed even when it is too late to show anything: downloadOnce compares the service's id
    // with the current record and would otherwise fetch the same pictures again in the next cycle.
    readCache();
    if (dialog_ && QDateTime::currentMSecsSinceEpoch() - processMs_ <= lateShowMs_) dialog_->showIfDue(current());
}

void AdMgr::run() {
    while (!stopping()) {
        wake_.waitSet(kCycleMs);
        wake_.set(false);
        // The wait may have ended because the thread is to stop; no new download may begin then.
        if (stopping()) break;
        // Queued, because run is on the worker while this object belongs to the thread that
        // created it, where the dialog must be used.
        if (downloadOnce()) QMetaObject::invokeMethod(this, "onDownloadReady", Qt::QueuedConnection);
    }
}

// Works on a description in the temp folder and touches the cache only once everything has been
// fetched. False covers failures as well as an id already current or a time outside the validity.
bool AdMgr::downloadOnce() {
    const QString infoPath = QDir(tempDir_).filePath(kInfoName);
    if (!fetchUrlToFile(infoPath, serviceUrl(kInfoName), &requests_)) return false;
    QSettings ini(infoPath, QSettings::IniFormat);
    if (ini.value("version").toString() != QLatin1String(kVersion) || ini.value("id").toString() == currentId())
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    if (now < ini.value("beginTime").toDateTime() || now >= ini.value("endTime").toDateTime()) return false;

    struct Picture {
        QString name;
        QByteArray bytes;
    };
    std::vector<Picture> pictures;
    ini.beginGroup("item0");
    // childKeys returns a list of its own, so removing a key inside the loop does not disturb the
    // iteration.
    for (const QString& key : ini.childKeys()) {
        if (!key.startsWith("img_")) continue;
        const QString url = ini.value(key).toString();
        const QString name = urlFileName(url);
        if (!isPictureName(name)) {
            ini.remove(key);  // a name that could leave the folder: that entry is dropped
            continue;
        }
        // The address gives way to the bare file name, which is what readCache accepts and the
        // dialog loads from the cache folder.
        ini.setValue(key, name);
        const FetchResult picture = fetchUrl(url, &requests_);
        // One missing picture gives up the whole advertisement; as the current id is unchanged,
        // the next cycle tries again.
        if (!picture.ok || picture.body.isEmpty()) return false;
        pictures.push_back({name, picture.body});
    }
    ini.endGroup();
    // Writes the edited keys to the temp file, which is read back as plain bytes below; the status
    // tells of a failed write only after this.
    ini.sync();
    if (ini.status() != QSettings::NoError) return false;

    // Pictures first, each replaced whole, then the description that names them: an interrupted
    // replacement leaves the old advertisement with its pictures, never a description without them.
    QDir().mkpath(adDir_);
    for (const Picture& picture : pictures) {
        if (!writeWhole(QDir(adDir_).filePath(picture.name), picture.bytes)) return false;
    }
    QFile info(infoPath);
    if (!info.open(QIODevice::ReadOnly)) return false;
    // This replacement puts the new advertisement in force: from here on readCache finds its id.
    return writeWhole(QDir(adDir_).filePath(kInfoName), info.readAll());
}
