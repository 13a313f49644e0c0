#pragma once
// A USB bus for tests: simulated printers in place of libusb devices. Command OUT transfers go to
// the printer's command stream, transfers on the file-data endpoint to its upload, IN transfers
// return its answers piece by piece. Nothing waits: an IN transfer with nothing to return times out
// at once.
#include <string>
#include <vector>

#include "Printer.h"
#include "com/UsbApi.h"

namespace testkit {

struct SimUsbDevice {
    uint16_t vendorId = 0x2B71;
    uint16_t productId = 0x000A;
    std::string manufacturer, product, serialNumber;
    printersim::Printer* printer = nullptr;
    uint8_t bus = 1, address = 2;
    std::string pending;  // the rest of an answer that did not fit the last IN transfer
};

struct SimUsbBus {
    std::vector<SimUsbDevice> devices;  // not resized while a link uses it
    bool initFails = false;
    int pipeErrors = 0;                 // the next transfers fail with a halted endpoint
    bool gone = false;                  // every transfer: no device
    int opens = 0, claims = 0, releases = 0, detaches = 0, inits = 0, exits = 0;
    std::vector<unsigned char> clearedHalts;
    std::vector<unsigned char> outEndpoints;  // endpoint of every OUT transfer
};

class SimUsbApi : public com::UsbApi {
public:
    explicit SimUsbApi(SimUsbBus& bus) : bus_(bus) {}

    int init() override;
    void exit() override { ++bus_.exits; }
    ssize_t getDeviceList(libusb_device*** list) override;
    void freeDeviceList(libusb_device** list) override { delete[] list; }
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override;
    uint8_t getBusNumber(libusb_device* device) override { return sim(device).bus; }
    uint8_t getDeviceAddress(libusb_device* device) override { return sim(device).address; }
    int open(libusb_device* device, libusb_device_handle** handle) override;
    libusb_device_handle* openDeviceWithVidPid(uint16_t vendorId, uint16_t productId) override;
    void close(libusb_device_handle*) override {}
    int getStringDescriptorAscii(libusb_device_handle* handle, uint8_t index, unsigned char* data, int length) override;
    int detachKernelDriver(libusb_device_handle*, int) override { return ++bus_.detaches, 0; }
    int claimInterface(libusb_device_handle*, int) override { return ++bus_.claims, 0; }
    int releaseInterface(libusb_device_handle*, int) override { return ++bus_.releases, 0; }
    int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                     int* transferred, unsigned int timeoutMs) override;
    int clearHalt(libusb_device_handle*, unsigned char endpoint) override {
        bus_.clearedHalts.push_back(endpoint);
        return 0;
    }

private:
    static SimUsbDevice& sim(libusb_device* device) { return *reinterpret_cast<SimUsbDevice*>(device); }
    static SimUsbDevice& sim(libusb_device_handle* handle) { return *reinterpret_cast<SimUsbDevice*>(handle); }

    SimUsbBus& bus_;
};

}  // namespace testkit
