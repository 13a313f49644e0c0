// Sending 30 MB of attachments to Debian's aiosmtpd on loopback: our mail client against Python's
// smtplib sending the same mail to the same server in the same run. Both times run from the start
// of the exchange (for smtplib: from building the message) to the server's last reply; the server
// stores each message, for both alike.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include "ChildRun.h"
#include "ui/online/SmtpClient.h"

namespace {

const QString kUser = QStringLiteral("feedback@mondrel.invalid");
const QString kPassword = QStringLiteral("bench-password");
const QString kTo = QStringLiteral("support@mondrel.invalid");
constexpr int kFiles = 3;
constexpr int kFileBytes = 10 * 1000 * 1000;

struct Setup {
    QTemporaryDir dir;
    QProcess server;
    int port = 0;
    QStringList files;

    Setup() {
        for (int i = 0; i < kFiles; ++i) {
            QFile file(dir.filePath(QStringLiteral("log%1.txt").arg(i)));
            file.open(QIODevice::WriteOnly);
            QByteArray bytes(kFileBytes, '\0');
            for (int j = 0; j < kFileBytes; ++j) bytes[j] = static_cast<char>((j * 2654435761u + i) >> 24);
            file.write(bytes);
            files << file.fileName();
        }
        QDir(dir.path()).mkdir("mails");
        server.start("/usr/bin/python3", {"-u", MONDREL_SOURCE_DIR "/tools/test-servers/smtp_server.py",
                                          dir.filePath("mails"), kUser, kPassword, QString::number(128 << 20)});
        const QRegularExpression portLine("port (\\d+)");
        while (port == 0 && server.waitForReadyRead(30000)) {
            const auto match = portLine.match(QString::fromUtf8(server.readLine()));
            if (match.hasMatch()) port = match.captured(1).toInt();
        }
    }
    ~Setup() {
        server.closeWriteChannel();
        server.terminate();
        server.waitForFinished(5000);
    }
    void dropMails() {
        QDir mails(dir.filePath("mails"));
        for (const QString& name : mails.entryList(QDir::Files)) mails.remove(name);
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
        SmtpClient client(kUser, kPassword, "127.0.0.1", s.port, 30000);
        QEventLoop loop;
        int code = -1;
        QObject::connect(&client, &SmtpClient::done, [&](SmtpClient::Errno c, const QString&) {
            code = c;
            loop.quit();
        });
        QElapsedTimer timer;
        timer.start();
        if (client.sendMail(kTo, "Feedback", "<p>benchmark</p>", s.files)) loop.exec();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        s.dropMails();
        if (code != 0) return state.SkipWithError("mail not sent");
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
