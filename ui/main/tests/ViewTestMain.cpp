// The 3D view's tests run one real view, shown under the X server of the test run: its OpenGL
// widget carries the context that the real task thread's context shares and in which the real
// gateway sets up the scene, as in the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGLWidget>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ViewTestKit.h"
#include "app/SceneGateway.h"
#include "app/TaskMgr.h"
#include "app/tests/TestHome.h"
#include "base/ThreadsAtExit.h"
#include "testkit/WindowWait.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/GraphicsView.h"

GraphicsView* testView = nullptr;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const std::filesystem::path home = usePrivateHome();
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    base::waitForOtherThreadsAtExit();
    QApplication app(argc, argv);
    auto view = std::make_unique<GraphicsView>();
    testView = view.get();
    view->resize(kViewWidth, kViewHeight);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get(), testkit::kWindowShownTimeoutMs)) {
        std::fprintf(stderr, "the view was not shown\n");
        return 1;
    }
    view->glWidget()->makeCurrent();
    SceneGateway::setInstance(&GraphMgr::instance());
    view->viewport()->repaint();
    const int result = RUN_ALL_TESTS();
    TaskMgr::instance().stop(-1);
    testView = nullptr;
    view.reset();
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
