// Upload throughput over loopback TCP to the simulated printer, whose network module answers every
// packet after an added delay. A link that waits for each acknowledgement before the next packet
// can move at most one 4096-byte payload per round trip: the stop-and-wait bound. Two bounds are
// reported: 4096 bytes per delay alone (of_delay_bound), and 4096 bytes per delay plus the loopback
// round trip of a packet measured without delay on the same machine (of_round_trip_bound).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Printer.h"
#include "TcpServer.h"
#include "com/ComWifi.h"

namespace {

constexpr int64_t kFileBytes = 20 * 1024 * 1024;
constexpr int64_t kProbeBytes = 2 * 1024 * 1024;

void writeFile(const std::string& path, int64_t size) {
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    for (int64_t written = 0; written < size; written += static_cast<int64_t>(block.size()))
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// Seconds per packet of an upload of `bytes` with the given acknowledgement delay; < 0 on failure.
double secondsPerPacket(const std::string& folder, const std::string& local, int64_t bytes, int ackDelayMs) {
    printersim::Printer printer(printersim::Framing::TcpPackets);
    printersim::Faults faults;
    faults.ackDelayMs = ackDelayMs;
    printer.setFaults(faults);
    printersim::TcpServer server(printer);
    com::ComWifi link("127.0.0.1", server.port(), folder, false);
    com::Timing timing;
    timing.afterDataMs = 0;  // the fixed pause before M29 is no part of the transfer rate
    link.setTiming(timing);
    if (link.open(5000, false) != 0) return -1;
    const auto start = std::chrono::steady_clock::now();
    if (link.sendFile(local, "0:/user/big.gx", nullptr, nullptr, 99, "", 10000) != 0) return -1;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double>(bytes / 4096);
}

void BM_WifiUpload(benchmark::State& state) {
    const int ackDelayMs = static_cast<int>(state.range(0));
    std::string folder = (std::filesystem::temp_directory_path() / "mondrel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    const std::string probe = folder + "/probe.gx";
    const std::string local = folder + "/big.gx";
    writeFile(probe, kProbeBytes);
    writeFile(local, kFileBytes);
    const double roundTrip = secondsPerPacket(folder, probe, kProbeBytes, 0);
    double perPacket = -1;
    for (auto _ : state) {
        perPacket = secondsPerPacket(folder, local, kFileBytes, ackDelayMs);
        if (perPacket < 0 || roundTrip < 0) state.SkipWithError("upload failed");
    }
    std::filesystem::remove_all(folder);
    if (perPacket <= 0) return;
    const double rate = 4096.0 / perPacket;
    state.counters["rate_MBps"] = rate / 1e6;
    state.counters["per_packet_ms"] = perPacket * 1e3;
    state.counters["round_trip_ms"] = roundTrip * 1e3;
    if (ackDelayMs > 0) state.counters["of_delay_bound"] = rate / (4096.0 / (ackDelayMs / 1000.0));
    state.counters["of_round_trip_bound"] = rate / (4096.0 / (ackDelayMs / 1000.0 + roundTrip));
}

BENCHMARK(BM_WifiUpload)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
