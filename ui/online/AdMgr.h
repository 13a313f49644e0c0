#pragma once
// Advertisements: a worker that hourly downloads the service's description and, for a new one inside
// its validity, its pictures, and replaces the cache with them; at start-up the cached advertisement
// is shown once (and one downloaded within the first second, when nothing was cached).
#include <QMutex>
#include <QString>

#include "AdInfo.h"
#include "ServiceThread.h"

class AdDlg;

class AdMgr : public ServiceThread {
    Q_OBJECT
public:
    static AdMgr& instance();
    // A manager over the given cache and temp work folders (instance() uses the program's).
    AdMgr(const QString& adDir, const QString& tempDir);
    ~AdMgr() override { exitThread(-1); }

    // GUI thread, once at the main window's first show: shows what the cache holds when due and
    // starts the worker.
    Q_INVOKABLE void doProcess(AdDlg* adDlg);
    // GUI thread, queued by the worker after it cached a new advertisement.
    Q_INVOKABLE void onDownloadReady();

    AdInfo current() const;
    // Reads the cached description into the current record (GUI thread).
    void readCache();
    // One cycle's work on the calling thread: the description and, for a new advertisement inside
    // its validity, its pictures into the cache; true when a new one is there.
    bool downloadOnce();
    // How long after doProcess an advertisement downloaded then is still shown (one second).
    void setLateShowMs(int ms) { lateShowMs_ = ms; }

protected:
    void run() override;

private:
    QString currentId() const;

    const QString adDir_;
    const QString tempDir_;
    mutable QMutex mutex_;  // guards the current record, which the worker compares ids with
    AdInfo current_;
    qint64 processMs_ = 0;
    AdDlg* dialog_ = nullptr;
    int lateShowMs_ = 1000;
    static constexpr int kCycleMs = 3600000;
};
