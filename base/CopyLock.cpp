/*
 * Takes and drops the flock through one descriptor, opened in the constructor and kept until the
 * destructor.
 */
#include "CopyLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace base {

CopyLock::CopyLock(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {}

CopyLock::~CopyLock() {
    release();
    if (fd_ >= 0) ::close(fd_);
}

bool CopyLock::acquire() {
    if (fd_ < 0) return false;
    if (held_) return true;
    int rc;
    // A signal can interrupt the wait; that is no failure, so the call is repeated.
    do rc = ::flock(fd_, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    held_ = rc == 0;
    return held_;
}

void CopyLock::release() {
    if (!held_) return;
    ::flock(fd_, LOCK_UN);
    held_ = false;
}

}  // namespace base
