// The program's entry: log first, then the rest of start-up inside one guarded block, so that any
// exception ends in the fatal error box instead of a silent crash.
#include <QTimer>

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "app/Application.h"
#include "app/StartUp.h"
#include "app/SceneGateway.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

namespace {

int startAndRun(Application& app) {
    openLogFile();
    // First use of the text table, which brings the settings store and the catalogue into being.
    std::printf("%s %s\n", qUtf8Printable(UiTextTable::text(5)), qUtf8Printable(appVersion()));

    const QString hook = testHook();
    if (!hook.isEmpty()) qInfo("test hook \"%s\" active", qUtf8Printable(hook));
    if (hook == QLatin1String("throw")) throw std::runtime_error("injected start-up failure");
    if (hook == QLatin1String("throw-int")) throw 42;
    if (hook == QLatin1String("quit")) QTimer::singleShot(0, &app, &QCoreApplication::quit);
    // The background jobs reach the scene through the gateway. The gateway sets up the scene's
    // shaders in the OpenGL context current when it is first used: the main window's 3D view.
    SceneGateway::setInstance(&GraphMgr::instance());
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(messageHandler);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    Application app(argc, argv);
    try {
        return startAndRun(app);
    } catch (const std::exception& error) {
        showFatalError(&error);
    } catch (...) {
        showFatalError(nullptr);
    }
    // A fatal error is a failure: the caller must not read it as a clean exit.
    return 1;
}
