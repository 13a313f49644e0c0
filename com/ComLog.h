#pragma once
// The log file of one printer link: "libcom-<date>_<time>.log" in the log folder, one line per entry.
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>

#include "ComFile.h"

namespace com {

// The folder that a link created with an empty log folder writes to. Set once at start-up, before
// any link exists, by whoever owns the program's folders.
void setLogFolder(std::string folder);
const std::string& logFolder();

class ComLog {
public:
    // Enabled: the folder must be private (base/PrivateFolder.h) and the file is opened for
    // appending; failure raises std::runtime_error "open log file failure". Disabled: no file.
    ComLog(const std::string& folder, bool enabled, std::time_t nowUtc);

    bool enabled() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // Appends "<UTC time>: <text>\n"; the text is taken with its length, so it may hold any byte.
    // A failed or short write stops logging for this link and raises std::runtime_error
    // "It's not enough disk space" once.
    void write(const char* text, size_t length, std::time_t nowUtc);

    // The file name for a link created at nowUtc: the date and time of a fixed UTC+8 clock.
    static std::string fileName(std::time_t nowUtc);
    // "%d-%d-%d %d:%d:%d" of the UTC time, without leading zeros.
    static std::string lineTime(std::time_t nowUtc);
    // Deletes the regular files "libcom-*.log" of folder last written more than ageSeconds before
    // nowUtc. 0 when the folder held any such file, -1 when none (or the folder cannot be read).
    static int removeOld(const std::string& folder, long ageSeconds, std::time_t nowUtc);

private:
    std::string path_;
    std::unique_ptr<ComFile> file_;
};

}  // namespace com
