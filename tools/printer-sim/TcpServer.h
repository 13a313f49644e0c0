#pragma once
// The simulated printer's network module: a TCP server on 127.0.0.1 with a port chosen by the
// system, one connection at a time (a new connection replaces the old one, as after a reconnect).
#include <atomic>
#include <thread>

#include "Printer.h"

namespace printersim {

class TcpServer {
public:
    // Throws std::runtime_error when the socket cannot be set up.
    explicit TcpServer(Printer& printer);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    unsigned short port() const { return port_; }
    int connections() const { return connections_.load(); }
    // Stops answering: accepted connections are held open but nothing is read from them.
    void setDeaf(bool deaf) { deaf_ = deaf; }
    // Resets the current connection (as a module that lost its radio link) and returns when done,
    // so that a test can break the connection at an exact point of the host's dialogue.
    void resetConnection();

private:
    void run();
    void sendOutput(int& client);

    Printer& printer_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> deaf_{false};
    std::atomic<bool> reset_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace printersim
