// The dialog tests run with a private home folder (settings, translations as the program finds them)
// and the real scene gateway, whose scene needs the OpenGL context of a real widget.
#include <cstdlib>

#include "app/SceneGateway.h"
#include "app/tests/TaskThreadTestMain.h"
#include "ui/main/GraphMgr.h"

int main(int argc, char** argv) {
    // Sizes in pixels as the font level tables assume them.
    setenv("QT_FONT_DPI", "96", 1);
#ifdef MONDREL_FORCE_GL_VERSION
    // Mesa then reports this version, as a driver too old for the 3D view would.
    setenv("MESA_GL_VERSION_OVERRIDE", MONDREL_FORCE_GL_VERSION, 1);
#endif
    return runTestsWithTaskThread(argc, argv, [](QGLWidget&) {
        SceneGateway::setInstance(&GraphMgr::instance());
    });
}
