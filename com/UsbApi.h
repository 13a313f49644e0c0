#pragma once
// The calls of libusb-1.0 that the USB link makes, behind one narrow interface, so that tests can
// put a simulated device in place of real hardware. makeLibusbApi() is the real thing: one libusb
// context per object, as one link or one listing needs.
#include <cstdint>
#include <libusb-1.0/libusb.h>
#include <memory>

namespace com {

class UsbApi {
public:
    virtual ~UsbApi() = default;
    virtual int init() = 0;
    virtual void exit() = 0;
    virtual ssize_t getDeviceList(libusb_device*** list) = 0;
    virtual void freeDeviceList(libusb_device** list) = 0;
    virtual int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) = 0;
    virtual uint8_t getBusNumber(libusb_device* device) = 0;
    virtual uint8_t getDeviceAddress(libusb_device* device) = 0;
    virtual int open(libusb_device* device, libusb_device_handle** handle) = 0;
    virtual libusb_device_handle* openDeviceWithVidPid(uint16_t vendorId, uint16_t productId) = 0;
    virtual void close(libusb_device_handle* handle) = 0;
    virtual int getStringDescriptorAscii(libusb_device_handle* handle, uint8_t index, unsigned char* data,
                                         int length) = 0;
    // Detaches the kernel driver of the interface when one is bound (a no-op otherwise).
    virtual int detachKernelDriver(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int claimInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int releaseInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                             int* transferred, unsigned int timeoutMs) = 0;
    virtual int clearHalt(libusb_device_handle* handle, unsigned char endpoint) = 0;
};

std::unique_ptr<UsbApi> makeLibusbApi();

}  // namespace com
