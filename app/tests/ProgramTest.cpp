// The real program, started under the test run's X server with a private home folder.
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

#include "testkit/TempDir.h"

namespace {

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }

    // Runs the program with the given test hook; returns its exit code.
    int run(const QString& hook) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        env.insert("XDG_CONFIG_HOME", home() + "/.config");
        env.insert("XDG_CACHE_HOME", home() + "/.cache");
        env.insert("MONDREL_TEST_HOOK", hook);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(MONDREL_BINARY_DIR "/ui/main/mondrel"), QStringList());
        EXPECT_TRUE(program.waitForFinished(60000)) << "program did not end";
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
