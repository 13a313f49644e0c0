// The load front end's tests run the real gateway, the real task thread and the program's own
// application object under the X server of the test run, with the widget file dialogs (which a
// test can drive) and a private home folder. A desktop open request is sent before the loader
// exists, as the desktop may do while the program starts; what became of it is kept for its test.
#include <gtest/gtest.h>

#include <QFileOpenEvent>
#include <QGLWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "LoadTestKit.h"
#include "app/Application.h"
#include "app/SceneGateway.h"
#include "app/TaskMgr.h"
#include "app/tests/TestHome.h"
#include "testkit/GlContext.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"

QStringList earlyRequestEvents;
int earlyRequestModels = 0;

namespace {

void openBeforeTheLoaderExists(Application& app) {
    QFileOpenEvent request(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl"));
    QCoreApplication::sendEvent(&app, &request);
    TaskRecorder recorder;
    LoadDlgMgr::instance();
    recorder.waitStoped();
    QCoreApplication::processEvents();
    earlyRequestEvents = recorder.events;
    earlyRequestModels = GraphMgr::instance().modelCount();
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("LP_NUM_THREADS", "0", 0);
    const std::filesystem::path home = testHome();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Application app(argc, argv);
    QGLFormat format;
    format.setProfile(QGLFormat::CompatibilityProfile);
    auto view = std::make_unique<QGLWidget>(format);
    view->resize(64, 64);
    view->show();
    view->makeCurrent();
    TaskMgr::instance().startThread(const_cast<QGLContext*>(view->context()));
    view->makeCurrent();
    SceneGateway::setInstance(&GraphMgr::instance());
    openBeforeTheLoaderExists(app);
    const int result = RUN_ALL_TESTS();
    // Also the libraries that the dialogs pulled in stay mapped until LeakSanitizer has looked.
    testkit::keepLoadedLibrariesMapped();
    TaskMgr::instance().stop(-1);
    view.reset();
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
