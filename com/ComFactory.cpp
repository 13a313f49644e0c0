/*
 * Creates the serial, USB and Wi-Fi links and lists the ports and printers they can be opened on.
 * Each create function allocates one transport and hands it out as a plain Com pointer; the
 * factory argument is not used. Port listing collects names from a class folder, filters and sorts
 * them, then adds the entries of an environment variable, with both sources passing through
 * addPort.
 */
#include "ComFactory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

#include "ComSerial.h"
#include "ComUsb.h"
#include "ComWifi.h"

namespace com {

namespace {
// A search with rfind limited to position 0 can match only at the start.
bool hasPrefix(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

void addPort(std::vector<SerialPortInfo>& ports, const std::string& name) {
    // Over-long names are dropped, not cut, since a cut path would name another port. At most 128
    // bytes go into the zeroed 132-byte array, so a terminating NUL remains.
    if (name.empty() || name.size() > 128) return;
    SerialPortInfo info;
    std::strncpy(info.portName, name.c_str(), sizeof info.portName - 1);
    ports.push_back(info);
}

// A port has a device behind it; the 8250 driver also makes ttyS entries without hardware, whose
// "type" is 0.
bool isRealPort(const std::string& folder, const std::string& name) {
    struct stat st;
    if (stat((folder + "/" + name + "/device").c_str(), &st) != 0) return false;
    if (!hasPrefix(name, "ttyS")) return true;
    std::ifstream type(folder + "/" + name + "/type");
    int value = 0;
    // A missing or unreadable type file counts as no hardware.
    return type >> value && value != 0;
}
}  // namespace

Com* createSerial(ComFactory&, const char* portName, std::string logFolder, bool logEnabled) {
    // A null name becomes an empty one, because building a std::string from null is undefined.
    return new ComSerial(portName ? portName : "", std::move(logFolder), logEnabled);
}

Com* createUsbBySerial(ComFactory&, const UsbDeviceInfo& device, std::string logFolder, bool logEnabled) {
    return new ComUsb(device.serialNumber, std::move(logFolder), logEnabled);
}

Com* createWifi(ComFactory&, std::string address, int port, std::string logFolder, bool logEnabled) {
    return new ComWifi(std::move(address), static_cast<unsigned short>(port), std::move(logFolder), logEnabled);
}

Com* createUsb(ComFactory&, int vendorId, int productId, std::string logFolder, bool logEnabled) {
    return new ComUsb(static_cast<unsigned short>(vendorId), static_cast<unsigned short>(productId),
                      std::move(logFolder), logEnabled);
}

int listSerialPorts(const std::string& classFolder, std::vector<SerialPortInfo>& ports) {
    // Emptied before the folder is opened, so a return of 1 leaves no stale ports; the extra ports
    // are not added then either.
    ports.clear();
    DIR* dir = opendir(classFolder.c_str());
    if (!dir) return 1;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if ((hasPrefix(name, "ttyS") || hasPrefix(name, "ttyUSB") || hasPrefix(name, "ttyACM")) &&
            isRealPort(classFolder, name))
            names.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order. The sort is by characters, so ttyS10 comes before ttyS2.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) addPort(ports, name);
    const char* extra = std::getenv("MONDREL_EXTRA_SERIAL_PORTS");
    const std::string list = extra ? extra : "";
    for (size_t start = 0; start < list.size();) {
        // Without a further ":" find returns npos, and min turns that into the list's end. "a::b"
        // gives "a", an empty piece that addPort skips, and "b".
        const size_t end = std::min(list.find(':', start), list.size());
        addPort(ports, list.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}

int listSerialPorts(ComFactory&, std::vector<SerialPortInfo>& ports) { return listSerialPorts("/sys/class/tty", ports); }

int listUsbPrinters(ComFactory&, std::vector<UsbDeviceInfo>& devices) {
    const auto api = makeLibusbApi();
    return listUsbPrinters(*api, devices);
}

}  // namespace com
