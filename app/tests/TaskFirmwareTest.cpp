// The firmware job: Debian's avrdude flashing the stand-in board over a pseudo-terminal, and the
// upload through a double of the printer side.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

#include "PtyBoard.h"
#include "Stk500v2Board.h"
#include "TaskTestKit.h"
#include "app/PathTable.h"
#include "app/PrinterSide.h"
#include "app/TaskFirmware.h"
#include "app/UiTextTable.h"

namespace {

// A firmware image of a few pages in the firmware cache, as a HEX file made by objcopy.
QString makeFirmware(QByteArray* image) {
    // The caller's array is cleared first, so it ends up holding exactly the bytes written to the
    // file and can be compared with the flash later.
    image->clear();
    // Since 37 is odd, each run of 256 bytes holds every byte value once before the pattern
    // repeats; the first bytes are 11, 48 and 85. A shifted or swapped byte thus shows up in the
    // comparison.
    for (int i = 0; i < 1500; ++i) image->append(static_cast<char>((i * 37 + 11) & 0xFF));
    const QString folder = PathTable::path(FirmwareCacheDir);
    QFile bin(folder + "/firmware.bin");
    EXPECT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write(*image);
    // Closing flushes the bytes to disk before objcopy, a separate process, reads the file.
    bin.close();
    const QString hex = folder + "/firmware.hex";
    // Raw binary input has no addresses of its own, so objcopy numbers the records from 0 and
    // image byte 0 belongs at flash address 0.
    EXPECT_EQ(0, QProcess::execute("objcopy", {"-I", "binary", "-O", "ihex", bin.fileName(), hex}));
    return hex;
}

// The board's port offered as an extra serial port, as discovery lists test terminals.
struct ListedPort {
    // The variable replaces any earlier value and is removed, not restored, by the destructor. The
    // object must therefore live until the job has checked its port.
    explicit ListedPort(const std::string& path) { setenv("MONDREL_EXTRA_SERIAL_PORTS", path.c_str(), 1); }
    ~ListedPort() { unsetenv("MONDREL_EXTRA_SERIAL_PORTS"); }
};

struct BoardCase {
    const char* name;
    avrboard::Fault fault;
    int textId;  // of the error, 0 for finished
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoardCase.
void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }

class TaskFirmwareBoardTest : public testing::TestWithParam<BoardCase> {};

TEST_P(TaskFirmwareBoardTest, RunsAvrdudeAgainstTheBoard) {
    const BoardCase& c = GetParam();
    QByteArray image;
    const QString hex = makeFirmware(&image);
    avrboard::Stk500v2Board board(c.fault);
    avrboard::PtyBoard pty(board);
    // Each of these three objects is built from the one before, so they must be declared in this
    // order; destruction in reverse withdraws the port before the terminal and the board go away.
    ListedPort listed(pty.devicePath());
    TaskFirmware& job = TaskFirmware::instance();
    job.setParams(hex, 0, QString::fromStdString(pty.devicePath()));
    // A silent board: avrdude says "timeout" long before this short inactivity limit runs out.
    job.setLimits(TaskFirmware::Limits{30000, 20000, 120000});
    TaskRecorder recorder;
    const QStringList events = recorder.run(job);
    // Guards the fixed indexes below, which reach back to the third event from the end.
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ("started", events.first());
    EXPECT_EQ("updated 0 " + job.name(), events[1]);
    // The last event is "stoped", so the outcome is the one before it. With textId 527 this
    // expects error code 9 and text 527.
    EXPECT_EQ(c.textId ? erroredEvent(9, c.textId) : "finished", events[events.size() - 2]);
    if (c.fault == avrboard::Fault::None) {
        EXPECT_EQ(100, job.hashCount());
        EXPECT_EQ("updated 50 " + job.name(), events[events.size() - 3]);
        const std::vector<uint8_t> flashed = board.writtenFlash();
        // The board may return more than the 1500 bytes of the image, but never fewer, or the
        // comparison below would read past the end of the vector.
        ASSERT_GE(flashed.size(), static_cast<size_t>(image.size()));
        EXPECT_EQ(image, QByteArray(reinterpret_cast<const char*>(flashed.data()), image.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TaskFirmwareBoardTest,
    testing::Values(BoardCase{"Sound", avrboard::Fault::None, 0},
                    BoardCase{"Silent", avrboard::Fault::Silent, 527},
                    BoardCase{"WrongSignature", avrboard::Fault::WrongSignature, 527},
                    BoardCase{"ReadBackDiffers", avrboard::Fault::ReadBackDiffers,
                              527}),
    [](const testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

TEST(TaskFirmwareTest, ArgumentsForAListedPort) {
    QByteArray image;
    const QString hex = makeFirmware(&image);
    // No such terminal has to exist: the test only asks for the argument list and never runs the
    // job.
    ListedPort listed("/dev/pts/4242");
    TaskFirmware& job = TaskFirmware::instance();
    job.setParams(hex, 0, "/dev/pts/4242");
    const QString folder = joinPath(PathTable::path(AppDir), "avrdude");
    EXPECT_EQ(QStringList({"-C" + folder + "/avrdude.conf", "-cstk500v2", "-P/dev/pts/4242", "-b57600", "-D",
                           "-Uflash:w:" + QFileInfo(hex).canonicalFilePath() + ":i", "-pm2560"}),
              job.avrdudeArguments());
}

TEST(TaskFirmwareTest, NoArgumentsForUnsafePortsOrFiles) {
    QByteArray image;
    const QString hex = makeFirmware(&image);
    // A copy of a valid HEX file, so that only its folder can be the reason for the refusal.
    // QFile::copy does not overwrite, hence the removal at the end.
    QFile::copy(hex, QDir::tempPath() + "/mondrel-outside.hex");
    // The value contains both the option-like port of the second row and the ordinary port of the
    // third.
    ListedPort listed("-Uflash:r:/tmp/x:i:/dev/pts/4242");
    struct Row {
        const char* name;
        QString file;
        QString port;
    };
    for (const Row& row : {Row{"port not listed", hex, "ttyUSB97"},
                           Row{"port like an option", hex, "-Uflash"},
                           Row{"file outside the firmware folders", QDir::tempPath() + "/mondrel-outside.hex",
                               "/dev/pts/4242"}}) {
        SCOPED_TRACE(row.name);
        TaskFirmware::instance().setParams(row.file, 0, row.port);
        EXPECT_TRUE(TaskFirmware::instance().avrdudeArguments().isEmpty());
    }
    QFile::remove(QDir::tempPath() + "/mondrel-outside.hex");
    // The same refusal through a whole run: index 2 is the outcome, after "started" and one
    // progress report. value() gives an empty string if the list is shorter, so the test fails
    // without a crash.
    TaskFirmware::instance().setParams(hex, 0, "ttyUSB97");
    TaskRecorder recorder;
    EXPECT_EQ(erroredEvent(9, 527), recorder.run(TaskFirmware::instance()).value(2));
}

}  // namespace
