/*
 * One background thread accepts clients on a loopback socket, feeds what they send to the printer
 * and writes the printer's output back. Other threads steer it through atomic flags, which it
 * looks at on each pass: it polls for at most kPollMs, reads, sends output, then carries out a
 * requested reset. The destructor joins the thread before closing the listener it polls.
 */
#include "TcpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace printersim {

namespace {
constexpr int kPollMs = 5;

void sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Closing with a zero linger time sends a reset, as a module that lost its link does.
void resetSocket(int& fd) {
    const linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
    fd = -1;
}
}  // namespace

TcpServer::TcpServer(Printer& printer) : printer_(printer) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so getsockname has to read the real one back after
    // bind.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) ::close(listener_);
        throw std::runtime_error("printer-sim: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

TcpServer::~TcpServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

void TcpServer::resetConnection() {
    reset_ = true;
    // Waits for the server thread to clear the flag, but gives up after about 2 seconds (400 waits
    // of 5 ms).
    for (int i = 0; i < 400 && reset_; ++i) sleepMs(5);
}

void TcpServer::sendOutput(int& client) {
    Output out;
    // The client is tested first, so without a connection no output is taken from the printer.
    while (client >= 0 && printer_.takeOutput(out)) {
        waitUntilDue(out);
        size_t done = 0;
        while (done < out.bytes.size()) {
            const ssize_t n = send(client, out.bytes.data() + done, out.bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (out.dropConnection && printer_.faults().dropByClose) {
            ::close(client);
            client = -1;
        } else if (out.dropConnection) {
            resetSocket(client);
        }
    }
}


void TcpServer::run() {
    int client = -1;
    while (!stop_) {
        // With no events requested, poll still reports POLLHUP and POLLERR, so a deaf server
        // notices a broken connection.
        pollfd fds[2] = {{listener_, POLLIN, 0}, {client, static_cast<short>(deaf_ ? 0 : POLLIN), 0}};
        poll(fds, client >= 0 ? 2 : 1, kPollMs);
        if (fds[0].revents & POLLIN) {
            const int accepted = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                if (client >= 0) ::close(client);
                client = accepted;
                printer_.connectionReset();
                ++connections_;
            }
        }
        if (client >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[65536];
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(client);
                client = -1;
            } else {
                printer_.receive(buffer, static_cast<size_t>(n));
            }
        }
        sendOutput(client);
        if (reset_) {
            if (client >= 0) resetSocket(client);
            // Cleared only after the socket is closed, because resetConnection() takes this as the
            // sign that the reset is done.
            reset_ = false;
        }
        std::string chatter;
        // Chatter is taken before the client is tested, so with nobody connected it is dropped.
        if (printer_.takeChatter(chatter) && client >= 0 && !chatter.empty())
            send(client, chatter.data(), chatter.size(), MSG_NOSIGNAL);
    }
    if (client >= 0) ::close(client);
}

}  // namespace printersim
