#pragma once
// A read buffer in front of the stream the host hands to a provider: positioned reads, and line
// reads for STL text. Small reads are served from one block read; a large remainder goes straight
// from the stream into the destination. Failures raise ThumbError with the texts below.
#include <cstdint>
#include <vector>

#include "ComAbi.h"

namespace thumb {

class StreamReader {
public:
    static constexpr int LINE_CAPACITY = 4096;

    // Borrows the stream (no reference is added) and asks it for its length ("IStream::Stat").
    StreamReader(IStream* stream, std::uint32_t blockSize, std::uint32_t directThreshold);

    // Moves to an offset from the start; inside the buffered range no stream call is made.
    void seek(std::int64_t position);
    // Fills exactly count bytes or raises "IStream::Read" or "out of range".
    void read(void* destination, std::int32_t count);
    // Reads up to a line feed (consumed, not stored) or 4095 characters; returns the count stored,
    // which line() holds followed by a zero byte.
    int readLine();
    const char* line() const { return line_; }

    bool atEnd() const;
    std::int64_t position() const { return bufferPos_ + cursor_; }
    std::uint64_t length() const { return status_.size; }
    // Bytes from the logical position to the end of the stream as its status gave it.
    std::uint64_t remaining() const;

private:
    // Reads the next block after the buffered bytes; the buffer then holds just what came.
    void refill();

    IStream* stream_;
    STATSTG status_{};
    std::int64_t bufferPos_ = 0;
    std::int64_t cursor_ = 0;
    std::vector<unsigned char> buffer_;
    std::uint32_t blockSize_;
    std::uint32_t directThreshold_;
    bool exhausted_ = false;  // a refill yielded no bytes
    char line_[LINE_CAPACITY];
};

}  // namespace thumb
