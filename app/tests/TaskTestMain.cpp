// The task tests run the real task thread, with a context shared with a real OpenGL widget's, under
// the X server of the test run; the home folder is private as in the other foundation tests.
#include "TaskThreadTestMain.h"

QGLWidget* taskTestView = nullptr;

int main(int argc, char** argv) {
    return runTestsWithTaskThread(argc, argv, [](QGLWidget& view) { taskTestView = &view; });
}
