#include "TempFileMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ownPid() { return QString::number(QCoreApplication::applicationPid()); }

// Opens the lock file and takes its lock without waiting: the descriptor, or minus the error
// (-EWOULDBLOCK when another process holds the lock).
int tryLock(const QString& path, bool create) {
    const QByteArray native = QFile::encodeName(path);
    // Never through a link: the lock is taken on a plain file of the folder or not at all.
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) return -errno;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    return fd;
}

// The lock is only worth something on the file that still has the name: another process may
// have removed a stale file of the same name between our open and our lock.
bool stillNamed(int fd, const QString& path) {
    struct stat byFd {}, byName {};
    return ::fstat(fd, &byFd) == 0 && ::stat(QFile::encodeName(path).constData(), &byName) == 0 &&
           byFd.st_ino == byName.st_ino && byFd.st_dev == byName.st_dev;
}

}  // namespace

TempFileMgr::~TempFileMgr() {
    for (int fd : locks_) ::close(fd);
}

QString TempFileMgr::lockPath(const QString& pid) const { return dir_ + "/SV_" + pid + ".lock"; }

void TempFileMgr::setDir(const QString& path) {
    QDir().mkpath(path);
    dir_ = QFileInfo(path).absoluteFilePath();
    markAlive();
}

void TempFileMgr::markAlive() {
    if (locks_.contains(dir_)) return;
    const QString path = lockPath(ownPid());
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = tryLock(path, true);
        if (fd < 0) return;  // a read-only folder: nothing could be written there anyway
        if (stillNamed(fd, path)) {
            locks_.insert(dir_, fd);
            return;
        }
        ::close(fd);
    }
}

QString TempFileMgr::tempName(const QString& name) const {
    const int firstDot = name.indexOf('.');
    const int lastDot = name.lastIndexOf('.');
    QString result = dir_ + "/" + name.left(firstDot < 0 ? name.size() : firstDot) + "_" + ownPid();
    if (lastDot >= 0) result += "." + name.mid(lastDot + 1);
    return result;
}

bool TempFileMgr::isAlive(const QString& pid) const {
    if (pid == ownPid()) return true;
    if (pid.isEmpty() || !QFileInfo::exists(lockPath(pid))) return false;
    const int fd = tryLock(lockPath(pid), false);
    if (fd < 0) return fd == -EWOULDBLOCK;
    ::close(fd);
    return false;
}

namespace {

// The process id a temporary name carries: after the last "_" of the base name, or the whole base name.
QString pidOf(const QString& entry) {
    const QString base = entry.left(entry.indexOf('.') < 0 ? entry.size() : entry.indexOf('.'));
    const int underscore = base.lastIndexOf('_');
    return underscore < 0 ? base : base.mid(underscore + 1);
}

// The entries of the folder that start with prefix and are plain files of this user, looked at
// without following links: a link, or another user's file, is never ours to remove.
QStringList ownFiles(const QString& dir, const QString& prefix) {
    QStringList files;
    for (const QString& entry : QDir(dir).entryList({prefix + "*"}, QDir::Files)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(dir + "/" + entry).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            files << entry;
    }
    return files;
}

void removeEntry(const QString& dir, const QString& entry) { ::unlink(QFile::encodeName(dir + "/" + entry).constData()); }

}  // namespace

void TempFileMgr::removeOwn(const QString& prefix) {
    for (const QString& entry : ownFiles(dir_, prefix))
        if (pidOf(entry) == ownPid()) removeEntry(dir_, entry);
}

void TempFileMgr::purgeStale(const QString& prefix) {
    const QDir folder(dir_);
    for (const QString& entry : ownFiles(dir_, prefix))
        if (!isAlive(pidOf(entry))) removeEntry(dir_, entry);
    // Lock files of ended processes go while we hold their lock, so no starting process loses its own.
    for (const QString& entry : ownFiles(dir_, QStringLiteral("SV_"))) {
        if (!entry.endsWith(QLatin1String(".lock"))) continue;
        const QString pid = entry.mid(3, entry.size() - 3 - 5);
        if (pid == ownPid()) continue;
        const int fd = tryLock(folder.filePath(entry), false);
        if (fd < 0) continue;
        if (stillNamed(fd, folder.filePath(entry))) removeEntry(dir_, entry);
        ::close(fd);
    }
}
