#include "FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace thumb;

namespace thumbhost {

FileStream* FileStream::open(const std::string& path) {
    // Without O_NONBLOCK the open of a fifo waits for a writer that never comes; with it the open
    // returns at once, and whatever it opened is refused unless it is a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    return new FileStream(fd);
}

FileStream::~FileStream() { ::close(fd_); }

HRESULT FileStream::QueryInterface(const GUID& iid, void** out) {
    if (!out) return E_POINTER;
    if (iid != IID_IStream && iid != IID_IUnknown) return *out = nullptr, E_NOINTERFACE;
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
}

ULONG FileStream::AddRef() { return ++refs_; }

ULONG FileStream::Release() {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

// Fills as much of the request as the file holds; fewer bytes than asked only at its end (S_FALSE).
HRESULT FileStream::Read(void* destination, ULONG count, ULONG* read) {
    ULONG done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd_, static_cast<char*>(destination) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return hresultFromWin32(ERROR_ACCESS_DENIED);
        if (n == 0) break;
        done += static_cast<ULONG>(n);
    }
    if (read) *read = done;
    return done < count ? S_FALSE : S_OK;
}

HRESULT FileStream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* position) {
    const int whence = origin == STREAM_SEEK_SET ? SEEK_SET : origin == STREAM_SEEK_CUR ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(move), whence);
    if (at < 0) return E_FAIL;
    if (position) *position = static_cast<std::uint64_t>(at);
    return S_OK;
}

HRESULT FileStream::Stat(STATSTG* status, std::uint32_t) {
    struct stat st{};
    if (!status || fstat(fd_, &st) != 0) return E_FAIL;
    *status = STATSTG{};
    status->type = 2;  // a stream object
    status->size = static_cast<std::uint64_t>(st.st_size);
    return S_OK;
}

HRESULT FileStream::Write(const void*, ULONG, ULONG*) { return E_FAIL; }
HRESULT FileStream::SetSize(std::uint64_t) { return E_FAIL; }
HRESULT FileStream::CopyTo(IStream*, std::uint64_t, std::uint64_t*, std::uint64_t*) { return E_FAIL; }
HRESULT FileStream::Commit(std::uint32_t) { return S_OK; }
HRESULT FileStream::Revert() { return E_FAIL; }
HRESULT FileStream::LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) { return E_FAIL; }
HRESULT FileStream::UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) { return E_FAIL; }
HRESULT FileStream::Clone(IStream**) { return E_FAIL; }

}  // namespace thumbhost
