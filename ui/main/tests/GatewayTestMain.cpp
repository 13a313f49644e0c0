// The gateway tests run the real gateway and the real task thread under the X server of the test
// run: a real OpenGL widget whose context the gateway's scene is set up in and the task thread's
// context shares; the home folder is private.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGLWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/SceneGateway.h"
#include "app/TaskMgr.h"
#include "app/tests/TestHome.h"
#include "ui/main/GraphMgr.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("LP_NUM_THREADS", "0", 0);
    const std::filesystem::path home = testHome();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    QApplication app(argc, argv);
    QGLFormat format;
    format.setProfile(QGLFormat::CompatibilityProfile);
    auto view = std::make_unique<QGLWidget>(format);
    view->resize(64, 64);
    view->show();
    view->makeCurrent();
    TaskMgr::instance().startThread(const_cast<QGLContext*>(view->context()));
    view->makeCurrent();
    SceneGateway::setInstance(&GraphMgr::instance());
    const int result = RUN_ALL_TESTS();
    TaskMgr::instance().stop(-1);
    view.reset();
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
