/*
 * Ends a worker: the flag and its requests are stopped before it is woken and awaited.
 */
#include "ServiceThread.h"

#include <climits>

bool ServiceThread::exitThread(int timeoutMs) {
    stop_ = true;
    requests_.stop();
    wake_.set(true);
    return wait(timeoutMs < 0 ? ULONG_MAX : static_cast<unsigned long>(timeoutMs));
}

ServiceThread::~ServiceThread() { exitThread(-1); }
