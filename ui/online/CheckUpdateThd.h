#pragma once
// The update check's worker: asks the information service for the newest version of the program and,
// when it is newer, fetches its release notes in the user's language. Sleeps until a check is asked.
#include <QMutex>
#include <QString>

#include "ServiceThread.h"

// Whether dotted version a is newer than b (fields compared as numbers; a field that is no number
// counts as 0; a longer version with equal leading fields is newer).
bool isNewerVersion(const QString& a, const QString& b);

// What the GUI thread asks of one check.
struct UpdateRequest {
    QString language;
    bool honourSkipped = false;
    QString skippedVersion;  // the settings' skipped version, read on the GUI thread
};

class _CheckUpdateThd : public ServiceThread {
    Q_OBJECT
public:
    // Starts the thread, which waits for the first request.
    _CheckUpdateThd();
    ~_CheckUpdateThd() override { exitThread(-1); }

    // GUI thread: stores the parameters and wakes the worker; a request while a check runs is
    // answered by that check.
    void request(const UpdateRequest& request);
    // The results of the last check (read after checkDone arrived).
    QString downloadUrl() const;
    QString notes() const;

signals:
    void checkDone(bool updated, bool errored, QString ver);

protected:
    void run() override;

private:
    void check();
    bool fetchNotes(const QStringList& urls, const QString& version, const QString& language, QString& notes);

    const QByteArray marker_;
    mutable QMutex mutex_;  // guards the request and the results
    UpdateRequest request_;
    QString downloadUrl_;
    QString notes_;
};
