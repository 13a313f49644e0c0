#pragma once
// The printer link over a serial port (a board's own port or a USB serial adapter): 115200 8N1, raw,
// no flow control, with the port's fixed read and write limits; the port's settings are restored
// when the link closes.
#include <string>
#include <termios.h>

#include "Com.h"

namespace com {

class ComSerial : public Com {
public:
    // The port name is a device base name from discovery (ttyUSB0 is /dev/ttyUSB0), or one of the
    // extra device paths that the environment variable MONDREL_EXTRA_SERIAL_PORTS lists.
    ComSerial(std::string portName, std::string logFolder, bool logEnabled);
    ~ComSerial() override;

    int open(int timeoutMs, bool takeControl) override;
    int close() override;
    bool isClosed() override { return fd_ < 0; }
    // The time-out arguments are not used: the port's own limits apply.
    int write(const char* data, int length, int* written, int timeoutMs) override;
    int readline(char* line, int size, int* length, int timeoutMs) override;
    int sendFile(const std::string& localPath, const std::string& remotePath, ProgressCallback callback, void* user,
                 int maxPercent, const std::string& checksum, int timeoutMs) override;
    int read(char* data, int size, int* got, int timeoutMs) override;
    int clearBuffer(int timeoutMs) override;

protected:
    DataPhase sendData(ComFile& file, int64_t size, Progress& progress, int timeoutMs) override;
    int m29AckTimeout(int timeoutMs, bool) const override { return timeoutMs; }
    bool pausesBeforeM29() const override { return false; }

private:
    std::string devicePath() const;
    int takeControl();
    void restoreAndClose();
    // One write or read through the port's limits: bytes moved, 0 when the limit passed, -1 on failure.
    ssize_t writeSome(const char* data, size_t length);
    ssize_t readSome(char* data, size_t length);

    std::string name_;
    int fd_ = -1;
    termios saved_{};
    bool nulMayFollow_ = false;
};

}  // namespace com
