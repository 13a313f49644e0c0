// The gateway tests run the real gateway and the real task thread: the gateway's scene is set up
// in the context of a real OpenGL widget, which the task thread's context shares.
#include "app/SceneGateway.h"
#include "app/tests/TaskThreadTestMain.h"
#include "ui/main/GraphMgr.h"

int main(int argc, char** argv) {
    return runTestsWithTaskThread(argc, argv, [](QGLWidget&) { SceneGateway::setInstance(&GraphMgr::instance()); });
}
