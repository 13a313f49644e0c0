/*
 * Runs the engine program as a child process and turns its output into progress. A start keeps the
 * job, launches its engine path and resets the progress; poll() then hands each output line to
 * parseLine(), which a subclass overrides to set the fraction. Once poll() returns false,
 * succeeded() and crashed() tell how the child ended.
 */
#include "Caller.h"


namespace engine {

Caller::Caller() {
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setProcessChannelMode(QProcess::SeparateChannels);
}

// A virtual call in a destructor reaches this class's own kill(), not an override in a subclass.
Caller::~Caller() { kill(); }

int Caller::start(const QString& argument, const SliceJob& job) {
    job_ = job;
    return launch(arguments(argument));
}

int Caller::launch(const QStringList& arguments) {
    process_.start(job_.enginePath, arguments, QIODevice::ReadWrite);
    if (!process_.waitForStarted(30000)) return -1;
    reset();
    return 0;
}

int Caller::kill() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(30000);
    }
    return 0;
}

int Caller::waitForFinished() {
    process_.waitForFinished(-1);
    return 0;
}

bool Caller::poll(float& progress) {
    if (process_.state() != QProcess::Running) return false;
    if (!process_.canReadLine()) process_.waitForReadyRead(waitMs_);
    // Every complete line waiting is taken: an engine that floods its output must not make the
    // run lag behind it one line per poll.
    while (process_.canReadLine()) parseLine(process_.readLine());
    progress = progress_;
    return true;
}

bool Caller::crashed() const {
    // A program that never started has not crashed, so that case is excluded here; launch()
    // reports it with -1.
    return process_.state() == QProcess::NotRunning && process_.error() != QProcess::FailedToStart &&
           process_.exitStatus() == QProcess::CrashExit;
}

void Caller::setErrorFile(const QString& path) {
    process_.setStandardErrorFile(path.isEmpty() ? QProcess::nullDevice() : path);
}

bool Caller::succeeded() const {
    return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0 && process_.error() != QProcess::FailedToStart;
}

}  // namespace engine
