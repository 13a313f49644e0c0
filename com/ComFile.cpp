/*
 * Wraps one POSIX file descriptor whose value, -1 when closed, is the only open or closed state.
 * The constructor just stores path and mode; open() must succeed before the other calls are
 * useful. Until then size() gives -1, and read() and write() return false with a count of 0.
 */
#include "ComFile.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace com {

ComFile::ComFile(std::string path, bool read, bool write) : path_(std::move(path)), read_(read), write_(write) {
    if (!read && !write) throw std::runtime_error("Invalid file mode");
}

ComFile::~ComFile() { close(); }

bool ComFile::open() {
    // A second call keeps the descriptor and its file position.
    if (fd_ >= 0) return true;
    int flags = O_CLOEXEC | O_NOFOLLOW;
    if (read_ && write_)
        flags |= O_RDWR | O_CREAT;
    else if (write_)
        flags |= O_WRONLY | O_CREAT | O_APPEND;
    else
        flags |= O_RDONLY;
    fd_ = ::open(path_.c_str(), flags, 0600);
    return fd_ >= 0;
}

bool ComFile::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting keeps the destructor from closing a number that the system may have reused.
    fd_ = -1;
    return true;
}

int64_t ComFile::size() const {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

// End of file is no error: the result is true with *got below count, so compare both.
bool ComFile::read(void* buffer, int64_t count, int64_t* got) {
    int64_t total = 0;
    bool ok = fd_ >= 0;
    while (ok && total < count) {
        const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + total, static_cast<size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        total += n;
    }
    if (got) *got = total;
    return ok;
}

bool ComFile::write(const void* data, int64_t count, int64_t* done) {
    int64_t total = 0;
    bool ok = fd_ >= 0;
    while (ok && total < count) {
        const ssize_t n = ::write(fd_, static_cast<const char*>(data) + total, static_cast<size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        total += n;
    }
    // Set on failure too, to the bytes written before it.
    if (done) *done = total;
    return ok;
}

}  // namespace com
