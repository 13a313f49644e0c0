/*
 * Finds the attached printers by comparing USB ids with a fixed table, and copies out their ids,
 * bus position and strings. listUsbPrinters holds the library context and the device list for the
 * length of one call; listDevices walks that list and opens a matching device just long enough to
 * read its strings. Library errors on the way come back as codes from ResultCodes.h, after the
 * list and the context are given back.
 */
#include "UsbDevices.h"

#include <cstdio>
#include <cstring>

#include "ResultCodes.h"

namespace com {

// The row of zero ids ends the search, so new rows go above it.
const KnownUsbDevice knownUsbDevices[] = {
    {"Tornvale", "Tornvale printer", "", 0x0315, 0x0001},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0001},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0002},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0003},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0004},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0005},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0006},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0007},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0009},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x000A},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x000C},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x00EE},
    {"Tornvale", "Tornvale printer", "", 0x2B71, 0x0102},
    {"Mondrel", "Mondrel printer", "", 0x2B71, 0x00E6},
    {"Mondrel", "Mondrel printer", "", 0x2B71, 0x00D9},
    {"Partner", "Partner printer", "", 0x2A89, 0x8889},
    {"Partner", "Partner printer", "", 0x2A89, 0x888B},
    {"", "", "", 0, 0},
};

const KnownUsbDevice* findKnownUsbDevice(uint16_t vendorId, uint16_t productId) {
    for (int i = 0; i < 20; ++i) {
        const KnownUsbDevice& row = knownUsbDevices[i];
        // Tested before the match, so a lookup of ids 0 and 0 gives null and not this end row.
        if (row.vendorId == 0 && row.productId == 0) break;
        if (row.vendorId == vendorId && row.productId == productId) return &row;
    }
    return nullptr;
}

namespace {
// Index 0 means that the device has no such string; that and a failed read leave out empty,
// without an error. At most 128 of the 132 bytes are written, so the zeros behind them end the
// text.
void readString(UsbApi& api, libusb_device_handle* handle, uint8_t index, char* out) {
    unsigned char text[128] = {};
    if (index != 0 && api.getStringDescriptorAscii(handle, index, text, sizeof text) > 0)
        std::strncpy(out, reinterpret_cast<const char*>(text), 128);
}

int listDevices(UsbApi& api, libusb_device** list, ssize_t count, std::vector<UsbDeviceInfo>& devices) {
    for (ssize_t i = 0; i < count; ++i) {
        UsbDeviceInfo info;
        info.busNumber = api.getBusNumber(list[i]);
        info.deviceAddress = api.getDeviceAddress(list[i]);
        libusb_device_descriptor descriptor;
        if (api.getDeviceDescriptor(list[i], &descriptor) != LIBUSB_SUCCESS) return kAccessFailure;
        // Filtering before open keeps other devices untouched, so one that cannot be opened does
        // not end the listing.
        if (!findKnownUsbDevice(descriptor.idVendor, descriptor.idProduct)) continue;
        info.vendorId = descriptor.idVendor;
        info.productId = descriptor.idProduct;
        libusb_device_handle* handle = nullptr;
        if (api.open(list[i], &handle) != LIBUSB_SUCCESS) return kConnectFailure;
        readString(api, handle, descriptor.iManufacturer, info.manufacturer);
        readString(api, handle, descriptor.iProduct, info.product);
        readString(api, handle, descriptor.iSerialNumber, info.serialNumber);
        api.close(handle);
        devices.push_back(info);
    }
    return kSuccess;
}
}  // namespace

int listUsbPrinters(UsbApi& api, std::vector<UsbDeviceInfo>& devices) {
    if (api.init() != LIBUSB_SUCCESS) return kInitLibFailure;
    const libusb_version* version = libusb_get_version();
    std::printf("Using libusb v%d.%d.%d.%d\n\n", version->major, version->minor, version->micro, version->nano);
    libusb_device** list = nullptr;
    const ssize_t count = api.getDeviceList(&list);
    int rc = kListDevicesFailure;
    if (count >= 0) {
        // Cleared once the list is there: after a failed init or getDeviceList the caller keeps
        // the old records.
        devices.clear();
        rc = listDevices(api, list, count, devices);
        api.freeDeviceList(list);
    }
    api.exit();
    return rc;
}

}  // namespace com
