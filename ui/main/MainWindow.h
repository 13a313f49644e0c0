#pragma once
// The program's one top-level window: the 3D view in the middle with the overlay menu over the
// whole of it, the six menus above it, every top-level dialog of the program as a member that each
// menu action runs again, the window title, the steps of the first show and the shutdown steps of
// closing. It is the parent of every message box. GUI thread only.
#include <QKeySequence>
#include <QMainWindow>
#include <QScrollBar>

#include <utility>
#include <vector>

#include "AboutDlg.h"
#include "AutoLayoutDlg.h"
#include "GraphicsView.h"
#include "OverhangPrefDlg.h"
#include "OverlayMenu.h"
#include "PrefDlg.h"
#include "WizardMenu.h"
#include "app/UiStateDlg.h"
#include "ui/edit/Img2StlDlg.h"
#include "ui/online/AdDlg.h"
#include "ui/online/CheckUpdateDlg.h"
#include "ui/online/FeedbackDlg.h"
#include "ui/online/FirmwareDlg.h"
#include "ui/printer/BoardPrefDlg.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/CtrlPanelDlg.h"
#include "ui/printer/MInfoDlg.h"
#include "ui/printer/MSelectDlg.h"
#include "ui/printer/ResetPrinterDLg.h"
#include "ui/slice/SliceDlg.h"
#include "ui/slice/SliceDlgExpert.h"

class QAction;
class QActionGroup;
class QMenu;
class TaskBase;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    GraphicsView& view() { return view_; }
    WizardMenu& guide() { return wizardMenu_; }
    OverlayMenu& overlayMenu() { return overlayMenu_; }

    // Tests read the menus and actions by their English text through the menu bar; these are the
    // dialogs the actions open.
    ConnectDlg& connectDlg() { return connectDlg_; }
    MSelectDlg& machineSelectDlg() { return mSelectDlg_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onNewProj();
    void onUndoRedo();
    void onClearUndoStack();
    void onDelete();
    void onRepairModels();
    void onSlice();
    void onHelp();
    void onModelSharing();
    void onFontSizeChanged(int size, int* pixels);
    void onMachineIdChanged(int id);
    void onPickedModelChanged();
    void onPickedSupportChanged();
    void onProjStateUpdated();
    void onTaskStarted(TaskBase* task);
    void onTaskStoped(TaskBase* task);
    void onUiModeChanged(int mode);
    // At the very first start the advertisement check waits until the guide returns to page 0.
    void onGuidePageChanged(int page);

private:
    // Registers the scene gateway and the printer side of the background jobs; run right after the
    // view made its OpenGL context current, which the gateway's first use needs.
    static bool registerSides();

    void setupView();
    // The layers over the view cover the view; the overlay tool bar is never squeezed below what its
    // content needs, and scrolls where the view is lower than that.
    void fitOverlays();
    void connectSignals();
    void updateWindowTitle();
    void createFileMenu();
    void createEditMenu();
    void createPrintMenu();
    void createViewMenu();
    void createToolsMenu();
    void createHelpMenu();
    void retranslate();
    void initCheckedStates();
    void saveUiState();
    // The printer-link, task and online threads, each given at most 100 ms to end.
    void stopThreads();
    // After the machine choice of a first show: the firmware thread, and the guide at the very
    // first start or else the advertisement check.
    void onMachineChosen(bool veryFirstStart);
    // The enable rules that the undo history decides.
    void updateUndoActions();
    void updateDeleteAction();
    // An action with the window as parent, its text set by retranslate.
    QAction* newAction(int textId, const char* icon = nullptr, const QKeySequence& shortcut = {});
    QMenu* addMenu(QMenu* menu);

    const bool boxParentSet_;
    GraphicsView view_;
    const bool sidesRegistered_;
    OverlayMenu overlayMenu_;
    QScrollBar overlayScroll_;
    WizardMenu wizardMenu_;
    AutoLayoutDlg autoLayoutDlg_;
    FeedbackDlg feedbackDlg_;
    CheckUpdateDlg checkUpdateDlg_;
    AboutDlg aboutDlg_;
    ConnectDlg connectDlg_;
    CtrlPanelDlg ctrlPanelDlg_;
    FirmwareDlg firmwareDlg_;
    ResetPrinterDLg resetPrinterDlg_;
    BoardPrefDlg boardPrefDlg_;
    MInfoDlg mInfoDlg_;
    MSelectDlg mSelectDlg_;
    PrefDlg prefDlg_;
    SliceDlg sliceDlg_;
    SliceDlgExpert sliceDlgExpert_;
    UiStateDlg uiStateDlg_;
    Img2StlDlg img2StlDlg_;
    // Sets the scene's overhang angle as it is built, so it comes after the view made its OpenGL
    // context current.
    OverhangPrefDlg overhangPrefDlg_;
    AdDlg adDlg_;

    QMenu* fileMenu_;
    QMenu* editMenu_;
    QMenu* printMenu_;
    QMenu* viewMenu_;
    QMenu* toolsMenu_;
    QMenu* helpMenu_;
    QMenu* mirrorMenu_;
    QMenu* overhangMenu_;

    // File
    QAction* newProjAct_;
    QAction* saveProjAct_;
    QAction* loadFileAct_;
    QAction* saveAsAct_;
    QAction* examplesAct_;
    QAction* recentFilesAct_;
    QAction* prefAct_;
    QAction* quitAct_;
    // Edit
    QAction* undoAct_;
    QAction* redoAct_;
    QAction* clearUndoAct_;
    QAction* selectAllAct_;
    QAction* duplicateAct_;
    QAction* deleteAct_;
    QAction* autoLayoutAct_;
    QAction* mirrorAct_;
    QAction* mirrorXAct_;
    QAction* mirrorYAct_;
    QAction* mirrorZAct_;
    QAction* repairAct_;
    QAction* supportsAct_;
    // Print
    QAction* connectAct_;
    QAction* disconnectAct_;
    QAction* recentConnectAct_;
    QAction* printAct_;
    QAction* machineTypeAct_;
    // View
    QAction* perspectiveAct_;
    QAction* orthographicAct_;
    QAction* homeViewAct_;
    QAction* topViewAct_;
    QAction* bottomViewAct_;
    QAction* leftViewAct_;
    QAction* rightViewAct_;
    QAction* frontViewAct_;
    QAction* backViewAct_;
    QAction* outlineAct_;
    QAction* sliceOutlineAct_;
    QAction* overhangAct_;
    QAction* overhangEnableAct_;
    QAction* overhangThresholdAct_;
    // Tools
    QAction* ctrlPanelAct_;
    QAction* firmwareAct_;
    QAction* resetBoardAct_;
    QAction* boardPrefAct_;
    QAction* machineInfoAct_;
    // Help
    QAction* wizardAct_;
    QAction* helpContentsAct_;
    QAction* feedbackAct_;
    QAction* checkUpdateAct_;
    QAction* modelSharingAct_;
    QAction* aboutAct_;
    QActionGroup* projectionGroup_;

    // Every action with the id of its text, for retranslate.
    std::vector<std::pair<QAction*, int>> actionTexts_;

    bool firstShow_ = true;
    bool adCheckPending_ = true;
    bool threadsStopped_ = false;
};

// The program's arguments without the first (the program path), as far as the load front end
// takes them in the current UI mode, go to one load.
void loadCommandLineFiles();
