// The window tests run the real main window on an X server of their own (their screenshots show
// no other test's window), with a private home folder. The program is started with two arguments for the command-line test (a model and
// a file of no loadable kind). Before the window exists the desktop asks to open a model; the
// window's first start asks for the machine.
#include <QFileOpenEvent>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <vector>

#include "WindowTestKit.h"
#include "app/Application.h"
#include "app/tests/TestHome.h"
#include "base/ThreadsAtExit.h"
#include "testkit/OwnXServer.h"
#include "testkit/WindowWait.h"
#include "ui/online/AdMgr.h"
#include "ui/online/FirmwareMgr.h"

namespace {

MainWindow* theWindow = nullptr;
StartRecord record;

bool started(const QThread& thread) { return thread.isRunning() || thread.isFinished(); }

// The guide that the machine choice opened is closed as a user would, which lets the
// advertisement check run; the other tests start without a guide over the view.
void closeFirstGuide() {
    WizardMenu& guide = theWindow->guide();
    for (int i = 0; i < 1000 && !guide.isVisible(); ++i) QTest::qWait(10);
    record.adCheckedWhileGuiding = started(AdMgr::instance());
    if (QAbstractButton* close = guide.widget(1)->findChild<ImgPushBtn*>()) close->click();
    for (int i = 0; i < 1000 && guide.isVisible(); ++i) QTest::qWait(10);
    record.adCheckedAfterGuide = started(AdMgr::instance());
}

void startWindow() {
    QFileOpenEvent request(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &request);
    // Placed by the layout, so that no question waits after the load.
    ConfigMgr::instance().general.autoLayout = true;
    whenModal<MSelectDlg>([](MSelectDlg* dialog) {
        record.machineAsked = true;
        const bool startedBefore = started(FirmwareMgr::instance());
        dialog->okButton()->click();
        record.servicesStartedAfterAnswer = !startedBefore && started(FirmwareMgr::instance());
        record.guidePageAfterAnswer = theWindow->guide().currentIndex();
    });
    TaskRecorder recorder;
    theWindow = new MainWindow;
    theWindow->show();
    if (!QTest::qWaitForWindowExposed(theWindow, testkit::kWindowShownTimeoutMs)) qWarning("the window was not shown");
    recorder.waitStoped();
    QCoreApplication::processEvents();
    record.earlyRequestEvents = recorder.events;
    record.modelsFromEarlyRequest = GraphMgr::instance().modelCount();
    closeFirstGuide();
}

}  // namespace

MainWindow& window() { return *theWindow; }
const StartRecord& startRecord() { return record; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const std::filesystem::path home = usePrivateHome();
    const testkit::OwnXServer server;
    if (server.display().empty()) qWarning("no X server of our own; the shared one is used");
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    std::vector<char*> arguments{argv[0], const_cast<char*>(MONDREL_TEST_DATA "/mesh/assimp-holed-plate.obj"),
                                 const_cast<char*>(MONDREL_TEST_DATA "/mesh/make-fixtures.sh"), nullptr};
    int count = 3;
    base::waitForOtherThreadsAtExit();
    Application app(count, arguments.data());
    startWindow();
    const int result = RUN_ALL_TESTS();
    MsgBox::script({QMessageBox::No});
    theWindow->close();
    delete theWindow;
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
