#pragma once
// A local file of the printer link: the link's log (written, appended) and the file of an upload (read).
#include <cstdint>
#include <string>

namespace com {

class ComFile {
public:
    // Neither read nor write: std::runtime_error "Invalid file mode". Does not open the file.
    ComFile(std::string path, bool read, bool write);
    ~ComFile();
    ComFile(const ComFile&) = delete;
    ComFile& operator=(const ComFile&) = delete;

    // Read only: the file must exist. Write only: created (mode 0600) when missing and appended to,
    // so that two links made in the same second share one log. Read and write: created when missing.
    // A symbolic link in the last path component is refused.
    bool open();
    bool close();
    bool isOpen() const { return fd_ >= 0; }
    int64_t size() const;
    // Repeat the system call on the rest until the count is reached or a call moves 0 bytes.
    bool read(void* buffer, int64_t count, int64_t* got);
    bool write(const void* data, int64_t count, int64_t* done);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool read_;
    bool write_;
    int fd_ = -1;
};

}  // namespace com
