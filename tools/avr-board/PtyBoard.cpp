#include "PtyBoard.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace avrboard {

PtyBoard::PtyBoard(Stk500v2Board& board) : board_(board) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name = master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 ? ptsname(master_) : nullptr;
    if (name) {
        path_ = name;
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    termios raw{};
    if (slave_ < 0 || tcgetattr(slave_, &raw) != 0) {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        throw std::runtime_error("avr-board: cannot make a pseudo-terminal");
    }
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    // Never block on a host that does not read: the board must always be able to stop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { run(); });
}

PtyBoard::~PtyBoard() {
    stop_ = true;
    thread_.join();
    ::close(slave_);
    ::close(master_);
}

void PtyBoard::writeAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size() && !stop_) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 5);
        }
    }
}

void PtyBoard::run() {
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) writeAll(board_.receive(buffer, static_cast<size_t>(n)));
        }
    }
}

}  // namespace avrboard
