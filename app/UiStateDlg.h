#pragma once
// Questions to the user after some changes of the UI state and after a project loaded. Held by the
// main window; it connects the scene gateway's projLoaded to onProjLoaded. The slicing dialogs and
// the load front end, which lie above this library, register the two actions it calls.
#include <QObject>

#include <functional>

class UiStateDlg : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Asks whether to put all models on one extruder when the machine has none separate.
        std::function<void()> confirmSingleExtruder;
        // Saves the project (the load front end's saveProj).
        std::function<void()> saveProj;
    };
    static void setHooks(Hooks hooks);

    UiStateDlg();
    bool pendingCheck() const { return pendingCheck_; }

public slots:
    void onProjLoaded();

private slots:
    void onMachineIdChanged();
    void onUiModeChanged(int mode, int lastMode);

private:
    // A machine change during print-file preview owes the dual-extrusion check until model editing.
    bool pendingCheck_ = false;
};
