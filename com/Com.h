#pragma once
// The printer link: what every transport (USB, Wi-Fi, serial) shares, and the printer commands
// built on the eight transport operations. A link is used by the one thread that created it; only
// cancel() may be called from another thread while an upload runs. The library takes no locks and
// starts no threads. Every operation returns a result code (ResultCodes.h).
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComLog.h"
#include "ResultCodes.h"
#include "Timing.h"

namespace com {

// Upload progress: percent, speed in KB per second over the interval since the previous report.
using ProgressCallback = void (*)(int percent, float speedKBps, void* user);

// Milliseconds since an arbitrary fixed point (monotonic); all elapsed times of the library.
int64_t tickCount();
void sleepMs(int ms);
// The part of path after its last "/" or "\\", up to its last non-blank character.
std::string fileName(const std::string& path);

class ComFile;

class Com {
public:
    virtual ~Com();
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    // Transport operations.
    virtual int open(int timeoutMs, bool takeControl) = 0;
    virtual int close() = 0;
    virtual bool isClosed() = 0;
    virtual int write(const char* data, int length, int* written, int timeoutMs) = 0;
    // The next reply line without its line end, NUL-terminated; its length in *length.
    virtual int readline(char* line, int size, int* length, int timeoutMs) = 0;
    virtual int sendFile(const std::string& localPath, const std::string& remotePath, ProgressCallback callback,
                         void* user, int maxPercent, const std::string& checksum, int timeoutMs) = 0;
    // Raw bytes as they arrive, bypassing the receive buffer.
    virtual int read(char* data, int size, int* got, int timeoutMs) = 0;
    virtual int clearBuffer(int timeoutMs) = 0;

    // The one operation another thread may call: the running upload stops at its next chunk.
    int cancel();
    void log(const char* text);
    void log(const char* text, size_t length);
    static int removeOldLogs(const std::string& folder, long ageSeconds);
    uint32_t crc32(const unsigned char* data, int length) const;

    void setTiming(const Timing& timing) { timing_ = timing; }
    const Timing& timing() const { return timing_; }
    // Empty when logging is off.
    const std::string& logPath() const { return log_.path(); }

    // Printer commands: one request and reply exchange each.
    int abortPrint(int timeoutMs);
    int continuePrint(int timeoutMs);
    int pausePrint(int timeoutMs);
    int stopJog(int timeoutMs);
    int enableMotors(int timeoutMs);
    int disableMotors(int timeoutMs);
    int turnFanOn(int timeoutMs);
    int turnFanOff(int timeoutMs);
    int turnServoOn(int timeoutMs);
    int turnServoOff(int timeoutMs);
    int homing(bool x, bool y, bool z, int timeoutMs);
    int jog(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y, float z, float e, float f,
            int timeoutMs);
    int jogTo(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y, float z, float e, float f,
              int timeoutMs);
    int setCoord(bool hasX, bool hasY, bool hasZ, bool hasE, float x, float y, float z, float e, int timeoutMs);
    int setCoordMode(bool absolute, int timeoutMs);
    int setExtruder(bool first, int timeoutMs);
    int setExtruderTemp(bool first, int temperature, int timeoutMs);
    int setPlatformTemp(int temperature, int timeoutMs);
    int setLedColor(unsigned char r, unsigned char g, unsigned char b, int f, int timeoutMs);
    int setExtruderDist(bool hasX, bool hasY, float x, float y, int timeoutMs);
    int setName(const std::string& name, int timeoutMs);
    int getInfo(std::string* type, std::string* name, std::string* firmware, std::string* serialNumber, float* sizeX,
                float* sizeY, float* sizeZ, int* toolCount, std::string* macAddress, int timeoutMs);
    int getStatus(int* x, int* y, int* z, std::string* machineStatus, std::string* moveMode, int* s, int* l, int* j,
                  int* f, int timeoutMs);
    int getPos(float* x, float* x2, float* y, float* z, float* a, float* b, int timeoutMs);
    int getTemp(int* t0, int* t0Target, int* t1, int* t1Target, int* bed, int* bedTarget, int timeoutMs);
    int getPrintInfo(int* done, int* total, int timeoutMs);
    int getExtruderDist(float* x, float* y, int timeoutMs);

    // Uploads.
    int startPrint(const std::string& localPath, ProgressCallback callback, void* user, const std::string& checksum,
                   int timeoutMs);
    int updateFirmware(const std::string& localPath, const std::string& remoteName, ProgressCallback callback,
                       void* user, const std::string& checksum, int timeoutMs);

    // Binary packets of older serial boards.
    int sendPacket(unsigned char command, int address, const unsigned char* data, int length);
    int recvPacketReply();
    int clearEeprom();

protected:
    // logFolder empty: the library's log folder (setLogFolder).
    Com(std::string logFolder, bool logEnabled);

    static constexpr int kBufferSize = 4096;
    static constexpr int kChunkSize = 4096;

    // Receive buffer. takeLine cuts the next line: 0, 12 when it does not fit (it stays unread),
    // or -1 when the buffer holds no line feed.
    int takeLine(char* line, int size, int* length);
    bool bufferEmpty() const { return rxCount_ == 0; }
    bool bufferFull() const { return rxStart_ == 0 && rxCount_ == kBufferSize; }
    void dropBuffer() { rxStart_ = rxCount_ = 0; }
    void skipByteIf(char c);
    // Room after the valid bytes (moving them to the front first); commit what was put there.
    char* bufferRoom(int* room);
    void commitBuffer(int count) { rxCount_ += count; }

    // A transport's refill of the receive buffer: waits at most waitMs (without limit when it is 0)
    // and receives up to room bytes at at. Success with got 0 is an empty message, read as an empty
    // line; a failure is a result code, logged by the transport.
    using FillStep = std::function<int(char* at, int room, int waitMs, int* got)>;
    // The next line from the receive buffer, refilled by fill until a line is complete or the
    // time-out (none when it is 0 or less) has passed; a line that cannot fit the buffer gives 12.
    int readBufferedLine(char* line, int size, int* length, int timeoutMs, const FillStep& fill);

    // A data entry: the tag directly followed by the bytes.
    void logData(const char* tag, const char* data, size_t length);
    // A message entry: "<tag>: <text>".
    void logMessage(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Upload, shared by the transports: the M28 dialogue, the transport's data phase, M29.
    struct DataPhase {
        int code;
        bool closeFile;  // false: the transport gave up and M29 is not sent
    };
    class Progress {
    public:
        Progress(ProgressCallback cb, void* user, int maxPercent, int64_t size, int intervalMs);
        void chunkDone(int64_t bytes);
        int64_t sent() const { return sent_; }

    private:
        ProgressCallback cb_;
        void* user_;
        int maxPercent_;
        int64_t size_;
        int intervalMs_;
        int64_t sent_ = 0;
        int64_t lastTick_;
        int64_t lastSent_ = 0;
    };
    virtual DataPhase sendData(ComFile& file, int64_t size, Progress& progress, int timeoutMs) = 0;
    // How long to wait for M29's acknowledgement, and whether to pause before sending M29.
    virtual int m29AckTimeout(int timeoutMs, bool cancelled) const = 0;
    virtual bool pausesBeforeM29() const { return true; }
    int runUpload(const std::string& localPath, const std::string& remotePath, ProgressCallback callback, void* user,
                  int maxPercent, const std::string& checksum, int timeoutMs);
    bool cancelled() const { return cancel_.load(); }

    // One command line out; one reply line in (a line too long for the 128-byte reply buffer empties
    // the input and gives 12). The replies of the control request and of its release, in order.
    int sendText(const std::string& line, int timeoutMs);
    int readReply(std::string& line, int timeoutMs);
    static const char* const kControlReplies[3];
    static const char* const kReleaseReplies[3];

    // Logging must never throw out of a destructor: the transports close through this.
    void closeQuietly();

private:
    int plain(const std::string& line, int timeoutMs);
    int expect(const char* expected, int timeoutMs);
    int expectPrefix(const char* prefix, int timeoutMs);
    int wrongReply();
    int query(const std::string& line, int timeoutMs, bool (*parse)(const std::string&, void*), void* out);
    int keyLines(const std::string& line, int timeoutMs, bool (*apply)(const std::string&, void*), void* out);
    int m28(const std::string& remotePath, int64_t size, int timeoutMs);
    int m29(const std::string& checksum, int ackTimeoutMs, int timeoutMs);

    std::vector<char> rx_;
    int rxStart_ = 0;
    int rxCount_ = 0;
    std::atomic<bool> cancel_{false};
    ComLog log_;
    uint32_t crcTable_[256];
    Timing timing_;
};

}  // namespace com
