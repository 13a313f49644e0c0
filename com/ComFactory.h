#pragma once
// Making links and finding printers. The factory object carries no state; links belong to the
// caller, who deletes them through Com's virtual destructor. Constructor exceptions pass through.
#include <string>
#include <vector>

#include "Com.h"
#include "UsbDevices.h"

namespace com {

struct ComFactory {};

struct SerialPortInfo {
    char portName[132] = {};
};

Com* createSerial(ComFactory& factory, const char* portName, std::string logFolder, bool logEnabled);
Com* createUsbBySerial(ComFactory& factory, const UsbDeviceInfo& device, std::string logFolder, bool logEnabled);
Com* createWifi(ComFactory& factory, std::string address, int port, std::string logFolder, bool logEnabled);
Com* createUsb(ComFactory& factory, int vendorId, int productId, std::string logFolder, bool logEnabled);

// The serial ports of the system (ttyS*, ttyUSB*, ttyACM* with a device behind them), then the
// paths that the environment variable MONDREL_EXTRA_SERIAL_PORTS lists (separated by ":").
// 0, or 1 when the system's list cannot be read.
int listSerialPorts(ComFactory& factory, std::vector<SerialPortInfo>& ports);
// Lists the system's ports below classFolder (normally /sys/class/tty); for tests.
int listSerialPorts(const std::string& classFolder, std::vector<SerialPortInfo>& ports);
int listUsbPrinters(ComFactory& factory, std::vector<UsbDeviceInfo>& devices);

}  // namespace com
