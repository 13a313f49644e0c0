/*
 * Finds the logs by name in the folder and makes them fit to attach, copying the tail of those
 * that are too long.
 */
#include "FeedbackLogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool isPlainFile(const QFileInfo& info) { return !info.isSymLink() && info.isFile(); }

// The last maxBytes of the file as a file of the same name in the folder; empty on failure.
QString copyTail(const QFileInfo& log, const QString& folder, qint64 maxBytes) {
    QFile in(log.filePath());
    QFile out(QDir(folder).filePath(log.fileName()));
    // The caller passes only logs longer than maxBytes, so the offset is positive: a 5 MiB log
    // with the 4 MiB limit is read from 1 MiB on.
    if (!in.open(QIODevice::ReadOnly) || !in.seek(log.size() - maxBytes) || !out.open(QIODevice::WriteOnly)) return {};
    qint64 left = maxBytes;
    while (left > 0) {
        const QByteArray chunk = in.read(qMin<qint64>(left, 1 << 20));
        // An empty read (an error, or a log that shrank meanwhile) or a short write leaves left
        // above 0, and the partial copy is removed.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) break;
        left -= chunk.size();
    }
    // Closed before the error is checked, as writing out what is still buffered can fail too.
    out.close();
    if (left == 0 && out.error() == QFileDevice::NoError) return out.fileName();
    out.remove();
    return {};
}
}  // namespace

QStringList feedbackLogFiles(const QString& folder) {
    QStringList logs;
    const QFileInfo ui(QDir(folder).filePath(QStringLiteral("ui.log")));
    if (isPlainFile(ui)) logs << ui.filePath();
    QFileInfo newest;
    const QFileInfoList links = QDir(folder).entryInfoList({QStringLiteral("libcom-*.log")}, QDir::Files);
    for (const QFileInfo& info : links) {
        // An empty path means that no log was found yet; on equal times the one listed first
        // stays.
        if (isPlainFile(info) && (newest.filePath().isEmpty() || info.lastModified() > newest.lastModified())) {
            newest = info;
        }
    }
    if (!newest.filePath().isEmpty()) logs << newest.filePath();
    return logs;
}

QStringList collectFeedbackLogs(const QString& folder, const QString& copyFolder) {
    QStringList paths;
    for (const QString& path : feedbackLogFiles(folder)) {
        const QFileInfo info(path);
        const QString attached = info.size() <= kMaxLogBytes ? path : copyTail(info, copyFolder, kMaxLogBytes);
        if (!attached.isEmpty()) paths << attached;
    }
    return paths;
}
