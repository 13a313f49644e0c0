/*
 * Serves seeks, exact reads and line reads from one block held in memory. bufferPos_ is the stream
 * offset of the block's first byte and cursor_ the place within the block, so their sum is the
 * logical position. When refill or a direct read starts, the stream itself must stand just after
 * the block; seek keeps this true by emptying the block whenever it moves the stream.
 */
#include "StreamReader.h"

#include <cstring>

#include "DibSection.h"

namespace thumb {

StreamReader::StreamReader(IStream* stream, std::uint32_t blockSize, std::uint32_t directThreshold)
    : stream_(stream), blockSize_(blockSize), directThreshold_(directThreshold) {
    line_[0] = '\0';
    // A null stream ends here too, so the other methods use the pointer unchecked.
    if (!stream_ || stream_->Stat(&status_, STATFLAG_NONAME) < 0) throw ThumbError("IStream::Stat");
}

void StreamReader::seek(std::int64_t position) {
    // The end of the block is excluded: with bytes 0 to 4095 held, 80 only moves the cursor, while
    // 4096 goes to the stream.
    if (position >= bufferPos_ && position < bufferPos_ + static_cast<std::int64_t>(buffer_.size())) {
        cursor_ = position - bufferPos_;
        return;
    }
    std::uint64_t reached = 0;
    if (position < 0 || stream_->Seek(position, STREAM_SEEK_SET, &reached) < 0) throw ThumbError("IStream::Seek");
    bufferPos_ = static_cast<std::int64_t>(reached);
    cursor_ = 0;
    buffer_.clear();
    exhausted_ = false;
}

void StreamReader::refill() {
    bufferPos_ += static_cast<std::int64_t>(buffer_.size());
    cursor_ = 0;
    buffer_.resize(blockSize_);
    ULONG got = 0;
    if (stream_->Read(buffer_.data(), blockSize_, &got) < 0) {
        buffer_.clear();
        throw ThumbError("IStream::Read");
    }
    buffer_.resize(got < blockSize_ ? got : blockSize_);
    // An empty block makes atEnd true even if the stream gives fewer bytes than its status
    // promised, so line loops still end.
    exhausted_ = buffer_.empty();
}

void StreamReader::read(void* destination, std::int32_t count) {
    if (count < 0) throw ThumbError("out of range");
    auto* out = static_cast<unsigned char*>(destination);
    const std::int64_t held = static_cast<std::int64_t>(buffer_.size()) - cursor_;
    if (held >= count) {
        if (count > 0) std::memcpy(out, buffer_.data() + cursor_, static_cast<std::size_t>(count));
        cursor_ += count;
        return;
    }
    if (held > 0) std::memcpy(out, buffer_.data() + cursor_, static_cast<std::size_t>(held));
    const std::int64_t copied = held > 0 ? held : 0;
    const std::uint32_t rest = static_cast<std::uint32_t>(count - copied);
    if (rest > directThreshold_) {
        // The stream stands just after the buffered bytes, which is where the remainder starts.
        ULONG got = 0;
        if (stream_->Read(out + copied, rest, &got) < 0 || got < rest) throw ThumbError("IStream::Read");
        bufferPos_ += static_cast<std::int64_t>(buffer_.size()) + rest;
        cursor_ = 0;
        buffer_.clear();
        return;
    }
    // At most directThreshold_ bytes are left here, so one block can cover them as long as
    // blockSize_ is no smaller. With 100 bytes held and a threshold of 2048, a read of 1000
    // refills and leaves the cursor at 900.
    refill();
    if (buffer_.size() < rest) throw ThumbError("out of range");
    std::memcpy(out + copied, buffer_.data(), rest);
    cursor_ = rest;
}

// The next call continues a line that was too long, and a carriage return is kept. An empty line
// also returns 0, so the count alone does not signal the end.
int StreamReader::readLine() {
    int stored = 0;
    while (stored < LINE_CAPACITY - 1) {
        if (cursor_ >= static_cast<std::int64_t>(buffer_.size())) {
            if (atEnd()) break;
            refill();
            if (buffer_.empty()) break;
        }
        const char c = static_cast<char>(buffer_[static_cast<std::size_t>(cursor_++)]);
        if (c == '\n') break;
        line_[stored++] = c;
    }
    line_[stored] = '\0';
    return stored;
}

bool StreamReader::atEnd() const {
    return exhausted_ || static_cast<std::uint64_t>(position()) >= status_.size;
}

std::uint64_t StreamReader::remaining() const {
    const auto at = static_cast<std::uint64_t>(position());
    return at < status_.size ? status_.size - at : 0;
}

}  // namespace thumb
