// The lock that copies of the program take in turn: held against another process and against a
// second lock of the same process, given up on release and when its holder dies, never taken
// through a symbolic link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/CopyLock.h"
#include "testkit/TempDir.h"

using base::CopyLock;
using testkit::TempDir;

namespace {

// Whether a process of its own could take the lock at path without waiting.
bool freeForAnotherProcess(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CopyLock, HeldAgainstAnotherProcessUntilReleased) {
    TempDir dir;
    const std::string path = dir.path().string() + "/lock";
    CopyLock lock(path);
    ASSERT_TRUE(lock.acquire());
    EXPECT_FALSE(freeForAnotherProcess(path));
    lock.release();
    EXPECT_TRUE(freeForAnotherProcess(path));
}

TEST(CopyLock, TwoLocksOfOneProcessExcludeEachOther) {
    TempDir dir;
    const std::string path = dir.path().string() + "/lock";
    CopyLock first(path);
    ASSERT_TRUE(first.acquire());
    const int fd = ::open(path.c_str(), O_RDWR);  // what a second CopyLock opens
    ASSERT_GE(fd, 0);
    EXPECT_NE(0, ::flock(fd, LOCK_EX | LOCK_NB));
    EXPECT_EQ(EWOULDBLOCK, errno);
    first.release();
    EXPECT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
    ::close(fd);
}

TEST(CopyLock, ADeadHoldersLockIsFree) {
    TempDir dir;
    const std::string path = dir.path().string() + "/lock";
    const pid_t child = fork();
    if (child == 0) {
        CopyLock lock(path);
        _exit(lock.acquire() ? 0 : 1);  // dies holding it
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CopyLock lock(path);
    EXPECT_TRUE(lock.acquire());
}

TEST(CopyLock, NeverTakenThroughASymbolicLinkOrInAMissingFolder) {
    TempDir dir;
    const std::string target = dir.path().string() + "/elsewhere";
    ASSERT_EQ(0, symlink(target.c_str(), (dir.path().string() + "/lock").c_str()));
    CopyLock linked(dir.path().string() + "/lock");
    EXPECT_FALSE(linked.acquire());
    EXPECT_NE(0, access(target.c_str(), F_OK)) << "the link's target must not be created";
    CopyLock missing(dir.path().string() + "/no/such/folder/lock");
    EXPECT_FALSE(missing.acquire());
}

}  // namespace
