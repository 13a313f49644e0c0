#pragma once
// What the test programs of the real main window share: the main that runs the tests with the window
// on an X server of the program's own (its screenshots show no other test's window) and a private
// home folder, and the guide of a first start closed as a user would.
#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "app/Application.h"
#include "app/MsgBox.h"
#include "app/tests/TestHome.h"
#include "base/ThreadsAtExit.h"
#include "testkit/OwnXServer.h"
#include "testkit/WindowWait.h"
#include "ui/main/ImgPushBtn.h"
#include "ui/main/MainWindow.h"

namespace windowtest {

// Shows the window and waits until the X server says it is exposed (the first start's questions
// come meanwhile).
inline void showAndWait(MainWindow& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, testkit::kWindowShownTimeoutMs)) qWarning("the window was not shown");
}

// Waits for the guide that the machine choice opens, runs `whileShown`, and closes the guide by its
// close button; returns when it has gone.
inline void closeFirstGuide(MainWindow& window, const std::function<void()>& whileShown = [] {}) {
    WizardMenu& guide = window.guide();
    for (int i = 0; i < 1000 && !guide.isVisible(); ++i) QTest::qWait(10);
    whileShown();
    if (QAbstractButton* close = guide.widget(1)->findChild<ImgPushBtn*>()) close->click();
    for (int i = 0; i < 1000 && guide.isVisible(); ++i) QTest::qWait(10);
}

// The test program's main: `start` builds the window before the first test, on a screen of the
// given size; the program sees its own arguments followed by `extraArguments`. The window is closed
// and deleted after the last test. `onServer` runs once the X server is up, before the program
// connects to it.
inline int runWindowTests(int argc, char** argv, const std::vector<const char*>& extraArguments,
                          const std::function<MainWindow*()>& start, const char* screen = "1920x1440x24",
                          const std::function<void()>& onServer = {}) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const std::filesystem::path home = usePrivateHome();
    const testkit::OwnXServer server(screen);
    if (server.display().empty()) qWarning("no X server of our own; the shared one is used");
    if (onServer) onServer();
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    std::vector<char*> arguments(argv, argv + argc);
    for (const char* extra : extraArguments) arguments.push_back(const_cast<char*>(extra));
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    base::waitForOtherThreadsAtExit();
    Application app(count, arguments.data());
    MainWindow* window = start();
    const int result = RUN_ALL_TESTS();
    MsgBox::script({QMessageBox::No});
    window->close();
    delete window;
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}

}  // namespace windowtest
