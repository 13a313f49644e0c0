// printer-sim: a simulated printer for trying the program without hardware.
//   printer-sim tcp [options]   serves on 127.0.0.1, prints "port <n>"
//   printer-sim pty [options]   serves on a pseudo-terminal, prints "pty <path>"
// Options: --ack-delay-ms N, --out-of-space, --split N, --silent N.
// Runs until standard input closes (or the process is stopped).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "Printer.h"
#include "PtyServer.h"
#include "TcpServer.h"

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: printer-sim tcp|pty [--ack-delay-ms N] [--out-of-space] [--split N] [--silent N]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    if (mode != "tcp" && mode != "pty") return usage();
    printersim::Faults faults;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--out-of-space") faults.outOfSpace = true;
        else if (option == "--ack-delay-ms" && hasValue) faults.ackDelayMs = std::atoi(argv[++i]);
        else if (option == "--split" && hasValue) faults.splitBytes = std::atoi(argv[++i]);
        else if (option == "--silent" && hasValue) faults.silentCommands = std::atoi(argv[++i]);
        else return usage();
    }
    try {
        printersim::Printer printer(mode == "tcp" ? printersim::Framing::TcpPackets : printersim::Framing::SerialStream);
        printer.setFaults(faults);
        std::unique_ptr<printersim::TcpServer> tcp;
        std::unique_ptr<printersim::PtyServer> pty;
        if (mode == "tcp") {
            tcp = std::make_unique<printersim::TcpServer>(printer);
            std::printf("port %u\n", tcp->port());
        } else {
            pty = std::make_unique<printersim::PtyServer>(printer);
            std::printf("pty %s\n", pty->devicePath().c_str());
        }
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
