#pragma once
// The simulated printer's serial board on a pseudo-terminal: the host opens devicePath() as its
// serial port.
#include <atomic>
#include <string>
#include <thread>

#include "PseudoTerminal.h"
#include "Printer.h"

namespace printersim {

class PtyServer {
public:
    // Throws std::runtime_error when no pseudo-terminal can be made.
    explicit PtyServer(Printer& printer);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    const std::string& devicePath() const { return pty_.path(); }

private:
    void run();

    Printer& printer_;
    ptykit::PseudoTerminal pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace printersim
