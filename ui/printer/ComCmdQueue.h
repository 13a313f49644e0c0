#pragma once
// The pending printer commands, smallest priority first and in arrival order among equals. The queue
// is open only while a link is: a push to a closed queue is refused, so no command can slip in after
// the link thread emptied it for the end of a connection.
#include <QMutex>
#include <QWaitCondition>

#include <list>
#include <memory>
#include <utility>

#include "ComCmd.h"

class ComCmdQueue {
public:
    // False when the queue is closed (the command is released); true when queued or dropped as a
    // duplicate of a queued command of the same type.
    bool push(const std::shared_ptr<ComCmd>& command, int priority, bool dropDuplicates);
    // Waits first (woken by a push) at most timeoutMs, then takes the head, or null when empty.
    std::shared_ptr<ComCmd> pop(int timeoutMs);
    void clear();
    void open();
    // Closes and empties the queue.
    void close();

private:
    // The commands are released by the caller, outside the mutex: a released command may emit signals.
    std::list<std::pair<std::shared_ptr<ComCmd>, int>> takeAll();

    QMutex mutex_;
    QWaitCondition pushed_;
    std::list<std::pair<std::shared_ptr<ComCmd>, int>> entries_;
    bool open_ = false;
};
