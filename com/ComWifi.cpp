/*
 * Carries the printer's command lines and file uploads over one TCP socket, held in fd_, where -1
 * means closed. Opening connects with a time limit, optionally asks for control and then has the
 * printer prove itself with M115; closing gives control back before the socket goes. Commands pass
 * through write and readline, the latter filling the inherited line buffer by way of receive. In
 * an upload, sendData cuts the file into numbered packets and sendUploadPacket repeats each one
 * until awaitPacketAck sees its acknowledgement. Closing the socket also drops the buffered input,
 * so a reconnect starts with an empty buffer.
 */
#include "ComWifi.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ComFile.h"
#include "ReplyParser.h"

namespace com {

namespace {
const char kWriteTag[] = "com_write: ";
const char kReadTag[] = "com_readline: ";
const char kClearTag[] = "com_clear_buffer: ";
const char kSendTag[] = "com_send_file: ";
const char kReconnectTag[] = "reconnect: ";
constexpr int kMaxRetries = 3;

// Most significant byte first, whatever the host's byte order: 4096 (0x00001000) is stored as 00
// 00 10 00. The string must already reach to at + 4, as nothing is appended.
void putBigEndian(std::string& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// Changes O_NONBLOCK alone and keeps the descriptor's other status flags, which is why the flags
// are read first.
bool setBlocking(int fd, bool blocking) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}
}  // namespace

ComWifi::ComWifi(std::string address, unsigned short port, std::string logFolder, bool logEnabled)
    : Com(std::move(logFolder), logEnabled), address_(std::move(address)), port_(port) {}

// Runs while this class's overrides are still in force; in the base destructor a virtual call
// would no longer reach them.
ComWifi::~ComWifi() { closeQuietly(); }

// The packet has its full 4112 bytes even for a short chunk, and the length field tells the
// receiver where the padding begins. The 16 header bytes leave room for 4096 bytes of data; length
// must lie between 0 and that, as the copy does not check it.
std::string ComWifi::buildPacket(uint32_t sequence, const unsigned char* chunk, int length, uint32_t crc) {
    std::string packet(kPacketSize, '\0');
    putBigEndian(packet, 0, 0x5A5AA5A5u);
    putBigEndian(packet, 4, sequence);
    putBigEndian(packet, 8, static_cast<uint32_t>(length));
    putBigEndian(packet, 12, crc);
    std::memcpy(&packet[16], chunk, static_cast<size_t>(length));
    return packet;
}

int ComWifi::wait(short events, int timeoutMs) const {
    pollfd p{fd_, events, 0};
    // The deadline is fixed once, so that a signal does not start the time-out afresh: interrupted
    // after 2000 of 5000 ms, the next poll gets the remaining 3000.
    const int64_t deadline = tickCount() + timeoutMs;
    for (;;) {
        const int left = timeoutMs < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, deadline - tickCount()));
        const int n = poll(&p, 1, left);
        // Ready can also mean that the socket has an error or was hung up, as poll reports these
        // unasked; the send or recv that follows then brings the error to light.
        if (n >= 0 || errno != EINTR) return n > 0 ? 1 : n;
    }
}

// Connects in non-blocking mode, because a blocking connect could not be held to timeoutMs. The
// caller must have closed the former socket, since fd_ is overwritten. On failure the new socket
// is closed again, so fd_ is either connected or -1. The reconnecting flag affects only the
// logging.
int ComWifi::connectSocket(int timeoutMs, bool reconnecting) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return kConnectFailure;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    int rc = kSuccess;
    // inet_pton takes a numeric IPv4 address only; a host name ends here as kConnectFailure.
    if (inet_pton(AF_INET, address_.c_str(), &to.sin_addr) != 1 || !setBlocking(fd_, false)) {
        rc = kConnectFailure;
    } else if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        int error = errno;
        if (error == EINPROGRESS) {
            const int w = wait(POLLOUT, timeoutMs);
            socklen_t len = sizeof error;
            if (w < 0) {
                if (reconnecting) logMessage(kReconnectTag, "connect failed");
                rc = kUnknownError;
            } else if (w == 0) {
                if (reconnecting) logMessage(kReconnectTag, "connect timeout");
                rc = kTimeout;
            } else if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
                if (reconnecting) logMessage(kReconnectTag, "getsockopt get error: %d", error);
                rc = kTimeout;
            }
        } else {
            // Refused at once (a local port without listener): the same as a pending socket error.
            if (reconnecting) logMessage(kReconnectTag, "getsockopt get error: %d", error);
            rc = kTimeout;
        }
    }
    const int one = 1;
    const int sendBuffer = 8192;
    // Blocking mode comes back before any data flows: sendAll counts on send waiting for room and
    // would take EAGAIN for a lost connection. TCP_NODELAY lets short command lines leave without
    // waiting for earlier data to be acknowledged.
    if (rc == kSuccess && (!setBlocking(fd_, true) || setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0 ||
                           setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer) != 0))
        rc = kConnectFailure;
    if (rc != kSuccess) closeSocket();
    return rc;
}

void ComWifi::closeSocket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Bytes left from the old connection must not be taken for replies on the next one.
    dropBuffer();
}

// The replies must match kControlReplies line by line and in order. A failed send gives
// kConnectFailure, while a missing or different reply gives kCommandFailure.
int ComWifi::takeControl(int timeoutMs) {
    if (sendText("~M601 S1\r\n", timeoutMs) != kSuccess) return kConnectFailure;
    for (const char* expected : kControlReplies) {
        std::string line;
        if (readReply(line, timeoutMs) != kSuccess || line != expected) return kCommandFailure;
    }
    return kSuccess;
}

// The time-out applies to each step, not to the whole exchange. The first failure ends the loop,
// so a silent printer costs one wait and not three.
int ComWifi::release() {
    int rc = sendText("~M602\r\n", timing().clearMs);
    for (int i = 0; i < 3 && rc == kSuccess; ++i) {
        std::string line;
        rc = readReply(line, timing().clearMs);
        if (rc == kSuccess && line != kReleaseReplies[i]) rc = kCommandFailure;
    }
    return rc;
}

int ComWifi::open(int timeoutMs, bool takeControlToo) {
    closeSocket();
    int rc = connectSocket(timeoutMs, false);
    if (rc != kSuccess) return rc;
    // Control comes before the M115 query. When either fails the socket is closed at once, without
    // the M602 exchange that close() performs, and the caller is left with a closed link.
    if (takeControlToo && (rc = takeControl(timeoutMs)) != kSuccess) {
        closeSocket();
        return rc;
    }
    // The module answers M115 only when the printer behind it is alive.
    if (getInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, timeoutMs) != kSuccess) {
        closeSocket();
        return kCommandFailure;
    }
    return kSuccess;
}

int ComWifi::close() {
    if (fd_ < 0) return kSuccess;
    const int rc = release();
    // The socket is closed even when the printer did not confirm the release; rc still tells the
    // caller about it.
    closeSocket();
    return rc;
}

int ComWifi::reconnect(int timeoutMs) {
    logMessage(kReconnectTag, "connect again");
    closeSocket();
    return connectSocket(timeoutMs, true);
}

int ComWifi::write(const char* data, int length, int* written, int timeoutMs) {
    *written = 0;
    if (fd_ < 0) {
        logMessage(kWriteTag, "invalid socket");
        return kUnknownError;
    }
    while (*written < length) {
        // The time-out starts anew for each piece, so a long write may take longer than timeoutMs
        // in total. Zero or less waits without limit. On failure *written holds what had already
        // gone out.
        const int w = wait(POLLOUT, timeoutMs <= 0 ? -1 : timeoutMs);
        if (w <= 0) {
            logMessage(kWriteTag, w < 0 ? "selecet socket failure" : "timeout");
            return w < 0 ? kUnknownError : kTimeout;
        }
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise
        // SIGPIPE could end the process.
        const ssize_t n = send(fd_, data + *written, static_cast<size_t>(length - *written), MSG_NOSIGNAL);
        if (n < 0) {
            logMessage(kWriteTag, "send failure");
            return kUnknownError;
        }
        logData(kWriteTag, data + *written, static_cast<size_t>(n));
        *written += static_cast<int>(n);
    }
    return kSuccess;
}

int ComWifi::readline(char* line, int size, int* length, int timeoutMs) {
    *length = 0;
    if (fd_ < 0) {
        logMessage(kReadTag, "invalid socket");
        return kUnknownError;
    }
    // The inherited reader assembles the line and calls receive when it needs more bytes.
    return readBufferedLine(line, size, length, timeoutMs,
                            [this](char* at, int room, int waitMs, int* got) { return receive(at, room, waitMs, got); });
}

int ComWifi::receive(char* at, int room, int waitMs, int* got) {
    *got = 0;
    // Zero waits without limit here, whereas read() takes zero as a single look without waiting.
    const int w = wait(POLLIN, waitMs > 0 ? waitMs : -1);
    if (w <= 0) {
        logMessage(kReadTag, w < 0 ? "selecet socket failure" : "timeout");
        return w < 0 ? kUnknownError : kTimeout;
    }
    const ssize_t n = recv(fd_, at, static_cast<size_t>(room), 0);
    // The printer closed or reset the connection; every later read would bring nothing either.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
        logMessage(kReadTag, "disconnected");
        return kDisconnected;
    }
    if (n < 0) {
        logMessage(kReadTag, "recv failure");
        return kUnknownError;
    }
    *got = static_cast<int>(n);
    return kSuccess;
}

// Takes bytes straight from the socket, past the line buffer that readline uses. Zero bytes mean a
// closed connection only if some were asked for, hence the test of size.
int ComWifi::read(char* data, int size, int* got, int timeoutMs) {
    *got = 0;
    if (fd_ < 0) return kUnknownError;
    const int w = wait(POLLIN, std::max(timeoutMs, 0));
    if (w <= 0) return w < 0 ? kUnknownError : kTimeout;
    const ssize_t n = recv(fd_, data, static_cast<size_t>(size), 0);
    if (n < 0) return kUnknownError;
    *got = static_cast<int>(n);
    return n == 0 && size > 0 ? kDisconnected : kSuccess;
}

int ComWifi::clearBuffer(int timeoutMs) {
    if (fd_ < 0) {
        logMessage(kClearTag, "invalid socket");
        return kUnknownError;
    }
    // The line buffer goes first, then one receive discards up to kBufferSize bytes from the
    // socket. If nothing arrives in time the result is kTimeout, although the line buffer has been
    // emptied by then.
    dropBuffer();
    const int w = wait(POLLIN, timeoutMs <= 0 ? -1 : timeoutMs);
    if (w <= 0) {
        logMessage(kClearTag, w < 0 ? "select failure" : "timeout");
        return w < 0 ? kUnknownError : kTimeout;
    }
    char dropped[kBufferSize];
    if (recv(fd_, dropped, sizeof dropped, 0) < 0) {
        logMessage(kClearTag, "recv failure");
        return kUnknownError;
    }
    return kSuccess;
}

int ComWifi::sendFile(const std::string& localPath, const std::string& remotePath, ProgressCallback callback,
                      void* user, int maxPercent, const std::string& checksum, int timeoutMs) {
    // The upload sequence belongs to the base class; sendData and m29AckTimeout below are this
    // link's overrides for it.
    return runUpload(localPath, remotePath, callback, user, maxPercent, checksum, timeoutMs);
}

// With the default extra of 3000 ms, a time-out of 5000 becomes 8000 after a cancelled data phase
// and stays 5000 otherwise.
int ComWifi::m29AckTimeout(int timeoutMs, bool cancelled) const {
    return cancelled ? timeoutMs + timing().wifiM29CancelExtraMs : timeoutMs;
}

// False may mean that part of the packet has gone out. The stream is then out of step, so the
// caller repeats the whole packet on a new connection. The caller also reads errno for its log, so
// nothing may disturb it before the return.
bool ComWifi::sendAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Sends one packet at a time and reads the next chunk only after the acknowledgement. The second
// field of the result is false only when a packet could not be delivered. Cancelling is checked
// before the first read and after each acknowledged packet, so it never cuts a packet in half.
Com::DataPhase ComWifi::sendData(ComFile& file, int64_t size, Progress& progress, int timeoutMs) {
    if (cancelled()) {
        logMessage(kSendTag, "be canceled");
        return {kCancelled, true};
    }
    unsigned char chunk[kChunkSize];
    for (uint32_t sequence = 0;; ++sequence) {
        int64_t got = 0;
        if (!file.read(chunk, kChunkSize, &got)) {
            logMessage(kSendTag, "read file failed");
            return {kFileFailure, true};
        }
        // End of file; an empty file gets here at once and succeeds without a packet.
        if (got == 0) return {kSuccess, true};
        // The checksum covers the bytes read, not the padding. A 5000-byte file read in pieces of
        // 4096 gives packet 0 with length 4096 and packet 1 with length 904.
        const std::string packet = buildPacket(sequence, chunk, static_cast<int>(got), crc32(chunk, static_cast<int>(got)));
        const int rc = sendUploadPacket(packet, sequence, progress.sent(), timeoutMs);
        if (rc != kSuccess) return {rc, false};
        progress.chunkDone(got);
        if (cancelled()) {
            logMessage(kSendTag, "be canceled");
            return {kCancelled, true};
        }
    }
}

// How often one upload packet went out again, and how many new connections were made for it in a row.
struct ComWifi::PacketRetries {
    uint32_t sequence;
    int resends = 0;
    int reconnects = 0;
};

// Each round waits for room, sends the packet and awaits its acknowledgement; kSendAgain starts
// another round with the same bytes and the same sequence number.
int ComWifi::sendUploadPacket(const std::string& packet, uint32_t sequence, int64_t acknowledged, int timeoutMs) {
    PacketRetries retries{sequence};
    for (;;) {
        const int writable = wait(POLLOUT, timing().wifiWaitMs);
        if (writable <= 0) {
            logMessage(kSendTag, writable < 0 ? "select failed" : "wait send data timeout");
            // Three reconnects in a row are allowed, so the fourth failed wait gives up. Nothing
            // was sent in such a round, so it does not count as a resend.
            if (retries.reconnects >= kMaxRetries) return writable < 0 ? kUnknownError : kTimeout;
            if (!reconnectAfterSleep(retries)) return kUnknownError;
            continue;
        }
        // A writable socket ends the row of reconnects; the resends keep adding up for the whole
        // packet.
        retries.reconnects = 0;
        if (!sendAll(packet)) {
            logMessage(kSendTag, "%s, send size: %lld", std::strerror(errno), static_cast<long long>(acknowledged));
            const int rc = resendOnNewConnection(retries);
            if (rc == kSendAgain) continue;
            if (rc != kDisconnected) return rc;
            // Out of resends: the acknowledgement is still awaited on the new connection.
        }
        const int rc = awaitPacketAck(retries, timeoutMs);
        if (rc != kSendAgain) return rc;
    }
}

int ComWifi::awaitPacketAck(PacketRetries& retries, int timeoutMs) {
    // An acknowledgement may already wait in the receive buffer.
    const int readable = bufferEmpty() ? wait(POLLIN, timing().wifiWaitMs) : 1;
    if (readable < 0) {
        logMessage(kSendTag, "select failed");
        if (retries.reconnects >= kMaxRetries || !reconnectAfterSleep(retries)) return kUnknownError;
        logMessage(kSendTag, "send %u again", retries.sequence);
        return kSendAgain;
    }
    if (readable == 0) {
        logMessage(kSendTag, "wait for ack timeout");
        // An acknowledgement that never comes lets the packet go out four times, once plus three
        // resends, before kTimeout.
        if (retries.resends >= kMaxRetries) return kTimeout;
        countResend(retries);
        return kSendAgain;
    }
    std::string line;
    const int rc = readReply(line, timeoutMs);
    if (rc == kDisconnected) {
        // Lost while the acknowledgement was awaited, the packet may never have arrived: it is
        // treated like a send that failed.
        logMessage(kSendTag, "recv data send ack failed, connection lost");
        return resendOnNewConnection(retries);
    }
    if (rc != kSuccess) {
        logMessage(kSendTag, "recv data send ack failed");
        return rc;
    }
    // An error reply, or an acknowledgement with another number, leads to a resend like a missing
    // one.
    if (isPacketAck(line, retries.sequence)) return kSuccess;
    if (retries.resends >= kMaxRetries) return kUnknownError;
    countResend(retries);
    return kSendAgain;
}

void ComWifi::countResend(PacketRetries& retries) {
    logMessage(kSendTag, "send %u again", retries.sequence);
    ++retries.resends;
}

bool ComWifi::reconnectAfterSleep(PacketRetries& retries) {
    sleepMs(timing().wifiReconnectSleepMs);
    // Counted before the attempt, so a failed reconnect counts too.
    ++retries.reconnects;
    return reconnect(timing().wifiReconnectTimeoutMs) == kSuccess;
}

int ComWifi::resendOnNewConnection(PacketRetries& retries) {
    // Reconnecting comes before the check of the resends, so that even with none left
    // sendUploadPacket has a live connection on which to await the acknowledgement. When called
    // from awaitPacketAck, the same kDisconnected ends the upload.
    if (!reconnectAfterSleep(retries)) return kUnknownError;
    if (retries.resends >= kMaxRetries) return kDisconnected;
    sleepMs(timing().wifiResendSleepMs);
    countResend(retries);
    return kSendAgain;
}

}  // namespace com
