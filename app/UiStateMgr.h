#pragma once
// The user-interface state that many widgets share: font size level, machine, open editing panel
// and its modes, support editing mode and UI mode. Every change goes through one setter, which moves
// the scene along and then emits its signal with the object that caused the change, so that a
// widget can recognise its own echo. Created on first use in the GUI thread, never destroyed.
#include <QObject>

#include "MachineDef.h"

class UiStateMgr : public QObject {
    Q_OBJECT
public:
    static UiStateMgr& instance();

    bool cutKeepPartsPos() const { return cutKeepPartsPos_; }
    const int* pixels() const { return pixels_; }
    int fontSize() const { return fontSize_; }
    int machineId() const { return machineId_; }
    const MachineDef* machine() const { return machine_; }
    int modelEditMode() const { return modelEditMode_; }
    int modelRotateMode() const { return modelRotateMode_; }
    int modelCutMode() const { return modelCutMode_; }
    int supportEditMode() const { return supportEditMode_; }
    int uiMode() const { return uiMode_; }

    // The five pixel sizes of a font size level, smallest first (level 2 for any other value).
    static const int* fontPixels(int level);

    void setCutKeepPartsPos(bool keep, QObject* source);
    void setFontSize(int level, QObject* source);
    // Throws std::runtime_error "invalid machine id", changing nothing, for an id not in the catalogue.
    void setMachineId(int id, QObject* source);
    void setModelCutMode(int mode, QObject* source);
    void setModelEditMode(int mode, QObject* source);
    void setModelRotateMode(int mode, QObject* source);
    void setSupportEditMode(int mode, QObject* source);
    // From another thread (the load job after a print file loaded) the change is queued to the GUI
    // thread, in order, so that the state and its receivers only ever change there.
    void setUiMode(int mode, QObject* source);

signals:
    void cutKeepPartsPosChanged(bool keepPos, QObject* source);
    void fontSizeChanged(int size, int* pixels, QObject* source);
    void machineIdChanged(int id, int lastId, QObject* source);
    void modelEditModeChanged(int mode, QObject* source);
    void modelRotateModeChanged(int mode, QObject* source);
    void modelCutModeChanged(int mode, QObject* source);
    void supportEditModeChanged(int mode, QObject* source);
    void bracketEditModeChanged(int mode, QObject* source);
    void uiModeChanged(int mode, int lastMode, QObject* source);

private:
    UiStateMgr();
    void updateFaceMarker();
    void updateRenderOption();

    bool cutKeepPartsPos_ = false;
    int pixels_[5] = {};
    int fontSize_ = 0;
    int machineId_ = 0;
    int modelEditMode_ = 5;
    int modelRotateMode_ = 0;
    int modelCutMode_ = 0;
    int supportEditMode_ = 0;
    int uiMode_ = 0;
    const MachineDef* machine_ = nullptr;
};
