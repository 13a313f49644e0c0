#pragma once
// Text, path, time and log helpers shared by the scene library's file code.
#include <ctime>
#include <fstream>
#include <string>

namespace base {

// The text after the last '.', lower-cased; empty when the path has no '.'.
std::string fileSuffix(const std::string& path);
std::string toLowerCopy(std::string text);
std::string toUpperCopy(std::string text);
// First position that is neither a space nor a tab.
const char* skipBlanks(const char* text);

// Local time as "%Y%m%d %I:%M:%S" (12-hour clock, no AM/PM marker).
std::string timeStamp();
std::string timeStamp(std::time_t when);
// Where timeStamp() takes the current time from; tests put a fixed clock here. Null restores the real one.
using TimeSource = std::time_t (*)();
void setTimeSource(TimeSource source);

// The name made absolute against the current folder as the kernel reads it: joined, never taken
// apart by its text, since ".." after a linked folder leads up from the link's target, not back to
// the folder the name began in. Empty when the current folder has no name any more (it was
// removed) or the name is empty: a name kept relative would later stand for another folder's file.
std::string absoluteFileName(const std::string& name);

// (Re)opens the stream on a UTF-8 path for reading, or for writing (truncating). True when open;
// for reading only a regular file (or a link to one) opens.
bool openFileStream(std::fstream& stream, const std::string& utf8Path, bool binary, bool write);

// Prints "[file, line]: " and the message to standard output (no newline added).
void logPrintf(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// A file written beside its target under a temporary name and renamed over the target only by
// commit(), so a failed or interrupted write never leaves a half-written file in place of a good one.
class ReplacingFile {
public:
    ReplacingFile(std::string target, bool binary);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return stream_.is_open(); }
    std::fstream& stream() { return stream_; }
    // Empties what was written so far, to write the file anew; false when it cannot be reopened.
    bool restart();
    // Flushes, closes and renames; false (and the target untouched) when anything failed.
    bool commit();

private:
    std::string target_;
    std::string temp_;
    bool binary_;
    std::fstream stream_;
    bool committed_ = false;
};

}  // namespace base
