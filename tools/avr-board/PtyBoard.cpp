/*
 * Runs a background thread that passes bytes from the pseudo-terminal to the board and writes its
 * answers back until destruction.
 */
#include "PtyBoard.h"

namespace avrboard {

PtyBoard::PtyBoard(Stk500v2Board& board) : board_(board), pty_("avr-board") {
    thread_ = std::thread([this] { run(); });
}

PtyBoard::~PtyBoard() {
    stop_ = true;
    thread_.join();
}

void PtyBoard::run() {
    char buffer[4096];
    while (!stop_) {
        if (const size_t n = pty_.read(buffer, sizeof buffer, 5)) pty_.writeAll(board_.receive(buffer, n), stop_);
    }
}

}  // namespace avrboard
