#pragma once
// The stand-in board on a pseudo-terminal: avrdude opens devicePath() as its serial port.
#include <atomic>
#include <string>
#include <thread>

#include "Stk500v2Board.h"

namespace avrboard {

class PtyBoard {
public:
    // Throws std::runtime_error when no pseudo-terminal can be made.
    explicit PtyBoard(Stk500v2Board& board);
    ~PtyBoard();
    PtyBoard(const PtyBoard&) = delete;
    PtyBoard& operator=(const PtyBoard&) = delete;

    const std::string& devicePath() const { return path_; }

private:
    void run();
    void writeAll(const std::string& bytes);

    Stk500v2Board& board_;
    int master_ = -1;
    int slave_ = -1;  // held open so that the master does not hang up when avrdude closes the port
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace avrboard
