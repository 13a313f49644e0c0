// The printer management tests run offscreen with a private home folder, the real task thread
// (without an OpenGL context) and the printer-link manager registered as the jobs' printer side.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "app/FileNameCodec.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "base/ThreadsAtExit.h"
#include "testkit/OwnXServer.h"
#include "ui/printer/ComMgr.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    std::string root = (std::filesystem::temp_directory_path() / "mondrel-printer-XXXXXX").string();
    if (!mkdtemp(root.data())) return 1;
    const std::filesystem::path home = std::filesystem::path(root) / "home";
    std::filesystem::create_directories(home / "Documents");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    // A screen of the size the run names, or the test run's own platform when it names one (the
    // virtual X server of the test command), else offscreen: nothing is ever shown on a real screen.
    const auto screen = testkit::screenOfTheRun();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    base::waitForOtherThreadsAtExit();
    QApplication app(argc, argv);
    // File names as the program carries them: any bytes.
    FileNameCodec::installForLocale();
    TaskMgr::instance().startThread(nullptr);
    ComMgr::registerPrinterSide();
    const int result = RUN_ALL_TESTS();
    ComMgr::instance()->exitThread(-1);
    TaskMgr::instance().stop(-1);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return result;
}
