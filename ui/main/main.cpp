// The program's entry: log first, then the rest of start-up inside one guarded block, so that any
// exception ends in the fatal error box instead of a silent crash.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "app/Application.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/StartUp.h"
#include "app/TaskMgr.h"
#include "app/UiTextTable.h"
#include "base/LoadedLibraries.h"
#include "base/ThreadsAtExit.h"
#include "engine/SliceProfileMgr.h"
#include "ui/main/MainWindow.h"
#include "ui/main/OglExceptDlg.h"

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

// The "close" test hook answers the OpenGL warning with OK when it shows, and notes in the log
// (standard output) whether the main window existed by then.
void answerOpenGLWarning(OglExceptDlg& check) {
    auto* timer = new QTimer(&check);
    QObject::connect(timer, &QTimer::timeout, &check, [&check, timer] {
        if (!check.isVisible()) return;
        timer->stop();
        bool windowExists = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(widget)) windowExists = true;
        std::printf("OpenGL warning shown %s the main window\n", windowExists ? "after" : "before");
        std::fflush(stdout);
        check.accept();
    });
    timer->start(50);
}

int startAndRun(Application& app) {
    openLogFile();
    // First use of the text table, which brings the settings store and the catalogue into being.
    std::printf("%s %s\n", qUtf8Printable(UiTextTable::text(5)), qUtf8Printable(appVersion()));
    SliceProfileMgr::setFolder(PathTable::path(ProfileDir));
    removeStaleTempFiles(PathTable::path(TempDir));

    const QString hook = testHook();
    if (!hook.isEmpty()) qInfo("test hook \"%s\" active", qUtf8Printable(hook));
    // No message box waits for a user who is not there: none is shown, each takes no button.
    if (hook == QLatin1String("close")) MsgBox::script({});
    if (hook == QLatin1String("throw")) throw std::runtime_error("injected start-up failure");
    if (hook == QLatin1String("throw-int")) throw 42;
    {
        // Advice only: the program goes on whatever the driver offers.
        OglExceptDlg check(nullptr);
        if (hook == QLatin1String("close")) answerOpenGLWarning(check);
        check.exec();
    }
    if (hook == QLatin1String("quit")) QTimer::singleShot(0, &app, &QCoreApplication::quit);

    const std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    window->show();
    loadCommandLineFiles();
    if (hook == QLatin1String("close")) closeWhenIdle(*window);
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    base::waitForOtherThreadsAtExit();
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
