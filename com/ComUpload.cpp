// File uploads (M28, the transport's data phase, M29), starting prints and firmware updates, and
// the binary packets that clear the settings memory of older serial boards.
#include <cinttypes>
#include <cstdio>

#include "Com.h"
#include "ComFile.h"
#include "ReplyParser.h"

namespace com {

namespace {
const char kTag[] = "com_send_file: ";
constexpr size_t kMaxTextLine = 4096;  // a command line is logged and sent as one transfer

bool validLine(const std::string& text, size_t lineLength) { return isSafeCommandText(text) && lineLength <= kMaxTextLine; }
}  // namespace

// Runs M28, the data phase and M29 in that order. Arguments and the local file are checked before
// anything is sent, so those errors leave the board untouched.
int Com::runUpload(const std::string& localPath, const std::string& remotePath, ProgressCallback callback, void* user,
                   int maxPercent, const std::string& checksum, int timeoutMs) {
    // Cleared at the start, so a cancel request made before this call doesn't stop the new upload.
    cancel_.store(false);
    // The margins cover the text around each argument. For M28 that is "~M28 " (5), up to 19
    // digits, a space and CR LF, 27 in all; for M29 it is 7. The longest remote path that passes
    // is thus 4064 bytes.
    if (!validLine(remotePath, remotePath.size() + 32) || !validLine(checksum, checksum.size() + 8))
        return kInvalidArguments;
    ComFile file(localPath, true, false);
    if (!file.open()) {
        logMessage(kTag, "open file failed");
        return kFileFailure;
    }
    const int64_t size = file.size();
    if (size < 0) return kFileFailure;
    int rc = m28(remotePath, size, timeoutMs);
    if (rc != kSuccess) return rc;

    Progress progress(callback, user, maxPercent, size, timing_.progressIntervalMs);
    // An empty file skips the data phase but still gets its M28 and M29.
    const DataPhase phase = size > 0 ? sendData(file, size, progress, timeoutMs) : DataPhase{kSuccess, true};
    file.close();
    if (!phase.closeFile) return phase.code;
    if (pausesBeforeM29()) sleepMs(timing_.afterDataMs);
    rc = m29(checksum, m29AckTimeout(timeoutMs, phase.code == kCancelled), timeoutMs);
    // The data phase's error wins over M29's result: a cancelled upload returns kCancelled even
    // when the board confirms the file.
    return phase.code != kSuccess ? phase.code : rc;
}

// Announces the file and its size, then reads the replies up to the closing "ok" so that none is
// left for the next command. A size of 1234 gives "~M28 1234 " followed by the path.
int Com::m28(const std::string& remotePath, int64_t size, int timeoutMs) {
    char head[64];
    std::snprintf(head, sizeof head, "~M28 %" PRId64 " ", size);
    int rc = sendText(head + remotePath + "\r\n", timeoutMs);
    if (rc != kSuccess) {
        logMessage(kTag, "send M28 failed");
        return rc;
    }
    std::string line;
    if ((rc = readReply(line, timeoutMs)) != kSuccess) {
        logMessage(kTag, "recv M28 failed");
        return rc;
    }
    if (line != "CMD M28 Received.") {
        logMessage(kTag, "recv invalid M28 response");
        return wrongReply();
    }
    if ((rc = readReply(line, timeoutMs)) != kSuccess) {
        logMessage(kTag, "recv 'Writing to file' or 'open failed' failed");
        return rc;
    }
    // Only the 16 characters of the prefix are compared; whatever follows them in the reply is
    // ignored.
    if (line.compare(0, 16, "Writing to file:") == 0) return expect("ok", timeoutMs);
    if (line == "out of space") {
        logMessage(kTag, "out of space");
        // The refusal is followed by an "ok" of its own. If that doesn't come, the input is
        // cleared so that leftovers aren't taken for a later reply.
        if (readReply(line, timeoutMs) != kSuccess || line != "ok") clearBuffer(timing_.clearMs);
        return kOutOfSpace;
    }
    logMessage(kTag, "cmd failure");
    return wrongReply();
}

// Each step runs only if the one before succeeded, and the first failure is returned. The first
// reply has a limit of its own, which the transport chooses through m29AckTimeout().
int Com::m29(const std::string& checksum, int ackTimeoutMs, int timeoutMs) {
    int rc = sendText(checksum.empty() ? "~M29\r\n" : "~M29 " + checksum + "\r\n", timeoutMs);
    if (rc == kSuccess) rc = expect("CMD M29 Received.", ackTimeoutMs);
    if (rc == kSuccess) rc = expect("Done saving file.", timeoutMs);
    if (rc == kSuccess) rc = expect("ok", timeoutMs);
    return rc;
}

int Com::startPrint(const std::string& localPath, ProgressCallback callback, void* user, const std::string& checksum,
                    int timeoutMs) {
    const std::string remote = "0:/user/" + fileName(localPath);
    int rc = sendFile(localPath, remote, callback, user, 99, checksum, timeoutMs);
    if (rc != kSuccess) return rc;
    // Reported once the upload is complete but before M23, so 100 doesn't mean that the print has
    // started.
    if (callback) callback(100, 0, user);
    rc = sendText("~M23 " + remote + "\r\n", timeoutMs);
    if (rc == kSuccess) rc = expect("CMD M23 Received.", timeoutMs);
    if (rc == kSuccess) rc = expectPrefix("File opened:", timeoutMs);
    if (rc == kSuccess) rc = expectPrefix("File selected", timeoutMs);
    if (rc == kSuccess) rc = expect("ok", timeoutMs);
    return rc;
}

// Unlike startPrint(), this reports 100 only after the board has answered the update command with
// its final "ok".
int Com::updateFirmware(const std::string& localPath, const std::string& remoteName, ProgressCallback callback,
                        void* user, const std::string& checksum, int timeoutMs) {
    int rc = sendFile(localPath, "0:/sys/" + remoteName, callback, user, 99, checksum, timeoutMs);
    if (rc != kSuccess) return rc;
    rc = sendText("~M600\r\n", timeoutMs);
    if (rc == kSuccess) rc = expect("CMD M600 Received.", timeoutMs);
    if (rc == kSuccess) rc = expect("succeed", timeoutMs);
    if (rc == kSuccess) rc = expect("ok", timeoutMs);
    if (rc == kSuccess && callback) callback(100, 0, user);
    return rc;
}

// Builds 0xD5, the payload length, the payload and a CRC. The payload is the command, an optional
// address with its low byte first, and the data; a negative address leaves the address out.
// Command 13 at address 16 with 16 data bytes has a payload of 1 + 2 + 16 = 19, so the frame
// starts D5 13 0D 10 00 and is 22 bytes long.
int Com::sendPacket(unsigned char command, int address, const unsigned char* data, int length) {
    const int payload = 1 + (address >= 0 ? 2 : 0) + length;
    // The payload length travels in a single byte, hence the limit of 255.
    if (length < 0 || payload > 255 || (length > 0 && !data)) return -1;
    std::string frame;
    frame.push_back(static_cast<char>(0xD5));
    frame.push_back(static_cast<char>(payload));
    frame.push_back(static_cast<char>(command));
    if (address >= 0) {
        frame.push_back(static_cast<char>(address & 0xFF));
        frame.push_back(static_cast<char>((address >> 8) & 0xFF));
    }
    frame.append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    // The CRC covers the payload only; the + 2 skips the start and length bytes.
    frame.push_back(static_cast<char>(crc8Maxim(reinterpret_cast<const unsigned char*>(frame.data()) + 2, static_cast<size_t>(payload))));
    const int rc = sendText(frame, timing_.packetReplyMs);
    if (rc == kSuccess) return 0;
    std::fprintf(stderr, "write com failed: %d\n", rc);
    return -1;
}

int Com::recvPacketReply() {
    // A chattering board could feed bytes without end: the search for the start byte is bounded
    // in bytes and in time.
    const int64_t deadline = tickCount() + 5LL * timing_.packetReplyMs;
    const auto next = [&](unsigned char& byte) {
        int got = 0;
        char c = 0;
        // Checked before each read, so the last read can overrun the deadline by up to its own
        // limit.
        if (tickCount() > deadline) return false;
        if (read(&c, 1, &got, timing_.packetReplyMs) != kSuccess || got != 1) return false;
        byte = static_cast<unsigned char>(c);
        return true;
    };
    unsigned char byte = 0;
    int skipped = 0;
    do {
        if (!next(byte) || ++skipped > kBufferSize) return -1;
    } while (byte != 0xD5);
    unsigned char length = 0;
    if (!next(length)) return -1;
    // Large enough for any value of the one-byte length.
    unsigned char payload[255];
    for (int i = 0; i < length; ++i)
        if (!next(payload[i])) return -1;
    unsigned char crc = 0;
    if (!next(crc)) return -1;
    const uint8_t computed = crc8Maxim(payload, length);
    if (crc != computed) {
        std::fprintf(stderr, "response CRC error: %u != %u\n", computed, crc);
        return -1;
    }
    // Tested before payload[0] is looked at, since an empty payload leaves that byte unset.
    if (length == 0) {
        std::fprintf(stderr, "payloadlength error: %d\n", length);
        return -1;
    }
    if (payload[0] == 0x01 || payload[0] == 0x06 || payload[0] == 0x81 || payload[0] == 0x86) return 0;
    std::printf("return value: 0x%x\n", payload[0]);
    return -1;
}

// Overwrites addresses 0 to 511 with 0xFF in 32 blocks of 16, with up to 4 attempts for each
// block. The first block that fails all its attempts ends the run with 1, and the blocks before it
// stay overwritten.
int Com::clearEeprom() {
    constexpr int kBlock = 16;
    constexpr int kAttempts = 4;
    const unsigned char ones[kBlock] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Old input could otherwise be mistaken for the reply to the first packet.
    clearBuffer(timing_.clearMs);
    for (int address = 0; address < 512; address += kBlock) {
        std::printf("clear from 0x%x to 0x%x\n", address, address + kBlock);
        bool cleared = false;
        for (int attempt = 0; attempt < kAttempts && !cleared; ++attempt)
            cleared = sendPacket(13, address, ones, kBlock) == 0 && recvPacketReply() == 0;
        if (!cleared) return 1;
    }
    return 0;
}

}  // namespace com
