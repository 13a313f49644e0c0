/*
 * Plays a USB bus in memory, so that a link's USB code runs without hardware. Device and handle
 * pointers are the addresses of entries in the bus's device vector, cast to libusb's types and
 * cast back by sim(); a vector that grew could move its entries and leave them dangling. Bulk
 * transfers join link and printer: OUT bytes go straight in, IN transfers fetch output. Counters
 * and fault switches lie in the bus, which the test owns, so it can change or read them while a
 * link is open.
 */
#include "SimUsbApi.h"

#include <algorithm>
#include <cstring>

namespace testkit {

int SimUsbApi::init() {
    ++bus_.inits;
    return bus_.initFails ? LIBUSB_ERROR_OTHER : LIBUSB_SUCCESS;
}

ssize_t SimUsbApi::getDeviceList(libusb_device*** list) {
    *list = new libusb_device*[bus_.devices.size() + 1];
    // One slot more than there are devices holds the closing null, as in libusb's own lists.
    // freeDeviceList deletes the array but not the devices.
    for (size_t i = 0; i < bus_.devices.size(); ++i) (*list)[i] = reinterpret_cast<libusb_device*>(&bus_.devices[i]);
    (*list)[bus_.devices.size()] = nullptr;
    return static_cast<ssize_t>(bus_.devices.size());
}

int SimUsbApi::getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
    const SimUsbDevice& d = sim(device);
    std::memset(descriptor, 0, sizeof *descriptor);
    descriptor->idVendor = d.vendorId;
    descriptor->idProduct = d.productId;
    // Index 0 means "no such string" in USB; 1 to 3 are the positions getStringDescriptorAscii
    // looks up.
    descriptor->iManufacturer = d.manufacturer.empty() ? 0 : 1;
    descriptor->iProduct = d.product.empty() ? 0 : 2;
    descriptor->iSerialNumber = d.serialNumber.empty() ? 0 : 3;
    return LIBUSB_SUCCESS;
}

int SimUsbApi::open(libusb_device* device, libusb_device_handle** handle) {
    ++bus_.opens;
    *handle = reinterpret_cast<libusb_device_handle*>(&sim(device));
    return LIBUSB_SUCCESS;
}

libusb_device_handle* SimUsbApi::openDeviceWithVidPid(uint16_t vendorId, uint16_t productId) {
    // The first match wins, so a second device with the same ids is reachable only through the
    // list.
    for (auto& d : bus_.devices)
        if (d.vendorId == vendorId && d.productId == productId) {
            ++bus_.opens;
            return reinterpret_cast<libusb_device_handle*>(&d);
        }
    return nullptr;
}

int SimUsbApi::getStringDescriptorAscii(libusb_device_handle* handle, uint8_t index, unsigned char* data, int length) {
    const SimUsbDevice& d = sim(handle);
    const std::string* texts[4] = {nullptr, &d.manufacturer, &d.product, &d.serialNumber};
    if (index < 1 || index > 3 || texts[index]->empty()) return LIBUSB_ERROR_INVALID_PARAM;
    // One byte is kept for the NUL, which the returned count leaves out: a buffer of 64 gets at
    // most 63 characters.
    const int n = std::min(static_cast<int>(texts[index]->size()), length - 1);
    std::memcpy(data, texts[index]->data(), static_cast<size_t>(n));
    data[n] = 0;
    return n;
}

int SimUsbApi::bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                            int* transferred, unsigned int) {
    SimUsbDevice& d = sim(handle);
    *transferred = 0;
    // Checked first, so a vanished device does not use up any of the pending pipe errors.
    if (bus_.gone) return LIBUSB_ERROR_NO_DEVICE;
    if (bus_.pipeErrors > 0) {
        --bus_.pipeErrors;
        return LIBUSB_ERROR_PIPE;
    }
    // The top bit of an endpoint address marks the direction IN.
    if (endpoint & 0x80) {
        printersim::Output out;
        // New output is fetched only once the last piece is used up, which keeps answers in order:
        // 100 bytes read with a length of 64 arrive as 64 and then 36.
        if (d.pending.empty() && d.printer->takeOutput(out)) d.pending = out.bytes;
        if (d.pending.empty()) return LIBUSB_ERROR_TIMEOUT;
        const int n = std::min(static_cast<int>(d.pending.size()), length);
        std::memcpy(data, d.pending.data(), static_cast<size_t>(n));
        d.pending.erase(0, static_cast<size_t>(n));
        *transferred = n;
        return LIBUSB_SUCCESS;
    }
    // Reached only past the fault checks, so a transfer that failed there is not recorded.
    bus_.outEndpoints.push_back(endpoint);
    const auto* bytes = reinterpret_cast<const char*>(data);
    // The printer's two OUT endpoints: commands on the lower, file data on the higher one.
    const bool fileData = endpoint == 0x03 || endpoint == 0x04;
    if (fileData)
        d.printer->receiveFileData(bytes, static_cast<size_t>(length));
    else
        d.printer->receive(bytes, static_cast<size_t>(length));
    *transferred = length;
    return LIBUSB_SUCCESS;
}

}  // namespace testkit
