/*
 * Implements the UsbApi interface by passing calls on to libusb, so that its users depend on the
 * interface alone. The object holds one libusb context, which init() creates and exit() destroys;
 * listing and opening devices belong between the two. Results are libusb's own codes, not those of
 * ResultCodes.h.
 */
#include "UsbApi.h"

namespace com {

namespace {
class LibusbApi : public UsbApi {
public:
    int init() override { return libusb_init(&context_); }
    void exit() override {
        // libusb reads a null context as its default one, so exit() without init(), or a second
        // exit(), must not reach it.
        if (context_) libusb_exit(context_);
        context_ = nullptr;
    }
    ssize_t getDeviceList(libusb_device*** list) override { return libusb_get_device_list(context_, list); }
    // The 1 also drops the list's reference to each device. A device still needed must have been
    // opened before this; its handle keeps it alive.
    void freeDeviceList(libusb_device** list) override { libusb_free_device_list(list, 1); }
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override {
        return libusb_get_device_descriptor(device, descriptor);
    }
    uint8_t getBusNumber(libusb_device* device) override { return libusb_get_bus_number(device); }
    uint8_t getDeviceAddress(libusb_device* device) override { return libusb_get_device_address(device); }
    int open(libusb_device* device, libusb_device_handle** handle) override { return libusb_open(device, handle); }
    libusb_device_handle* openDeviceWithVidPid(uint16_t vendorId, uint16_t productId) override {
        // Null when no such device is found or it cannot be opened, without telling which.
        return libusb_open_device_with_vid_pid(context_, vendorId, productId);
    }
    void close(libusb_device_handle* handle) override { libusb_close(handle); }
    int getStringDescriptorAscii(libusb_device_handle* handle, uint8_t index, unsigned char* data,
                                 int length) override {
        return libusb_get_string_descriptor_ascii(handle, index, data, length);
    }
    int detachKernelDriver(libusb_device_handle* handle, int interfaceNumber) override {
        // Only an active driver is detached. An error from the query, as on platforms without this
        // feature, counts as success here, and a real obstacle then shows when the interface is
        // claimed.
        return libusb_kernel_driver_active(handle, interfaceNumber) == 1 ? libusb_detach_kernel_driver(handle, interfaceNumber)
                                                                          : LIBUSB_SUCCESS;
    }
    int claimInterface(libusb_device_handle* handle, int interfaceNumber) override {
        return libusb_claim_interface(handle, interfaceNumber);
    }
    int releaseInterface(libusb_device_handle* handle, int interfaceNumber) override {
        return libusb_release_interface(handle, interfaceNumber);
    }
    int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                     int* transferred, unsigned int timeoutMs) override {
        // Some bytes may have moved before a time-out, so transferred matters even when an error
        // is returned.
        return libusb_bulk_transfer(handle, endpoint, data, length, transferred, timeoutMs);
    }
    int clearHalt(libusb_device_handle* handle, unsigned char endpoint) override {
        return libusb_clear_halt(handle, endpoint);
    }

private:
    libusb_context* context_ = nullptr;
};
}  // namespace

// The caller owns the object and must call exit() itself, as destroying it does not release the
// context.
std::unique_ptr<UsbApi> makeLibusbApi() { return std::make_unique<LibusbApi>(); }

}  // namespace com
