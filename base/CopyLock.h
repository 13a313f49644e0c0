#pragma once
// A lock that running copies of the program, and threads within one copy, take in turn: an
// exclusive flock on a lock file. Each CopyLock opens the file itself, so two in one process
// exclude each other as two processes do, and the system drops the lock of a copy that dies.
// Unlike a System V semaphore, nothing removes the lock while another copy waits on it.
#include <string>

namespace base {

class CopyLock {
public:
    // Opens (creating it, mode 0600, never through a symbolic link) the lock file at path.
    explicit CopyLock(const std::string& path);
    ~CopyLock();
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

    // Waits until no other holder has the lock, then holds it. False when the file could not be
    // opened or locked.
    bool acquire();
    void release();

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace base
