/*
 * Cuts a stream into lines held as views into one buffer, and offers small helpers for taking such
 * lines apart without copying. The unread bytes lie in [begin_, end_): next() takes lines from the
 * front, and fill() moves the rest down and reads more behind it. That move is why a line is valid
 * only until the following call. End of file and errors are remembered, so that fill() stops
 * reading until rewind() clears them.
 */
#include "LineReader.h"

#include <algorithm>
#include <cstring>

namespace tvmesh {

namespace {
constexpr size_t kChunk = 1 << 20;
}

// next() calls fill() with at most maxLength + 1 bytes held, so this size leaves room to read.
LineReader::LineReader(std::istream& in, size_t maxLength)
    : in_(in), maxLength_(maxLength), buffer_(std::max(kChunk, 2 * maxLength + 2)) {}

bool LineReader::fill() {
    if (eof_ || error_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) return false;
    in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
    const auto got = static_cast<size_t>(in_.gcount());
    end_ += got;
    // A read cut short by the end of the file sets the fail bit too, so eof is tested before it;
    // the bytes that did arrive still count.
    if (in_.bad()) error_ = true;
    else if (in_.eof()) eof_ = true;
    else if (in_.fail() && got == 0) error_ = true;
    return got > 0;
}

LineReader::Status LineReader::next(std::string_view& line) {
    bool skipping = false;  // inside a line that is already known to be too long; head_ holds its start
    auto tooLong = [&](const char* start) {
        line = skipping ? std::string_view(head_) : std::string_view(start, maxLength_);
        return Status::TooLong;
    };
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const void* nl = std::memchr(start, '\n', end_ - begin_);
        if (nl) {
            const size_t len = static_cast<size_t>(static_cast<const char*>(nl) - start);
            begin_ += len + 1;
            consumed_ += len + 1;
            // The '\r' does not count towards the limit: with maxLength 3, "abc\r\n" has len 4 but
            // shown 3 and passes.
            const size_t shown = (len > 0 && start[len - 1] == '\r') ? len - 1 : len;
            if (skipping || shown > maxLength_) return tooLong(start);
            line = std::string_view(start, shown);
            return Status::Line;
        }
        // The extra 1 leaves room for a '\r' whose '\n' is not read yet. With maxLength 3, "abc\r"
        // waits for more, while a fifth byte without a line end settles it.
        if (end_ - begin_ > maxLength_ + 1) {  // no line end within reach: drop what is held
            if (!skipping) head_.assign(start, maxLength_);
            consumed_ += end_ - begin_;
            begin_ = end_ = 0;
            skipping = true;
        }
        if (!fill()) {
            if (error_) return Status::Error;
            if (skipping) {  // the rest of the long last line is skipped too
                consumed_ += end_ - begin_;
                begin_ = end_;
                return tooLong(nullptr);
            }
            // A file that ends in '\n' gets no extra empty line.
            if (begin_ == end_) return Status::End;
            // Even a fill() that read nothing may have moved the held bytes to the front, so the
            // old pointer is stale.
            start = buffer_.data() + begin_;
            size_t len = end_ - begin_;
            consumed_ += len;
            begin_ = end_;
            if (len > 0 && start[len - 1] == '\r') --len;
            if (len > maxLength_) return tooLong(start);
            line = std::string_view(start, len);
            return Status::Line;
        }
    }
}

bool LineReader::rewind() {
    // With the fail bit left from reading to the end, seekg would do nothing.
    in_.clear();
    in_.seekg(0, std::ios::beg);
    begin_ = end_ = consumed_ = 0;
    eof_ = error_ = false;
    return !in_.fail();
}

// Words past maxWords are left unread; the views point into the caller's line.
size_t splitWords(std::string_view line, std::string_view* words, size_t maxWords) {
    size_t n = 0, i = 0;
    while (n < maxWords) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        const size_t s = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        words[n++] = line.substr(s, i - s);
    }
    return n;
}

std::string_view trimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Only s is raised to upper case, and no word end is required: "solids" begins with "SOLID".
bool startsWithKeyword(std::string_view s, std::string_view kw) {
    if (s.size() < kw.size()) return false;
    for (size_t i = 0; i < kw.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kw[i]) return false;
    }
    return true;
}

}  // namespace tvmesh
