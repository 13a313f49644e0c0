#include "MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QIcon>
#include <QLayout>
#include <QStyle>

#include <algorithm>
#include <memory>

#include "GraphMgr.h"
#include "GraphicsScene.h"
#include "LoadDlgMgr.h"
#include "app/Application.h"
#include "app/ConfigMgr.h"
#include "app/FileNameCodec.h"
#include "app/MsgBox.h"
#include "app/SceneGateway.h"
#include "app/TaskAbortMgr.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "app/ScreenFit.h"
#include "ui/online/OnlineServices.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/slice/SliceDlgAid.h"

namespace {
bool setBoxParent(QWidget* window) {
    MsgBox::setParent(window);
    return true;
}
}  // namespace

bool MainWindow::registerSides() {
    // The background jobs reach the scene and the printer through these two; both are there
    // before anything can submit a job.
    SceneGateway::setInstance(&GraphMgr::instance());
    ComMgr::registerPrinterSide();
    return true;
}

MainWindow::MainWindow()
    : boxParentSet_(setBoxParent(this)),
      sidesRegistered_(registerSides()),
      wizardMenu_(menuBar(), &overlayMenu_),
      autoLayoutDlg_(this),
      feedbackDlg_(this),
      checkUpdateDlg_(this),
      aboutDlg_(this),
      connectDlg_(this),
      ctrlPanelDlg_(),
      firmwareDlg_(this),
      resetPrinterDlg_(this),
      boardPrefDlg_(this),
      mInfoDlg_(this),
      mSelectDlg_(this),
      prefDlg_(this),
      sliceDlg_(this),
      sliceDlgExpert_(this),
      img2StlDlg_(this),
      overhangPrefDlg_(this),
      adDlg_(this) {
    // The pictures of the menus live in a static library, whose resources register on request.
    Q_INIT_RESOURCE(icons);
    ConnectMgr::instance()->setConnectDlg(&connectDlg_);
    createFileMenu();
    createEditMenu();
    createPrintMenu();
    createViewMenu();
    createToolsMenu();
    createHelpMenu();
    retranslate();
    setupView();
    connectSignals();

    UiStateMgr& state = UiStateMgr::instance();
    onFontSizeChanged(state.fontSize(), const_cast<int*>(state.pixels()));
    onMachineIdChanged(state.machineId());
    onPickedModelChanged();
    onProjStateUpdated();
    initCheckedStates();
    // A project loaded from now on gets its questions.
    connect(&GraphMgr::instance(), &GraphMgr::projLoaded, &uiStateDlg_, &UiStateDlg::onProjLoaded);
    UiStateDlg::setHooks({[] { confirmSingleExtruder(); }, [] { LoadDlgMgr::instance().saveProj(); }});
}

MainWindow::~MainWindow() {
    // The event loop may end without a close (the application quit): the threads stop all the same,
    // before the dialogs they report to go.
    if (!threadsStopped_) stopThreads();
    UiStateDlg::setHooks({});
    ConnectMgr::instance()->setConnectDlg(nullptr);
    MsgBox::setParent(nullptr);
}

void MainWindow::setupView() {
    setWindowIcon(QIcon(QStringLiteral(":/logo")));
    setCentralWidget(&view_);
    // A proxy without window flags: the layer floats over the 3D picture and sees the mouse first.
    view_.scene()->addWidget(&overlayMenu_);
    // Over the layer's right margin, for the part of it that a view lower than its content hides.
    view_.scene()->addWidget(&overlayScroll_);
    overlayScroll_.hide();
    connect(&overlayScroll_, &QScrollBar::valueChanged, this,
            [this](int value) { overlayMenu_.graphicsProxyWidget()->setPos(0, -value); });
    // A level, a language or a mode changes what the layer needs; it lays itself out anew then.
    overlayMenu_.installEventFilter(this);
    // The guide above them, so that it takes the clicks while it shows.
    view_.scene()->addWidget(&wizardMenu_);
    // A stored rectangle larger than the screens or on a screen that is gone would put the window
    // off the screen, or past what the window system can allocate.
    placeWithinScreen(this, windowRectOnScreen(ConfigMgr::instance().history.windowRect));
}

void MainWindow::fitOverlays() {
    const QSize shown = view_.size();
    wizardMenu_.setFixedSize(shown);
    // Squeezed, the layer's buttons would lie on one another and the status strip past the view's
    // edge: a large font size level on a low screen. Captions that wrap at the view's width need
    // their lines' height, which the plain minimum size does not count ("Model Select" at the
    // large level).
    const QLayout* layout = overlayMenu_.layout();
    int height = std::max(shown.height(), layout->totalMinimumSize().height());
    if (layout->hasHeightForWidth()) height = std::max(height, layout->minimumHeightForWidth(shown.width()));
    overlayMenu_.setFixedSize(shown.width(), height);
    const int hidden = height - shown.height();
    overlayScroll_.setRange(0, hidden);
    overlayScroll_.setPageStep(shown.height());
    overlayScroll_.setSingleStep(shown.height() / 10);
    overlayScroll_.setFixedHeight(shown.height());
    overlayScroll_.graphicsProxyWidget()->setPos(shown.width() - overlayScroll_.width(), 0);
    overlayScroll_.setVisible(hidden > 0);
    overlayMenu_.graphicsProxyWidget()->setPos(0, -overlayScroll_.value());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // After the layer has laid itself out, which it does on this same event.
    if (watched == &overlayMenu_ && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &MainWindow::fitOverlays, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    fitOverlays();
    QMainWindow::resizeEvent(event);
}

void MainWindow::connectSignals() {
    connect(&overlayMenu_, &OverlayMenu::printClicked, this, &MainWindow::onSlice);
    GraphMgr& graph = GraphMgr::instance();
    connect(&graph, &GraphMgr::pickedModelChanged, this, &MainWindow::onPickedModelChanged);
    connect(&graph, &GraphMgr::pickedSupportChanged, this, &MainWindow::onPickedSupportChanged);
    connect(&graph, &GraphMgr::projStateUpdated, this, &MainWindow::onProjStateUpdated);
    TaskMgr& tasks = TaskMgr::instance();
    connect(&tasks, &TaskMgr::taskStarted, this, &MainWindow::onTaskStarted);
    connect(&tasks, &TaskMgr::taskStoped, this, &MainWindow::onTaskStoped);
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::uiModeChanged, this, [this](int mode) { onUiModeChanged(mode); });
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    connect(&state, &UiStateMgr::machineIdChanged, this, [this](int id) { onMachineIdChanged(id); });
}

void MainWindow::updateWindowTitle() {
    const GraphMgr& graph = GraphMgr::instance();
    setWindowTitle(QStringLiteral("%1 - %2%3")
                       .arg(UiTextTable::text(5), shownName(graph.projectName()),
                            graph.isProjectModified() ? QStringLiteral("*") : QString()));
}

void MainWindow::onFontSizeChanged(int size, int* pixels) {
    setStyleSheet(QStringLiteral("QWidget{font-size:%1px;}").arg(pixels[0]));
    // Never larger than the screen can show: the larger levels' least sizes do not fit a laptop
    // screen (nor the largest a screen of 1080 pixels), and a window past the screen's edge hides
    // the status strip; the overlay scrolls what does not fit.
    const int level = std::clamp(size, 0, 2);
    const QRect available = availableArea(this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    setMinimumSize(windowMinimumFor(level).boundedTo(usableWindowSize(available.size(), titleBar)));
    // A level chosen while the window shows takes the level's size, as a first start at that level
    // would; at construction the stored size holds, grown to the level's minimum. Either stays
    // where it stands as far as the screen allows: a window stored at a smaller level, or on a
    // larger screen, would reach past the screen's edge with the overlay's scroll bar.
    if (isVisible()) resizeWithinScreen(this, windowRectFor(available.size(), titleBar, level).size());
    else placeWithinScreen(this, geometry());
}

void MainWindow::onMachineChosen(bool veryFirstStart) {
    if (veryFirstStart) wizardMenu_.setCurrentIndex(1);
    else startAdCheck(&adDlg_, false);
    startFirmwareService();
}

void MainWindow::onGuidePageChanged(int page) {
    if (page != 0 || !adCheckPending_) return;
    adCheckPending_ = false;
    startAdCheck(&adDlg_, false);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!firstShow_) return;
    firstShow_ = false;
    // The view has its final size only now; no resize event need follow.
    fitOverlays();
    const ConfigMgr& config = ConfigMgr::instance();
    if (!config.versionChanged) {
        startOnlineServices(&adDlg_, true);
        return;
    }
    // The machine is chosen once the window is on screen; the services wait for the choice.
    QMetaObject::invokeMethod(&mSelectDlg_, "exec", Qt::QueuedConnection);
    const bool veryFirstStart = config.firstRun;
    if (veryFirstStart)
        connect(&wizardMenu_, &QStackedWidget::currentChanged, this, &MainWindow::onGuidePageChanged);
    // Only the first choice: the dialog object may run again later.
    auto chosen = std::make_shared<QMetaObject::Connection>();
    *chosen = connect(&mSelectDlg_, &QDialog::finished, this, [this, veryFirstStart, chosen] {
        disconnect(*chosen);
        onMachineChosen(veryFirstStart);
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closed once already: the threads are gone and nothing is left to ask.
    if (threadsStopped_) {
        QMainWindow::closeEvent(event);
        return;
    }
    if (!TaskAbortMgr::instance().abortAll()) {
        event->ignore();
        return;
    }
    // An aborted job still winds down: threads are stopped, and a project saved, only once the
    // task thread has nothing left to do.
    TaskMgr& tasks = TaskMgr::instance();
    while (tasks.isBusy()) {
        tasks.waitIdle(100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!LoadDlgMgr::instance().querySaveProj(QString())) {
        event->ignore();
        return;
    }
    stopThreads();
    ctrlPanelDlg_.close();
    saveUiState();
    QMainWindow::closeEvent(event);
}

void MainWindow::stopThreads() {
    threadsStopped_ = true;
    ComMgr::instance()->exitThread(100);
    TaskMgr::instance().stop(100);
    stopOnlineServices(checkUpdateDlg_, 100);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(event);
}

void loadCommandLineFiles() {
    // As bytes: a name that is no UTF-8 opens the file it names.
    if (const auto* app = qobject_cast<Application*>(QCoreApplication::instance()))
        LoadDlgMgr::instance().loadGivenFiles(app->givenArguments());
}
