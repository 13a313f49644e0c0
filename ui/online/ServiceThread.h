#pragma once
// The common shape of the three online workers: a thread that sleeps on a wait flag between units of
// work, whose requests are bounded by one control, and that is told to stop from the GUI thread.
#include <QThread>

#include <atomic>

#include "ServiceAccess.h"
#include "app/WaitFlag.h"

class ServiceThread : public QThread {
    Q_OBJECT
public:
    // Sets the stop flag, ends a running request, wakes the worker and waits at most timeoutMs
    // (-1 without limit) for the thread to end; true when it has ended (or never ran).
    bool exitThread(int timeoutMs);

    // Time-out and size limit of this worker's requests (tests give short ones).
    RequestControl& requests() { return requests_; }

protected:
    explicit ServiceThread(bool awake) : wake_(awake) {}
    // A thread still running when its object goes is stopped first: no running thread is destroyed.
    // Workers with members of their own stop it in their own destructor, before those members go.
    ~ServiceThread() override;

    bool stopping() const { return stop_; }

    WaitFlag wake_;
    RequestControl requests_;

private:
    std::atomic<bool> stop_{false};
};
