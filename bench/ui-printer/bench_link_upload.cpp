// A 20 MB print upload over loopback TCP to the simulated printer (1 ms acknowledgement delay):
// once straight through the printer link on this thread, as the printer library's own upload
// benchmark does, and once as a print-start command through the printer-link thread. The manager
// must add nothing per chunk: the two rates should agree within a few percent (link_share near 1).
// Both runs end with the printer selecting the file, and neither pauses before the end of the upload.
#include <benchmark/benchmark.h>

// The simulator's headers before Qt's: one of its members is called emit, which Qt makes a macro.
#include "Printer.h"
#include "TcpServer.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/WaitFlag.h"
#include "com/ComWifi.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/ComStartPrint.h"

namespace {

constexpr int64_t kFileBytes = 20 * 1024 * 1024;
constexpr int kAckDelayMs = 1;

std::string folder;
std::string localFile;

void writeFile(const std::string& path, int64_t size) {
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    for (int64_t written = 0; written < size; written += static_cast<int64_t>(block.size()))
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

struct SimPrinter {
    SimPrinter() : printer(printersim::Framing::TcpPackets) {
        printersim::Faults faults;
        faults.ackDelayMs = kAckDelayMs;
        printer.setFaults(faults);
        printersim::PrinterData data;
        data.infoLines[0] = "Machine Type: Mondrel GORSK";
        printer.setData(data);
        server = std::make_unique<printersim::TcpServer>(printer);
    }
    printersim::Printer printer;
    std::unique_ptr<printersim::TcpServer> server;
};

com::Timing linkTiming() {
    com::Timing timing;
    timing.afterDataMs = 0;  // the fixed pause before M29 is no part of the transfer rate
    return timing;
}

void report(benchmark::State& state, double seconds) {
    state.counters["rate_MBps"] = static_cast<double>(kFileBytes) / seconds / 1e6;
    state.counters["seconds"] = seconds;
}

void BM_LinkUpload(benchmark::State& state) {
    for (auto _ : state) {
        SimPrinter sim;
        com::ComWifi link("127.0.0.1", sim.server->port(), folder, false);
        link.setTiming(linkTiming());
        if (link.open(5000, true) != 0) {
            state.SkipWithError("open failed");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const int result = link.startPrint(localFile, nullptr, nullptr, "", 10000);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        link.close();
        if (result != 0) state.SkipWithError("upload failed");
        else report(state, elapsed.count());
    }
}

void BM_LinkThreadUpload(benchmark::State& state) {
    ComMgr* mgr = ComMgr::instance();
    ComMgr::Timing timing;
    timing.link = linkTiming();
    mgr->setTiming(timing);
    for (auto _ : state) {
        SimPrinter sim;
        WaitFlag connected;
        const auto onConnect = QObject::connect(mgr, &ComMgr::connectChanged, mgr,
                                                [&](bool c) { if (c) connected.set(true); }, Qt::DirectConnection);
        mgr->requestConnectWifi(QStringLiteral("127.0.0.1"), sim.server->port());
        while (!connected.get()) connected.waitSet(1000);
        QObject::disconnect(onConnect);

        auto* command = new ComStartPrint(QString::fromStdString(localFile), nullptr, nullptr);
        WaitFlag stopped;
        bool failed = false;
        QObject::connect(command, &ComStartPrint::execErrored, [&] { failed = true; });
        QObject::connect(command, &ComStartPrint::execStoped, [&] { stopped.set(true); });
        const auto start = std::chrono::steady_clock::now();
        mgr->addCmd(command, 3, false);
        while (!stopped.get()) stopped.waitSet(1000);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        WaitFlag ended;
        const auto onEnd = QObject::connect(mgr, &ComMgr::connectChanged, mgr,
                                            [&](bool c) { if (!c) ended.set(true); }, Qt::DirectConnection);
        mgr->requestDisconnect();
        while (!ended.get()) ended.waitSet(1000);
        QObject::disconnect(onEnd);
        if (failed) state.SkipWithError("upload failed");
        else report(state, elapsed.count());
    }
}

BENCHMARK(BM_LinkUpload)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkThreadUpload)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    folder = (std::filesystem::temp_directory_path() / "mondrel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
    localFile = folder + "/big.gx";
    writeFile(localFile, kFileBytes);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ComMgr::instance()->exitThread(-1);
    std::filesystem::remove_all(folder);
    return 0;
}
