/*
 * Holds the shared state of the user interface and keeps the 3D scene in step with it. A typical
 * setter first moves the scene through SceneGateway, then stores the new value and finally emits
 * its signal, so receivers that read the state back find it already changed. Two helpers derive
 * scene settings from several fields at once and must run after those fields are stored. Setters
 * do not compare the new value with the old one: setting the same value again repeats the scene
 * calls and the signal. The start values come from ConfigMgr, and a machine change is written back
 * there.
 */
#include "UiStateMgr.h"

#include <QThread>

#include <algorithm>

#include "ConfigMgr.h"
#include "MachineTable.h"
#include "SceneGateway.h"

namespace {
// One row for each font size level 0, 1 and 2, each with five pixel sizes in ascending order. The
// row length must agree with pixels_ and with the count of 5 in the copies below.
constexpr int kPixels[3][5] = {{12, 14, 16, 18, 20}, {18, 20, 22, 26, 30}, {24, 28, 32, 36, 40}};

// The scene calls of the setters; nothing to move without a registered gateway.
template <typename Call>
void onScene(Call call) {
    if (SceneGateway* gateway = SceneGateway::instance()) call(*gateway);
}
}  // namespace

// Any level other than 0 or 1, negative ones included, gets the last row, so the index cannot
// leave the table: level 1 gives 18 to 30, level 7 gives 24 to 40. The pointer refers to constant
// static data and stays valid.
const int* UiStateMgr::fontPixels(int level) { return kPixels[level == 0 || level == 1 ? level : 2]; }

UiStateMgr& UiStateMgr::instance() {
    static UiStateMgr* const mgr = new UiStateMgr;
    return *mgr;
}

// Takes font size and machine from the configuration as it stands at the first call of instance,
// so the configuration must be loaded before that. No signal is emitted and the scene is not told:
// widgets have to read their first values through the getters.
UiStateMgr::UiStateMgr() {
    ConfigMgr& config = ConfigMgr::instance();
    fontSize_ = config.general.fontSize;
    machineId_ = config.history.machineId;
    machine_ = &MachineTable::machine(machineId_);
    std::copy_n(fontPixels(fontSize_), 5, pixels_);
}

// The marker is on only when three fields agree: UI mode 0, edit mode 1 and rotate mode 1. Each
// setter that changes one of them calls this after storing it; called earlier, it would work with
// the old value.
void UiStateMgr::updateFaceMarker() {
    const int mode = uiMode_ == 0 && modelEditMode_ == 1 && modelRotateMode_ == 1 ? 1 : 0;
    onScene([mode](SceneGateway& g) { g.setFaceMarkerMode(mode); });
}

// Derives the scene's render option from UI mode and support edit mode. UI mode 0 gives 1 whatever
// the support mode is; in UI mode 2, support mode 2 gives 1 and support mode 1 gives 3. The rest
// gives 0, for instance UI mode 1, or UI mode 2 with support mode 0.
void UiStateMgr::updateRenderOption() {
    int option = 0;
    if (uiMode_ == 0 || (uiMode_ == 2 && supportEditMode_ == 2)) option = 1;
    else if (uiMode_ == 2 && supportEditMode_ == 1) option = 3;
    onScene([option](SceneGateway& g) {
        g.setRenderOption(option);
        // Picked supports are kept only under option 3, so leaving support mode 1 or UI mode 2
        // drops the selection.
        if (option != 3) g.clearPickedSupports();
    });
}

// Plain state for the widgets: neither the scene nor the configuration is touched.
void UiStateMgr::setCutKeepPartsPos(bool keep, QObject* source) {
    cutKeepPartsPos_ = keep;
    emit cutKeepPartsPosChanged(keep, source);
}

// The pixel sizes are replaced before the signal, which hands out the member array itself. A
// receiver that wants to keep the sizes must copy them, as the next change overwrites them in
// place. The level is stored as given even when the sizes fall back: level 7 makes fontSize()
// return 7 with the sizes of level 2. The configuration is not written here.
void UiStateMgr::setFontSize(int level, QObject* source) {
    std::copy_n(fontPixels(level), 5, pixels_);
    fontSize_ = level;
    emit fontSizeChanged(level, pixels_, source);
}

void UiStateMgr::setMachineId(int id, QObject* source) {
    // Looked up before anything else, because this is the call that throws for an unknown id;
    // further down, scene and configuration would already be half changed.
    const MachineDef& machine = MachineTable::machine(id);
    // The scene needs the new machine's build volume and extruder distance before receivers of the
    // signal start to work with it.
    onScene([&machine](SceneGateway& g) {
        g.setBuildVolume(machine.sizeX, machine.sizeY, machine.sizeZ);
        g.setExtruderDistance(machine.extruderDistance);
    });
    ConfigMgr& config = ConfigMgr::instance();
    config.history.machineId = id;
    config.saveHistory();
    // Kept for the signal, since the field is overwritten in the next step. Setting the current
    // machine again therefore reports the same id twice.
    const int lastId = machineId_;
    machineId_ = id;
    // Points at the catalogue's entry, not at a copy, and changes together with the id so that
    // machine() and machineId() always describe the same machine for the receivers.
    machine_ = &machine;
    emit machineIdChanged(id, lastId, source);
}

void UiStateMgr::setModelCutMode(int mode, QObject* source) {
    modelCutMode_ = mode;
    emit modelCutModeChanged(mode, source);
}

// Chooses the scene's edit tool for the opened panel: mode 0 gives tool 1, mode 2 gives tool 3,
// and mode 1 gives tool 2 only while the rotate mode is 0. Any other mode, such as the start value
// 5, gives tool 0. The same rule for mode 1 stands in setModelRotateMode, and the two must stay
// alike.
void UiStateMgr::setModelEditMode(int mode, QObject* source) {
    int tool = 0;
    if (mode == 0) tool = 1;
    else if (mode == 1) tool = modelRotateMode_ == 0 ? 2 : 0;
    else if (mode == 2) tool = 3;
    onScene([tool](SceneGateway& g) { g.setEditTool(tool); });
    // Stored before updateFaceMarker, which reads it. Opening mode 1 with rotate mode 1 in UI mode
    // 0 thus sets tool 0 and turns the face marker on.
    modelEditMode_ = mode;
    updateFaceMarker();
    emit modelEditModeChanged(mode, source);
}

void UiStateMgr::setModelRotateMode(int mode, QObject* source) {
    // The tool is switched only while edit mode 1 is open; otherwise this would take the tool away
    // from another panel. The stored value is not lost in that case, because setModelEditMode uses
    // it when mode 1 is opened.
    if (modelEditMode_ == 1) onScene([mode](SceneGateway& g) { g.setEditTool(mode == 0 ? 2 : 0); });
    modelRotateMode_ = mode;
    updateFaceMarker();
    emit modelRotateModeChanged(mode, source);
}

// Mode 0 resets the picked supports, while other modes clear the active support and hide the
// height line. The render option is derived afterwards, from the stored mode. In UI mode 2,
// changing to mode 1 gives option 3 and keeps the picks; changing to mode 2 gives option 1 and
// clears them.
void UiStateMgr::setSupportEditMode(int mode, QObject* source) {
    onScene([mode](SceneGateway& g) {
        if (mode == 0) {
            g.resetPickedSupports();
        } else {
            g.clearActiveSupport();
            g.hideHeightLine();
        }
    });
    supportEditMode_ = mode;
    updateRenderOption();
    emit supportEditModeChanged(mode, source);
}

// Changes the mode together with everything in the scene that depends on it. The signal carries
// the previous mode too, since receivers such as UiStateDlg decide by the pair and not by the new
// mode alone.
void UiStateMgr::setUiMode(int mode, QObject* source) {
    if (QThread::currentThread() != thread()) {
        // The queued call comes back into this method on the object's own thread and then takes
        // the direct path. The caller returns before the change is made, so it must not expect
        // uiMode() to show the new value yet, and the source object has to outlive the queued call
        // if a receiver uses it as more than an address.
        QMetaObject::invokeMethod(this, [this, mode, source] { setUiMode(mode, source); }, Qt::QueuedConnection);
        return;
    }
    // Only modes 0 to 2 are passed to the scene. Another value leaves the scene mode as it was but
    // is still stored and signalled.
    if (mode >= 0 && mode <= 2) onScene([mode](SceneGateway& g) { g.setSceneMode(mode); });
    const int lastMode = uiMode_;
    uiMode_ = mode;
    // Both helpers read uiMode_, so they follow the assignment. Leaving mode 0 turns the face
    // marker off here without a change of the edit or rotate mode, and coming back turns it on
    // again if those still call for it.
    updateFaceMarker();
    updateRenderOption();
    emit uiModeChanged(mode, lastMode, source);
}
