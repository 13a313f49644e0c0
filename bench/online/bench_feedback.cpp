// The largest report the feedback form takes (three files of 10 MiB and two logs of 4 MiB) sent to
// Debian's aiosmtpd on loopback, submitted through the form as a user submits it. Measured: how
// long the GUI thread is kept from its events meanwhile (the longest gap between the ticks of a
// 1 ms timer, from the click on Submit to the end), and the time from the click to the end against
// the mail client alone sending the same files to the same server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "DialogKit.h"
#include "SmtpBenchServer.h"
#include "TestHome.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "ui/online/FeedbackDlg.h"

namespace {

const QString kMailbox = QStringLiteral("feedback@mondrel.invalid");
const QString kPassword = QStringLiteral("bench-password");

QByteArray patterned(qint64 size, int seed) {
    QByteArray bytes(static_cast<int>(size), '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(((i + seed) * 2654435761u) >> 24);
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

struct Setup : SmtpBenchServer {
    QStringList files;  // the user's
    QStringList all;    // the user's and the logs, as the mail carries them

    Setup() : SmtpBenchServer(kMailbox, kPassword) {
        for (int i = 0; i < FeedbackDlg::kMaxFiles; ++i) {
            files << dir.filePath(QStringLiteral("file%1.bin").arg(i));
            writeFile(files.last(), patterned(FeedbackDlg::kMaxFileBytes, i));
        }
        const QString logs = PathTable::path(TempDir);
        writeFile(logs + "/ui.log", patterned(4 * 1024 * 1024, 7));
        writeFile(logs + "/libcom-20260101.log", patterned(4 * 1024 * 1024, 8));
        all = files + QStringList{logs + "/ui.log", logs + "/libcom-20260101.log"};

        ConfigMgr::instance();  // reads and settles the settings file before the account joins it
        QSettings settings(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("feedback"));
        settings.setValue(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("port"), port);
        settings.setValue(QStringLiteral("mailbox"), kMailbox);
        settings.setValue(QStringLiteral("password"), kPassword);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// The longest time between two ticks of a 1 ms timer on the GUI thread while it lives.
class GapMeter {
public:
    GapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const double gapMs = (now - last_) / 1e6;
            maxMs = std::max(maxMs, gapMs);
            over16 += gapMs > 16 ? 1 : 0;
            last_ = now;
        });
        clock_.start();
        timer_.start(1);
    }
    double maxMs = 0;
    int over16 = 0;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
};

// Chooses the file in the "+" file dialog as a user would type its path.
void addFile(FeedbackDlg* dlg, const QString& path) {
    ModalAnswer<QFileDialog> choose([&](QFileDialog* fileDlg) {
        fileDlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(fileDlg)->accept();
    });
    dlg->onAddFile();
}

void BM_FeedbackFormLargestReport(benchmark::State& state) {
    Setup& s = setup();
    if (!s.port) return state.SkipWithError("no server");
    double worstGap = 0;
    int over16 = 0;
    bool sent = true;
    for (auto _ : state) {
        MsgBox::script({});
        FeedbackDlg dlg;
        double seconds = 0;
        ModalAnswer<FeedbackDlg> answer([&](FeedbackDlg* d) {
            d->findChild<QLineEdit*>(QStringLiteral("title"))->setText(QStringLiteral("Largest report"));
            d->findChild<QPlainTextEdit*>(QStringLiteral("content"))->setPlainText(QStringLiteral("Three files, two logs"));
            for (const QString& file : s.files) addFile(d, file);
            QElapsedTimer timer;
            GapMeter meter;
            timer.start();
            d->onSubmit();
            seconds = timer.nsecsElapsed() / 1e9;
            worstGap = std::max(worstGap, meter.maxMs);
            over16 += meter.over16;
            if (d->isVisible()) d->reject();
        });
        sent = dlg.exec() == QDialog::Accepted && sent;
        MsgBox::stopScript();
        state.SetIterationTime(seconds);
        s.dropMails();
    }
    if (!sent) return state.SkipWithError("report not sent");
    state.counters["max_gui_gap_ms"] = worstGap;
    state.counters["gaps_over_16ms"] = over16;
}

void BM_SmtpClientSameFiles(benchmark::State& state) {
    Setup& s = setup();
    if (!s.port) return state.SkipWithError("no server");
    for (auto _ : state) {
        const double seconds =
            s.send(kMailbox, kPassword, kMailbox, "Problem: Largest report", "<p>Three files, two logs</p>", s.all);
        if (seconds < 0) return state.SkipWithError("mail not sent");
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_FeedbackFormLargestReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SmtpClientSameFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    usePrivateHome();
    setenv("QT_QPA_PLATFORM", "minimal", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(testHome().parent_path(), ec);
    return 0;
}
