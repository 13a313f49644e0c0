/*
 * Carries the printer link over libusb bulk transfers. The constructors only start libusb; open()
 * finds the device by serial number or by ids, derives the endpoints from the product id, claims
 * the interface and may take control of the board. After that, commands, replies and file data
 * pass through transfer(), which turns libusb results into link codes. close() asks the board to
 * release control before giving the interface back, and the destructor shuts libusb down last.
 */
#include "ComUsb.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "ComFile.h"
#include "UsbDevices.h"

namespace com {

namespace {
const char kWriteTag[] = "com_write: ";
const char kReadTag[] = "com_readline: ";
const char kClearTag[] = "com_clear_buffer: ";
const char kSendTag[] = "com_send_file: ";
constexpr int kInterface = 0;

// Product ids listed here use OUT endpoints 0x02 and 0x04 in open(); others use 0x01 and 0x03.
bool usesSecondEndpointSet(unsigned short productId) {
    static const unsigned short ids[] = {0x0004, 0x0006, 0x0007, 0x0009, 0x000C, 0x00D9, 0x00E6, 0x00EE};
    return std::find(std::begin(ids), std::end(ids), productId) != std::end(ids);
}
}  // namespace

ComUsb::ComUsb(unsigned short vendorId, unsigned short productId, std::string logFolder, bool logEnabled,
               std::unique_ptr<UsbApi> api)
    : Com(std::move(logFolder), logEnabled), vendorId_(vendorId), productId_(productId) {
    if (vendorId == 0 || productId == 0) throw std::runtime_error("not specify vid or pid");
    startLibusb(std::move(api));
}

ComUsb::ComUsb(const char* serialNumber, std::string logFolder, bool logEnabled, std::unique_ptr<UsbApi> api)
    : Com(std::move(logFolder), logEnabled) {
    if (!serialNumber) throw std::runtime_error("not specify serial");
    // The array starts zeroed and at most 131 of its 132 bytes are copied, so the text stays
    // terminated even when a longer serial number is cut.
    std::strncpy(serialNumber_, serialNumber, sizeof serialNumber_ - 1);
    startLibusb(std::move(api));
}

void ComUsb::startLibusb(std::unique_ptr<UsbApi> api) {
    api_ = api ? std::move(api) : makeLibusbApi();
    // An exception here leaves the constructor, so the destructor doesn't run and exit() isn't
    // called for a start that failed.
    if (api_->init() != LIBUSB_SUCCESS) throw std::runtime_error("init libusb failed");
}

ComUsb::~ComUsb() {
    // The device handle has to be closed before libusb is shut down.
    closeQuietly();
    api_->exit();
}

// Searches the device list for the stored serial number. While rc is kDisconnected the search goes
// on; another value ends it, and a list without a match returns kDisconnected.
int ComUsb::openBySerial() {
    libusb_device** list = nullptr;
    const ssize_t count = api_->getDeviceList(&list);
    if (count < 0) return kListDevicesFailure;
    int rc = kDisconnected;
    for (ssize_t i = 0; i < count && rc == kDisconnected; ++i) {
        libusb_device_descriptor descriptor;
        if (api_->getDeviceDescriptor(list[i], &descriptor) != LIBUSB_SUCCESS) {
            rc = kAccessFailure;
            break;
        }
        // Reading a serial number requires opening the device, so unknown devices are passed over
        // before that.
        if (!findKnownUsbDevice(descriptor.idVendor, descriptor.idProduct)) continue;
        libusb_device_handle* handle = nullptr;
        const int opened = api_->open(list[i], &handle);
        if (opened != LIBUSB_SUCCESS) {
            std::fprintf(stderr, "libusb_open failed: %s\n", libusb_strerror(static_cast<libusb_error>(opened)));
            rc = kConnectFailure;
            break;
        }
        unsigned char serial[128] = {};
        // One byte less than the array is offered, which keeps a terminating zero for strcmp().
        const int length = api_->getStringDescriptorAscii(handle, descriptor.iSerialNumber, serial, sizeof serial - 1);
        if (length > 0 && std::strcmp(reinterpret_cast<const char*>(serial), serialNumber_) == 0) {
            handle_ = handle;
            // open() chooses the endpoints by product id, which a link created from a serial
            // number doesn't know until now.
            productId_ = descriptor.idProduct;
            rc = kSuccess;
        } else {
            api_->close(handle);
        }
    }
    // An open libusb handle holds its own reference to the device, so the matching handle outlives
    // the list.
    api_->freeDeviceList(list);
    return rc;
}

int ComUsb::open(int timeoutMs, bool takeControlToo) {
    close();
    // A link built from ids has an empty serial number and takes the other branch. One built from
    // an empty serial number goes there too and, with both ids 0, ends as kDisconnected.
    if (serialNumber_[0] != '\0') {
        const int rc = openBySerial();
        if (rc != kSuccess) return rc;
    } else {
        if (vendorId_ == 0 || productId_ == 0 || !findKnownUsbDevice(vendorId_, productId_)) return kDisconnected;
        handle_ = api_->openDeviceWithVidPid(vendorId_, productId_);
        if (!handle_) return kConnectFailure;
    }
    const bool second = usesSecondEndpointSet(productId_);
    // Bit 0x80 of an endpoint address marks the IN direction, so 0x81 is IN endpoint 1.
    in_ = 0x81;
    out_ = second ? 0x02 : 0x01;
    dataOut_ = second ? 0x04 : 0x03;
    // The result is ignored because there may be no kernel driver to detach; the claim below
    // decides.
    api_->detachKernelDriver(handle_, kInterface);
    if (api_->claimInterface(handle_, kInterface) != LIBUSB_SUCCESS) {
        api_->close(handle_);
        handle_ = nullptr;
        in_ = out_ = dataOut_ = 0;
        return kConnectFailure;
    }
    dropBuffer();
    // The handle stays open when the handshake fails, so isClosed() is then false and close()
    // still has work to do.
    return takeControlToo ? takeControl(timeoutMs) : kSuccess;
}

// Transport errors are passed on unchanged. A wrong first or third reply clears the input and
// gives kCommandFailure.
int ComUsb::takeControl(int timeoutMs) {
    int rc = sendText("~M601 S0\r\n", timeoutMs);
    std::string line;
    if (rc != kSuccess || (rc = readReply(line, timeoutMs)) != kSuccess) return rc;
    if (line != kControlReplies[0]) {
        clearBuffer(timing().clearMs);
        return kCommandFailure;
    }
    if ((rc = readReply(line, timeoutMs)) != kSuccess) return rc;
    if (line != kControlReplies[1]) clearBuffer(timing().clearMs);
    if ((rc = readReply(line, timeoutMs)) != kSuccess) return rc;
    if (line != kControlReplies[2]) {
        clearBuffer(timing().clearMs);
        return kCommandFailure;
    }
    return kSuccess;
}

int ComUsb::close() {
    if (!handle_) return kSuccess;
    // Releasing control is only attempted: an unsent command, a missing reply or an unexpected one
    // doesn't keep the handle from being closed. Each exchange uses the clearing limit, not the
    // caller's.
    if (sendText("~M602\r\n", timing().clearMs) == kSuccess) {
        for (const char* expected : kReleaseReplies) {
            std::string line;
            if (readReply(line, timing().clearMs) != kSuccess) break;
            if (line != expected) {
                clearBuffer(timing().clearMs);
                break;
            }
        }
    }
    api_->releaseInterface(handle_, kInterface);
    api_->close(handle_);
    handle_ = nullptr;
    in_ = out_ = dataOut_ = 0;
    dropBuffer();
    return kSuccess;
}

int ComUsb::transfer(unsigned char endpoint, unsigned char* data, int length, int* done, int timeoutMs,
                     const char* tag, bool overflowIsOther) {
    *done = 0;
    if (!handle_) return kDisconnected;
    // A negative limit cast to unsigned would become a huge one, so it is raised to 0, which
    // libusb takes as no limit at all.
    const int r = api_->bulkTransfer(handle_, endpoint, data, length, done, static_cast<unsigned>(std::max(timeoutMs, 0)));
    switch (r) {
    case LIBUSB_SUCCESS:
        return kSuccess;
    case LIBUSB_ERROR_PIPE:
        if (tag) logMessage(tag, "device has halted");
        // A halted endpoint refuses further transfers until the halt is cleared. The current
        // transfer is still reported as failed.
        api_->clearHalt(handle_, endpoint);
        return kEndpointHalted;
    case LIBUSB_ERROR_OVERFLOW:
        // readline() and clearBuffer() pass true, so for them a device overflow falls through to
        // kUnknownError.
        if (!overflowIsOther) {
            if (tag) logMessage(tag, "device buffer overflow");
            return kOverflow;
        }
        break;
    case LIBUSB_ERROR_TIMEOUT:
        if (tag) logMessage(tag, "timeout");
        // Part of the data may have moved before the limit passed; *done holds that count.
        return kTimeout;
    case LIBUSB_ERROR_NO_DEVICE:
        if (tag) logMessage(tag, "no device");
        return kDisconnected;
    default:
        break;
    }
    if (tag) logMessage(tag, "other error, error code: %d", r);
    return kUnknownError;
}

int ComUsb::write(const char* data, int length, int* written, int timeoutMs) {
    // libusb takes a non-const buffer even for OUT transfers; it does not write to it.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(data));
    // A single transfer with no loop for a remainder: after success, *written is the count to rely
    // on.
    const int rc = transfer(out_, bytes, length, written, timeoutMs, kWriteTag, false);
    if (rc == kSuccess) logData(kWriteTag, data, static_cast<size_t>(*written));
    return rc;
}

int ComUsb::readline(char* line, int size, int* length, int timeoutMs) {
    // A zero-length packet on an empty buffer reads as an empty line.
    return readBufferedLine(line, size, length, timeoutMs, [this](char* at, int room, int waitMs, int* got) {
        return transfer(in_, reinterpret_cast<unsigned char*>(at), room, got, waitMs, kReadTag, true);
    });
}

int ComUsb::read(char* data, int size, int* got, int timeoutMs) {
    // The null tag keeps both errors and data of raw reads out of the log.
    return transfer(in_, reinterpret_cast<unsigned char*>(data), size, got, timeoutMs, nullptr, false);
}

// Makes one transfer of at most kBufferSize bytes. With nothing waiting it returns kTimeout,
// whereas the serial link reports silence as success.
int ComUsb::clearBuffer(int timeoutMs) {
    dropBuffer();
    unsigned char dropped[kBufferSize];
    int got = 0;
    const int rc = transfer(in_, dropped, sizeof dropped, &got, timeoutMs, kClearTag, true);
    if (rc == kSuccess) logData(kClearTag, reinterpret_cast<const char*>(dropped), static_cast<size_t>(got));
    return rc;
}

int ComUsb::sendFile(const std::string& localPath, const std::string& remotePath, ProgressCallback callback,
                     void* user, int maxPercent, const std::string& checksum, int timeoutMs) {
    return runUpload(localPath, remotePath, callback, user, maxPercent, checksum, timeoutMs);
}

// Every result asks for the file to be closed, so M29 follows even a failed transfer, unlike on
// the serial link.
Com::DataPhase ComUsb::sendData(ComFile& file, int64_t, Progress& progress, int timeoutMs) {
    unsigned char chunk[kChunkSize];
    for (;;) {
        if (cancelled()) return {kCancelled, true};
        int64_t got = 0;
        if (!file.read(chunk, kChunkSize, &got)) return {kFileFailure, true};
        if (got == 0) return {kSuccess, true};
        int sent = 0;
        const int rc = transfer(dataOut_, chunk, static_cast<int>(got), &sent, timeoutMs, kSendTag, false);
        if (rc != kSuccess) return {rc, true};
        // A short transfer would leave a gap in the file if the next chunk followed, so 4000 of
        // 4096 bytes sent, for instance, ends the upload with kOverflow.
        if (sent < got) return {kOverflow, true};
        progress.chunkDone(got);
    }
}

}  // namespace com
