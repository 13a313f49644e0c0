/*
 * Changes the flags under the write lock and waits under the read lock, which QWaitCondition
 * releases while the thread sleeps and takes again before it returns.
 */
#include "WaitFlag.h"

bool WaitFlag::get() const {
    QReadLocker locker(&lock_);
    return value_;
}

void WaitFlag::set(bool value) {
    QWriteLocker locker(&lock_);
    if (value == value_) return;
    // Waking before the assignment works because a woken waiter must first get the lock, held here
    // until value_ is stored.
    if (value) setCondition_.wakeAll();
    value_ = value;
}

bool WaitFlag::waitSet(int ms) {
    QReadLocker locker(&lock_);
    if (value_) return true;
    return setCondition_.wait(&lock_, toDeadline(ms));
}

void DualWaitFlag::set(bool value) {
    QWriteLocker locker(&lock_);
    if (value == value_) return;
    (value ? setCondition_ : clearCondition_).wakeAll();
    value_ = value;
}

void DualWaitFlag::waitWhileSet(int ms) {
    QReadLocker locker(&lock_);
    if (value_) clearCondition_.wait(&lock_, toDeadline(ms));
}

void DualWaitFlag::waitWhileClear(int ms) {
    QReadLocker locker(&lock_);
    if (!value_) setCondition_.wait(&lock_, toDeadline(ms));
}
