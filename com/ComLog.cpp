/*
 * Writes a link's log and deletes old logs. The constructor picks a file name from the clock and
 * opens the file; write() then appends one timed line per call. A null file_ means that logging is
 * off, either from the start or after a failed write. The default folder is one string shared by
 * the whole process.
 */
#include "ComLog.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "base/PrivateFolder.h"

namespace com {

namespace {
// The format must take six ints, year first. Nothing is padded unless the format asks for it.
std::string formatTime(std::time_t when, const char* format) {
    std::tm t{};
    gmtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec);
    return text;
}

bool isLogName(const char* name) {
    const std::string n(name);
    // 11 is the length of "libcom-" plus ".log", so prefix and suffix cannot overlap.
    return n.size() >= 11 && n.compare(0, 7, "libcom-") == 0 && n.compare(n.size() - 4, 4, ".log") == 0;
}
}  // namespace

ComLog::ComLog(const std::string& folder, bool enabled, std::time_t nowUtc) {
    if (!enabled) return;
    if (!base::isPrivateFolder(folder)) throw std::runtime_error("open log file failure");
    path_ = folder + "/" + fileName(nowUtc);
    file_ = std::make_unique<ComFile>(path_, false, true);
    if (!file_->open()) throw std::runtime_error("open log file failure");
}

void ComLog::write(const char* text, size_t length, std::time_t nowUtc) {
    if (!file_) return;
    std::string line = lineTime(nowUtc);
    // The 3 extra bytes are ": " and the line feed.
    line.reserve(line.size() + length + 3);
    line.append(": ");
    line.append(text, length);
    line.push_back('\n');
    int64_t done = 0;
    if (!file_->write(line.data(), static_cast<int64_t>(line.size()), &done) ||
        done != static_cast<int64_t>(line.size())) {
        // Dropping the file first makes later calls return at the top, so the exception comes only
        // once.
        file_.reset();
        throw std::runtime_error("It's not enough disk space");
    }
}

std::string ComLog::fileName(std::time_t nowUtc) {
    // Names use UTC plus 8 hours, unlike the entries: at 20:30:05 UTC the name ends in
    // "_4-30-5.log" with the next day's date.
    return formatTime(nowUtc + 8 * 3600, "libcom-%d-%d-%d_%d-%d-%d.log");
}

std::string ComLog::lineTime(std::time_t nowUtc) { return formatTime(nowUtc, "%d-%d-%d %d:%d:%d"); }

int ComLog::removeOld(const std::string& folder, long ageSeconds, std::time_t nowUtc) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return -1;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (!isLogName(entry->d_name)) continue;
        struct stat st;
        // An entry that vanished since readdir is skipped as well.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        // Set before the age test: 0 means that a log was found, not that one was deleted.
        found = true;
        // Only plain files are ours to delete; a link or device of that name is left alone.
        if (S_ISREG(st.st_mode) && st.st_mtime < nowUtc - ageSeconds) unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
    return found ? 0 : -1;
}

namespace {
std::string g_logFolder;
}

void setLogFolder(std::string folder) { g_logFolder = std::move(folder); }
// Returns a reference, so a later setLogFolder shows through it.
const std::string& logFolder() { return g_logFolder; }

}  // namespace com
