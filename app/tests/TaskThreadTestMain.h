#pragma once
// The body of a test program that runs the real task thread: a private home folder, a real OpenGL
// widget whose context the task thread's shares (under the X server of the test run, or one of the
// screen size the run names), then the tests; the task thread is stopped and the home folder
// removed afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGLWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "TestHome.h"
#include "app/TaskMgr.h"
#include "base/ThreadsAtExit.h"
#include "testkit/OwnXServer.h"

// `ready` runs with the widget's context current, before the first test. App is the application
// class that the tests need.
template <class App = QApplication>
int runTestsWithTaskThread(int argc, char** argv, const std::function<void(QGLWidget&)>& ready) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const std::filesystem::path home = usePrivateHome();
    const auto screen = testkit::screenOfTheRun();
    base::waitForOtherThreadsAtExit();
    App app(argc, argv);
    QGLFormat format;
    format.setProfile(QGLFormat::CompatibilityProfile);
    auto view = std::make_unique<QGLWidget>(format);
    view->resize(64, 64);
    view->show();
    view->makeCurrent();
    TaskMgr::instance().startThread(const_cast<QGLContext*>(view->context()));
    view->makeCurrent();
    ready(*view);
    const int result = RUN_ALL_TESTS();
    TaskMgr::instance().stop(-1);
    view.reset();
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
