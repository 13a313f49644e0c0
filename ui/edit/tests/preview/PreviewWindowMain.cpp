// The preview tools in the real main window on an X server of their own, with a private home
// folder. The window's first start asks for the machine (the 57 is chosen) and opens the guide,
// which is closed as a user would before the first test.
#include <QPushButton>

#include <filesystem>

#include "app/Application.h"
#include "app/tests/TestHome.h"
#include "base/ThreadsAtExit.h"
#include "testkit/OwnXServer.h"
#include "testkit/WindowWait.h"
#include "ui/main/tests/window/WindowTestKit.h"
#include "ui/printer/MSelectDlg.h"

namespace {

MainWindow* theWindow = nullptr;
StartRecord record;

void startWindow() {
    ConfigMgr::instance().general.autoLayout = true;
    whenModal<MSelectDlg>([](MSelectDlg* dialog) { dialog->okButton()->click(); });
    TaskRecorder recorder;
    theWindow = new MainWindow;
    theWindow->show();
    if (!QTest::qWaitForWindowExposed(theWindow, testkit::kWindowShownTimeoutMs)) qWarning("the window was not shown");
    QCoreApplication::processEvents();
    WizardMenu& guide = theWindow->guide();
    for (int i = 0; i < 1000 && !guide.isVisible(); ++i) QTest::qWait(10);
    if (QAbstractButton* close = guide.widget(1)->findChild<ImgPushBtn*>()) close->click();
    for (int i = 0; i < 1000 && guide.isVisible(); ++i) QTest::qWait(10);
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
    base::waitForOtherThreadsAtExit();
    Application app(argc, argv);
    startWindow();
    const int result = RUN_ALL_TESTS();
    MsgBox::script({QMessageBox::No});
    theWindow->close();
    delete theWindow;
    std::error_code ec;
    std::filesystem::remove_all(home.parent_path(), ec);
    return result;
}
