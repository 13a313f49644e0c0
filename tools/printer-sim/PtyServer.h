#pragma once
// The simulated printer's serial board on a pseudo-terminal: the host opens devicePath() as its
// serial port.
#include <atomic>
#include <string>
#include <thread>

#include "Printer.h"

namespace printersim {

class PtyServer {
public:
    // Throws std::runtime_error when no pseudo-terminal can be made.
    explicit PtyServer(Printer& printer);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    const std::string& devicePath() const { return path_; }

private:
    void run();
    void writeAll(const std::string& bytes);

    Printer& printer_;
    int master_ = -1;
    int slave_ = -1;  // held open so that the master does not hang up between two host sessions
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace printersim
