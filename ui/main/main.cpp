// The program's entry: log first, then the rest of start-up inside one guarded block, so that any
// exception ends in the fatal error box instead of a silent crash.
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "app/Application.h"
#include "base/LoadedLibraries.h"
#include "app/MsgBox.h"
#include "app/StartUp.h"
#include "app/TaskMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/MainWindow.h"

namespace {

// The "close" test hook: once the jobs that start-up submitted have ended (and the event loop has
// had a round to deliver their ends), the window closes, declining to save.
void closeWhenIdle(MainWindow& window) {
    auto* timer = new QTimer(&window);
    auto idleRounds = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, idleRounds] {
        *idleRounds = TaskMgr::instance().isBusy() ? 0 : *idleRounds + 1;
        if (*idleRounds < 2) return;
        timer->stop();
        MsgBox::script({QMessageBox::No});
        window.close();
    });
    timer->start(100);
}

int startAndRun(Application& app) {
    openLogFile();
    // First use of the text table, which brings the settings store and the catalogue into being.
    std::printf("%s %s\n", qUtf8Printable(UiTextTable::text(5)), qUtf8Printable(appVersion()));

    const QString hook = testHook();
    if (!hook.isEmpty()) qInfo("test hook \"%s\" active", qUtf8Printable(hook));
    if (hook == QLatin1String("throw")) throw std::runtime_error("injected start-up failure");
    if (hook == QLatin1String("throw-int")) throw 42;
    if (hook == QLatin1String("quit")) QTimer::singleShot(0, &app, &QCoreApplication::quit);

    const std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    window->show();
    loadCommandLineFiles();
    if (hook == QLatin1String("close")) closeWhenIdle(*window);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(messageHandler);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    Application app(argc, argv);
    // A fatal error is a failure: the caller must not read it as a clean exit.
    int result = 1;
    try {
        result = startAndRun(app);
    } catch (const std::exception& error) {
        showFatalError(&error);
    } catch (...) {
        showFatalError(nullptr);
    }
    base::keepLoadedLibrariesMapped();
    return result;
}
