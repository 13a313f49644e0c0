// The main window's six menus: building them, their texts, what their actions run, the rules
// that enable and show the actions, and the view options kept in the settings.
#include <QActionGroup>
#include <QDesktopServices>
#include <QMenuBar>
#include <QUrl>
#include <QUrlQuery>

#include "FileTreeMenu.h"
#include "GraphMgr.h"
#include "LoadDlgMgr.h"
#include "MainWindow.h"
#include "RecentFileMenu.h"
#include "app/ConfigMgr.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/SceneTasks.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/printer/ComMgr.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/MTypeMenu.h"
#include "ui/printer/RecentIPPortMenu.h"

namespace {

// The machine kind that prints ".x3g" files: it has no printer link of its own and a board that
// is reset instead.
constexpr int kX3gMachineId = 5;

// What the enable rules read, taken from the gateway and the UI state when a rule runs.
struct SceneState {
    // The mode is copied when the struct is built while the graph is a reference, so a rule builds
    // a fresh SceneState each time it runs and none is kept between calls.
    int mode = UiStateMgr::instance().uiMode();
    const GraphMgr& graph = GraphMgr::instance();

    bool hasModels() const { return graph.modelCount() != 0; }
    bool picked() const { return graph.pickedCount() != 0; }
    // Supports of the tree node variant, which projects may hold but nothing here can edit or print.
    bool nodeSupports() const { return graph.totalSupportCount() > 0 && graph.supportType() == 2; }
    // Stops at the first picked model with an error; with nothing picked the list stays empty and
    // the answer is false.
    bool meshError() const {
        graph::ModelPtrs models;
        graph.pickedModels(models);
        for (const graph::ModelPtr& model : models)
            if (graph.hasMeshError(model)) return true;
        return false;
    }
    // Modes 1 and 3 block undo and redo whatever the history holds; in modes 0 and 2 the history
    // decides.
    bool undoAllowed() const { return mode != 1 && mode != 3; }
};

}  // namespace

// The new action has no text yet: its text id goes into actionTexts_, and retranslate fills in the
// text from there. An action made in another way would need its text set and renewed separately.
QAction* MainWindow::newAction(int textId, const char* icon, const QKeySequence& shortcut) {
    auto* action = new QAction(this);
    if (icon) action->setIcon(QIcon(QString::fromLatin1(icon)));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The shortcut then works wherever the window has the focus, also with the menu disabled.
        addAction(action);
    }
    actionTexts_.emplace_back(action, textId);
    return action;
}

// Appends at the right end of the menu bar, so the order in which the create methods run is the
// order of the menus. Returns its argument so that a menu can be made, added and stored in one
// statement.
QMenu* MainWindow::addMenu(QMenu* menu) {
    menuBar()->addMenu(menu);
    return menu;
}

void MainWindow::createFileMenu() {
    // This title holds only until retranslate replaces it with text 36.
    fileMenu_ = addMenu(new QMenu(QStringLiteral("&File"), this));
    LoadDlgMgr& loader = LoadDlgMgr::instance();
    newProjAct_ = newAction(42, nullptr, QKeySequence(Qt::CTRL + Qt::Key_N));
    saveProjAct_ = newAction(43, ":/file-save", QKeySequence(Qt::CTRL + Qt::Key_S));
    loadFileAct_ = newAction(44, ":/file-load", QKeySequence(Qt::CTRL + Qt::Key_O));
    saveAsAct_ = newAction(45);
    examplesAct_ = newAction(46);
    recentFilesAct_ = newAction(47);
    prefAct_ = newAction(19, ":/file-pref");
    quitAct_ = newAction(50, ":/file-quit");
    // Without NoRole, Qt on macOS may judge by the action's text that it belongs in the
    // application menu and move it out of this one.
    prefAct_->setMenuRole(QAction::NoRole);
    quitAct_->setMenuRole(QAction::NoRole);
    connect(newProjAct_, &QAction::triggered, this, &MainWindow::onNewProj);
    connect(saveProjAct_, &QAction::triggered, &loader, &LoadDlgMgr::saveProj);
    // This lambda calls loadFile without a path; the examples menu below calls it with the path of
    // the chosen file.
    connect(loadFileAct_, &QAction::triggered, &loader, [&loader] { loader.loadFile(); });
    connect(saveAsAct_, &QAction::triggered, &loader, &LoadDlgMgr::saveFileAs);
    auto* examples = new FileTreeMenu(PathTable::path(ExampleDir), GraphMgr::instance().modelSuffixes(), this);
    connect(examples, &FileTreeMenu::triggered, &loader, [&loader](const QString& file) { loader.loadFile(file); });
    // Setting a menu turns the action into a submenu entry. The action does not own the menu, so
    // the menu gets the window as its parent, which deletes it.
    examplesAct_->setMenu(examples);
    recentFilesAct_->setMenu(new RecentFileMenu(this));
    connect(prefAct_, &QAction::triggered, &prefDlg_, &PrefDlg::exec);
    // Goes through close, so quitting from the menu passes closeEvent and its shutdown steps just
    // like the window's own close button.
    connect(quitAct_, &QAction::triggered, this, &QWidget::close);
    fileMenu_->addActions({newProjAct_, saveProjAct_, loadFileAct_, saveAsAct_, examplesAct_, recentFilesAct_});
    fileMenu_->addSeparator();
    fileMenu_->addActions({prefAct_, quitAct_});
}

void MainWindow::createEditMenu() {
    editMenu_ = addMenu(new QMenu(this));
    GraphMgr& graph = GraphMgr::instance();
    undoAct_ = newAction(51, ":/edit-undo", QKeySequence(Qt::CTRL + Qt::Key_Z));
    redoAct_ = newAction(52, ":/edit-redo", QKeySequence(Qt::CTRL + Qt::Key_Y));
    clearUndoAct_ = newAction(53);
    // newAction adds only actions with a shortcut to the window, and this one has none, so it is
    // added here.
    addAction(clearUndoAct_);
    selectAllAct_ = newAction(54, nullptr, QKeySequence(Qt::CTRL + Qt::Key_A));
    duplicateAct_ = newAction(55, nullptr, QKeySequence(Qt::CTRL + Qt::Key_V));
    deleteAct_ = newAction(56, nullptr, QKeySequence(Qt::Key_Delete));
    autoLayoutAct_ = newAction(57);
    mirrorMenu_ = new QMenu(this);
    // The submenu's own action is kept so that the enable rules can reach it. It is not in
    // actionTexts_, because its text is the title of the menu, which retranslate sets.
    mirrorAct_ = mirrorMenu_->menuAction();
    mirrorXAct_ = newAction(59);
    mirrorYAct_ = newAction(60);
    mirrorZAct_ = newAction(61);
    mirrorMenu_->addActions({mirrorXAct_, mirrorYAct_, mirrorZAct_});
    repairAct_ = newAction(62);
    supportsAct_ = newAction(63);
    connect(undoAct_, &QAction::triggered, this, &MainWindow::onUndoRedo);
    connect(redoAct_, &QAction::triggered, this, &MainWindow::onUndoRedo);
    connect(clearUndoAct_, &QAction::triggered, this, &MainWindow::onClearUndoStack);
    connect(selectAllAct_, &QAction::triggered, &graph, &GraphMgr::pickAll);
    connect(duplicateAct_, &QAction::triggered, &graph, &GraphMgr::duplicatePickedModel);
    connect(deleteAct_, &QAction::triggered, this, &MainWindow::onDelete);
    connect(autoLayoutAct_, &QAction::triggered, &autoLayoutDlg_, &QDialog::exec);
    const QAction* mirrors[] = {mirrorXAct_, mirrorYAct_, mirrorZAct_};
    // The axis is captured by value, as the loop variable is gone by the time an action fires: X
    // passes 0, Y passes 1 and Z passes 2.
    for (int axis = 0; axis < 3; ++axis)
        connect(mirrors[axis], &QAction::triggered, &graph, [&graph, axis] { graph.mirrorPickedModel(axis); });
    connect(repairAct_, &QAction::triggered, this, &MainWindow::onRepairModels);
    // Mode 2 is the one in which onDelete and updateDeleteAction work on supports instead of
    // models.
    connect(supportsAct_, &QAction::triggered, this, [this] { UiStateMgr::instance().setUiMode(2, this); });
    editMenu_->addActions({undoAct_, redoAct_, clearUndoAct_});
    editMenu_->addSeparator();
    editMenu_->addActions({selectAllAct_, duplicateAct_, deleteAct_});
    editMenu_->addSeparator();
    editMenu_->addAction(autoLayoutAct_);
    editMenu_->addMenu(mirrorMenu_);
    editMenu_->addActions({repairAct_, supportsAct_});
}

// Besides the menu itself, this ties the connect dialog to the list of recent connections in both
// directions and lets the link state decide which of the connection actions can be used.
void MainWindow::createPrintMenu() {
    printMenu_ = addMenu(new QMenu(this));
    connectAct_ = newAction(6, ":/print-connect");
    disconnectAct_ = newAction(64, ":/print-disconnect");
    recentConnectAct_ = newAction(65);
    printAct_ = newAction(66, ":/print-print", QKeySequence(Qt::CTRL + Qt::Key_P));
    machineTypeAct_ = newAction(67);
    connect(connectAct_, &QAction::triggered, &connectDlg_, [this] { connectDlg_.exec(); });
    connect(disconnectAct_, &QAction::triggered, ConnectMgr::instance(), &ConnectMgr::doDisconnect);
    auto* recentConnections = new RecentIPPortMenu(this);
    // An address the dialog has connected to is handed to the recent list, and a click on an entry
    // there runs the same dialog with that address.
    connect(&connectDlg_, &ConnectDlg::ipPortConnected, recentConnections, &RecentIPPortMenu::addIpPort);
    connect(recentConnections, &RecentIPPortMenu::ipPortClicked, &connectDlg_,
            [this](const QString& ipPort) { connectDlg_.exec(ipPort); });
    recentConnectAct_->setMenu(recentConnections);
    connect(printAct_, &QAction::triggered, this, &MainWindow::onSlice);
    machineTypeAct_->setMenu(new MTypeMenu(this));
    printMenu_->addActions({connectAct_, disconnectAct_, recentConnectAct_, printAct_});
    printMenu_->addSeparator();
    printMenu_->addAction(machineTypeAct_);

    // There is no connection yet when the menu is built; connectChanged turns this on later.
    disconnectAct_->setEnabled(false);
    // Emitted on the printer-link thread: queued to this window.
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, [this](bool connected) {
        // The three change together, so that connecting is offered only without a link and
        // disconnecting only with one.
        connectAct_->setDisabled(connected);
        recentConnectAct_->setDisabled(connected);
        disconnectAct_->setEnabled(connected);
    });
}

void MainWindow::createViewMenu() {
    viewMenu_ = addMenu(new QMenu(this));
    GraphMgr& graph = GraphMgr::instance();
    perspectiveAct_ = newAction(68);
    orthographicAct_ = newAction(69);
    projectionGroup_ = new QActionGroup(this);
    // Checking one projection unchecks the other, so saveUiState needs to read only the
    // orthographic action.
    projectionGroup_->setExclusive(true);
    for (QAction* action : {perspectiveAct_, orthographicAct_}) {
        action->setCheckable(true);
        projectionGroup_->addAction(action);
    }
    // triggered fires on a user's choice but not on setChecked, so restoring the stored projection
    // in initCheckedStates has to tell the scene itself.
    connect(perspectiveAct_, &QAction::triggered, &graph, [&graph] { graph.setOrthographic(false); });
    connect(orthographicAct_, &QAction::triggered, &graph, [&graph] { graph.setOrthographic(true); });
    homeViewAct_ = newAction(70);
    topViewAct_ = newAction(71);
    bottomViewAct_ = newAction(72);
    leftViewAct_ = newAction(73);
    rightViewAct_ = newAction(74);
    frontViewAct_ = newAction(75);
    backViewAct_ = newAction(76);
    connect(homeViewAct_, &QAction::triggered, &graph, &GraphMgr::setHomeView);
    connect(topViewAct_, &QAction::triggered, &graph, &GraphMgr::setTopView);
    connect(bottomViewAct_, &QAction::triggered, &graph, &GraphMgr::setBottomView);
    connect(leftViewAct_, &QAction::triggered, &graph, &GraphMgr::setLeftView);
    connect(rightViewAct_, &QAction::triggered, &graph, &GraphMgr::setRightView);
    connect(frontViewAct_, &QAction::triggered, &graph, &GraphMgr::setFrontView);
    connect(backViewAct_, &QAction::triggered, &graph, &GraphMgr::setBackView);
    outlineAct_ = newAction(77);
    sliceOutlineAct_ = newAction(78);
    overhangMenu_ = new QMenu(this);
    overhangAct_ = overhangMenu_->menuAction();
    overhangEnableAct_ = newAction(80);
    overhangThresholdAct_ = newAction(81);
    overhangMenu_->addActions({overhangEnableAct_, overhangThresholdAct_});
    for (QAction* action : {outlineAct_, sliceOutlineAct_, overhangEnableAct_}) action->setCheckable(true);
    // Stays hidden until onUiModeChanged reports mode 2.
    sliceOutlineAct_->setVisible(false);
    // toggled also fires when setChecked changes the state, so for these three options a user's
    // click and the restored setting reach the scene by the same path. They must be connected
    // before initCheckedStates runs, or the stored values would not arrive.
    connect(outlineAct_, &QAction::toggled, &graph, &GraphMgr::setShowOutline);
    connect(sliceOutlineAct_, &QAction::toggled, &graph, &GraphMgr::setVisualSlice);
    connect(overhangEnableAct_, &QAction::toggled, &graph, &GraphMgr::setShowOverhang);
    connect(overhangThresholdAct_, &QAction::triggered, &overhangPrefDlg_, &OverhangPrefDlg::exec);
    viewMenu_->addActions({perspectiveAct_, orthographicAct_});
    viewMenu_->addSeparator();
    viewMenu_->addActions({homeViewAct_, topViewAct_, bottomViewAct_, leftViewAct_, rightViewAct_, frontViewAct_,
                           backViewAct_});
    viewMenu_->addSeparator();
    viewMenu_->addActions({outlineAct_, sliceOutlineAct_});
    viewMenu_->addMenu(overhangMenu_);
}

void MainWindow::createToolsMenu() {
    toolsMenu_ = addMenu(new QMenu(this));
    ctrlPanelAct_ = newAction(8, ":/tools-ctrlPanel");
    firmwareAct_ = newAction(33, ":/tools-updateFirmware");
    resetBoardAct_ = newAction(20);
    boardPrefAct_ = newAction(17, ":/tools-onBoardPref");
    machineInfoAct_ = newAction(15);
    connect(ctrlPanelAct_, &QAction::triggered, &ctrlPanelDlg_, &CtrlPanelDlg::show);
    connect(firmwareAct_, &QAction::triggered, &firmwareDlg_, &FirmwareDlg::exec);
    connect(resetBoardAct_, &QAction::triggered, &resetPrinterDlg_, &QDialog::exec);
    connect(boardPrefAct_, &QAction::triggered, &boardPrefDlg_, &BoardPrefDlg::exec);
    connect(machineInfoAct_, &QAction::triggered, &mInfoDlg_, &MInfoDlg::exec);
    toolsMenu_->addActions({ctrlPanelAct_, firmwareAct_, resetBoardAct_, boardPrefAct_, machineInfoAct_});
}

void MainWindow::createHelpMenu() {
    helpMenu_ = addMenu(new QMenu(this));
    wizardAct_ = newAction(83);
    helpContentsAct_ = newAction(82);
    feedbackAct_ = newAction(32);
    checkUpdateAct_ = newAction(7);
    modelSharingAct_ = newAction(84);
    aboutAct_ = newAction(4);
    aboutAct_->setMenuRole(QAction::NoRole);
    // Both actions share one slot, which tells them apart by sender().
    connect(wizardAct_, &QAction::triggered, this, &MainWindow::onHelp);
    connect(helpContentsAct_, &QAction::triggered, this, &MainWindow::onHelp);
    connect(feedbackAct_, &QAction::triggered, &feedbackDlg_, &QDialog::exec);
    connect(checkUpdateAct_, &QAction::triggered, &checkUpdateDlg_, &CheckUpdateDlg::exec);
    connect(modelSharingAct_, &QAction::triggered, this, &MainWindow::onModelSharing);
    connect(aboutAct_, &QAction::triggered, &aboutDlg_, &QDialog::exec);
    helpMenu_->addActions({wizardAct_, helpContentsAct_, feedbackAct_, checkUpdateAct_, modelSharingAct_, aboutAct_});
}

// Sets every text anew from the current text table, so it can run again after a change of
// language. All create methods must have run before, since it uses the eight menu pointers and the
// list that newAction filled. The titles of the two submenus are also the texts of their menu
// actions: text 58 on mirrorMenu_ is what mirrorAct_ shows in the Edit menu.
void MainWindow::retranslate() {
    updateWindowTitle();
    const std::pair<QMenu*, int> titles[] = {{fileMenu_, 36}, {editMenu_, 37},   {printMenu_, 38},   {viewMenu_, 39},
                                             {toolsMenu_, 40}, {helpMenu_, 41}, {mirrorMenu_, 58}, {overhangMenu_, 79}};
    for (const auto& [menu, id] : titles) menu->setTitle(UiTextTable::text(id));
    for (const auto& [action, id] : actionTexts_) action->setText(UiTextTable::text(id));
}

// --- action slots ---

void MainWindow::onNewProj() {
    // When querySaveProj returns false, the current project stays as it is.
    if (LoadDlgMgr::instance().querySaveProj(QString())) GraphMgr::instance().newProj();
}

// Works only as a slot of the two actions: in a direct call sender() is null, which would count as
// redo.
void MainWindow::onUndoRedo() {
    GraphMgr& graph = GraphMgr::instance();
    if (sender() == undoAct_) graph.undoEdit();
    else graph.redoEdit();
}

void MainWindow::onClearUndoStack() {
    // Any answer other than Yes leaves the history untouched.
    if (MsgBox::show(QMessageBox::Question, UiTextTable::text(35), UiTextTable::text(468),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    GraphMgr::instance().clearUndo();
    // With the history empty, the result of updateUndoActions is known, so the three actions are
    // switched off directly.
    for (QAction* action : {undoAct_, redoAct_, clearUndoAct_}) action->setEnabled(false);
}

// The Delete key serves two modes: models in mode 0, supports in mode 2. In other modes it does
// nothing. A change of the modes here has to be made in updateDeleteAction too.
void MainWindow::onDelete() {
    GraphMgr& graph = GraphMgr::instance();
    switch (UiStateMgr::instance().uiMode()) {
        case 0:
            graph.deletePickedModel();
            break;
        case 2:
            graph.deletePickedSupport();
            break;
        default:
            break;
    }
}

// Passes on only those picked models that have an error, by the same hasMeshError test that
// enables the action. With three models picked and one broken, the list for the repair holds one.
void MainWindow::onRepairModels() {
    const GraphMgr& graph = GraphMgr::instance();
    graph::ModelPtrs picked;
    graph.pickedModels(picked);
    graph::ModelPtrs broken;
    for (const graph::ModelPtr& model : picked)
        if (graph.hasMeshError(model)) broken.push_back(model);
    LoadDlgMgr::instance().repairModels(broken);
}

void MainWindow::onSlice() {
    // Tested before a dialog opens, so that no slicing is set up while another task is running.
    if (TaskMgr::instance().isBusy()) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(534), QMessageBox::Ok);
        return;
    }
    // Read at each click, so a change of the expert setting takes effect the next time without
    // rebuilding the menu.
    if (ConfigMgr::instance().general.expertMode) sliceDlgExpert_.exec(true);
    else sliceDlg_.exec();
}

void MainWindow::onHelp() {
    if (sender() == wizardAct_) {
        // Only turns the guide to page 1; the guide is a layer over the view and not a dialog to
        // be run.
        wizardMenu_.setCurrentIndex(1);
        return;
    }
    if (sender() != helpContentsAct_) return;
    // The file is looked up by name prefix, interface language and suffix.
    const QString guide = findLocalizedFile(PathTable::path(DocDir), QStringLiteral("Mondrel-UserGuide-"),
                                            ConfigMgr::instance().general.language, QStringLiteral(".pdf"));
    // Opening is tried only with a path in hand; an empty path and a failed opening both end in
    // the message below.
    if (!guide.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(guide))) return;
    // arg puts "PDF" into the place marker of text 505.
    MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(505).arg(QStringLiteral("PDF")),
                 QMessageBox::Ok);
}

void MainWindow::onModelSharing() {
    QUrl page(QStringLiteral(MONDREL_SHARING_URL));
    QUrlQuery query;
    // Adds the interface language to the address: a setting of "en" would give "?lanID=en".
    query.addQueryItem(QStringLiteral("lanID"), ConfigMgr::instance().general.language);
    page.setQuery(query);
    QDesktopServices::openUrl(page);
}

// --- state rules ---

void MainWindow::updateUndoActions() {
    // With nothing to undo but one step to redo, for example, undo is off while redo and clear are
    // on. In modes 1 and 3 all three are off.
    const SceneState state;
    const bool undoable = state.undoAllowed() && state.graph.canUndo();
    const bool redoable = state.undoAllowed() && state.graph.canRedo();
    undoAct_->setEnabled(undoable);
    redoAct_->setEnabled(redoable);
    clearUndoAct_->setEnabled(undoable || redoable);
}

// A rule of its own because a change of the picked models and a change of the picked support both
// affect it. The modes match those in onDelete.
void MainWindow::updateDeleteAction() {
    const SceneState state;
    deleteAct_->setEnabled((state.mode == 0 && state.picked()) || (state.mode == 2 && state.graph.hasPickedSupport()));
}

void MainWindow::onPickedModelChanged() {
    const SceneState state;
    const bool editing = state.mode == 0;
    const bool picked = state.picked();
    duplicateAct_->setEnabled(editing && picked);
    mirrorAct_->setEnabled(editing && picked);
    // Z alone also requires that the picked models carry no supports; X and Y stay available with
    // them. It needs no test for a pick, as it is reached only through the submenu, which the line
    // above disables when nothing is picked.
    mirrorZAct_->setEnabled(editing && state.graph.pickedModelSupportCount() == 0);
    repairAct_->setEnabled(editing && state.meshError());
    updateDeleteAction();
}

void MainWindow::onPickedSupportChanged() { updateDeleteAction(); }

// Renews the rules that depend on the project's content and the undo history. The rules for the
// picked models are in onPickedModelChanged.
void MainWindow::onProjStateUpdated() {
    const SceneState state;
    // Disabling the menu does not stop the shortcuts, which are registered with the window, so the
    // actions inside need their own rules as well. In mode 1 those below all come out as off.
    editMenu_->menuAction()->setEnabled(state.mode != 1);
    updateUndoActions();
    const bool editingModels = state.mode == 0 && state.hasModels();
    selectAllAct_->setEnabled(editingModels);
    autoLayoutAct_->setEnabled(editingModels);
    // Needs mode 0 and at least one model, and is blocked by node supports, as printing is on the
    // next line.
    supportsAct_->setEnabled(editingModels && !state.nodeSupports());
    printAct_->setEnabled(editingModels && !state.nodeSupports());
    updateWindowTitle();
}

void MainWindow::onTaskStarted(TaskBase* task) {
    // A new project would replace the scene the task is working on.
    if (task->isSceneTask()) newProjAct_->setEnabled(false);
    // The task is recognised by its address, as it is a single shared object.
    if (task == &TaskGenSupport::instance())
        for (QAction* action : {undoAct_, redoAct_, clearUndoAct_}) action->setEnabled(false);
}

void MainWindow::onTaskStoped(TaskBase* task) {
    // Worked out from the mode instead of just switched on again: if the window is in mode 2 when
    // the task ends, New stays off.
    if (task->isSceneTask()) newProjAct_->setEnabled(UiStateMgr::instance().uiMode() == 0);
    if (task == &TaskGenSupport::instance()) updateUndoActions();
}

// Sets what depends on the mode alone, then runs the two rule sets that combine it with the scene.
// Those read the mode from UiStateMgr and not from the parameter, so the manager must already hold
// the new mode when this runs. In mode 2, for example, New and Load are off, Save is on and the
// slice outline option is visible.
void MainWindow::onUiModeChanged(int mode) {
    newProjAct_->setEnabled(mode == 0);
    saveProjAct_->setEnabled(mode != 1);
    loadFileAct_->setEnabled(mode == 0 || mode == 1);
    saveAsAct_->setEnabled(mode != 1);
    examplesAct_->setEnabled(mode == 0);
    recentFilesAct_->setEnabled(mode == 0);
    wizardAct_->setEnabled(mode == 0);
    outlineAct_->setVisible(mode != 1);
    // Hiding the option keeps its check mark, so it comes back as it was left and is saved
    // correctly in any mode.
    sliceOutlineAct_->setVisible(mode == 2);
    overhangAct_->setVisible(mode != 1);
    onProjStateUpdated();
    onPickedModelChanged();
}

// Shows or hides actions by the kind of machine, while the mode and link rules enable or disable
// them; the two settings are independent. Machine 5 loses the connection, control panel, board and
// information actions and gets the board reset instead.
void MainWindow::onMachineIdChanged(int id) {
    const bool linked = id != kX3gMachineId;
    for (QAction* action : {connectAct_, disconnectAct_, ctrlPanelAct_, boardPrefAct_, machineInfoAct_})
        action->setVisible(linked);
    resetBoardAct_->setVisible(!linked);
    // A kind the catalogue does not hold (the x3g machine) has no network link.
    bool networked = false;
    // One kind of link is enough: a machine with Wi-Fi but no Ethernet counts as networked.
    for (const MachineDef& machine : MachineTable::instance().machines)
        if (machine.id == id) networked = machine.wifiLink || machine.ethernetLink;
    recentConnectAct_->setVisible(networked);
    firmwareAct_->setVisible(false);
}

// --- view options ---

void MainWindow::initCheckedStates() {
    // Run after createViewMenu, whose actions and connections it uses.
    const HistoryConfig& history = ConfigMgr::instance().history;
    (history.orthographicView ? orthographicAct_ : perspectiveAct_)->setChecked(true);
    GraphMgr::instance().setOrthographic(history.orthographicView);
    // toggled fires only on a change and the actions start unchecked, so a stored false sends
    // nothing and the scene keeps its starting state for that option.
    outlineAct_->setChecked(history.showOutline);
    sliceOutlineAct_->setChecked(history.showSliceOutline);
    overhangEnableAct_->setChecked(history.showSteepOverhang);
}

// The counterpart of initCheckedStates: a new view option has to be added to both to survive a
// restart.
void MainWindow::saveUiState() {
    ConfigMgr& config = ConfigMgr::instance();
    HistoryConfig& history = config.history;
    // The rectangle of a maximized window is not stored, so the last normal size and position are
    // kept.
    if (!isMaximized()) history.windowRect = geometry();
    history.orthographicView = orthographicAct_->isChecked();
    history.showOutline = outlineAct_->isChecked();
    history.showSliceOutline = sliceOutlineAct_->isChecked();
    history.showSteepOverhang = overhangEnableAct_->isChecked();
    config.saveHistory();
}
