#include "app/ConfigMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MachineTable.h"
#include "app/PathTable.h"
#include "testkit/QStringPrint.h"
#include "testkit/ScopedEnv.h"
#include "testkit/UnusableTmpdirs.h"
#include "testkit/TempDir.h"

namespace {

class ConfigMgrTest : public testing::Test {
protected:
    // QSettings caches a file by name and time stamp: a file rewritten within the same second needs
    // a name of its own.
    QString path() const { return QString::fromStdString(dir_.file(name_)); }
    void writeConfig(const std::string& text, const std::string& name = "config") {
        name_ = name;
        testkit::writeFile(dir_.file(name_), text);
    }
    std::unique_ptr<ConfigMgr> open() { return std::make_unique<ConfigMgr>(path()); }
    std::string name_ = "config";
    QStringList keys() const { return QSettings(path(), QSettings::IniFormat).allKeys(); }
    testkit::TempDir dir_;
};

// A value of TMPDIR, and the folder that the run's own folders are made in with it: /tmp where
// TMPDIR names none that can hold one.
struct TmpdirRow {
    const char* name;
    std::string tmpdir;
    std::string parent;
};

std::vector<TmpdirRow> tmpdirRows(const testkit::TempDir& dir) {
    testkit::writeFile(dir.file("plain"), "x");
    mkdir(dir.file("tmp").c_str(), 0700);
    const std::string readOnly = dir.file("read-only");
    mkdir(readOnly.c_str(), 0500);
    return {
        {"a folder that can hold one", dir.file("tmp"), dir.file("tmp")},
        {"a missing folder", dir.file("missing"), "/tmp"},
        {"a plain file", dir.file("plain"), "/tmp"},
        {"a relative name", "tmp", "/tmp"},
        // Not even root can make anything there.
        {"a folder nobody can make anything in", "/proc", "/tmp"},
        // Root may write in it all the same, and does.
        {"a folder without write permission", readOnly, geteuid() == 0 ? readOnly : "/tmp"},
    };
}


TEST_F(ConfigMgrTest, FreshStartWritesVersionGeneralAndHistory) {
    const auto config = open();
    EXPECT_TRUE(config->firstRun);
    EXPECT_TRUE(config->versionChanged);
    EXPECT_EQ(config->general.language, defaultLanguage());
    EXPECT_EQ(config->general.fontSize, defaultFontSize());
    EXPECT_EQ(config->general.imaginaryVer, "3.26.3");
    EXPECT_TRUE(config->general.autoCheckUpdate);
    EXPECT_EQ(config->general.overhangThresh, 45.0f);
    EXPECT_EQ(config->history.windowRect, defaultWindowRect());
    EXPECT_EQ(config->history.connectUsb, "UNO 3D Printer");
    EXPECT_EQ(config->history.machineId, 9);
    EXPECT_EQ(config->slice.raft, 1);
    EXPECT_EQ(config->img2stl.baseThickness, 0.6);
    EXPECT_EQ(config->sliceExpert.choices.size(), 11);
    EXPECT_EQ(config->sliceExpert.choices[12].prefName, "57 PLA");
    EXPECT_EQ(config->sliceExpert.choices[8].prefName, "Ostrel II PLA");
    EXPECT_EQ(config->sliceExpert.choices[9].prefSln, 1);

    QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("version").toString(), "3.26.3");
    EXPECT_EQ(file.value("general_/language").toString(), defaultLanguage());
    EXPECT_EQ(file.value("general_/fontSize").toInt(), defaultFontSize());
    EXPECT_EQ(file.value("history/windowRect").toRect(), defaultWindowRect());
    EXPECT_EQ(file.value("history/loadFileDir").toString(), PathTable::path(DocumentsDir));
    EXPECT_EQ(file.childGroups(), (QStringList{"general_", "history"}));

    const auto again = open();
    EXPECT_FALSE(again->firstRun);
    EXPECT_FALSE(again->versionChanged);
}

TEST_F(ConfigMgrTest, RepairsOutOfRangeValuesAtStart) {
    const struct {
        const char* key;
        const char* stored;
        QVariant expected;
    } rows[] = {
        {"general_/fontSize", "3", defaultFontSize()},
        {"general_/fontSize", "-1", defaultFontSize()},
        {"general_/fontSize", "big", 0},  // no number reads as 0, a valid level
        {"general_/fontSize", "2", 2},
        {"general_/overhangThresh", "29.5", 45.0f},
        {"general_/overhangThresh", "60", 60.0f},
        {"general_/overhangThresh", "30", 30.0f},
        {"general_/overhangThresh", "60.5", 45.0f},
        {"general_/defExtruder", "-1", 0},
        {"general_/defExtruder", "1", 1},
        {"general_/defExtruder", "2", 0},
        {"general_/language", "xx_YY", defaultLanguage()},
        {"general_/language", "de_DE", "de_DE"},
        {"history/connectMode", "2", 0},
        {"history/connectMode", "1", 1},
        {"history/machineId", "3", 9},
        {"history/machineId", "12", 12},
    };
    int n = 0;
    for (const auto& row : rows) {
        const QString group = QString(row.key).section('/', 0, 0);
        const QString key = QString(row.key).section('/', 1);
        writeConfig("[General]\nversion=3.26.3\n[" + group.toStdString() + "]\n" + key.toStdString() + "=" + row.stored + "\n",
                    "config" + std::to_string(n++));
        const auto config = open();
        EXPECT_FALSE(config->versionChanged);
        const QVariant actual = key == "fontSize"       ? QVariant(config->general.fontSize)
                                : key == "overhangThresh" ? QVariant(config->general.overhangThresh)
                                : key == "defExtruder"    ? QVariant(config->general.defExtruder)
                                : key == "language"       ? QVariant(config->general.language)
                                : key == "connectMode"    ? QVariant(config->history.connectMode)
                                                          : QVariant(config->history.machineId);
        EXPECT_EQ(actual, row.expected) << row.key << " = " << row.stored;
    }
}

TEST_F(ConfigMgrTest, VersionChangeKeepsGeneralAndHistoryAndBacksUpTheOldFile) {
    writeConfig("[General]\nversion=3.20.0\n"
                "[general_]\nlanguage=de_DE\nshowOpenGLExcept=false\nexpertMode=true\n"
                "[history]\nwindowRect=@Rect(1 2 3 4)\nmachineId=10\nrecentFile=a.stl, b.stl\n"
                "[slice]\nraft=0\n[support]\ntype=1\n[img2stl]\nshape=2\n[sliceExpert]\nprefName_9=mine\n"
                "[solution]\nsingle9_1_0=0.3 0.3 2 3 3 10 1 1 80 100 210 210 50\n"
                "[feedback]\nhost=mail.example.org\nport=587\nmailbox=fb@example.org\npassword=\"s3cret; =x\"\n");
    const std::string before = testkit::readFile(dir_.file("config"));
    const auto config = open();
    EXPECT_FALSE(config->firstRun);
    EXPECT_TRUE(config->versionChanged);
    EXPECT_EQ(config->general.language, "de_DE");
    EXPECT_TRUE(config->general.expertMode);
    EXPECT_TRUE(config->general.showOpenGLExcept);
    EXPECT_EQ(config->history.windowRect, defaultWindowRect());
    EXPECT_EQ(config->history.machineId, 10);
    EXPECT_EQ(config->history.recentFile, (QStringList{"a.stl", "b.stl"}));
    EXPECT_EQ(config->slice.raft, 1);
    EXPECT_EQ(config->support.type, 0);
    EXPECT_EQ(config->img2stl.shape, 0);
    EXPECT_EQ(config->sliceExpert.choices[9].prefName, "UNO PLA");

    QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("version").toString(), "3.26.3");
    // The mail account the installer put there is no setting of a program version: it stays.
    EXPECT_EQ(file.childGroups(), (QStringList{"feedback", "general_", "history"}));
    EXPECT_EQ(file.value("feedback/host").toString(), "mail.example.org");
    EXPECT_EQ(file.value("feedback/port").toInt(), 587);
    EXPECT_EQ(file.value("feedback/mailbox").toString(), "fb@example.org");
    EXPECT_EQ(file.value("feedback/password").toString(), "s3cret; =x");
    EXPECT_EQ(testkit::readFile(dir_.file("config.3.20.0.bak")), before);
}

TEST_F(ConfigMgrTest, HostileOldVersionDoesNotNameTheBackup) {
    writeConfig("[General]\nversion=../../evil\n");
    open();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir_.file("config.unknown.bak"))));
    EXPECT_EQ(QDir(QString::fromStdString(dir_.path().string())).entryList(QDir::Files).size(), 2);
}

// QSettings keeps the first error it met: the parse error of a malformed file must not be taken for
// a failed write once start-up has rewritten the file; a write that really fails is still reported.
TEST_F(ConfigMgrTest, OnlyWritesThatFailAreReported) {
    writeConfig("[General]\nversion=3.26.3\n[general_\nfontSize=7\n[history]\nmachineId=3\n");
    testing::internal::CaptureStdout();
    auto config = open();
    config->saveGeneral();
    config->saveHistory();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("not written"), std::string::npos) << out;
    QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("history/machineId").toInt(), 9);
    EXPECT_EQ(file.status(), QSettings::NoError);

    // A file takes the folder's place: the next write cannot land (even for root).
    ASSERT_TRUE(QDir(QString::fromStdString(dir_.path().string())).removeRecursively());
    testkit::writeFile(dir_.path().string(), "not a folder");
    testing::internal::CaptureStdout();
    config->saveGeneral();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("settings group general_ not written"), std::string::npos) << out;
}

// A device, a fifo or a folder in the settings file's place (or a link to one) is read as no file:
// the store starts from its defaults at once, without reading from it (a fifo would block, a device
// feed it without end), writes nothing through it, and the log names it.
TEST_F(ConfigMgrTest, WhatIsNoRegularFileIsNeitherReadNorWritten) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> make;
        bool link;  // else no link of any kind after the writes
    } rows[] = {
        {"a link to a zero device",
         [this](const QString& path) { return QFile::link(QString::fromStdString(testkit::zeroDevice(dir_)), path); }, true},
        {"a fifo", [](const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, false},
        {"a folder", [](const QString& path) { return QDir().mkdir(path); }, false},
    };
    int fileNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        name_ = "odd" + std::to_string(++fileNumber);
        ASSERT_TRUE(row.make(path()));
        const QFileInfo before(path());
        testing::internal::CaptureStdout();
        auto config = open();
        config->history.machineId = 10;
        config->saveHistory();
        config->saveGeneral();
        config.reset();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("settings file " + path().toStdString() + " is no regular file"), std::string::npos) << log;
        EXPECT_EQ(log.find("not written"), std::string::npos) << log;
        const QFileInfo after(path());
        EXPECT_EQ(after.isSymLink(), row.link);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_FALSE(after.isFile());
        EXPECT_EQ(QDir(QString::fromStdString(dir_.path().string())).entryList({"*.bak"}, QDir::Files), QStringList());
    }
    // Started again over the link: its defaults again, nothing of the last run's kept.
    name_ = "odd1";
    const auto again = open();
    EXPECT_EQ(again->history.machineId, 9);
    EXPECT_EQ(again->general.fontSize, defaultFontSize());
}

// Where TMPDIR names no folder that can hold the file standing in for one that is no regular file,
// that file is made in /tmp: never at the root of the file system (where Qt's temp path of a
// missing TMPDIR put it), and the log never names an empty file.
TEST_F(ConfigMgrTest, TheStandInIsMadeInTmpWhereTmpdirCannotHoldIt) {
    const std::string told = "keeps this run's settings in ";
    int fileNumber = 0;
    for (const TmpdirRow& row : tmpdirRows(dir_)) {
        SCOPED_TRACE(row.name);
        name_ = "fifo" + std::to_string(++fileNumber);
        ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        const std::string rootBefore = testkit::rootEntries();
        std::string standIn;
        {
            const testkit::ScopedEnv tmpdir("TMPDIR", row.tmpdir.c_str());
            testing::internal::CaptureStdout();
            auto config = open();
            config->history.machineId = 10;
            config->saveHistory();
            const std::string log = testing::internal::GetCapturedStdout();
            const size_t at = log.find(told);
            ASSERT_NE(at, std::string::npos) << log;
            standIn = log.substr(at + told.size(), log.find('\n', at) - at - told.size());
            EXPECT_EQ(standIn.rfind(row.parent + "/mondrel-", 0), 0u) << standIn;
            EXPECT_NE(testkit::readFile(standIn).find("machineId=10\n"), std::string::npos);
            // A line that ends where a file's name belongs names an empty one.
            EXPECT_EQ(log.find(" \n"), std::string::npos) << log;
            EXPECT_EQ(log.find("not written"), std::string::npos) << log;
            EXPECT_EQ(testkit::rootEntries(), rootBefore);
        }
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(QString::fromStdString(standIn)).path())) << "goes with the store";
    }
}

// Where no folder can hold a file standing in for one that is no regular file, the log says so once
// and the run keeps its settings in memory: they read and take values as ever, and no file is made
// or named.
TEST_F(ConfigMgrTest, WhereNoStandInCanBeMadeTheSettingsAreKeptInMemory) {
    const struct {
        const char* name;
        std::vector<std::string> tempFolders;
    } rows[] = {
        {"no folder can hold one", {dir_.file("missing"), "/proc"}},
        {"no folder at all", {}},
    };
    const MachineDef& machine = MachineTable::instance().machines.first();
    const MaterialSolutions& presets = machine.solutions.first();
    int fileNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        name_ = "fifo" + std::to_string(++fileNumber);
        ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        const QDir folder(QString::fromStdString(dir_.path().string()));
        const QStringList entriesBefore = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        testing::internal::CaptureStdout();
        {
            ConfigMgr config(path(), row.tempFolders);
            EXPECT_TRUE(config.firstRun);
            EXPECT_EQ(config.general.language, defaultLanguage());
            EXPECT_EQ(config.general.fontSize, defaultFontSize());
            EXPECT_EQ(config.history.machineId, 9);
            EXPECT_EQ(config.history.connectUsb, "UNO 3D Printer");
            EXPECT_EQ(config.slice.raft, 1);
            EXPECT_EQ(config.sliceExpert.choices[12].prefName, "57 PLA");
            EXPECT_EQ(config.solution(machine.id, presets.materialId, 0).toString(),
                      presets.solutions.first().toString());

            config.history.machineId = 10;
            config.slice.pauseHeights = {2.5};
            config.solution(machine.id, presets.materialId, 0).layerHeight = 0.05f;
            config.saveHistory();
            config.saveSlice();
            config.saveSolutions(machine.id, presets.materialId, 0);
            EXPECT_EQ(config.history.machineId, 10);
            EXPECT_EQ(config.slice.pauseHeights, QVector<double>{2.5});
            EXPECT_EQ(config.solution(machine.id, presets.materialId, 0).layerHeight, 0.05f);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        const size_t told = log.find("settings file " + path().toStdString() + " is no regular file");
        ASSERT_NE(told, std::string::npos) << log;
        EXPECT_EQ(log.find("settings file", told + 1), std::string::npos) << "said once: " << log;
        EXPECT_NE(log.find("keeps this run's settings in memory only"), std::string::npos) << log;
        for (const std::string& folder : row.tempFolders)
            EXPECT_NE(log.find(folder + "/mondrel-"), std::string::npos) << "why not " << folder << ": " << log;
        EXPECT_EQ(log.find(" \n"), std::string::npos) << log;
        EXPECT_EQ(log.find("not written"), std::string::npos) << log;
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entriesBefore);
    }
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

// A damaged line costs only its own setting: the others are read, the damaged file is kept beside
// as it was, the log tells, and the next write leaves a file that reads cleanly with them.
TEST_F(ConfigMgrTest, ADamagedFileKeepsWhatReadsAndIsBackedUp) {
    const std::string good =
        "[General]\nversion=3.26.3\n\n[general_]\nlanguage=de_DE\nfontSize=1\n\n"
        "[history]\nloadFileDir=/home/u/models\nrecentFile=/home/u/a.stl, /home/u/b.stl\nmachineId=10\n"
        "showOutline=true\n\n[slice]\nraft=0\nbrim=true\n\n[support]\ntype=1\n";
    std::string junk;
    for (int i = 0; i < 200; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    ASSERT_NE(junk.find('"'), std::string::npos);
    ASSERT_NE(junk.find('\n'), std::string::npos);
    const struct {
        const char* name;
        std::string text;
        std::string lost;  // the key that takes its default
    } rows[] = {
        {"a clean file", good, ""},
        {"an unclosed quote", replaced(good, "loadFileDir=/home", "loadFileDir=\"/home"), "loadFileDir"},
        {"junk in the middle", replaced(good, "[history]", junk + "\n[history]"), ""},
        {"a backslash at a line end", replaced(good, "b.stl\n", "b.stl\\\n"), "recentFile"},
        {"cut short", good.substr(0, good.size() - 3), "type"},
    };
    const QString backup = QString::fromStdString(dir_.file("config.damaged.bak"));
    int fileNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.text.empty());
        QFile::remove(backup);
        writeConfig(row.text, "config" + std::to_string(++fileNumber));
        testing::internal::CaptureStdout();
        const auto config = open();
        const std::string log = testing::internal::GetCapturedStdout();
        const bool damaged = row.text != good;
        EXPECT_EQ(log.find("did not read cleanly") != std::string::npos, damaged) << log;
        if (damaged) EXPECT_EQ(testkit::readFile(backup.toStdString()), row.text);
        else EXPECT_FALSE(QFile::exists(backup));

        EXPECT_FALSE(config->versionChanged);
        const auto kept = [&row](const char* key) { return row.lost != key; };
        EXPECT_EQ(config->general.language, "de_DE");
        EXPECT_EQ(config->general.fontSize, 1);
        EXPECT_EQ(config->history.loadFileDir,
                  kept("loadFileDir") ? QStringLiteral("/home/u/models") : PathTable::path(DocumentsDir));
        EXPECT_EQ(config->history.recentFile,
                  kept("recentFile") ? QStringList({"/home/u/a.stl", "/home/u/b.stl"}) : QStringList());
        EXPECT_EQ(config->history.machineId, 10);
        EXPECT_TRUE(config->history.showOutline);
        EXPECT_EQ(config->slice.raft, 0);
        EXPECT_TRUE(config->slice.brim);
        EXPECT_EQ(config->support.type, kept("type") ? 1 : 0);

        config->saveHistory();
        const QByteArray written = QByteArray::fromStdString(testkit::readFile(path().toStdString()));
        EXPECT_TRUE(readableSettingsText(written).clean) << written.toStdString();
        const QSettings file(path(), QSettings::IniFormat);
        EXPECT_EQ(file.value("history/machineId").toInt(), 10);
        EXPECT_EQ(file.value("slice/brim").toBool(), true);
        EXPECT_EQ(file.value("support/type").toInt(), kept("type") ? 1 : 0);
    }
}

// A damaged file's readable lines are read from a file of their own: where TMPDIR names no folder
// that can hold it, it is made in /tmp, and never at the root.
TEST_F(ConfigMgrTest, ADamagedFileKeepsWhatReadsWhereTmpdirCannotHoldAFile) {
    // The quote left open would take the lines after it, up to the end of the file.
    const std::string text =
        "[General]\nversion=3.26.3\n[history]\nloadFileDir=\"/home/u/models\nmachineId=10\n[slice]\nraft=0\n";
    int fileNumber = 0;
    for (const TmpdirRow& row : tmpdirRows(dir_)) {
        SCOPED_TRACE(row.name);
        writeConfig(text, "damaged" + std::to_string(++fileNumber));
        const std::string rootBefore = testkit::rootEntries();
        const testkit::ScopedEnv tmpdir("TMPDIR", row.tmpdir.c_str());
        testing::internal::CaptureStdout();
        const auto config = open();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("did not read cleanly (lines left out: 4)"), std::string::npos) << log;
        EXPECT_EQ(config->history.loadFileDir, PathTable::path(DocumentsDir));
        EXPECT_EQ(config->history.machineId, 10);
        EXPECT_EQ(config->slice.raft, 0);
        EXPECT_EQ(testkit::rootEntries(), rootBefore);
    }
}

// Every line that the rewritten file goes without is named in the log: for each row the damaged
// file is read and one group written, and each line of it is either named or still in the file.
TEST_F(ConfigMgrTest, TheLogNamesEveryLineLeftOut) {
    const std::string head = "[General]\nversion=3.26.3\n\n[feedback]\nhost=mail.example\n";
    const std::string tail = "port=25\nmailbox=m@example\n";
    const struct {
        const char* name;
        std::string damaged;  // lines between head and tail
        const char* named;    // what the log says of the lines left out
    } rows[] = {
        {"words without '='", "just words\n", "6"},
        {"a hash comment", "# the mail account\n", "6"},
        {"an escaped '='", "password\\=secret\n", "6"},
        {"a quoted '='", "pass\"=\"word\n", "6"},
        {"'=' after a comment's start", "password ;=secret\n", "6"},
        {"an unclosed quote", "password=\"secret\n", "6"},
        {"a control character", "password=sec\x01ret\n", "6"},
        {"several", "just words\npassword=secret\n\tmore words\nuser=\"me\n", "6, 8, 9"},
    };
    int fileNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = head + row.damaged + tail;
        writeConfig(text, "words" + std::to_string(++fileNumber));
        testing::internal::CaptureStdout();
        const auto config = open();
        const std::string log = testing::internal::GetCapturedStdout();
        const size_t from = log.find("(lines left out: "), to = log.find(')', from);
        EXPECT_NE(to, std::string::npos) << "the log names no line: " << log;
        if (to == std::string::npos) continue;
        const std::string namedText = log.substr(from + 17, to - from - 17);
        EXPECT_EQ(namedText, row.named);
        config->saveHistory();

        const std::string written = testkit::readFile(path().toStdString());
        const QStringList named = QString::fromStdString(namedText).split(QStringLiteral(", "));
        const QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            if (line.isEmpty() || line.startsWith('[') || named.contains(QString::number(i + 1))) continue;
            EXPECT_NE(written.find(line.toStdString() + "\n"), std::string::npos)
                << "line " << i + 1 << " is neither named nor kept: " << line.toStdString() << "\n" << written;
        }
    }
}

std::string withoutLines(std::string text, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) text = replaced(text, line + "\n", "");
    return text;
}

// A hand edit that took out [group] lines puts the keys of those groups into the group above them,
// where the program would not look for them (every key into General when all are gone). Such a
// file is damaged: the log names it, it is kept beside, and each key that belongs to one group only
// is read in that group; the others stay in the file as they were.
TEST_F(ConfigMgrTest, KeysOutsideTheirGroupsAreReadInThemAndTheFileIsKept) {
    const std::string good =
        "[General]\nversion=3.26.3\n\n[general_]\nlanguage=de_DE\nfontSize=1\n\n"
        "[history]\nloadFileDir=/home/u/models\nrecentFile=/home/u/a.stl, /home/u/b.stl\nmachineId=10\n\n"
        "[slice]\npreviewAfterSlice=false\nraft=0\nsupport=2\n\n[support]\ntype=1\n\n"
        "[feedback]\nhost=mail.example.org\nport=587\nmailbox=fb@example.org\npassword=\"s3cret; =x\"\n";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> keptAsTheyWere;  // keys of several groups, left where the edit put them
    } rows[] = {
        {"every [group] line gone",
         withoutLines(good, {"[General]", "[general_]", "[history]", "[slice]", "[support]", "[feedback]"}),
         {"previewAfterSlice"}},
        {"the history's line gone", withoutLines(good, {"[history]"}), {}},
        {"the mail account's line gone", withoutLines(good, {"[feedback]"}), {}},
    };
    const QString backup = QString::fromStdString(dir_.file("config.damaged.bak"));
    int fileNumber = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.text, good);
        QFile::remove(backup);
        writeConfig(row.text, "grouped" + std::to_string(++fileNumber));
        testing::internal::CaptureStdout();
        const auto config = open();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("settings file " + path().toStdString() + " did not read cleanly"), std::string::npos)
            << log;
        EXPECT_EQ(testkit::readFile(backup.toStdString()), row.text);

        EXPECT_FALSE(config->versionChanged);
        EXPECT_EQ(config->general.language, "de_DE");
        EXPECT_EQ(config->general.fontSize, 1);
        EXPECT_EQ(config->history.loadFileDir, "/home/u/models");
        EXPECT_EQ(config->history.recentFile, QStringList({"/home/u/a.stl", "/home/u/b.stl"}));
        EXPECT_EQ(config->history.machineId, 10);
        EXPECT_EQ(config->slice.raft, 0);
        EXPECT_EQ(config->slice.support, 2);
        EXPECT_EQ(config->slice.previewAfterSlice, !row.keptAsTheyWere.empty());
        EXPECT_EQ(config->support.type, 1);
        // The mail account is read by another part of the program, through a store of its own.
        const QSettings account(path(), QSettings::IniFormat);
        EXPECT_EQ(account.value("feedback/host").toString(), "mail.example.org");
        EXPECT_EQ(account.value("feedback/port").toInt(), 587);
        EXPECT_EQ(account.value("feedback/password").toString(), "s3cret; =x");

        config->saveHistory();
        const QSettings file(path(), QSettings::IniFormat);
        for (const std::string& key : row.keptAsTheyWere)
            EXPECT_EQ(file.value(QString::fromStdString(key)).toString(), "false") << key;
        EXPECT_EQ(file.value("history/loadFileDir").toString(), "/home/u/models");
        EXPECT_EQ(file.value("feedback/mailbox").toString(), "fb@example.org");
        EXPECT_EQ(file.value("slice/support").toInt(), 2);
        EXPECT_EQ(file.value("support/type").toInt(), 1);
        // Read again, the file is whole: nothing more is said or kept.
        QFile::remove(backup);
        testing::internal::CaptureStdout();
        open();
        const std::string again = testing::internal::GetCapturedStdout();
        EXPECT_EQ(again.find("did not read cleanly"), std::string::npos) << again;
        EXPECT_FALSE(QFile::exists(backup));
    }
}

// Where each key found outside its groups goes: to the one group it belongs to, unless another
// key there or beside it makes that unclear.
TEST(SettingsKeysTest, StrayKeysGoToTheOneGroupTheyBelongTo) {
    const struct {
        const char* name;
        QStringList keys;
        QMap<QString, QString> homes;
    } rows[] = {
        {"keys in their groups", {"version", "general_/language", "history/machineId", "feedback/host"}, {}},
        {"keys in General", {"version", "language", "machineId", "host", "type", "shape"},
         {{"language", "general_/language"}, {"machineId", "history/machineId"}, {"host", "feedback/host"},
          {"type", "support/type"}, {"shape", "img2stl/shape"}}},
        {"a history key under general_", {"general_/language", "general_/loadFileDir"},
         {{"general_/loadFileDir", "history/loadFileDir"}}},
        {"the version under a group", {"support/version"}, {{"support/version", "version"}}},
        {"a key of two groups", {"previewAfterSlice"}, {{"previewAfterSlice", ""}}},
        {"a home that holds the key", {"machineId", "history/machineId"}, {{"machineId", ""}}},
        {"two strays of one home", {"machineId", "general_/machineId"},
         {{"machineId", ""}, {"general_/machineId", ""}}},
        {"a slice key named like a group", {"support", "support/type"}, {{"support", "slice/support"}}},
        {"presets and expert choices", {"single9_1_0", "mixed5_1.3_0", "UNO PLA_1", "prefName_12", "prefSln_9"},
         {{"single9_1_0", "solution/single9_1_0"}, {"mixed5_1.3_0", "solution/mixed5_1.3_0"},
          {"UNO PLA_1", "solutionExpert/UNO PLA_1"}, {"prefName_12", "sliceExpert/prefName_12"},
          {"prefSln_9", "sliceExpert/prefSln_9"}}},
        {"keys nobody knows", {"myKey", "general_/other", "history/x"}, {}},
        {"groups the program does not own", {"plugin/language", "a/b/language"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(strayKeyHomes(row.keys), row.homes);
    }
}

// Lines as QSettings reads them: a quote or a line end is escaped by a backslash, and an unquoted
// semicolon starts a comment.
TEST(SettingsTextTest, LinesThatWouldRunIntoTheNextAreLeftOut) {
    const struct {
        const char* line;
        bool leftOut;
        bool clean;
    } rows[] = {
        {"a=\\\"b", false, true},  {"a=\"b;c\"", false, true}, {"a=b ;\"c", false, true},
        {"; a \" comment", false, true}, {"a=\"b", true, false}, {"a=b\\", true, false},
        {"a=b\\\\", false, true}, {"a=\x01", true, false},     {"[section", false, false},
        {"just words", true, false}, {"a\\=b", true, false},        {"a\"=\"b", true, false},
        {"a ;=b", true, false},      {"=b", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const SettingsText text = readableSettingsText(QByteArray(row.line) + "\nnext=1\n");
        EXPECT_EQ(text.leftOut, row.leftOut ? QVector<int>{1} : QVector<int>{});
        EXPECT_EQ(text.clean, row.clean);
        EXPECT_TRUE(text.readable.endsWith("\nnext=1\n") || text.readable == "next=1\n");
    }
}

TEST_F(ConfigMgrTest, GroupsRoundTripThroughTheFile) {
    {
        const auto config = open();
        config->general.disabledAds = QStringList{"ad1", "ad2"};
        config->general.overhangThresh = 33.5f;
        config->saveGeneral();
        config->history.recentIpPort = QStringList{"10.10.100.254:8899"};
        config->history.showOutline = true;
        config->saveHistory();
        config->slice.materialL = 5;
        config->slice.fan = 4;
        config->slice.fanOnHeight = 2.5;
        config->slice.pauseHeights = {0.1, 12.35};
        config->saveSlice();
        config->sliceExpert.printAfterSlice = true;
        config->sliceExpert.choices[12] = {"57 ABS", 2};
        config->sliceExpert.choices[42] = {"other", 0};  // stored, but not read back
        config->saveSliceExpert();
        config->support.type = 1;
        config->support.linePillarSize = 2.25;
        config->support.touchPlatOnly = true;
        config->saveSupport();
        config->img2stl.darkBulge = false;
        config->img2stl.topThickness = 3.5;
        config->saveImg2stl();
    }
    const auto config = open();
    EXPECT_EQ(config->general.disabledAds, (QStringList{"ad1", "ad2"}));
    EXPECT_EQ(config->general.overhangThresh, 33.5f);
    EXPECT_EQ(config->history.recentIpPort, QStringList{"10.10.100.254:8899"});
    EXPECT_TRUE(config->history.showOutline);
    EXPECT_EQ(config->slice.materialL, 5);
    EXPECT_EQ(config->slice.fan, 4);
    EXPECT_EQ(config->slice.fanOnHeight, 2.5);
    EXPECT_EQ(config->slice.pauseHeights, (QVector<double>{0.1f, 12.35f}));  // through single precision
    EXPECT_TRUE(config->sliceExpert.printAfterSlice);
    EXPECT_EQ(config->sliceExpert.choices[12].prefName, "57 ABS");
    EXPECT_EQ(config->sliceExpert.choices[12].prefSln, 2);
    EXPECT_FALSE(config->sliceExpert.choices.contains(42));
    EXPECT_EQ(config->support.type, 1);
    EXPECT_EQ(config->support.linePillarSize, 2.25);
    EXPECT_TRUE(config->support.touchPlatOnly);
    EXPECT_FALSE(config->img2stl.darkBulge);
    EXPECT_EQ(config->img2stl.topThickness, 3.5);

    QSettings file(path(), QSettings::IniFormat);
    EXPECT_EQ(file.value("slice/pauseHeights").toStringList(), (QStringList{"0.1", "12.35"}));
    EXPECT_EQ(file.value("support/overhagThresh").toDouble(), 55.0);
    EXPECT_EQ(file.value("sliceExpert/prefName_42").toString(), "other");
}

TEST(ConfigDefaultsTest, NumberListsPassThroughSinglePrecision) {
    EXPECT_EQ(doublesToStrings({0.1, 1234567, 12.35}), (QStringList{"0.1", "1.23457e+06", "12.35"}));
    const QVector<double> read = stringsToDoubles({"0.1", "12.35", "junk"});
    EXPECT_EQ(read, (QVector<double>{static_cast<double>(0.1f), static_cast<double>(12.35f), 0.0}));
    EXPECT_EQ(doublesToStrings(read), (QStringList{"0.1", "12.35", "0"}));
}

TEST(ConfigDefaultsTest, FontSizeLevelByDpi) {
    const struct {
        double dpi;
        int level;
    } rows[] = {{72, 0}, {96, 0}, {96.5, 1}, {144, 1}, {144.5, 2}, {288, 2}};
    for (const auto& row : rows) EXPECT_EQ(fontSizeForDpi(row.dpi), row.level) << row.dpi;
}

// The level the dots per inch ask for, where its least window size (800 x 600, 1200 x 900,
// 1600 x 1200) fits the available area less the frame (16 across) and twice the title bar.
TEST(ConfigDefaultsTest, FontSizeLevelFitsTheScreen) {
    const struct {
        const char* name;
        double dpi;
        QSize available;
        int level;
    } rows[] = {
        {"a laptop screen whose dots ask for the middle level", 100, {1366, 768}, 0},
        {"a laptop screen whose dots ask for the largest level", 150, {1366, 768}, 0},
        {"a screen of 1024 lines", 100, {1280, 1024}, 1},
        {"1080 lines whose dots ask for the largest level", 150, {1920, 1080}, 1},
        {"1080 lines at the usual dots", 96, {1920, 1080}, 0},
        {"a screen that holds the largest level", 150, {2560, 1440}, 2},
        {"the middle level's height exactly", 100, {1216, 960}, 1},
        {"a pixel short of it", 100, {1216, 959}, 0},
        {"smaller than the small level's size", 150, {640, 480}, 0},
    };
    for (const auto& row : rows) EXPECT_EQ(fontSizeForScreen(row.dpi, row.available, 30), row.level) << row.name;
}

TEST(ConfigDefaultsTest, WindowRectCentredAndCapped) {
    EXPECT_EQ(windowRectFor({1366, 728}, 30, 0), QRect(203, 30, 960, 668));
    EXPECT_EQ(windowRectFor({1920, 1080}, 30, 0), QRect(480, 180, 960, 720));
    EXPECT_EQ(windowRectFor({3840, 2160}, 30, 2), QRect(960, 360, 1920, 1440));
    EXPECT_EQ(windowRectFor({1280, 1024}, 25, 1), QRect(8, 25, 1264, 974));
}

// Stored rectangles as settings files carry them: from this machine, from a machine with other
// screens, and written by hand.
TEST(ConfigDefaultsTest, StoredWindowRectIsFittedToTheScreens) {
    const QVector<QRect> oneScreen = {QRect(0, 0, 1920, 1050)};  // a task bar of 30 below
    const QVector<QRect> twoScreens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const struct {
        const char* name;
        QRect stored;
        QVector<QRect> screens;
        QRect fitted;  // null: the default is taken
    } rows[] = {
        {"on the screen", QRect(60, 80, 900, 700), oneScreen, QRect(60, 80, 900, 700)},
        {"on the second screen", QRect(2000, 100, 900, 700), twoScreens, QRect(2000, 100, 900, 700)},
        {"the whole number range", QRect(-99999, -99999, 2147483647, 2147483647), oneScreen,
         QRect(0, 30, 1920, 1020)},
        {"larger than the screen", QRect(100, 100, 2500, 1400), oneScreen, QRect(0, 30, 1920, 1020)},
        {"title bar above the screen", QRect(200, 0, 900, 700), oneScreen, QRect(200, 30, 900, 700)},
        {"partly past the right edge", QRect(1500, 500, 900, 700), oneScreen, QRect(1020, 350, 900, 700)},
        {"mostly on the second screen", QRect(1800, 100, 900, 700), twoScreens, QRect(1920, 100, 900, 700)},
        {"on a monitor that is gone", QRect(5000, 4000, 900, 700), oneScreen, QRect()},
        {"a gone monitor left of the screen", QRect(-2000, 0, 1280, 1024), oneScreen, QRect()},
        {"empty", QRect(100, 100, 0, 0), oneScreen, QRect()},
        {"negative size", QRect(100, 100, -900, -700), oneScreen, QRect()},
        {"no screen", QRect(60, 80, 900, 700), {}, QRect()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitWindowRect(row.stored, row.screens, 30), row.fitted);
    }
}

TEST(ConfigDefaultsTest, LanguageFromLocale) {
    QStringList codes;
    for (const char* c : {"ar_AE", "cs_CZ", "de_DE", "en_US", "es_CL", "fr_FR", "ja_JP", "ko_KR", "pl_PL", "pt_BR",
                          "tr_TR", "zh_CN", "zh_TW"})
        codes << c;
    const struct {
        const char* locale;
        const char* code;
    } rows[] = {{"de_AT", "de_DE"}, {"es_ES", "es_CL"}, {"zh_HK", "zh_CN"}, {"zh_TW", "zh_TW"},
                {"it_IT", "en_US"}, {"C", "en_US"}};
    for (const auto& row : rows) EXPECT_EQ(languageForLocale(codes, row.locale), row.code) << row.locale;
    EXPECT_EQ(languageForLocale({"de_DE"}, "it_IT"), "");
}

}  // namespace
