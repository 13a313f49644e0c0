#pragma once
// The printer link over TCP to a printer's network module. Uploads travel in acknowledged,
// checked packets, resent and reconnected when the network falters.
#include <string>

#include "Com.h"

namespace com {

class ComWifi : public Com {
public:
    static constexpr int kPacketSize = 4112;

    ComWifi(std::string address, unsigned short port, std::string logFolder, bool logEnabled);
    ~ComWifi() override;

    int open(int timeoutMs, bool takeControl) override;
    int close() override;
    bool isClosed() override { return fd_ < 0; }
    int write(const char* data, int length, int* written, int timeoutMs) override;
    int readline(char* line, int size, int* length, int timeoutMs) override;
    int sendFile(const std::string& localPath, const std::string& remotePath, ProgressCallback callback, void* user,
                 int maxPercent, const std::string& checksum, int timeoutMs) override;
    int read(char* data, int size, int* got, int timeoutMs) override;
    int clearBuffer(int timeoutMs) override;

    // A new connection in place of the old one, without control request or M115 (uploads only).
    int reconnect(int timeoutMs);

    // One upload packet: magic, sequence, length, CRC-32 (big-endian) and the zero-padded chunk.
    static std::string buildPacket(uint32_t sequence, const unsigned char* chunk, int length, uint32_t crc);

protected:
    DataPhase sendData(ComFile& file, int64_t size, Progress& progress, int timeoutMs) override;
    int m29AckTimeout(int timeoutMs, bool cancelled) const override;

private:
    int connectSocket(int timeoutMs, bool reconnecting);
    void closeSocket();
    int takeControl(int timeoutMs);
    int release();
    // poll() for one event: 1 ready, 0 expired, -1 failed. A negative time-out waits without limit.
    int wait(short events, int timeoutMs) const;
    // The fill step of readline: one wait and one receive.
    int receive(char* at, int room, int waitMs, int* got);
    bool sendAll(const std::string& bytes);
    // One packet until acknowledged: resent on a missing or wrong acknowledgement, sent again on a
    // new connection when the send or the acknowledgement's read finds the connection lost.
    struct PacketRetries;
    // Not a result code: the packet is to go out once more.
    static constexpr int kSendAgain = -1;
    int sendUploadPacket(const std::string& packet, uint32_t sequence, int64_t acknowledged, int timeoutMs);
    // kSuccess once acknowledged, kSendAgain to send the packet again, else the code to give up with.
    int awaitPacketAck(PacketRetries& retries, int timeoutMs);
    void countResend(PacketRetries& retries);
    // Sleeps, reconnects and counts it; false when the new connection could not be made.
    bool reconnectAfterSleep(PacketRetries& retries);
    // A new connection, then kSendAgain; kDisconnected when out of resends, another code on failure.
    int resendOnNewConnection(PacketRetries& retries);

    std::string address_;
    unsigned short port_;
    int fd_ = -1;
};

}  // namespace com
