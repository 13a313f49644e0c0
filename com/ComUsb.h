#pragma once
// The printer link over USB bulk transfers: commands and replies on a pair of command endpoints,
// upload data on a separate OUT endpoint. The device is found by vendor and product id, or by the
// serial number that the USB listing reported.
#include <memory>
#include <string>

#include "Com.h"
#include "UsbApi.h"

namespace com {

class ComUsb : public Com {
public:
    // api null: the real libusb. Zero ids raise "not specify vid or pid"; a failing libusb start
    // raises "init libusb failed".
    ComUsb(unsigned short vendorId, unsigned short productId, std::string logFolder, bool logEnabled,
           std::unique_ptr<UsbApi> api = nullptr);
    // A null serial number raises "not specify serial".
    ComUsb(const char* serialNumber, std::string logFolder, bool logEnabled, std::unique_ptr<UsbApi> api = nullptr);
    ~ComUsb() override;

    int open(int timeoutMs, bool takeControl) override;
    int close() override;
    bool isClosed() override { return handle_ == nullptr; }
    int write(const char* data, int length, int* written, int timeoutMs) override;
    int readline(char* line, int size, int* length, int timeoutMs) override;
    int sendFile(const std::string& localPath, const std::string& remotePath, ProgressCallback callback, void* user,
                 int maxPercent, const std::string& checksum, int timeoutMs) override;
    int read(char* data, int size, int* got, int timeoutMs) override;
    int clearBuffer(int timeoutMs) override;

    // The endpoints in use (0 while closed): command IN, command OUT, file-data OUT.
    unsigned char commandIn() const { return in_; }
    unsigned char commandOut() const { return out_; }
    unsigned char dataOut() const { return dataOut_; }

protected:
    DataPhase sendData(ComFile& file, int64_t size, Progress& progress, int timeoutMs) override;
    int m29AckTimeout(int timeoutMs, bool) const override { return timeoutMs + timing().usbM29ExtraMs; }

private:
    void startLibusb(std::unique_ptr<UsbApi> api);
    int openBySerial();
    int takeControl(int timeoutMs);
    // One bulk transfer, its libusb result mapped to a link result code (and logged under tag).
    int transfer(unsigned char endpoint, unsigned char* data, int length, int* done, int timeoutMs, const char* tag,
                 bool overflowIsOther);

    std::unique_ptr<UsbApi> api_;
    libusb_device_handle* handle_ = nullptr;
    char serialNumber_[132] = {};
    unsigned char in_ = 0, out_ = 0, dataOut_ = 0;
    unsigned short vendorId_ = 0, productId_ = 0;
};

}  // namespace com
