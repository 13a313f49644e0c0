// Sending 30 MB of attachments to Debian's aiosmtpd on loopback: our mail client against Python's
// smtplib sending the same mail to the same server in the same run. Both times run from the start
// of the exchange (for smtplib: from building the message) to the server's last reply; the server
// stores each message, for both alike.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

#include "ChildRun.h"
#include "SmtpBenchServer.h"

namespace {

const QString kUser = QStringLiteral("feedback@mondrel.invalid");
const QString kPassword = QStringLiteral("bench-password");
const QString kTo = QStringLiteral("support@mondrel.invalid");
constexpr int kFiles = 3;
constexpr int kFileBytes = 10 * 1000 * 1000;

struct Setup : SmtpBenchServer {
    QStringList files;

    Setup() : SmtpBenchServer(kUser, kPassword) {
        for (int i = 0; i < kFiles; ++i) {
            QFile file(dir.filePath(QStringLiteral("log%1.txt").arg(i)));
            file.open(QIODevice::WriteOnly);
            QByteArray bytes(kFileBytes, '\0');
            for (int j = 0; j < kFileBytes; ++j) bytes[j] = static_cast<char>((j * 2654435761u + i) >> 24);
            file.write(bytes);
            files << file.fileName();
        }
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_SmtpClient(benchmark::State& state) {
    Setup& s = setup();
    if (!s.port) return state.SkipWithError("no server");
    for (auto _ : state) {
        const double seconds = s.send(kUser, kPassword, kTo, "Feedback", "<p>benchmark</p>", s.files);
        if (seconds < 0) return state.SkipWithError("mail not sent");
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * kFiles * int64_t(kFileBytes));
}

void BM_PythonSmtplib(benchmark::State& state) {
    Setup& s = setup();
    if (!s.port) return state.SkipWithError("no server");
    std::vector<std::string> args{"/usr/bin/python3", MONDREL_SOURCE_DIR "/bench/online/smtplib_send.py",
                                  std::to_string(s.port), kUser.toStdString(), kPassword.toStdString(),
                                  kTo.toStdString()};
    for (const QString& f : s.files) args.push_back(f.toStdString());
    for (auto _ : state) {
        const bench::ChildRun run = bench::runChild(args);
        s.dropMails();
        if (!run.ok) return state.SkipWithError("smtplib failed");
        state.SetIterationTime(std::stod(run.report));
    }
    state.SetBytesProcessed(state.iterations() * kFiles * int64_t(kFileBytes));
}

BENCHMARK(BM_SmtpClient)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PythonSmtplib)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
