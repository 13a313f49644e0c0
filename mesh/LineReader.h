#pragma once
// Fast line-by-line reading of text files in large chunks. Lines come without their '\n' and
// without a '\r' before it (files made on Windows).
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tvmesh {

class LineReader {
public:
    enum class Status { Line, TooLong, End, Error };

    // Lines longer than maxLength characters are reported as TooLong and skipped whole; `line`
    // then holds their first maxLength characters.
    LineReader(std::istream& in, size_t maxLength);

    // Reads the next line into `line` (valid until the next call).
    Status next(std::string_view& line);
    // Starts again from the beginning of the stream.
    bool rewind();
    // Bytes consumed so far (for progress).
    size_t consumed() const { return consumed_; }

private:
    bool fill();

    std::istream& in_;
    size_t maxLength_;
    std::vector<char> buffer_;
    std::string head_;  // the start of a long line whose rest is being skipped
    size_t begin_ = 0, end_ = 0;
    size_t consumed_ = 0;
    bool eof_ = false;
    bool error_ = false;
};

// Splits at blanks (space, tab, '\r', '\v', '\f'); returns the number of words found, at most maxWords.
size_t splitWords(std::string_view line, std::string_view* words, size_t maxWords);
// Drops leading and trailing blanks.
std::string_view trimBlanks(std::string_view s);
// Case-insensitive test that s begins with the upper-case ASCII keyword.
bool startsWithKeyword(std::string_view s, std::string_view upperKeyword);
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace tvmesh
