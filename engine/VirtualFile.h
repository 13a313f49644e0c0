#pragma once
// The small file abstraction through which the engine parameter file is read and written, and the
// stream buffer that lets standard text streams work on it.
#include <memory>
#include <streambuf>

namespace tvslicer {

class TVStreamBuf;

class IVirtualFile {
public:
    virtual ~IVirtualFile() = default;
    // Opens for writing (creating or truncating) when write is true, else for reading; throws
    // std::runtime_error when it cannot.
    virtual void open(bool write) = 0;
    virtual void close() = 0;
    virtual void flush() = 0;
    virtual TVStreamBuf* streamBuf() = 0;
    // Bytes read or written, -1 when the file is not open.
    virtual int read(char* buf, int len) = 0;
    virtual int write(const char* buf, int len) = 0;
    // whence 0 from the start, 1 from the current position, 2 from the end; 0 or -1.
    virtual int seek(long offset, int whence) = 0;
};

// Gives every file its stream buffer, made with the file and destroyed with it.
class VirtualFile : public IVirtualFile {
public:
    VirtualFile();
    ~VirtualFile() override;
    VirtualFile(const VirtualFile&) = delete;
    VirtualFile& operator=(const VirtualFile&) = delete;

    TVStreamBuf* streamBuf() override { return buf_.get(); }

private:
    std::unique_ptr<TVStreamBuf> buf_;
};

// Reads through a 4096-byte get buffer; writes go straight to the file (no put buffer).
class TVStreamBuf : public std::streambuf {
public:
    explicit TVStreamBuf(IVirtualFile& file) : file_(file) {}

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    static constexpr int kBufferSize = 4096;
    IVirtualFile& file_;
    char buffer_[kBufferSize];
};

}  // namespace tvslicer
