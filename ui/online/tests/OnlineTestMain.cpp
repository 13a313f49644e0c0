// The online services' tests run with a private home folder (settings, caches and the temp work
// folder build themselves there) and their dialogs on the minimal platform (never on a screen). Every server they
// talk to is one they start on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "TestHome.h"
#include "app/TaskMgr.h"
#include "ui/printer/ComMgr.h"
#include "base/ThreadsAtExit.h"
#include "testkit/OwnXServer.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // The dialogs' texts are measured (and pictured) on a platform that has fonts: a screen of the
    // size the run names, or the test run's own (the virtual X server of the test command), else
    // offscreen.
    const auto screen = testkit::screenOfTheRun();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path home = usePrivateHome();
    unsetenv("MONDREL_SERVICE_HOST");
    base::waitForOtherThreadsAtExit();
    QApplication app(argc, argv);
    TaskMgr::instance().startThread(nullptr);  // the firmware job runs on it
    ComMgr::registerPrinterSide();             // and uploads through the printer-link manager
    const int result = RUN_ALL_TESTS();
    ComMgr::instance()->exitThread(-1);
    TaskMgr::instance().stop(-1);
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
