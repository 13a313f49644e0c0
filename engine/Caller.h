#pragma once
// The engine program as a child process: started with an argument list (never through a shell),
// its standard output read line by line, its standard error written to a file (or thrown away) so
// that a chatty engine can never fill our memory. Used on one thread only.
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <vector>

#include "ModelFile.h"
#include "SliceJob.h"

namespace engine {

class Caller {
public:
    Caller();
    virtual ~Caller();
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    // Starts job.enginePath with arguments(argument); -1 when it did not start within 30 s.
    virtual int start(const QString& argument, const SliceJob& job);
    virtual int kill();
    virtual int waitForFinished();
    // Reads the lines the engine has written (waiting up to waitMs for the first); false when the
    // child is no longer running. progress receives the last fraction read.
    virtual bool poll(float& progress);
    // A normal exit with exit code 0.
    virtual bool succeeded() const;
    // Ended by a signal, or gone without a normal exit.
    bool crashed() const;
    int exitCode() const { return process_.exitCode(); }
    // Where the engine's error output goes in the next start; empty throws it away.
    void setErrorFile(const QString& path);

protected:
    virtual QStringList arguments(const QString& argument) const { return {argument}; }
    virtual void reset() { progress_ = 0; }
    virtual void parseLine(const QByteArray&) {}
    // Starts the program with the list; 0 or -1.
    int launch(const QStringList& arguments);

    float progress_ = 0;
    QProcess process_;
    SliceJob job_;
    // Bounds how long an abort waits to be seen while the engine is quiet: well within the second
    // in which an abort must end the run.
    int waitMs_ = 100;
};

}  // namespace engine
