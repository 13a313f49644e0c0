#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "base/FileUtil.h"
#include "base/NumberText.h"
#include "testkit/LongNames.h"
#include "testkit/TempDir.h"

using namespace base;
using testkit::TempDir;

TEST(FileUtil, Suffix) {
    const std::pair<const char*, const char*> rows[] = {
        {"model", ""},  {"A.STL", "stl"}, {"D:/scans.old/part", "old/part"},
        {"x.tar.GZ", "gz"}, {"trailing.", ""}, {"/home/ü/Модель.Obj", "obj"},
    };
    for (const auto& [path, suffix] : rows) EXPECT_EQ(fileSuffix(path), suffix) << path;
    EXPECT_EQ(toLowerCopy("ÄB\xC3\x84x"), "\xC3\x84" "b\xC3\x84x");  // bytes above 127 pass unchanged
    EXPECT_STREQ(skipBlanks(" \t x "), "x ");
}

namespace {
std::time_t fixedClock() {
    std::tm t{};
    t.tm_year = 2017 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
}  // namespace

TEST(FileUtil, TimeStampUsesTwelveHourClock) {
    setTimeSource(fixedClock);
    EXPECT_EQ(timeStamp(), "20170303 02:05:09");
    setTimeSource(nullptr);
    EXPECT_EQ(timeStamp().size(), 17u);
}

TEST(FileUtil, OpenFileStreamOnUtf8Path) {
    TempDir dir;
    const std::string path = dir.file("Ünïcødé модель 模型.txt");
    std::fstream s;
    ASSERT_TRUE(openFileStream(s, path, false, true));
    s << "hello";
    s.close();
    ASSERT_TRUE(openFileStream(s, path, false, false));
    std::string word;
    s >> word;
    EXPECT_EQ(word, "hello");
    EXPECT_FALSE(openFileStream(s, dir.file("missing.txt"), false, false));
    EXPECT_FALSE(s.is_open());
}

// A name is made absolute by joining it to the current folder, so that the kernel reads it as it
// read the name given: "lnk/../t.stl" names the file beside the link's target, not the one beside
// the link. Where the current folder was removed there is no absolute name to give.
TEST(FileUtil, AbsoluteFileNameJoinsWithoutTakingApartDotDot) {
    TempDir dir;
    const std::string started = std::filesystem::current_path().string();
    ASSERT_EQ(0, ::mkdir(dir.file("real").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(dir.file("work").c_str(), 0700));
    ASSERT_EQ(0, ::symlink(dir.file("real").c_str(), dir.file("work/lnk").c_str()));
    testkit::writeFile(dir.file("t.stl"), "beside the link's target");
    testkit::writeFile(dir.file("work/t.stl"), "beside the link");
    ASSERT_EQ(0, ::chdir(dir.file("work").c_str()));
    const struct {
        const char* name;
        std::string given, absolute;
    } rows[] = {
        {"relative", "t.stl", dir.file("work/t.stl")},
        {"up from a linked folder", "lnk/../t.stl", dir.file("work/lnk/../t.stl")},
        {"absolute stays", "/x/../y.stl", "/x/../y.stl"},
        {"empty stays empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.absolute, absoluteFileName(row.given));
    }
    std::ifstream beside(absoluteFileName("lnk/../t.stl"));
    std::string text;
    std::getline(beside, text);
    EXPECT_EQ("beside the link's target", text);

    ASSERT_EQ(0, ::mkdir(dir.file("gone").c_str(), 0700));
    ASSERT_EQ(0, ::chdir(dir.file("gone").c_str()));
    ASSERT_EQ(0, ::rmdir(dir.file("gone").c_str()));
    EXPECT_EQ("", absoluteFileName("g.stl")) << "the folder it was relative to is gone";
    ASSERT_EQ(0, ::chdir(started.c_str()));
}

TEST(FileUtil, OnlyRegularFilesOpenForReading) {
    TempDir dir;
    const std::string fifo = dir.file("fifo.gcode"), zero = dir.file("zero.x3g"), folder = dir.file("folder.stl");
    const std::string link = dir.file("link.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::fstream s;
    ASSERT_TRUE(openFileStream(s, dir.file("plain.txt"), false, true));
    s.close();
    ASSERT_EQ(symlink(dir.file("plain.txt").c_str(), link.c_str()), 0);
    for (const std::string& path : {fifo, zero, folder}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(openFileStream(s, path, true, false));
        EXPECT_FALSE(s.is_open());
    }
    EXPECT_TRUE(openFileStream(s, link, false, false));
}

TEST(FileUtil, ReplacingFileLeavesTargetUntilCommit) {
    TempDir dir;
    const std::string target = dir.file("out.bin");
    testkit::writeFile(target, "good");
    {
        ReplacingFile f(target, true);
        ASSERT_TRUE(f.isOpen());
        f.stream() << "half";
        // dropped without commit: the old file stays, the temporary goes
    }
    EXPECT_EQ(testkit::readFile(target), "good");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    {
        ReplacingFile f(target, true);
        f.stream() << "new";
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(testkit::readFile(target), "new");
    ReplacingFile nowhere(dir.file("no/such/folder/x"), true);
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.commit());
}

// Written anew from its start, the file holds only what came after: nothing of a longer first
// writing is left at its end, and the target stays as it was until the commit.
TEST(FileUtil, ReplacingFileRestartsEmpty) {
    TempDir dir;
    const std::string target = dir.file("out.gcode");
    testkit::writeFile(target, "good");
    ReplacingFile f(target, false);
    f.stream() << "a first writing, longer than the second";
    ASSERT_TRUE(f.restart());
    f.stream() << "second";
    EXPECT_EQ(testkit::readFile(target), "good");
    EXPECT_TRUE(f.commit());
    EXPECT_EQ(testkit::readFile(target), "second");
    EXPECT_FALSE(f.restart()) << "committed: nothing left to write anew";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The temporary name beside a target of up to 255 bytes stays within that limit: its name is cut
// short, at a character's start, and two writes of the same target at once still get names apart.
TEST(FileUtil, ReplacingFileTakesNamesUpToTheLimit) {
    for (const testkit::LongName& row : testkit::longFileNames(".stl")) {
        SCOPED_TRACE(row.label);
        TempDir dir;
        const std::string target = dir.file(row.name);
        {
            ReplacingFile first(target, true);
            ReplacingFile second(target, true);
            EXPECT_TRUE(first.isOpen() && second.isOpen());
            if (!first.isOpen() || !second.isOpen()) continue;
            const std::vector<std::string> temps = testkit::namesIn(dir.path());
            ASSERT_EQ(temps.size(), 2u);
            for (const std::string& temp : temps) {
                EXPECT_LE(temp.size(), 255u) << temp;
                const size_t tag = temp.rfind(".part");
                ASSERT_NE(tag, std::string::npos) << temp;
                EXPECT_EQ(row.name.compare(0, tag, temp, 0, tag), 0) << temp;
                const unsigned char cutAt = tag < row.name.size() ? static_cast<unsigned char>(row.name[tag]) : 0;
                EXPECT_NE(cutAt & 0xC0, 0x80) << "a character split: " << temp;
            }
            first.stream() << "first";
            second.stream() << "second";
            EXPECT_TRUE(first.commit());
        }
        EXPECT_EQ(testkit::namesIn(dir.path()), std::vector<std::string>{row.name});
        EXPECT_EQ(testkit::readFile(target), "first");
    }
}

TEST(NumberText, ParsesLikeStrtofInTheCLocale) {
    struct Row {
        const char* text;
        float value;
        size_t used;
    };
    const std::string tiny = "0." + std::string(50, '0') + "1", negativeTiny = "-" + tiny;
    const Row rows[] = {
        {"1.5", 1.5f, 3},     {"-2e3", -2000.f, 4}, {"+7", 7.f, 2},   {"  3.25x", 3.25f, 6},
        {"abc", 0.f, 0},      {"", 0.f, 0},         {".5", 0.5f, 2},  {"1e-60", 0.f, 5},
        {"-0", -0.f, 2},      {"+-1", 0.f, 0},
        // too small for a float without an exponent, or with a long mantissa: 0, as strtof gives
        {tiny.c_str(), 0.f, tiny.size()}, {negativeTiny.c_str(), -0.f, negativeTiny.size()},
        {"000.0000000000000000000000000000000000000000000000001e+2", 0.f, 56},
        {"0.0000000000000000000000000000000000000000000000000001e60", 1e8f, 57},
    };
    for (const Row& r : rows) {
        float v = 99;
        EXPECT_EQ(parseFloatPrefix(r.text, v), r.used) << r.text;
        EXPECT_EQ(v, r.value) << r.text;
    }
    float v = 0;
    parseFloatPrefix("1e60", v);
    EXPECT_TRUE(std::isinf(v));
    // only real overflow is infinite, also with a negative exponent
    for (const std::string& huge : {"1" + std::string(50, '0'), "1" + std::string(60, '0') + "e-5", std::string("1e99999999999999999999")}) {
        v = 0;
        EXPECT_EQ(parseFloatPrefix(huge, v), huge.size());
        EXPECT_TRUE(std::isinf(v)) << huge;
    }
    parseFloatPrefix("1e-99999999999999999999", v);
    EXPECT_EQ(v, 0.f);
    parseFloatPrefix("nan", v);
    EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(formatGeneral(1.0), "1");
    EXPECT_EQ(formatGeneral(-0.5), "-0.5");
    EXPECT_EQ(formatGeneral(1234567.0), "1.23457e+06");
    EXPECT_EQ(formatGeneral(1e-5), "1e-05");
    EXPECT_EQ(formatGeneral(static_cast<float>(0.1f)), "0.1");
}

TEST(NumberText, IgnoresTheProcessLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
    float v = 0;
    EXPECT_EQ(parseFloatPrefix("1.5", v), 3u);
    EXPECT_EQ(v, 1.5f);
    EXPECT_EQ(formatGeneral(2.25), "2.25");
    std::setlocale(LC_ALL, "C");
}

// A log line names its source file as it stands in the project, whichever machine built it.
TEST(FileUtil, LogLinesNameSourceFilesWithinTheProject) {
    testing::internal::CaptureStdout();
    logPrintf(__FILE__, __LINE__, "note\n");
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(line.rfind("[base/tests/FileUtilTest.cpp, ", 0), 0u) << line;
    EXPECT_EQ(line.find(MONDREL_SOURCE_DIR), std::string::npos) << line;
}
