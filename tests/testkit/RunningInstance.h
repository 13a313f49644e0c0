#pragma once
// Another running copy of the program, as far as its temporary files are concerned: a process that
// holds the lock file "SV_<its pid>.lock" in a temp folder, the way the program marks itself alive
// there, until it is ended (or the object goes).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testkit {

class RunningInstance {
public:
    explicit RunningInstance(const QString& folder) {
        process_.start("sh", {"-c", "exec 9>\"$0/SV_$$.lock\" && flock 9 && echo locked && exec sleep 120", folder});
        // It says so once it holds the lock.
        process_.waitForReadyRead(30000);
        pid_ = QString::number(process_.processId());
    }
    ~RunningInstance() { end(); }
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

    void end() {
        process_.kill();
        process_.waitForFinished();
    }
    const QString& pid() const { return pid_; }

private:
    QProcess process_;
    QString pid_;
};

}  // namespace testkit
