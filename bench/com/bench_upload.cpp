// Upload throughput over loopback TCP to the simulated printer, whose network module answers every
// packet after an added delay. A link that waits for each acknowledgement before the next packet
// can move at most one 4096-byte payload per delay: the stop-and-wait bound. The run without delay
// shows the link's own cost per packet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Printer.h"
#include "TcpServer.h"
#include "com/ComWifi.h"

namespace {

constexpr int64_t kFileBytes = 20 * 1024 * 1024;

void BM_WifiUpload(benchmark::State& state) {
    const int ackDelayMs = static_cast<int>(state.range(0));
    std::string folder = (std::filesystem::temp_directory_path() / "mondrel-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temp folder");
        return;
    }
    const std::string local = folder + "/big.gx";
    {
        std::ofstream out(local, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        for (int64_t written = 0; written < kFileBytes; written += static_cast<int64_t>(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    printersim::Printer printer(printersim::Framing::TcpPackets);
    printersim::Faults faults;
    faults.ackDelayMs = ackDelayMs;
    printer.setFaults(faults);
    printersim::TcpServer server(printer);
    com::ComWifi link("127.0.0.1", server.port(), folder, false);
    com::Timing timing;
    timing.afterDataMs = 0;  // the fixed pause before M29 is no part of the transfer rate
    link.setTiming(timing);
    if (link.open(5000, false) != 0) state.SkipWithError("cannot connect to the simulated printer");
    for (auto _ : state) {
        if (link.sendFile(local, "0:/user/big.gx", nullptr, nullptr, 99, "", 10000) != 0)
            state.SkipWithError("upload failed");
    }
    std::filesystem::remove_all(folder);
    state.SetBytesProcessed(state.iterations() * kFileBytes);
    const double boundBytesPerSecond = 4096.0 / (ackDelayMs / 1000.0);
    state.counters["bound_MBps"] = boundBytesPerSecond / 1e6;
    state.counters["rate_MBps"] = benchmark::Counter(static_cast<double>(state.iterations() * kFileBytes) / 1e6,
                                                      benchmark::Counter::kIsRate);
    state.counters["of_bound"] = benchmark::Counter(static_cast<double>(state.iterations() * kFileBytes) / boundBytesPerSecond,
                                                     benchmark::Counter::kIsRate);
    state.counters["per_packet_us"] = benchmark::Counter(static_cast<double>(state.iterations() * kFileBytes / 4096) / 1e6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_WifiUpload)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
