#pragma once
// The stand-in board on a pseudo-terminal: avrdude opens devicePath() as its serial port.
#include <atomic>
#include <string>
#include <thread>

#include "PseudoTerminal.h"
#include "Stk500v2Board.h"

namespace avrboard {

class PtyBoard {
public:
    // Throws std::runtime_error when no pseudo-terminal can be made.
    explicit PtyBoard(Stk500v2Board& board);
    ~PtyBoard();
    PtyBoard(const PtyBoard&) = delete;
    PtyBoard& operator=(const PtyBoard&) = delete;

    const std::string& devicePath() const { return pty_.path(); }

private:
    void run();

    Stk500v2Board& board_;
    ptykit::PseudoTerminal pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace avrboard
