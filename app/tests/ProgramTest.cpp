// The real program, started under the test run's X server with a private home folder.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testkit/FolderEntries.h"
#include "testkit/TempDir.h"

namespace {

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }

    // Runs the program with the given test hook (in the given home folder); returns its exit code.
    int run(const QString& hook) { return runIn(home(), hook); }
    // With a temp folder given, the system's temp folder (TMPDIR) is that one; what the program said
    // on standard error goes into `said` when given, else to the test's own.
    static int runIn(const QString& home, const QString& hook, const QString& tmp = QString(), QByteArray* said = nullptr) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("MONDREL_TEST_HOOK", hook);
        if (!tmp.isEmpty()) env.insert("TMPDIR", tmp);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(said ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(MONDREL_BINARY_DIR "/ui/main/mondrel"), QStringList());
        EXPECT_TRUE(program.waitForFinished(60000)) << "program did not end";
        if (said) *said = program.readAllStandardError();
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QString home() const { return QString::fromStdString(dir_.path().string()); }
    std::string log() const { return testkit::readFile(dir_.file(".cache/Mondrel/ui.log")); }

    testkit::TempDir dir_;
};

constexpr char kHeader[] = "Linux\nversion 3.26.3, 64 bits\n";

TEST_F(ProgramTest, StartsLogsAndWritesItsSettings) {
    ASSERT_EQ(run("quit"), 0);
    EXPECT_EQ(log().rfind(kHeader, 0), 0u) << log();
    EXPECT_NE(log().find("test hook \"quit\" active\n"), std::string::npos) << "Qt's messages go to the log";
    const QSettings config(home() + "/.config/Mondrel/config", QSettings::IniFormat);
    EXPECT_EQ(config.value("version").toString(), "3.26.3");
    EXPECT_EQ(config.value("history/machineId").toInt(), 9);

    testkit::writeFile(dir_.file(".cache/Mondrel/ui.log"), log() + "from the first run\n");
    ASSERT_EQ(run("quit"), 0);
    EXPECT_EQ(log().rfind(kHeader, 0), 0u);
    EXPECT_EQ(log().find("from the first run"), std::string::npos);
}

// A device or fifo in the settings file's place: the program starts with its defaults, neither
// blocked on nor filled from it, writes nothing through it, and the log names it and the file that
// stands in for it, which goes with the run: nothing is left in the temp folder.
TEST_F(ProgramTest, ASettingsFileThatIsNoRegularFileLeavesTheDefaults) {
    const QString config = home() + "/.config/Mondrel/config";
    ASSERT_TRUE(QDir().mkpath(home() + "/.config/Mondrel"));
    const QString tmp = home() + "/tmp";
    ASSERT_TRUE(QDir().mkpath(tmp));
    const struct {
        const char* name;
        std::function<bool()> make;
        bool link;
    } rows[] = {
        {"a link to a zero device",
         [&] { return ::symlink(testkit::zeroDevice(dir_).c_str(), config.toUtf8().constData()) == 0; }, true},
        {"a fifo", [&] { return mkfifo(config.toUtf8().constData(), 0600) == 0; }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(config.toUtf8().constData());
        ASSERT_TRUE(row.make());
        ASSERT_EQ(runIn(home(), "quit", tmp), 0);
        EXPECT_NE(log().find("settings file " + config.toStdString() + " is no regular file"), std::string::npos) << log();
        const std::string standIn = "keeps this run's settings in " + tmp.toStdString() + "/";
        EXPECT_NE(log().find(standIn), std::string::npos) << log();
        // (Qt keeps its runtime folder there where the session names none.)
        EXPECT_EQ(QDir(tmp).entryList({"mondrel*", "Mondrel*"}, QDir::AllEntries | QDir::Hidden).join(' ').toStdString(), "")
            << "left in the temp folder";
        struct stat st {};
        ASSERT_EQ(::lstat(config.toUtf8().constData(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), row.link);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

// Where TMPDIR names a missing folder, the file standing in for a settings file that is no regular
// file is made in /tmp (not at the root of the file system, where Qt's temp path of it leads), and
// goes with the run.
TEST_F(ProgramTest, TheSettingsStandInIsMadeInTmpWhereTmpdirIsMissing) {
    const QString config = home() + "/.config/Mondrel/config";
    ASSERT_TRUE(QDir().mkpath(home() + "/.config/Mondrel"));
    ASSERT_EQ(mkfifo(config.toUtf8().constData(), 0600), 0);
    ASSERT_EQ(runIn(home(), "quit", home() + "/missing"), 0);
    const std::string told = "keeps this run's settings in ";
    const size_t at = log().find(told);
    ASSERT_NE(at, std::string::npos) << log();
    const std::string standIn = log().substr(at + told.size(), log().find('\n', at) - at - told.size());
    EXPECT_EQ(standIn.rfind("/tmp/mondrel-", 0), 0u) << standIn;
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QString::fromStdString(standIn)).path())) << "left in /tmp";
    EXPECT_FALSE(QDir(home() + "/missing").exists());
}

TEST_F(ProgramTest, EscapingExceptionsEndInTheFatalBoxAndAFailureCode) {
    const struct {
        const char* hook;
        const char* message;
    } rows[] = {
        {"throw", "fatal error: injected start-up failure\n"},
        {"throw-int", "fatal error: Unknown error!\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(run(row.hook), 1) << row.hook;
        EXPECT_EQ(log().rfind(kHeader, 0), 0u);
        EXPECT_NE(log().find(row.message), std::string::npos) << log();
    }
}

// The start removes the slicing files that copies that ended left, and takes a lock of its own, only
// in a temp work folder that is private, and there only plain files of the user's own. One that
// others could have planted things in (a link in its place, a folder of another user, one that its
// group or anybody may write in) is left exactly as it was, and so is the folder a link points to,
// and what links planted there name: the run works in a private folder of its own in the system's
// temp folder, says why, and removes that folder as it ends.
TEST_F(ProgramTest, TheStartTouchesNoTempWorkFolderThatIsNotPrivate) {
    struct Row {
        const char* name;
        bool throughLink;  // the watched folder is another one, which a link in place of the folder names
        // Makes the temp work folder at path; false when this machine cannot make the case.
        std::function<bool(const std::string& path, const std::string& target)> make;
        bool used;
    };
    const Row rows[] = {
        {"private", false, [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0; }, true},
        {"a link planted in its place", true,
         [](const std::string& p, const std::string& target) {
             return mkdir(target.c_str(), 0700) == 0 && symlink(target.c_str(), p.c_str()) == 0;
         },
         false},
        // Only root can hand a folder to another user (nobody).
        {"a folder of another user", false,
         [](const std::string& p, const std::string&) {
             return geteuid() == 0 && mkdir(p.c_str(), 0700) == 0 && chown(p.c_str(), 65534, 65534) == 0;
         },
         false},
        {"a folder anybody may write in", false,
         [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 01777) == 0; },
         false},
        {"a folder its group may write in", false,
         [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0770) == 0; },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir home;
        const std::string path = home.file(".cache/Mondrel");
        std::filesystem::create_directories(home.file(".cache"));
        std::filesystem::create_directories(home.file("tmp"));
        const std::string target = row.throughLink ? home.file("elsewhere") : path;
        if (!row.make(path, target)) {
            ADD_FAILURE() << "cannot make the case here";
            continue;
        }
        // What a copy of the program that died while slicing left, lock file included; one of another
        // user (only root can make it); and a link in place of the log.
        testkit::writeFile(target + "/TVTemp_2147483646.gcode", "G1 X1\n");
        testkit::writeFile(target + "/SV_2147483646.lock", "");
        testkit::writeFile(target + "/TVTempConf_2147483645.cfg", "another user's\n");
        if (geteuid() == 0) {
            ASSERT_EQ(chown((target + "/TVTempConf_2147483645.cfg").c_str(), 65534, 65534), 0);
        }
        const std::string logTarget = home.file("log-target");
        testkit::writeFile(logTarget, "not the log\n");
        if (!row.used) {
            ASSERT_EQ(symlink(logTarget.c_str(), (target + "/ui.log").c_str()), 0);
        }
        const std::map<std::string, std::string> before = testkit::entriesIn(target);

        QByteArray said;
        ASSERT_EQ(runIn(QString::fromStdString(home.path().string()), "quit", QString::fromStdString(home.file("tmp")), &said),
                  0);
        const std::map<std::string, std::string> after = testkit::entriesIn(target);
        EXPECT_EQ(0, QDir(QString::fromStdString(home.file("tmp"))).entryList({"Mondrel-*"}, QDir::AllEntries | QDir::System).size())
            << "the run's own folder is removed as it ends";
        EXPECT_EQ(testkit::readFile(logTarget), "not the log\n");
        EXPECT_EQ(after.count("TVTempConf_2147483645.cfg"), 1u) << "another user's file stays";
        if (!row.used) {
            EXPECT_EQ(after, before);
            EXPECT_NE(said.indexOf("temp work folder not private"), -1) << said.toStdString();
            continue;
        }
        EXPECT_EQ(said.indexOf("temp work folder"), -1) << said.toStdString();
        EXPECT_EQ(after.count("TVTemp_2147483646.gcode"), 0u);
        EXPECT_EQ(after.count("SV_2147483646.lock"), 0u);
        EXPECT_EQ(after.count("ui.log"), 1u);
    }
}

// Without any display the program cannot start; the user reads why where it was started.
TEST(ProgramWithoutDisplay, SaysWhyOnStandardError) {
    testkit::TempDir dir;
    const QString home = QString::fromStdString(dir.path().string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(MONDREL_BINARY_DIR "/ui/main/mondrel"), QStringList());
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_FALSE(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(said.contains("could not connect to display") || said.contains("platform plugin")) << said.toStdString();
}

// The start script says so before it builds or starts anything.
TEST(ProgramWithoutDisplay, RunScriptSaysItNeedsADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {QStringLiteral(MONDREL_SOURCE_DIR "/scripts/run.sh")});
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_NE(script.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(script.readAllStandardError());
    EXPECT_TRUE(said.contains("needs a graphical display")) << said.toStdString();
    EXPECT_TRUE(script.readAllStandardOutput().isEmpty());
}

}  // namespace
