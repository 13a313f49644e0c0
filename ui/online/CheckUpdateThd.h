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

    // GUI thread: stores the parameters and wakes the worker; returns the number that the check
    // answering it names in checkDone (a request while a check runs is answered by the next one).
    quint64 request(const UpdateRequest& request);
    // GUI thread: the requests made so far are answered by nobody: the running check's request
    // ends, and no checkDone names them. The worker sleeps until the next request.
    void cancel();
    // The results of the last check (read after checkDone arrived).
    QString downloadUrl() const;
    QString notes() const;

signals:
    // `request` is the number of the newest request the check answers.
    void checkDone(quint64 request, bool updated, bool errored, QString ver);

protected:
    void run() override;

private:
    void check();
    bool fetchNotes(const QStringList& urls, const QString& version, const QString& language, QString& notes);

    const QByteArray marker_;
    mutable QMutex mutex_;  // guards the requests and the results
    UpdateRequest request_;
    quint64 requested_ = 0;  // the newest request's number
    quint64 cancelled_ = 0;  // requests up to this number are answered by nobody
    QString downloadUrl_;
    QString notes_;
};
