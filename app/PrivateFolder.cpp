#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool isPrivateFolder(const QString& path, QString* why) {
    struct stat st {};
    // lstat: a link planted in place of the folder must not be followed.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return fail(why, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode)) return fail(why, QStringLiteral("not a directory"));
    if (st.st_uid != geteuid()) return fail(why, QStringLiteral("owned by another user"));
    if ((st.st_mode & 077) != 0) return fail(why, QStringLiteral("open to other users"));
    return true;
}

bool makePrivateFolder(const QString& path, QString* why) {
    const QByteArray native = QFile::encodeName(path);
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) return fail(why, QStringLiteral("cannot create ") + parent);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(why, QString::fromLocal8Bit(std::strerror(errno)));
    // Tighten through a descriptor opened without following links, so that a link swapped in
    // between the checks cannot redirect the change of mode.
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return fail(why, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) != 0) fchmod(fd, 0700);
    close(fd);
    return isPrivateFolder(path, why);
}
