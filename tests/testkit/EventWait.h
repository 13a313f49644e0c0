#pragma once
// One turn of a test's wait for the GUI thread's events. QCoreApplication::processEvents(flags,
// maxMs) returns at once when nothing is pending (it ignores WaitForMoreEvents), so a loop of it
// until a condition holds spins on a core that the awaited work (the task thread, the engine, a
// server) needs; on a test machine of two cores that doubled the tests that wait.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace testkit {

// Runs the events that are pending; when there are none, sleeps until the next one comes (and runs
// it) or until maxMs have passed, so that the caller can look at its condition again.
inline void awaitEvents(int maxMs) {
    QTimer bound;
    bound.setTimerType(Qt::PreciseTimer);
    bound.setSingleShot(true);
    bound.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace testkit
