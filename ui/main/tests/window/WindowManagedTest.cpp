// The main window, its dialogs and its message boxes under a real window manager (openbox, or icewm
// where MONDREL_TEST_WM names it: it frames, places and leaves room for its task bar otherwise),
// started by the test on an X server of its own, of the size MONDREL_TEST_SCREEN names: a window
// manager frames each window once it is mapped, places those that do not say where they go, and
// tells the frame only then. Each dialog and message box opens centred over the main window and
// within the screen's free area every time it opens: at its first opening, right after another one
// closed, after the window was maximised, restored and shrunk. The main window lies within the
// screen at a first start and at a start from a stored window (MONDREL_TEST_STORED_LEVEL names the
// level it was stored at).
// Before Qt: the simulated printer names a function emit.
#include "PrinterTestKit.h"

#include <QAbstractNativeEventFilter>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "WindowTestKit.h"
#include "WindowTestStart.h"
#include "app/PathTable.h"
#include "testkit/CatalogMachines.h"
#include "testkit/OwnWindowManager.h"
#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
#include "testkit/TextFit.h"
#include "ui/edit/GinfoDlg.h"
#include "ui/online/FeedbackDlg.h"
#include "ui/online/tests/TestServer.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/Ip4Edit.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/MSelectDlg.h"

#include <xcb/xcb.h>

namespace {

MainWindow* theWindow = nullptr;
std::unique_ptr<testkit::OwnWindowManager> manager;
QString machineQuestionPlace = QStringLiteral("no machine question");
QString startPlace;

// Counts the marks (testkit::markWindow) among the events the X server sends the program.
class MarkListener : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, long*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            static_cast<const xcb_property_notify_event_t*>(message)->atom == atom)
            ++heard;
        return false;
    }
    unsigned long atom = 0;
    int heard = 0;
};
MarkListener marks;

// Where the program had each window's inside as it asked the X server to show it.
class MappedAt : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sent once the window is shown (mapped), after its own show event.
        if (event->type() != QEvent::ShowToParent || !watched->isWidgetType()) return false;
        if (const auto* window = static_cast<QWidget*>(watched); window->isWindow()) places[watched] = window->geometry().topLeft();
        return false;
    }
    QHash<const QObject*, QPoint> places;
};
MappedAt mappedAt;

QRect frameOf(const testkit::ShownFrame& shown) { return {shown.x, shown.y, shown.width, shown.height}; }

// Waits until the window manager, the X server and the program are done with the shown window, and
// returns where the X server shows it, with whether the program knows where it lies. Each round
// takes a reply on the program's own connection (its requests have reached the X server), waits
// until the window manager has handled them, and until the program has heard all that came of it (a
// mark set after it), which the program may answer with new requests: settled when a round changed
// neither the frame nor where the program takes the window to be.
struct Settled {
    QRect frame;
    bool known = false;  // the program's geometry of the window is where its inside shows
};
Settled settledFrame(const QWidget& window) {
    if (!manager->running()) return {window.frameGeometry(), true};
    QElapsedTimer waited;
    waited.start();
    QRect before, geometryBefore;
    for (;;) {
        (void)QCursor::pos();
        (void)testkit::windowManagerRoundTrip();
        const int heard = marks.heard;
        marks.atom = testkit::markWindow(window.winId());
        (void)QTest::qWaitFor([heard] { return marks.heard > heard; }, testkit::kWindowShownTimeoutMs);
        QCoreApplication::processEvents();
        const testkit::ShownFrame shown = testkit::shownFrame(window.winId());
        const bool known = shown.viewable && window.geometry().topLeft() == QPoint(shown.insideX, shown.insideY);
        if ((frameOf(shown) == before && window.geometry() == geometryBefore) ||
            waited.hasExpired(testkit::kWindowShownTimeoutMs))
            return {frameOf(shown), known};
        before = frameOf(shown);
        geometryBefore = window.geometry();
    }
}

// Why the window's frame, as the screen shows it, does not lie within the screen's free area, or,
// for a dialog, not centred over the main window's frame (on an axis where the area does not hold
// it back); empty when it lies so.
QString misplaced(const QWidget& window) {
    const Settled settled = settledFrame(window);
    const QRect frame = settled.frame;
    const QRect area = availableArea(&window);
    QStringList found;
    if (&window != theWindow) found << testkit::offCentre(frame, frameOf(testkit::shownFrame(theWindow->winId())), area);
    // A window the program takes to lie elsewhere would be placed again from a wrong place.
    if (!settled.known)
        found << QStringLiteral("shown at %1,%2, taken for %3,%4 by the program")
                     .arg(testkit::shownFrame(window.winId()).insideX)
                     .arg(testkit::shownFrame(window.winId()).insideY)
                     .arg(window.geometry().x())
                     .arg(window.geometry().y());
    if (!area.contains(frame))
        found << QStringLiteral("frame at %1,%2 size %3 outside the free area %4,%5 %6")
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(testkit::textfit::sizeText(frame.size()))
                     .arg(area.x())
                     .arg(area.y())
                     .arg(testkit::textfit::sizeText(area.size()));
    found.removeAll(QString());
    if (found.isEmpty()) return {};
    return QString::fromLatin1(window.metaObject()->className()) + QLatin1Char(' ') + found.join(QStringLiteral("; "));
}

// Why the window was not placed as it showed, empty when it was: moved after (seen to jump) by more
// than the frames it was not framed with yet differ by.
QString jumped(const QWidget& window) {
    const QPoint mapped = mappedAt.places.value(&window, window.geometry().topLeft());
    const QPoint moved = window.geometry().topLeft() - mapped;
    if (moved.manhattanLength() <= 4) return {};
    return QStringLiteral("shown at %1,%2, moved by %3,%4 after")
        .arg(mapped.x())
        .arg(mapped.y())
        .arg(moved.x())
        .arg(moved.y());
}

QPushButton* moreOptions(const QWidget& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->isCheckable() && button->text() == UiTextTable::text(145)) return button;
    return nullptr;
}

// What an opening waits for: a modal window of that kind (a dialog: any but a message box).
using Kind = bool (*)(const QWidget*);
template <class T>
bool isA(const QWidget* widget) {
    if (!qobject_cast<const T*>(widget)) return false;
    return !std::is_same_v<T, QDialog> || !qobject_cast<const QMessageBox*>(widget);
}

// No user waits that long: an opening past these has failed, and the test goes on without it.
constexpr qint64 kStandingMs = 60000;  // another modal window where the awaited one should be
constexpr qint64 kAwaitedMs = 120000;  // the awaited window not shown at all

// Why openings did not go as awaited, named in the test's failure.
QStringList waitsFailed;

QString nameOf(const QWidget* window) {
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" \"") +
           (box ? box->text() : window->windowTitle()) + QLatin1Char('"');
}

// For its life (the time of an opening), acts once on the first modal window of the awaited kind
// as it shows. A modal window that stands where the awaited one should (before it shows, or after
// it closed) for kStandingMs is named and closed; an awaited window not shown within kAwaitedMs is
// named. Every wait of the opening is bounded so: the window's event loop never holds the test
// until the run's time-out.
class Awaiting {
public:
    Awaiting(QString what, Kind kind, std::function<void(QWidget*)> act)
        : what_(std::move(what)), kind_(kind), act_(std::move(act)) {
        waited_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(10);
    }
    bool acted() const { return acted_; }

private:
    void look() {
        if (acting_) return;  // what the act opens, it waits for itself
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !acted_ && kind_(modal)) {
            acted_ = acting_ = true;
            act_(modal);
            acting_ = false;
            return;
        }
        if (!acted_ && !late_ && waited_.hasExpired(kAwaitedMs)) {
            late_ = true;
            waitsFailed << what_ + QStringLiteral(": did not show in %1 s").arg(kAwaitedMs / 1000);
        }
        if (modal != standing_) {
            standing_ = modal;
            stood_.start();
        } else if (modal && stood_.hasExpired(kStandingMs)) {
            waitsFailed << what_ + QStringLiteral(": %1 stood %2 instead").arg(nameOf(modal), acted_ ? "after it" : "in its place");
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            else modal->close();
        }
    }

    const QString what_;
    const Kind kind_;
    const std::function<void(QWidget*)> act_;
    QTimer timer_;
    QElapsedTimer waited_, stood_;
    QPointer<QWidget> standing_;
    bool acted_ = false, acting_ = false, late_ = false;
};

// What the openings need around the window, for the life of the test: a print file that names its
// slicing parameters (its preview's panel offers them then); the servers they reach, on 127.0.0.1:
// the printer, the mail server of the feedback account, and an update service that takes the
// request and never answers (Check for Updates stays open until it is closed, or until the service
// ends); and a port where nothing listens.
struct Setting {
    testkit::TempDir folder;
    QString printFile = QString::fromStdString(folder.file("box.gcode"));
    printertest::SimConnection printer{{QStringLiteral("--machine-type"), QStringLiteral("Mondrel 57")}};
    std::unique_ptr<TestServer> mail = startSmtpServer(QString::fromStdString(folder.file("mails")),
                                                       QStringLiteral("feedback@127.0.0.1"), QStringLiteral("secret"));
    std::unique_ptr<TestServer> updates;
    quint16 closedPort = 0;

    Setting() {
        QFile sliced(QStringLiteral(MONDREL_TEST_DATA "/gcode/prusa-box.gcode"));
        if (sliced.open(QIODevice::ReadOnly))
            testkit::writeFile(printFile.toStdString(),
                               ";layer_height:0.2\n;perimeter_shells:2\n;fill_density:20\n;base_print_speed:60\n"
                               ";right_extruder_temperature:210\n" + sliced.readAll().toStdString());
        QTcpServer listening;
        if (listening.listen(QHostAddress::LocalHost)) closedPort = listening.serverPort();
        serveUpdates();
    }
    ~Setting() { qunsetenv("MONDREL_SERVICE_HOST"); }
    bool ready() const {
        return QFile::exists(printFile) && printer.connected && mail->port() != 0 && updates->port() != 0 &&
               closedPort != 0;
    }

    // The update service, started anew where it ended.
    void serveUpdates() {
        if (updates) return;
        updates = startFaultServer(QStringLiteral("/never"));
        qputenv("MONDREL_SERVICE_HOST", updates->hostAndPort().toUtf8());
    }

    // The window in model editing (the model on the plate) or in the preview of the print file,
    // loaded as the user would (the way back to editing leaves no preview).
    void preview(bool shown) const {
        if ((UiStateMgr::instance().uiMode() == 1) == shown) return;
        if (shown) runJob([this] { LoadDlgMgr::instance().loadFile(QStringList{printFile}); });
        else UiStateMgr::instance().setUiMode(0, nullptr);
    }
    // The printer connected, or not (Connect Machine is offered only then).
    void linked(bool linked) {
        ComMgr* com = ComMgr::instance();
        if (com->isConnected() == linked) return;
        if (!linked) return printertest::disconnectAll();
        printertest::ComEvents events;
        if (com->requestConnectWifi(QStringLiteral("127.0.0.1"), printer.sim.port()))
            events.waitFor(QStringLiteral("connectChanged 1"));
    }
    // The installation's feedback account, or none.
    void feedbackAccount(bool set) const {
        QSettings settings(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")), QSettings::IniFormat);
        if (!set) {
            settings.remove(QStringLiteral("feedback"));
            return;
        }
        settings.beginGroup(QStringLiteral("feedback"));
        settings.setValue(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("port"), mail->port());
        settings.setValue(QStringLiteral("mailbox"), QStringLiteral("feedback@127.0.0.1"));
        settings.setValue(QStringLiteral("password"), QStringLiteral("secret"));
    }
};

// A dialog or message box of the window: how the user opens it, what shows (the wait for its type),
// the window's state it needs, and what is done to it once shown.
struct Opening {
    const char* name;
    std::function<void()> open;
    Kind shows = isA<QDialog>;
    std::function<void()> prepare = [] {};
    // Shows from another dialog that shows first: what the user does there, or what happens while
    // it is open (that dialog is closed with Escape after, where it is still open).
    std::function<void(QWidget*)> through = {};
    std::function<void(QWidget*)> whileShown = {};
    Qt::Key closeKey = Qt::Key_Escape;
    // The control panel is not modal: it shows and its entry returns.
    bool modeless = false;
};

// Opens it, finds where it lies once placed (and again once `whileShown` acted on it), and closes it
// as a user would; why it lay wrong, empty when it lay right. The screen's picture goes to
// MONDREL_SHOT_DIR under `shot` when that is set.
QString placeOfOpening(const Opening& opening, const QString& shot) {
    QString found = QStringLiteral("did not open");
    const auto check = [&](QWidget* shown) {
        QStringList why{misplaced(*shown), jumped(*shown)};
        why.removeAll(QString());
        found = why.join(QStringLiteral("; "));
        if (opening.whileShown) {
            opening.whileShown(shown);
            if (found.isEmpty()) found = misplaced(*shown);
        }
        if (!qEnvironmentVariableIsEmpty("MONDREL_SHOT_DIR"))
            testkit::savePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), shot);
        // Print opens again without its More Options.
        if (QPushButton* more = moreOptions(*shown); more && more->isChecked()) more->click();
        QTest::keyClick(shown, opening.closeKey);
    };
    opening.prepare();
    const QString what = QString::fromLatin1(opening.name);
    std::unique_ptr<Awaiting> awaiting;
    if (opening.through) {
        awaiting = std::make_unique<Awaiting>(what + " (the dialog it shows from)", isA<QDialog>, [&](QWidget* first) {
            Awaiting shown(what, opening.shows, check);
            opening.through(first);
            (void)QTest::qWaitFor([&shown] { return shown.acted(); }, kAwaitedMs);
            if (first->isVisible()) QTest::keyClick(first, Qt::Key_Escape);
        });
    } else if (!opening.modeless) {
        awaiting = std::make_unique<Awaiting>(what, opening.shows, check);
    }
    opening.open();
    ConfigMgr::instance().general.expertMode = false;
    if (opening.modeless)
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (qobject_cast<CtrlPanelDlg*>(shown) && shown->isVisible()) check(shown);
    // Closed: the window manager lets it go before it may show again (a window shown again before
    // that stays unframed under icewm; no user is that quick).
    (void)QCursor::pos();
    (void)testkit::windowManagerRoundTrip();
    return found;
}

// More Options shown, Print grows.
void growWithMoreOptions(QWidget* dialog) {
    QPushButton* more = moreOptions(*dialog);
    if (!more || more->isChecked()) return;
    const QSize before = dialog->size();
    more->click();
    (void)QTest::qWaitFor([&] { return dialog->size() != before; }, testkit::kWindowShownTimeoutMs);
}

// Clicks the button of the print file's information panel (in its preview) that has that text.
void clickInPreviewPanel(TextId text) {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* panel = qobject_cast<GinfoDlg*>(widget))
            for (QPushButton* button : panel->findChildren<QPushButton*>())
                if (button->text() == UiTextTable::text(text)) return button->click();
    ADD_FAILURE() << "no button " << UiTextTable::text(text).toStdString() << " in the preview";
}

// The window's states that the openings follow one another in: as it started, maximised, and
// restored and shrunk (to about half the free area where its least size lets it, near the area's
// top left, so that a large dialog reaches beyond it and is held by the screen's edges). Returns
// why the window lies wrong, empty when it lies right.
QString bringWindowTo(const char* state) {
    MainWindow& main = window();
    const QRect area = availableArea(&main);
    if (qstrcmp(state, "maximised") == 0) {
        main.showMaximized();
        (void)settledFrame(main);
        // Its frame is the window manager's to lay (icewm lays the borders beyond the screen's edges).
        if (!main.isMaximized() || !area.contains(main.geometry()))
            return QStringLiteral("not maximised within the free area");
        return {};
    }
    // Restored, then as small as it may be, its frame held within the area.
    if (qstrcmp(state, "shrunk") == 0) {
        main.showNormal();
        (void)settledFrame(main);
        const QPoint nearTopLeft = area.topLeft() + QPoint(area.width() / 20, area.height() / 10);
        placeWithinScreen(&main, QRect(nearTopLeft, area.size() / 2));
    }
    return misplaced(main);
}

TEST(WindowManaged, TheWindowLiesWithinTheScreenAtItsStart) {
    ASSERT_TRUE(manager->running()) << manager->program() << " did not take the screen";
    EXPECT_EQ(startPlace.toStdString(), "");
}

TEST(WindowManaged, TheMachineQuestionOfAFirstStartOpensCentredOverTheWindow) {
    if (!qEnvironmentVariableIsEmpty("MONDREL_TEST_STORED_LEVEL")) GTEST_SKIP() << "a start from a stored window";
    ASSERT_TRUE(manager->running()) << manager->program() << " did not take the screen";
    EXPECT_EQ(machineQuestionPlace.toStdString(), "");
}

// Each dialog and message box in each state of the window, in an order shuffled once (the same in
// every run), in both languages: the first openings come after different ones in each state.
TEST(WindowManaged, EachDialogAndBoxOpensCentredOverTheWindowEachTime) {
    ASSERT_TRUE(manager->running()) << manager->program() << " did not take the screen";
    // A model on the plate: Print has a job, Save As a model to save, closing asks to save it.
    runJob([] { LoadDlgMgr::instance().loadFile(QStringList{MONDREL_TEST_DATA "/mesh/openscad-cube.stl"}); });
    Setting setting;
    ASSERT_TRUE(setting.ready());
    // Found by their English texts before the language changes.
    QAction* print = action(QStringLiteral("Print"));
    QAction* connectMachine = action(QStringLiteral("Connect Machine"));
    QAction* feedback = action(QStringLiteral("Feedback"));
    QAction* checkForUpdates = action(QStringLiteral("Check for Updates"));
    const auto editing = [&setting] {
        setting.preview(false);
        setting.linked(true);
    };
    const auto trigger = [](QAction* entry) { return [entry] { entry->trigger(); }; };
    const std::vector<Opening> openings = {
        {"print", trigger(print), isA<QDialog>, editing},
        {"print-more-options", trigger(print), isA<QDialog>, editing, {}, growWithMoreOptions},
        {"expert", trigger(print), isA<QDialog>, [&] {
             editing();
             ConfigMgr::instance().general.expertMode = true;
         }},
        {"control-panel", trigger(action(QStringLiteral("Control Panel"))), isA<QDialog>,
         [&] { setting.linked(true); },
         {}, {}, Qt::Key_Escape, true},
        {"preferences", trigger(action(QStringLiteral("Preferences")))},
        {"open", trigger(action(QStringLiteral("Load File...")))},
        {"save", trigger(action(QStringLiteral("Save As..."))), isA<QDialog>, [&] { setting.preview(false); }},
        {"about", trigger(action(QStringLiteral("About Mondrel")))},
        {"connect-machine", trigger(connectMachine), isA<QDialog>, [&] { setting.linked(false); }},
        {"weight-estimation", [] { clickInPreviewPanel(11); }, isA<QDialog>, [&] { setting.preview(true); }},
        {"slice-parameters", [] { clickInPreviewPanel(30); }, isA<QDialog>, [&] { setting.preview(true); }},
        {"feedback", trigger(feedback), isA<FeedbackDlg>, [&] { setting.feedbackAccount(true); }},
        // Closed while its request waits: nothing follows from it (a box of its failure would
        // stand where a later opening's dialog should).
        {"check-for-updates", trigger(checkForUpdates), isA<QDialog>, [&] { setting.serveUpdates(); }},
        // The message boxes, each a new one.
        {"save-changes-box", [] { window().close(); }, isA<QMessageBox>, [&] { setting.preview(false); }},
        // The update service ends while Check for Updates waits for it.
        {"update-failed-box", trigger(checkForUpdates), isA<QMessageBox>, [&] { setting.serveUpdates(); },
         [&setting](QWidget*) { setting.updates.reset(); }, {}, Qt::Key_Enter},
        {"connect-failed-box", trigger(connectMachine), isA<QMessageBox>, [&] { setting.linked(false); },
         [&setting](QWidget* dialog) {
             auto* connecting = static_cast<ConnectDlg*>(dialog);
             connecting->modeList()->setCurrentIndex(connecting->modeList()->findData(ConnectDlg::kNetwork));
             connecting->addressEdit()->setIpPort(QStringLiteral("127.0.0.1:%1").arg(setting.closedPort));
             connecting->connectButton()->click();
         },
         {}, Qt::Key_Enter},
        {"feedback-box", trigger(feedback), isA<QMessageBox>, [&] { setting.feedbackAccount(false); }, {}, {},
         Qt::Key_Enter},
    };
    const struct {
        const char* state;
        const char* language;
    } phases[] = {{"started", "en_US"}, {"maximised", "de_DE"}, {"shrunk", "en_US"}};
    QStringList wrong;
    unsigned seed = 1;
    for (const auto& phase : phases) {
        ConfigMgr::instance().general.language = QLatin1String(phase.language);
        UiTextTable::reload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        if (QLatin1String(phase.language) != QLatin1String("en_US")) {
            ASSERT_TRUE(UiTextTable::installedTranslator()) << phase.language;
        }
        if (const QString found = bringWindowTo(phase.state); !found.isEmpty()) wrong << phase.state + (": " + found);
        // Each row once, in an order of this phase's own.
        std::vector<const Opening*> order;
        for (const Opening& opening : openings) order.push_back(&opening);
        std::mt19937 random(seed++);
        for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[random() % (i + 1)]);
        const char* before = "";
        for (size_t i = 0; i < order.size(); ++i) {
            const Opening& opening = *order[i];
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(phase.state), QLatin1String(opening.name));
            const QString found = placeOfOpening(opening, QStringLiteral("managed-") + name);
            if (!found.isEmpty())
                wrong << QStringLiteral("%1 (%2. of the phase, after %3): %4")
                             .arg(name)
                             .arg(i + 1)
                             .arg(QLatin1String(before), found);
            before = opening.name;
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong:\n" << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(waitsFailed.isEmpty()) << waitsFailed.join(QLatin1Char('\n')).toStdString();

    setting.feedbackAccount(false);
    window().showNormal();
    ConfigMgr::instance().general.language = QStringLiteral("en_US");
    UiTextTable::reload();
    setting.preview(false);
    GraphMgr::instance().newProj();
}

MainWindow* startWindow() {
    QCoreApplication::instance()->installNativeEventFilter(&marks);
    QCoreApplication::instance()->installEventFilter(&mappedAt);
    if (const QByteArray stored = qgetenv("MONDREL_TEST_STORED_LEVEL"); !stored.isEmpty()) {
        // The settings that an earlier start at that level stored: no machine question.
        ConfigMgr& config = ConfigMgr::instance();
        config.firstRun = false;
        config.versionChanged = false;
        config.general.fontSize = stored.toInt();
        config.history.windowRect = windowRectFor(QGuiApplication::primaryScreen()->availableGeometry().size(),
                                                  QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                                  config.general.fontSize);
        UiStateMgr::instance().setFontSize(config.general.fontSize, nullptr);
    } else {
        whenModal<MSelectDlg>([](MSelectDlg* dialog) {
            machineQuestionPlace = misplaced(*dialog);
            QComboBox* machines = dialog->machineCombo();
            machines->setCurrentIndex(machines->findData(kMondrel57));
            dialog->okButton()->click();
        });
    }
    theWindow = new MainWindow;
    windowtest::showAndWait(*theWindow);
    if (ConfigMgr::instance().firstRun) windowtest::closeFirstGuide(*theWindow);
    startPlace = misplaced(*theWindow);
    return theWindow;
}

}  // namespace

MainWindow& window() { return *theWindow; }

int main(int argc, char** argv) {
    const QByteArray screen = qgetenv("MONDREL_TEST_SCREEN").isEmpty() ? QByteArray("1280x720") : qgetenv("MONDREL_TEST_SCREEN");
    return windowtest::runWindowTests(argc, argv, {}, startWindow, (screen + "x24").constData(), [] {
        const QByteArray program = qgetenv("MONDREL_TEST_WM");
        manager = std::make_unique<testkit::OwnWindowManager>(program.isEmpty() ? "openbox" : program.toStdString());
        if (!manager->running()) qWarning("no window manager on the X server");
    });
}
