// The preview tools in the real main window on an X server of their own, with a private home
// folder. The window's first start asks for the machine (the 57 is chosen) and opens the guide,
// which is closed as a user would before the first test.
#include <QPushButton>

#include "ui/main/tests/window/WindowTestKit.h"
#include "ui/main/tests/window/WindowTestStart.h"
#include "ui/printer/MSelectDlg.h"

namespace {

MainWindow* theWindow = nullptr;
StartRecord record;

MainWindow* startWindow() {
    ConfigMgr::instance().general.autoLayout = true;
    whenModal<MSelectDlg>([](MSelectDlg* dialog) { dialog->okButton()->click(); });
    TaskRecorder recorder;
    theWindow = new MainWindow;
    windowtest::showAndWait(*theWindow);
    QCoreApplication::processEvents();
    windowtest::closeFirstGuide(*theWindow);
    return theWindow;
}

}  // namespace

MainWindow& window() { return *theWindow; }
const StartRecord& startRecord() { return record; }

int main(int argc, char** argv) { return windowtest::runWindowTests(argc, argv, {}, startWindow); }
