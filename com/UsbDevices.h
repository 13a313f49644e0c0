#pragma once
// Which USB devices are printers, and the printers attached now.
#include <cstdint>
#include <vector>

#include "UsbApi.h"

namespace com {

struct UsbDeviceInfo {
    uint8_t busNumber = 0;
    uint8_t deviceAddress = 0;
    char manufacturer[132] = {};
    char product[132] = {};
    char serialNumber[132] = {};
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// A row of the known-printer table: laid out like the last five fields of UsbDeviceInfo.
struct KnownUsbDevice {
    const char* manufacturer;
    const char* product;
    const char* serialNumber;
    uint16_t vendorId;
    uint16_t productId;
};

// Ended by a row whose ids are both 0.
extern const KnownUsbDevice knownUsbDevices[];
// The row with these ids, or null.
const KnownUsbDevice* findKnownUsbDevice(uint16_t vendorId, uint16_t productId);

// Every attached device of the table, in the system's order, with its strings. 0, or the result code
// of the first failure (the records appended before it stay).
int listUsbPrinters(UsbApi& api, std::vector<UsbDeviceInfo>& devices);

}  // namespace com
