#pragma once
// Names the temporary files of slicing runs so that several instances of the program can slice in
// one temp folder: every name carries the process id, and files of processes that have ended are
// removed. A process counts as running while it holds the lock of its file "SV_<pid>.lock" in the
// folder (flock): the kernel drops the lock when the process ends, even by a crash, so a process
// id reused by an unrelated program never keeps stale files alive.
#include <QMap>
#include <QString>

#include "base/Singleton.h"

class TempFileMgr : public base::Singleton<TempFileMgr> {
public:
    // The folder, "." until setDir.
    QString dir() const { return dir_; }
    // Creates the folder (with parents) when missing, keeps its absolute path and marks this
    // process alive there.
    void setDir(const QString& path);
    // dir + "/" + base name (before the first dot) + "_" + process id [+ "." + suffix after the last dot].
    QString tempName(const QString& name) const;
    // True while the process with this id (decimal text) holds its lock file in the folder.
    bool isAlive(const QString& pid) const;
    // Removes every entry prefix* whose process id (after the last "_" of the base name, or the
    // whole base name) is not alive, and the lock files of ended processes.
    void purgeStale(const QString& prefix);
    // Removes every entry prefix* of this process (its process id after the last "_" of the base
    // name), whatever suffix follows.
    void removeOwn(const QString& prefix);

private:
    friend class base::Singleton<TempFileMgr>;
    TempFileMgr() = default;
    ~TempFileMgr();

    // Takes this process's lock in the current folder once.
    void markAlive();
    QString lockPath(const QString& pid) const;

    QString dir_ = QStringLiteral(".");
    QMap<QString, int> locks_;  // folder -> descriptor of the held lock file
};
