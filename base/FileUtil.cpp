#include "FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace base {

std::string toLowerCopy(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string toUpperCopy(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string fileSuffix(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : toLowerCopy(path.substr(dot + 1));
}

const char* skipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

namespace {
std::atomic<TimeSource> g_timeSource{nullptr};
}

void setTimeSource(TimeSource source) { g_timeSource = source; }

std::string timeStamp(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return {};
    char buffer[80] = {};
    const size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d %I:%M:%S", &local);
    return std::string(buffer, n);
}

std::string timeStamp() {
    const TimeSource source = g_timeSource;
    return timeStamp(source ? source() : std::time(nullptr));
}

std::string absoluteFileName(const std::string& name) {
    if (name.empty() || name.front() == '/') return name;
    std::string folder(256, '\0');
    while (!::getcwd(folder.data(), folder.size())) {
        if (errno != ERANGE) return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    // The root, and a folder name that the kernel gives with its separator already.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name;
}

bool openFileStream(std::fstream& stream, const std::string& utf8Path, bool binary, bool write) {
    if (stream.is_open()) stream.close();
    std::ios::openmode mode = write ? (std::ios::out | std::ios::trunc) : std::ios::in;
    if (binary) mode |= std::ios::binary;
    stream.clear();
    // Only regular files are read: a fifo blocks in its open, a device such as /dev/zero never ends,
    // and a folder opens but cannot be read.
    struct stat st {};
    if (!write && ::stat(utf8Path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    stream.open(utf8Path, mode);
    return stream.is_open();
}

void logPrintf(const char* file, int line, const char* format, ...) {
    std::printf("[%s, %d]: ", file, line);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

namespace {

// "<name>.part<pid>-<n>" beside the target. A name near the file system's limit is cut short so the
// temporary one stays within it too, never inside a UTF-8 character; pid and number keep it unique.
std::string tempNameBeside(const std::string& target, unsigned number) {
    const std::string tag = ".part" + std::to_string(getpid()) + "-" + std::to_string(number);
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t nameEnd = std::min(target.size(), nameStart + (NAME_MAX - tag.size()));
    while (nameEnd > nameStart && nameEnd < target.size() && (static_cast<unsigned char>(target[nameEnd]) & 0xC0) == 0x80)
        --nameEnd;
    return target.substr(0, nameEnd) + tag;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target, bool binary) : target_(std::move(target)), binary_(binary) {
    static std::atomic<unsigned> counter{0};
    // O_EXCL and O_NOFOLLOW: never write through a name someone else placed there.
    for (int attempt = 0; attempt < 100 && temp_.empty(); ++attempt) {
        std::string name = tempNameBeside(target_, counter++);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temp_ = std::move(name);
        } else if (errno != EEXIST) {
            return;
        }
    }
    if (!temp_.empty()) openFileStream(stream_, temp_, binary, true);
}

ReplacingFile::~ReplacingFile() {
    if (stream_.is_open()) stream_.close();
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool ReplacingFile::restart() {
    return !temp_.empty() && !committed_ && openFileStream(stream_, temp_, binary_, true);
}

bool ReplacingFile::commit() {
    if (!stream_.is_open()) return false;
    stream_.flush();
    const bool good = stream_.good();
    stream_.close();
    if (!good || stream_.fail()) return false;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}

}  // namespace base
