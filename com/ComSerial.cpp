/*
 * Drives the printer link through a non-blocking terminal descriptor, with poll() supplying the
 * time limits. Opening saves the port's settings before changing them, and restoreAndClose() puts
 * them back. The transfer methods go through writeSome() and readSome(), whose positive, zero and
 * negative results become success, kTimeout and kUnknownError. readline() collects bytes in the
 * receive buffer inherited from the base class, while read() goes straight to the port. Uploads
 * run in the base class, which calls back into sendData() between M28 and M29.
 */
#include "ComSerial.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "ComFile.h"

namespace com {

namespace {
const char kWriteTag[] = "com_write: ";
const char kReadTag[] = "com_readline: ";
const char kRawTag[] = "com_read: ";
const char kClearTag[] = "com_clear_buffer: ";
const char kSendTag[] = "com_send_file: ";

// poll() for one event within ms: 1 ready, 0 expired, -1 failed.
int waitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    // Fixed before the loop so that a wait interrupted by a signal resumes with the time left:
    // with 500 ms and a signal after 200, the next poll() gets 300.
    const int64_t deadline = tickCount() + ms;
    for (;;) {
        // Clamped at 0 because poll() takes a negative time-out as "wait for ever".
        const int n = poll(&p, 1, static_cast<int>(std::max<int64_t>(0, deadline - tickCount())));
        if (n < 0 && errno == EINTR) continue;
        // A closed descriptor counts as an event, so it is turned into a failure here. POLLERR and
        // POLLHUP still return 1 and leave the error to the read or write that follows.
        if (n > 0 && (p.revents & POLLNVAL)) return -1;
        return n > 0 ? 1 : n;
    }
}

void applyPortSettings(termios& t) {
    // Bytes must arrive unchanged: CR stays CR, and 0x11 and 0x13 are data, not flow control.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY | INPCK);
    // With output processing on, the terminal could turn LF into CR LF and corrupt file data.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CSIZE is a mask over the size bits, so it has to be cleared before CS8 is set below.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    // With both at 0 a read returns at once with what is there; the waiting is left to poll().
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
}
}  // namespace

ComSerial::ComSerial(std::string portName, std::string logFolder, bool logEnabled)
    : Com(std::move(logFolder), logEnabled), name_(std::move(portName)) {}

// Closing must happen here: once the base destructor runs, virtual calls no longer reach this
// class.
ComSerial::~ComSerial() { closeQuietly(); }

std::string ComSerial::devicePath() const {
    if (name_.empty()) return {};
    if (name_.find('/') == std::string::npos) return "/dev/" + name_;
    // A full path is only taken when the environment offers it as an extra port (test terminals).
    const char* extra = std::getenv("MONDREL_EXTRA_SERIAL_PORTS");
    std::string list = extra ? extra : "";
    size_t start = 0;
    // Walks the colon-separated list and compares whole entries. For "/dev/pts/3:/dev/pts/4" the
    // entries span 0 to 10 and 11 to 21; start then becomes 22, past the size of 21, and the loop
    // ends.
    while (start <= list.size()) {
        const size_t end = std::min(list.find(':', start), list.size());
        if (list.compare(start, end - start, name_) == 0) return name_;
        start = end + 1;
    }
    return {};
}

int ComSerial::open(int timeoutMs, bool takeControlToo) {
    restoreAndClose();
    const std::string path = devicePath();
    if (path.empty()) return kConnectFailure;
    // O_NOCTTY keeps the port from becoming the program's controlling terminal; O_NONBLOCK keeps
    // open() from waiting for a carrier and lets the limits in waitFor() govern.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return kConnectFailure;
    // saved_ must be filled before any setting changes, since restoreAndClose() writes it back.
    if (!isatty(fd_) || tcgetattr(fd_, &saved_) != 0) {
        ::close(fd_);
        fd_ = -1;
        return kConnectFailure;
    }
    const Timing& t = timing();
    std::printf("ReadIntervalTimeout: %u\nReadTotalTimeoutMultiplier: %u\nReadTotalTimeoutConstant: %d\n"
                "WriteTotalTimeoutMultiplier: %d\nWriteTotalTimeoutConstant: %d\n",
                0xFFFFFFFFu, 0xFFFFFFFFu, t.serialReadMs, 0, t.serialWriteMs);
    termios settings = saved_;
    applyPortSettings(settings);
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) return kConnectFailure;
    // A pseudo-terminal has no modem lines: refusing them is no error.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &lines);
    // Bytes queued before this point would otherwise be read as the first reply to the handshake.
    tcflush(fd_, TCIOFLUSH);
    dropBuffer();
    if (!takeControlToo) return kSuccess;
    const int rc = takeControl();
    // A failed handshake gives the port back with its old settings.
    if (rc != kSuccess) restoreAndClose();
    return rc;
}

// The replies must match kControlReplies exactly and in order. A command that can't be sent gives
// kConnectFailure, a missing or different reply kCommandFailure.
int ComSerial::takeControl() {
    if (sendText("~M601 S0\r\n", 0) != kSuccess) return kConnectFailure;
    for (const char* expected : kControlReplies) {
        std::string line;
        if (readReply(line, 0) != kSuccess || line != expected) return kCommandFailure;
    }
    return kSuccess;
}

void ComSerial::restoreAndClose() {
    if (fd_ < 0) return;
    // Needs the descriptor, so it comes before the close.
    tcsetattr(fd_, TCSANOW, &saved_);
    ::close(fd_);
    fd_ = -1;
    dropBuffer();
}

int ComSerial::close() {
    restoreAndClose();
    return kSuccess;
}

ssize_t ComSerial::writeSome(const char* data, size_t length) {
    for (;;) {
        const int w = waitFor(fd_, POLLOUT, timing().serialWriteMs);
        if (w <= 0) return w;
        const ssize_t n = ::write(fd_, data, length);
        // Readiness can vanish between poll() and the call; EAGAIN and EINTR therefore start a new
        // wait with a full limit. A partial count is returned as it is, and the callers loop for
        // the rest.
        if (n >= 0 || (errno != EAGAIN && errno != EINTR)) return n < 0 ? -1 : n;
    }
}

ssize_t ComSerial::readSome(char* data, size_t length) {
    for (;;) {
        const int w = waitFor(fd_, POLLIN, timing().serialReadMs);
        if (w <= 0) return w;
        const ssize_t n = ::read(fd_, data, length);
        if (n > 0) return n;
        // Zero bytes after poll() reported the port ready is treated as a failure, because a
        // result of 0 is reserved for an expired limit.
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) return -1;
    }
}

int ComSerial::write(const char* data, int length, int* written, int) {
    *written = 0;
    if (fd_ < 0) return kUnknownError;
    // The write limit applies to each piece, not to the whole call, and *written keeps the bytes
    // already sent when a later piece fails.
    while (*written < length) {
        const ssize_t n = writeSome(data + *written, static_cast<size_t>(length - *written));
        if (n < 0) {
            logMessage(kWriteTag, "send failure");
            return kUnknownError;
        }
        if (n == 0) return kTimeout;
        logData(kWriteTag, data + *written, static_cast<size_t>(n));
        *written += static_cast<int>(n);
    }
    return kSuccess;
}

int ComSerial::readline(char* line, int size, int* length, int) {
    *length = 0;
    if (fd_ < 0) return kUnknownError;
    for (;;) {
        // Some boards end their lines with CR LF NUL; the NUL may come with the next read.
        if (nulMayFollow_ && !bufferEmpty()) {
            skipByteIf('\0');
            nulMayFollow_ = false;
        }
        const int rc = takeLine(line, size, length);
        if (rc == kOverflow) return rc;
        if (rc == kSuccess) {
            nulMayFollow_ = true;
            // Empty lines are skipped, so success means at least one character.
            if (*length > 0) {
                logData(kReadTag, line, static_cast<size_t>(*length));
                return kSuccess;
            }
            continue;
        }
        if (bufferFull()) {
            // No line feed in a full buffer: drop it so that the link recovers.
            dropBuffer();
            return kTimeout;
        }
        int room = 0;
        char* at = bufferRoom(&room);
        const ssize_t n = readSome(at, static_cast<size_t>(room));
        if (n < 0) return kUnknownError;
        if (n == 0) return kTimeout;
        commitBuffer(static_cast<int>(n));
    }
}

// Bytes that readline() has already taken into the receive buffer are not returned here.
int ComSerial::read(char* data, int size, int* got, int) {
    *got = 0;
    if (fd_ < 0) return kUnknownError;
    const ssize_t n = readSome(data, static_cast<size_t>(size));
    if (n < 0) {
        logMessage(kRawTag, "read failure");
        return kUnknownError;
    }
    if (n == 0) return kTimeout;
    *got = static_cast<int>(n);
    logData(kRawTag, data, static_cast<size_t>(n));
    return kSuccess;
}

int ComSerial::clearBuffer(int timeoutMs) {
    if (fd_ < 0) return kSuccess;
    dropBuffer();
    // Until the board falls silent, but a board that chatters on is given up on after a while.
    const int64_t deadline = tickCount() + std::max(timeoutMs, 0) + timing().serialReadMs;
    char dropped[256];
    for (;;) {
        const ssize_t n = readSome(dropped, sizeof dropped);
        // One full read limit without a byte counts as silence, which is the success case.
        if (n == 0) return kSuccess;
        if (n < 0) {
            logMessage(kClearTag, "read failure");
            return kUnknownError;
        }
        if (tickCount() > deadline) return kTimeout;
    }
}

int ComSerial::sendFile(const std::string& localPath, const std::string& remotePath, ProgressCallback callback,
                        void* user, int maxPercent, const std::string& checksum, int timeoutMs) {
    return runUpload(localPath, remotePath, callback, user, maxPercent, checksum, timeoutMs);
}

// The second member of the result tells runUpload() whether to send M29. It is false only when the
// port itself failed or timed out; cancelling and file errors still close the file on the board.
Com::DataPhase ComSerial::sendData(ComFile& file, int64_t, Progress& progress, int) {
    char chunk[kChunkSize];
    for (;;) {
        // Checked between chunks, so a chunk once begun is sent whole unless the port fails.
        if (cancelled()) return {kCancelled, true};
        int64_t got = 0;
        if (!file.read(chunk, kChunkSize, &got)) return {kFileFailure, true};
        if (got == 0) return {kSuccess, true};
        for (int64_t done = 0; done < got;) {
            const ssize_t n = writeSome(chunk + done, static_cast<size_t>(got - done));
            if (n < 0) {
                logMessage(kSendTag, "%s, send size: %lld", std::strerror(errno), static_cast<long long>(progress.sent()));
                return {kUnknownError, false};
            }
            if (n == 0) return {kTimeout, false};
            done += n;
        }
        progress.chunkDone(got);
    }
}

}  // namespace com
