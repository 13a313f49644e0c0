/*
 * Holds commands between the threads that push them and the one that pops them, under one mutex.
 * push() inserts by priority and wakes a waiting pop(); emptying swaps the whole list out, so the
 * commands are destroyed after the lock is gone.
 */
#include "ComCmdQueue.h"

#include <QMutexLocker>

// A refused or dropped command is released by the caller's copy of the pointer, after the lock.
bool ComCmdQueue::push(const std::shared_ptr<ComCmd>& command, int priority, bool dropDuplicates) {
    QMutexLocker lock(&mutex_);
    if (!open_) return false;
    if (dropDuplicates) {
        for (const auto& entry : entries_)
            if (command->isSameType(entry.first.get())) return true;
    }
    // Going back from the tail past larger priorities only keeps equals in arrival order: a 3
    // pushed into 3, 5, 5 lands second.
    auto at = entries_.end();
    while (at != entries_.begin() && std::prev(at)->second > priority) --at;
    entries_.emplace(at, command, priority);
    pushed_.wakeOne();
    return true;
}

std::shared_ptr<ComCmd> ComCmdQueue::pop(int timeoutMs) {
    QMutexLocker lock(&mutex_);
    pushed_.wait(&mutex_, static_cast<unsigned long>(timeoutMs < 0 ? 0 : timeoutMs));
    if (entries_.empty()) return nullptr;
    std::shared_ptr<ComCmd> head = std::move(entries_.front().first);
    entries_.pop_front();
    return head;
}

std::list<std::pair<std::shared_ptr<ComCmd>, int>> ComCmdQueue::takeAll() {
    QMutexLocker lock(&mutex_);
    std::list<std::pair<std::shared_ptr<ComCmd>, int>> all;
    all.swap(entries_);
    return all;
}

void ComCmdQueue::clear() { takeAll(); }

void ComCmdQueue::open() {
    QMutexLocker lock(&mutex_);
    open_ = true;
}

void ComCmdQueue::close() {
    {
        // Scoped because clear() locks the same non-recursive mutex.
        QMutexLocker lock(&mutex_);
        open_ = false;
    }
    clear();
}
