/*
 * Carries the part of a text-command link that does not depend on the transport: line assembly,
 * reply reading, logging, a CRC and progress reports. Received bytes pass through one buffer: a
 * caller-supplied fill step appends at its end, and complete lines are taken from its front. Bytes
 * between rxStart_ and rxCount_ are pending, and both indexes return to zero once a line or
 * skipped byte empties the buffer. Timeouts and progress intervals share a monotonic millisecond
 * clock, while log entries are stamped with wall time.
 */
#include "Com.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "ComLog.h"

namespace com {

namespace {
constexpr long kLogAgeSeconds = 86400;
const char kReadTag[] = "com_readline: ";

// Old logs go whenever a link is made, whether this link logs or not.
std::string cleanedLogFolder(std::string folder) {
    if (folder.empty()) folder = logFolder();
    ComLog::removeOld(folder, kLogAgeSeconds, std::time(nullptr));
    return folder;
}
}  // namespace

int64_t tickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Accepts both slash kinds and drops trailing blanks and tabs: "a\b/c.gx " gives "c.gx". A path
// ending in a separator gives an empty name.
std::string fileName(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    const size_t last = name.find_last_not_of(" \t");
    name.resize(last == std::string::npos ? 0 : last + 1);
    return name;
}

const char* const Com::kControlReplies[3] = {"CMD M601 Received.", "Control Success.", "ok"};
const char* const Com::kReleaseReplies[3] = {"CMD M602 Received.", "Control Release.", "ok"};

Com::Com(std::string logFolder, bool logEnabled)
    : rx_(kBufferSize),
      log_(cleanedLogFolder(std::move(logFolder)), logEnabled, std::time(nullptr)) {
    // Each entry is the CRC of one byte value, low bit first, so crc32() needs one lookup per byte
    // instead of eight shifts.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crcTable_[i] = c;
    }
}

Com::~Com() = default;

int Com::cancel() {
    cancel_.store(true);
    return 0;
}

void Com::log(const char* text) { log(text, std::strlen(text)); }

void Com::log(const char* text, size_t length) { log_.write(text, length, std::time(nullptr)); }

int Com::removeOldLogs(const std::string& folder, long ageSeconds) {
    return ComLog::removeOld(folder, ageSeconds, std::time(nullptr));
}

uint32_t Com::crc32(const unsigned char* data, int length) const {
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) crc = crcTable_[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Returns -1 while no line feed is pending. "ok\r\n" yields "ok" with length 2. On overflow the
// length is still reported but the line stays buffered, so the same call would fail again until
// the caller clears it.
int Com::takeLine(char* line, int size, int* length) {
    const char* begin = rx_.data() + rxStart_;
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<size_t>(rxCount_ - rxStart_)));
    if (!lf) return -1;
    int len = static_cast<int>(lf - begin);
    if (len > 0 && begin[len - 1] == '\r') --len;
    *length = len;
    // The terminator needs a place too: a size of 128 takes at most 127 characters.
    if (len + 1 > size) return kOverflow;
    std::memcpy(line, begin, static_cast<size_t>(len));
    line[len] = '\0';
    rxStart_ = static_cast<int>(lf - rx_.data()) + 1;
    if (rxStart_ == rxCount_) rxStart_ = rxCount_ = 0;
    return kSuccess;
}

void Com::skipByteIf(char c) {
    if (rxCount_ > rxStart_ && rx_[static_cast<size_t>(rxStart_)] == c && ++rxStart_ == rxCount_) rxStart_ = rxCount_ = 0;
}

// Moves the pending bytes to the front, so pointers into the buffer taken earlier no longer match.
// With start 10 and count 30, 20 bytes move and the room is the buffer size less 20.
char* Com::bufferRoom(int* room) {
    if (rxStart_ > 0) {
        std::memmove(rx_.data(), rx_.data() + rxStart_, static_cast<size_t>(rxCount_ - rxStart_));
        rxCount_ -= rxStart_;
        rxStart_ = 0;
    }
    *room = kBufferSize - rxCount_;
    return rx_.data() + rxCount_;
}

int Com::readBufferedLine(char* line, int size, int* length, int timeoutMs, const FillStep& fill) {
    *length = 0;
    // One deadline covers the whole line, so bytes trickling in cannot extend the wait. A timeout
    // of zero or less sets no deadline here.
    const int64_t deadline = tickCount() + timeoutMs;
    for (;;) {
        const int rc = takeLine(line, size, length);
        if (rc == kOverflow) logMessage(kReadTag, "receive buf too small");
        if (rc >= 0) return rc;
        if (bufferFull()) {
            // 4096 bytes without a line feed are no reply: drop them so that the link recovers.
            dropBuffer();
            logMessage(kReadTag, "receive buf too small");
            return kOverflow;
        }
        const int64_t left = deadline - tickCount();
        if (timeoutMs > 0 && left <= 0) {
            logMessage(kReadTag, "timeout");
            return kTimeout;
        }
        int room = 0;
        char* at = bufferRoom(&room);
        int got = 0;
        // The step gets only what remains: 400 ms into a 1000 ms timeout it is given 600.
        const int result = fill(at, room, timeoutMs > 0 ? static_cast<int>(left) : 0, &got);
        if (result != kSuccess) return result;
        // No bytes and nothing pending counts as success with an empty line and length 0; a
        // partial line keeps the loop going.
        if (got == 0 && bufferEmpty()) {
            if (size > 0) line[0] = '\0';
            return kSuccess;
        }
        logData(kReadTag, at, static_cast<size_t>(got));
        commitBuffer(got);
    }
}

void Com::logData(const char* tag, const char* data, size_t length) {
    if (!log_.enabled()) return;
    std::string entry(tag);
    entry.append(data, length);
    log(entry.data(), entry.size());
}

void Com::logMessage(const char* tag, const char* format, ...) {
    if (!log_.enabled()) return;
    // Longer messages are cut to 511 characters.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::string entry = std::string(tag) + ": " + text;
    log(entry.data(), entry.size());
}

void Com::closeQuietly() {
    try {
        close();
    } catch (...) {
        // A log that cannot be written any more must not take the program down with it.
    }
}

int Com::sendText(const std::string& line, int timeoutMs) {
    int written = 0;
    return write(line.data(), static_cast<int>(line.size()), &written, timeoutMs);
}

int Com::readReply(std::string& line, int timeoutMs) {
    char buffer[128];
    int length = 0;
    const int rc = readline(buffer, sizeof buffer, &length, timeoutMs);
    if (rc == kOverflow) {
        // The over-long line would otherwise be the answer to every later command.
        clearBuffer(timing_.clearMs);
        return rc;
    }
    // On failure the caller's string keeps its old content.
    if (rc != kSuccess) return rc;
    line.assign(buffer, static_cast<size_t>(length));
    return kSuccess;
}

Com::Progress::Progress(ProgressCallback cb, void* user, int maxPercent, int64_t size, int intervalMs)
    : cb_(cb), user_(user), maxPercent_(maxPercent), size_(size), intervalMs_(intervalMs), lastTick_(tickCount()) {}

// Chunks inside the interval only add to the total, so the last one may go unreported. With 500 of
// 1000 bytes sent and a maximum of 90, the callback gets 45; speed is in KiB per second since the
// previous report.
void Com::Progress::chunkDone(int64_t bytes) {
    sent_ += bytes;
    const int64_t now = tickCount();
    if (now - lastTick_ <= intervalMs_) return;
    if (cb_ && user_ && size_ > 0) {
        const int64_t elapsed = now - lastTick_ > 0 ? now - lastTick_ : 1;
        const float speed = static_cast<float>((sent_ - lastSent_) / 1024.0 / (elapsed / 1000.0));
        cb_(static_cast<int>(sent_ * maxPercent_ / size_), speed, user_);
    }
    lastTick_ = now;
    lastSent_ = sent_;
}

}  // namespace com
