// The window tests run the real main window on an X server of their own (their screenshots show
// no other test's window), with a private home folder. The program is started with two arguments for the command-line test (a model and
// a file of no loadable kind). Before the window exists the desktop asks to open a model; the
// window's first start asks for the machine.
#include <QFileOpenEvent>
#include <QPushButton>

#include "WindowTestKit.h"
#include "WindowTestStart.h"
#include "testkit/TextFit.h"
#include "ui/online/AdMgr.h"
#include "ui/online/FirmwareMgr.h"

namespace {

MainWindow* theWindow = nullptr;
StartRecord record;

bool started(const QThread& thread) { return thread.isRunning() || thread.isFinished(); }

MainWindow* startWindow() {
    QFileOpenEvent request(QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl"));
    QCoreApplication::sendEvent(QCoreApplication::instance(), &request);
    // Placed by the layout, so that no question waits after the load.
    ConfigMgr::instance().general.autoLayout = true;
    whenModal<MSelectDlg>([](MSelectDlg* dialog) {
        record.machineAsked = true;
        record.machineDialogUnfit = testkit::unfitTexts(*dialog);
        record.machineDialogOffScreen = testkit::offScreen(*dialog);
        record.machineDialogOffCentre = testkit::offCentre(*dialog, *theWindow);
        const bool startedBefore = started(FirmwareMgr::instance());
        dialog->okButton()->click();
        record.servicesStartedAfterAnswer = !startedBefore && started(FirmwareMgr::instance());
        record.guidePageAfterAnswer = theWindow->guide().currentIndex();
    });
    TaskRecorder recorder;
    theWindow = new MainWindow;
    windowtest::showAndWait(*theWindow);
    recorder.waitStoped();
    QCoreApplication::processEvents();
    record.earlyRequestEvents = recorder.events;
    record.modelsFromEarlyRequest = GraphMgr::instance().modelCount();
    // The guide that the machine choice opened is closed as a user would, which lets the
    // advertisement check run; the other tests start without a guide over the view.
    windowtest::closeFirstGuide(*theWindow, [] { record.adCheckedWhileGuiding = started(AdMgr::instance()); });
    record.adCheckedAfterGuide = started(AdMgr::instance());
    record.viewPixelsOffFreshFrame = viewPixelsOffFreshFrame();
    return theWindow;
}

}  // namespace

MainWindow& window() { return *theWindow; }
const StartRecord& startRecord() { return record; }

int main(int argc, char** argv) {
    return windowtest::runWindowTests(argc, argv,
                                      {MONDREL_TEST_DATA "/mesh/assimp-holed-plate.obj",
                                       MONDREL_TEST_DATA "/mesh/make-fixtures.sh"},
                                      startWindow);
}
