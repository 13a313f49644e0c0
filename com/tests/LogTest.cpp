// The link's log file: its name, its lines, removal of old logs, a full disk, and the private folder
// it must lie in; and the line extraction that every transport shares.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include "Rigs.h"
#include "com/ComLog.h"
#include "base/PrivateFolder.h"

using namespace testkit;

namespace {

// Turns calendar fields into a time_t. tm_year counts from 1900 and tm_mon from 0, so January 2026
// is stored as 126 and 0. timegm reads the fields as UTC whatever the machine's time zone, which
// keeps the expected names fixed.
std::time_t utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// Sets access and modification time the given seconds back. The ASSERT leaves only this helper: a
// failure is recorded, but the calling test goes on.
void age(const std::string& path, long seconds) {
    const utimbuf times{std::time(nullptr) - seconds, std::time(nullptr) - seconds};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target does
// not. A failed call of whatever kind reads as absent.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(Log, FileNameFollowsAFixedUtcPlusEightClock) {
    // Eight hours are added before the date is split up: 17:30 on 31 January becomes 1:30 on 1
    // February, and 16:00:05 on 31 December becomes 0:00:05 of the next year. The numbers carry no
    // leading zeros.
    const std::pair<std::time_t, const char*> rows[] = {
        {utc(2026, 1, 31, 17, 30, 0), "libcom-2026-2-1_1-30-0.log"},
        {utc(2026, 12, 31, 16, 0, 5), "libcom-2027-1-1_0-0-5.log"},
        {utc(2026, 3, 4, 1, 2, 3), "libcom-2026-3-4_9-2-3.log"},
    };
    for (const auto& [when, name] : rows) EXPECT_EQ(com::ComLog::fileName(when), name);
    // The stamp inside the log is expected without the shift of the file name: 17:30:05 UTC stays
    // 17:30:5 on the same day.
    EXPECT_EQ(com::ComLog::lineTime(utc(2026, 1, 31, 17, 30, 5)), "2026-1-31 17:30:5");
}

TEST(Log, EntriesCarryTheTimeAndTheRawBytes) {
    Rig rig(Transport::Usb);
    ASSERT_EQ(rig.link().open(500, false), 0);
    ASSERT_EQ(rig.link().abortPrint(500), 0);
    const std::string path = rig.link().logPath();
    EXPECT_EQ(path.rfind(rig.dir.path().string() + "/libcom-", 0), 0u) << path;
    // 10004 bytes. The NUL is added as a counted string because a plain literal would end there,
    // and log() gets the size for the same reason.
    const std::string big = std::string(10000, 'a') + std::string(1, '\0') + "end";
    rig.link().log(big.data(), big.size());

    const std::string log = readFile(path);
    // The command's own "\r\n" is kept and the entry adds one more "\n", hence the double line
    // end.
    EXPECT_NE(log.find(": com_write: ~M26\r\n\n"), std::string::npos);
    EXPECT_NE(log.find(": com_readline: CMD M26 Received.\r\nok\r\n\n"), std::string::npos);
    EXPECT_NE(log.find(": " + big + "\n"), std::string::npos);  // longer than the first line buffer, NUL kept
    // The colons within the time are followed by a digit, so the first colon followed by a blank
    // ends the stamp.
    const size_t firstColon = log.find(": ");
    const std::string stamp = log.substr(0, firstColon);
    EXPECT_EQ(stamp.find_first_not_of("0123456789-: "), std::string::npos) << stamp;

    // A second link of the same second appends to the same file.
    com::ComUsb other(0x2B71, 0x000A, rig.dir.path().string(), true, std::make_unique<SimUsbApi>(rig.bus));
    other.log("second");
    // The clock may have moved on to the next second between the two links, which gives the second
    // one its own file. The check applies only when both share a name; opening with truncation
    // would then have lost the first link's entries.
    if (other.logPath() == path) {
        EXPECT_NE(readFile(path).find(": com_write: ~M26"), std::string::npos);
    }
}

TEST(Log, OldLogsAreRemovedWhenALinkIsMadeEvenWithoutLogging) {
    TempDir dir;
    const std::string oldLog = dir.file("libcom-2020-1-1_1-1-1.log");
    const std::string freshLog = dir.file("libcom-2026-1-1_1-1-1.log");
    const std::string oldOther = dir.file("notes.log");
    const std::string oldFolder = dir.file("libcom-folder.log");
    writeFile(oldLog, "x");
    writeFile(freshLog, "x");
    writeFile(oldOther, "x");
    ASSERT_EQ(mkdir(oldFolder.c_str(), 0700), 0);
    // One minute on either side of the one-day limit, so a slow run cannot push the fresh log
    // across it. The other two are far past the limit and must survive for other reasons: one
    // lacks the "libcom-" prefix, one is a folder.
    age(oldLog, 86400 + 60);
    age(freshLog, 86400 - 60);
    age(oldOther, 86400 * 3);
    age(oldFolder, 86400 * 3);
    SimUsbBus bus;
    // Logging is off, so the removal has to come from the constructor itself and not from opening
    // a log.
    com::ComUsb link(0x2B71, 0x000A, dir.path().string(), false, std::make_unique<SimUsbApi>(bus));
    EXPECT_FALSE(exists(oldLog));
    EXPECT_TRUE(exists(freshLog));
    EXPECT_TRUE(exists(oldOther));
    EXPECT_TRUE(exists(oldFolder));
    EXPECT_TRUE(link.logPath().empty());
    // With nothing left to remove but entries still present the result is 0; a folder with no
    // entries gives -1.
    EXPECT_EQ(com::Com::removeOldLogs(dir.path().string(), 86400), 0);
    TempDir empty;
    EXPECT_EQ(com::Com::removeOldLogs(empty.path().string(), 86400), -1);
}

TEST(Log, AFullDiskRaisesOnceAndNeverFromTheDestructor) {
    Rig rig(Transport::Usb);
    ASSERT_EQ(rig.link().open(500, false), 0);
    struct stat st;
    ASSERT_EQ(stat(rig.link().logPath().c_str(), &st), 0);
    // A file size limit just above the log's size stands in for a full disk.
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write crosses the limit. Ignored, it lets the
    // write fail with an error that the log can turn into an exception.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again at the end. Sixteen bytes of room cannot hold the entry of 100 characters
    // written next.
    tight.rlim_cur = static_cast<rlim_t>(st.st_size + 16);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    try {
        rig.link().log(std::string(100, 'x').c_str());
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "It's not enough disk space");
    }
    // After the one exception, logging must stay quiet, and a command that would log its traffic
    // must still succeed.
    EXPECT_NO_THROW(rig.link().log("nothing more is written"));
    EXPECT_EQ(rig.link().abortPrint(500), 0);
    // Limit and signal handling belong to the whole process, so later tests would inherit them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

TEST(Log, TheFolderMustBePrivate) {
    TempDir dir;
    const std::string fresh = dir.file("work");
    std::string error;
    ASSERT_TRUE(base::makePrivateFolder(fresh, &error)) << error;
    struct stat st;
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    // The mask also covers the set-id and sticky bits, so the mode must be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(base::makePrivateFolder(fresh));  // already there and sound

    const std::string open = dir.file("open");
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    // mkdir's mode is cut by the umask: with 077 the folder would come out as 0700 and pass. chmod
    // ignores the umask.
    chmod(open.c_str(), 0755);
    EXPECT_FALSE(base::isPrivateFolder(open, &error));
    EXPECT_NE(error.find("mode"), std::string::npos);
    // The target is the sound folder from above, so a refusal can only be due to the link.
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(fresh.c_str(), link.c_str()), 0);
    EXPECT_FALSE(base::isPrivateFolder(link, &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos);
    EXPECT_FALSE(base::isPrivateFolder(dir.file("missing")));

    SimUsbBus bus;
    try {
        com::ComUsb logging(0x2B71, 0x000A, open, true, std::make_unique<SimUsbApi>(bus));
        ADD_FAILURE() << "logged into a shared folder";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "open log file failure");
    }
    com::setLogFolder(fresh);
    com::ComUsb byDefault(0x2B71, 0x000A, "", true, std::make_unique<SimUsbApi>(bus));
    EXPECT_EQ(byDefault.logPath().rfind(fresh + "/libcom-", 0), 0u);
    com::setLogFolder("");
}

TEST(LineExtraction, ExactFitTooSmallAndEmptyLines) {
    Rig rig(Transport::Usb, false);
    ASSERT_EQ(rig.link().open(500, false), 0);
    // Four pieces, put straight into the device's buffer past the printer: "ok" with CR LF, an
    // empty line, "longer line", and an "x" without an end.
    rig.bus.devices[0].pending = "ok\r\n\nlonger line\nx";
    char line[16];
    int length = -1;
    // Three bytes just hold "ok" and its NUL; the CR is dropped with the LF.
    ASSERT_EQ(rig.link().readline(line, 3, &length, 100), 0);
    EXPECT_STREQ(line, "ok");
    EXPECT_EQ(length, 2);
    ASSERT_EQ(rig.link().readline(line, sizeof line, &length, 100), 0);
    EXPECT_EQ(length, 0);
    // The text has 11 characters and needs 12 bytes with the NUL. The returned 12 is an error code
    // and not that size: abortPrint returns it below as well. The line is kept, so the retry with
    // a larger buffer gets it.
    EXPECT_EQ(rig.link().readline(line, 11, &length, 100), 12);
    ASSERT_EQ(rig.link().readline(line, 12, &length, 100), 0);
    EXPECT_STREQ(line, "longer line");
    // The rest of a line that never ends: time-out, and nothing is lost.
    EXPECT_EQ(rig.link().readline(line, sizeof line, &length, 100), 9);
    rig.bus.devices[0].pending = "y\n";
    ASSERT_EQ(rig.link().readline(line, sizeof line, &length, 100), 0);
    EXPECT_STREQ(line, "xy");
    // A whole buffer without a line feed is garbage: it is dropped; the rest of that line makes the
    // next command fail with 12 and clear the input, and the one after works.
    rig.bus.devices[0].pending = std::string(5000, 'g') + "\n";
    EXPECT_EQ(rig.link().readline(line, sizeof line, &length, 100), 12);
    EXPECT_EQ(rig.link().abortPrint(100), 12);
    EXPECT_EQ(rig.link().abortPrint(100), 0);
}

}  // namespace
