// Refreshing the firmware list as the firmware dialog does on the GUI thread: 20 downloaded files
// of 1 MB in the cache, each checked against its kept SHA-1 digest, behind the installed ones.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "app/ConfigMgr.h"
#include "app/UiStateMgr.h"
#include "ui/online/FirmwareMgr.h"

namespace {

constexpr int kDownloads = 20;
constexpr int kFileBytes = 1000 * 1000;

// QFile creates the file but not its folders, so mkpath makes the whole chain first; an existing
// file is truncated.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

void BM_ListFirmware(benchmark::State& state) {
    QTemporaryDir dir;
    const QString type = QStringLiteral("/Mondrel UNO/");
    for (int i = 0; i < kDownloads; ++i) {
        QByteArray bytes(kFileBytes, '\0');
        // The product is unsigned and wraps modulo 2^32, and the shift keeps its top byte: for i =
        // 0, j = 0 gives 0x00 and j = 1 gives 0x9E.
        for (int j = 0; j < kFileBytes; ++j) bytes[j] = static_cast<char>((j * 2654435761u + i) >> 24);
        // The numbers run from 1001 to 1020, so the names end in 20301001 to 20301020 and no two
        // downloads share one.
        const QString base = dir.filePath("cache") + type + QStringLiteral("x_2030%1").arg(1001 + i);
        write(base + ".bin.sha1", QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        write(base + ".bin", bytes);
        write(base + "_en_US.intro", "notes");
    }
    write(dir.filePath("installed") + type + "x_20200101.bin", "installed");
    write(dir.filePath("installed") + type + "x_20200101_en_US.intro", "notes");
    // Matches the _en_US part of the intro file names written above.
    ConfigMgr::instance().general.language = "en_US";
    UiStateMgr::instance().setMachineId(9, nullptr);
    // Built before the loop, so its construction is not timed and one manager serves all
    // iterations.
    FirmwareMgr mgr(dir.filePath("installed"), dir.filePath("cache"));
    for (auto _ : state) {
        const QList<FirmwareFile> files = mgr.listFirmware(9, 235);
        // 20 downloads and 1 installed file make 21; a shorter list would mean less work and a
        // time that can't be compared.
        if (files.size() != kDownloads + 1) state.SkipWithError("not every file listed");
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_ListFirmware)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Settings and caches of a private home.
    QTemporaryDir home;
    // The variables must be set before Qt or the settings singletons first look up a path,
    // otherwise the run could read the user's real files. The last argument, 1, replaces values
    // already set.
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8().constData(), 1);
    unsetenv("MONDREL_SERVICE_HOST");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
