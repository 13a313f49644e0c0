/*
 * A background thread carries bytes between the pseudo-terminal and the printer, sending queued
 * replies before chatter on each pass; the destructor raises the stop flag and joins it before the
 * members are destroyed.
 */
#include "PtyServer.h"

namespace printersim {

PtyServer::PtyServer(Printer& printer) : printer_(printer), pty_("printer-sim") {
    thread_ = std::thread([this] { run(); });
}

PtyServer::~PtyServer() {
    stop_ = true;
    thread_.join();
}

void PtyServer::run() {
    char buffer[8192];
    while (!stop_) {
        if (const size_t n = pty_.read(buffer, sizeof buffer, 5)) printer_.receive(buffer, n);
        Output out;
        while (printer_.takeOutput(out)) {
            waitUntilDue(out);
            pty_.writeAll(out.bytes, stop_);
        }
        std::string chatter;
        if (printer_.takeChatter(chatter)) pty_.writeOnce(chatter);
    }
}

}  // namespace printersim
