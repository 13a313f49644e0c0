// The load front end's tests run the real gateway, the real task thread and the program's own
// application object, with the widget file dialogs (which a test can drive). A desktop open
// request is sent before the loader exists, as the desktop may do while the program starts; what
// became of it is kept for its test.
#include <QFileOpenEvent>

#include "LoadTestKit.h"
#include "app/Application.h"
#include "app/SceneGateway.h"
#include "app/tests/TaskThreadTestMain.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"

QStringList earlyRequestEvents;
int earlyRequestModels = 0;

namespace {

void openBeforeTheLoaderExists() {
    QFileOpenEvent request(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &request);
    TaskRecorder recorder;
    LoadDlgMgr::instance();
    recorder.waitStoped();
    QCoreApplication::processEvents();
    earlyRequestEvents = recorder.events;
    earlyRequestModels = GraphMgr::instance().modelCount();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    return runTestsWithTaskThread<Application>(argc, argv, [](QGLWidget&) {
        SceneGateway::setInstance(&GraphMgr::instance());
        openBeforeTheLoaderExists();
    });
}
