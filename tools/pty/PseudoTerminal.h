#pragma once
// A raw pseudo-terminal for a stand-in serial device: the host opens path() as its serial port,
// the device reads and writes the master side.
#include <atomic>
#include <cstddef>
#include <string>

namespace ptykit {

class PseudoTerminal {
public:
    // Throws std::runtime_error "<owner>: cannot make a pseudo-terminal" when none can be made.
    explicit PseudoTerminal(const std::string& owner);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& path() const { return path_; }

    // What the host sent within timeoutMs, at most size bytes; 0 when nothing came.
    size_t read(char* buffer, size_t size, int timeoutMs);
    // Writes every byte, waiting for the host to make room, unless stop turns true first.
    void writeAll(const std::string& bytes, const std::atomic<bool>& stop);
    // One attempt: bytes a host that does not read never gets are lost, as on a real line.
    void writeOnce(const std::string& bytes);

private:
    int master_ = -1;
    int slave_ = -1;  // held open so that the master does not hang up between two host sessions
    std::string path_;
};

}  // namespace ptykit
