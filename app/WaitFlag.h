#pragma once
// Boolean flags that worker threads sleep on. A waiter tests the value and starts waiting under the
// same lock that a setter needs to change the value and wake, so no wake-up is ever lost. Time-outs:
// -1 waits without limit, a positive value is milliseconds. The waits wait at most once and do not
// loop on the value: a caller that needs the value afterwards reads it again.
#include <QReadWriteLock>
#include <QWaitCondition>

#include <climits>

class WaitFlag {
public:
    explicit WaitFlag(bool value = false) : value_(value) {}
    bool get() const;
    // Wakes the waiters only when the value turns true; setting the same value again wakes nobody.
    void set(bool value);
    // True at once when set; otherwise waits once: true when woken, false when the time ran out.
    bool waitSet(int ms);

protected:
    static unsigned long toDeadline(int ms) { return ms < 0 ? ULONG_MAX : static_cast<unsigned long>(ms); }

    mutable QReadWriteLock lock_;
    QWaitCondition setCondition_;
    bool value_;
};

class DualWaitFlag : public WaitFlag {
public:
    explicit DualWaitFlag(bool value = false) : WaitFlag(value) {}
    // Wakes the waiters of the condition that matches the new value, only when it changes.
    void set(bool value);
    void waitWhileSet(int ms);
    void waitWhileClear(int ms);

private:
    QWaitCondition clearCondition_;
};
