#pragma once
// A simulated printer and a link to it over one of the three transports, with the protocol's waits
// scaled down so that time-outs, resends and reconnects take milliseconds.
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "Printer.h"
#include "PtyServer.h"
#include "SimUsbApi.h"
#include "TcpServer.h"
#include "com/ComSerial.h"
#include "com/ComUsb.h"
#include "com/ComWifi.h"
#include "testkit/TempDir.h"

namespace testkit {

enum class Transport { Usb, Tcp, Pty };

inline const char* transportName(Transport t) { return t == Transport::Usb ? "Usb" : t == Transport::Tcp ? "Tcp" : "Pty"; }
inline void PrintTo(Transport t, std::ostream* out) { *out << transportName(t); }

// The waits are cut from the protocol's seconds to what a test can afford, yet every wait that an
// answer should end stays long enough for a loaded machine (a busy printer thread answers late, not
// never): only silences cost their full time, and a silence is certain however slow the machine.
inline com::Timing fastTiming() {
    com::Timing t;
    t.clearMs = 1000;
    t.progressIntervalMs = -1;  // report after every chunk
    t.afterDataMs = 1;
    t.usbM29ExtraMs = 0;
    t.wifiM29CancelExtraMs = 0;
    t.wifiWaitMs = 1000;
    t.wifiReconnectSleepMs = 10;
    t.wifiReconnectTimeoutMs = 5000;
    t.wifiResendSleepMs = 5;
    t.serialReadMs = 1000;
    t.serialWriteMs = 1000;
    t.packetReplyMs = 500;
    return t;
}

inline printersim::Framing framingOf(Transport t) {
    return t == Transport::Usb ? printersim::Framing::UsbEndpoint
                               : t == Transport::Tcp ? printersim::Framing::TcpPackets : printersim::Framing::SerialStream;
}

class Rig {
public:
    explicit Rig(Transport transport, bool logging = true) : transport_(transport), printer(framingOf(transport)) {
        switch (transport) {
        case Transport::Usb:
            bus.devices.emplace_back();
            bus.devices.back().serialNumber = "SN1";
            bus.devices.back().printer = &printer;
            link_ = std::make_unique<com::ComUsb>(0x2B71, 0x000A, dir.path().string(), logging,
                                                  std::make_unique<SimUsbApi>(bus));
            break;
        case Transport::Tcp:
            tcp_ = std::make_unique<printersim::TcpServer>(printer);
            link_ = std::make_unique<com::ComWifi>("127.0.0.1", tcp_->port(), dir.path().string(), logging);
            break;
        case Transport::Pty:
            pty_ = std::make_unique<printersim::PtyServer>(printer);
            setenv("MONDREL_EXTRA_SERIAL_PORTS", pty_->devicePath().c_str(), 1);
            link_ = std::make_unique<com::ComSerial>(pty_->devicePath(), dir.path().string(), logging);
            break;
        }
        link_->setTiming(fastTiming());
    }

    com::Com& link() { return *link_; }
    Transport transport() const { return transport_; }
    printersim::TcpServer& tcp() { return *tcp_; }
    const std::string& ptyPath() const { return pty_->devicePath(); }
    std::string lastCommand() const {
        const auto all = printer.commands();
        return all.empty() ? std::string() : all.back();
    }

private:
    Transport transport_;

public:
    TempDir dir;
    SimUsbBus bus;
    printersim::Printer printer;

private:
    std::unique_ptr<printersim::TcpServer> tcp_;
    std::unique_ptr<printersim::PtyServer> pty_;
    std::unique_ptr<com::Com> link_;
};

}  // namespace testkit
