/*
 * Opens a master and slave pair, puts the line in raw mode and moves the device's bytes through
 * the non-blocking master. Reads wait in poll for a bounded time; writes either retry until
 * everything is out or stop is set, or make a single attempt.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace ptykit {

PseudoTerminal::PseudoTerminal(const std::string& owner) {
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
        throw std::runtime_error(owner + ": cannot make a pseudo-terminal");
    }
    // Raw mode turns off echo and line editing: bytes pass unchanged, and what the device writes
    // is not echoed back to it as input.
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    // Never block on a host that does not read: the device must always be able to stop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
    ::close(slave_);
    ::close(master_);
}

size_t PseudoTerminal::read(char* buffer, size_t size, int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return 0;
    const ssize_t n = ::read(master_, buffer, size);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void PseudoTerminal::writeAll(const std::string& bytes, const std::atomic<bool>& stop) {
    size_t done = 0;
    while (done < bytes.size() && !stop) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            pollfd p{master_, POLLOUT, 0};
            // The 5 ms limit brings the loop back to test stop even when the host never makes
            // room.
            poll(&p, 1, 5);
        }
    }
}

void PseudoTerminal::writeOnce(const std::string& bytes) {
    if (::write(master_, bytes.data(), bytes.size()) < 0) {
        // Nobody listening.
    }
}

}  // namespace ptykit
