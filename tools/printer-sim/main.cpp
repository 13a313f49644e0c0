// printer-sim: a simulated printer for trying the program without hardware.
//   printer-sim tcp [options]   serves on 127.0.0.1, prints "port <n>"
//   printer-sim pty [options]   serves on a pseudo-terminal, prints "pty <path>"
// Fault options: --ack-delay-ms N, --out-of-space, --split N, --silent N.
// What it reports: --machine-type NAME, --machine-status WORD, --move-mode WORD, --temperatures LINE
// (as the printer writes it, such as "T0:210/215 T1:0/0 B:60/65"), --tools N, --build-volume "X Y Z".
// A NAME of the program's catalogue ("Mondrel 57", "Mondrel UNO", "Mondrel GORSK") makes it report
// the type and tool count that machine reports (a UNO calls itself "Tornvale BriscoIII"); any other
// text is reported as the machine type as it is given. --tools overrides the machine's tool count.
// How fast its state moves: --heat-rate DEGREES_PER_S, --homing-ms N, --preheat-ms N, --print-rate BYTES_PER_S.
// --transcript FILE writes every request line received, and "# stored <path> <bytes> <md5>" for each
// upload, to FILE as they happen.
// Serves until it is stopped (SIGINT, SIGTERM or SIGHUP: Ctrl-C, kill, a closed terminal); standard
// input that closes or was never open ("printer-sim tcp &", "< /dev/null") ends nothing. Lines on
// standard input, read while it is open and not a terminal in whose background the simulator runs:
// "silent N" leaves the next N commands without any reply; "status MACHINE_STATUS MOVE_MODE" makes
// M119 report those words ("status" alone: its own again); "endstops X Y Z" with 0 or 1 each;
// "filament 0|1". Each line understood is answered "ok" on standard output once it has taken effect.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Printer.h"
#include "PtyServer.h"
#include "TcpServer.h"

namespace {
int usage() {
    std::fprintf(stderr,
                 "usage: printer-sim tcp|pty [--ack-delay-ms N] [--out-of-space] [--split N] [--silent N]\n"
                 "       [--machine-type NAME] [--machine-status WORD] [--move-mode WORD]\n"
                 "       [--temperatures LINE] [--tools N] [--build-volume \"X Y Z\"] [--transcript FILE]\n"
                 "       [--heat-rate N] [--homing-ms N] [--preheat-ms N] [--print-rate N]\n");
    return 2;
}

void replaceLine(std::vector<std::string>& lines, const std::string& prefix, const std::string& value) {
    for (auto& line : lines)
        if (line.rfind(prefix, 0) == 0) line = prefix + value;
}

// What each machine of the program's catalogue reports of itself, by its catalogue name.
struct CatalogueMachine {
    const char* name;
    const char* reportedType;
    const char* tools;
};
constexpr CatalogueMachine kCatalogue[] = {
    {"Mondrel 57", "Mondrel 57", "2"},
    {"Mondrel UNO", "Tornvale BriscoIII", "1"},
    {"Mondrel GORSK", "Mondrel GORSK", "1"},
};

// The machine type and tool count reported for a --machine-type value; no tool count for a text
// outside the catalogue, which is reported as it is.
std::pair<std::string, std::string> reported(const std::string& machineType) {
    for (const CatalogueMachine& m : kCatalogue)
        if (machineType == m.name) return {m.reportedType, m.tools};
    return {machineType, std::string()};
}

// "X Y Z" in millimetres as the information line "X: 220 Y: 200 Z: 180" gives the build volume.
void volume(std::vector<std::string>& lines, const std::string& value) {
    std::istringstream in(value);
    std::string x, y, z;
    in >> x >> y >> z;
    for (auto& line : lines)
        if (line.rfind("X: ", 0) == 0) line = "X: " + x + " Y: " + y + " Z: " + z;
}

// A control line from standard input; false when it is not understood.
bool control(printersim::Printer& printer, const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "status") {
        std::string machineStatus, moveMode;
        words >> machineStatus >> moveMode;
        printer.forceStatusWords(machineStatus, moveMode);
        return true;
    }
    int a = 0, b = 0, c = 0;
    if (verb == "endstops" && words >> a >> b >> c) {
        printer.setEndstops(a != 0, b != 0, c != 0);
        return true;
    }
    if (verb == "filament" && words >> a) {
        printer.setFilament(a != 0);
        return true;
    }
    if (verb != "silent" || !(words >> a) || a < 0) return false;
    printersim::Faults faults = printer.faults();
    faults.silentCommands = a;
    printer.setFaults(faults);
    return true;
}

// Whether control lines may be read from standard input: a terminal in whose background the
// simulator runs ("printer-sim tcp &" typed into a shell) would stop the whole simulator at the
// first read, so it is left alone.
bool readsStandardInput() { return !isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// Takes the control lines of standard input while it is open and returns when one of `stops`
// arrives. The signals must be blocked in every thread, so that they wait here for the descriptor.
void serveUntilStopped(printersim::Printer& printer, const sigset_t& stops) {
    const int stopped = signalfd(-1, &stops, SFD_CLOEXEC);
    if (stopped < 0) throw std::runtime_error(std::string("signalfd: ") + std::strerror(errno));
    pollfd watched[2] = {{stopped, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    nfds_t count = readsStandardInput() ? 2 : 1;
    std::string pending;
    for (;;) {
        if (poll(watched, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].revents != 0) break;
        if (count < 2 || watched[1].revents == 0) continue;
        char buffer[4096];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            count = 1;
            continue;
        }
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (!control(printer, line)) {
                std::fprintf(stderr, "not understood: %s\n", line.c_str());
                continue;
            }
            std::printf("ok\n");
            std::fflush(stdout);
        }
    }
    close(stopped);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    if (mode != "tcp" && mode != "pty") return usage();
    printersim::Faults faults;
    printersim::PrinterData data;
    printersim::Pace pace;
    std::string transcriptPath;
    std::string tools;
    std::string machineTools;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--out-of-space") faults.outOfSpace = true;
        else if (option == "--ack-delay-ms" && hasValue) faults.ackDelayMs = std::atoi(argv[++i]);
        else if (option == "--split" && hasValue) faults.splitBytes = std::atoi(argv[++i]);
        else if (option == "--silent" && hasValue) faults.silentCommands = std::atoi(argv[++i]);
        else if (option == "--machine-type" && hasValue) {
            const auto [type, count] = reported(argv[++i]);
            replaceLine(data.infoLines, "Machine Type: ", type);
            machineTools = count;
        }
        else if (option == "--machine-status" && hasValue) replaceLine(data.statusLines, "MachineStatus: ", argv[++i]);
        else if (option == "--move-mode" && hasValue) replaceLine(data.statusLines, "MoveMode: ", argv[++i]);
        else if (option == "--temperatures" && hasValue) data.temperatureLine = argv[++i];
        else if (option == "--transcript" && hasValue) transcriptPath = argv[++i];
        else if (option == "--tools" && hasValue) tools = argv[++i];
        else if (option == "--build-volume" && hasValue) volume(data.infoLines, argv[++i]);
        else if (option == "--heat-rate" && hasValue) pace.degreesPerSecond = std::atof(argv[++i]);
        else if (option == "--homing-ms" && hasValue) pace.homingMs = std::atoi(argv[++i]);
        else if (option == "--preheat-ms" && hasValue) pace.preheatMs = std::atoi(argv[++i]);
        else if (option == "--print-rate" && hasValue) pace.printBytesPerSecond = std::atoll(argv[++i]);
        else return usage();
    }
    if (tools.empty()) tools = machineTools;
    if (!tools.empty()) replaceLine(data.infoLines, "Tool Count: ", tools);
    // Blocked before any thread starts, so that every thread inherits the mask.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, stop);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    try {
        printersim::Printer printer(mode == "tcp" ? printersim::Framing::TcpPackets
                                                  : printersim::Framing::SerialStream);
        printer.setFaults(faults);
        printer.setPace(pace);
        printer.setData(data);
        std::ofstream transcript;
        if (!transcriptPath.empty()) {
            transcript.open(transcriptPath, std::ios::trunc);
            if (!transcript) throw std::runtime_error("cannot write " + transcriptPath);
            printer.setTranscript([&transcript](const std::string& line) {
                const bool cr = !line.empty() && line.back() == '\r';
                transcript << line.substr(0, line.size() - (cr ? 1 : 0)) << '\n' << std::flush;
            });
        }
        std::unique_ptr<printersim::TcpServer> tcp;
        std::unique_ptr<printersim::PtyServer> pty;
        if (mode == "tcp") {
            tcp = std::make_unique<printersim::TcpServer>(printer);
            std::printf("port %u\n", tcp->port());
        } else {
            pty = std::make_unique<printersim::PtyServer>(printer);
            std::printf("pty %s\n", pty->devicePath().c_str());
        }
        std::fflush(stdout);
        serveUntilStopped(printer, stops);
        printer.setTranscript(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
