#include "MStatusBtn.h"

#include "ComMgr.h"
#include "MStatusDlg.h"
#include "app/UiStateMgr.h"

MStatusBtn::MStatusBtn(MStatusDlg* statusDlg)
    : ImgPushBtn(32, 32, QString(), QString(), QString(), QString()), statusDlg(statusDlg) {
    setCheckable(true);
    setEnabled(false);
    ComMgr* com = ComMgr::instance();
    connect(com, &ComMgr::connectChanged, this, [this](bool connected) {
        setEnabled(connected);
        setChecked(connected);
    });
    UiStateMgr& state = UiStateMgr::instance();
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size) { onFontSizeChanged(size); });
    connect(&state, &UiStateMgr::machineIdChanged, this, [this](int id) { onMachineIdChanged(id); });
    connect(&state, &UiStateMgr::uiModeChanged, this, &MStatusBtn::onMStatusVisibleChanged);
    connect(this, &QAbstractButton::toggled, this, &MStatusBtn::onMStatusVisibleChanged);
    onFontSizeChanged(state.fontSize());
    onMachineIdChanged(state.machineId());
    // No printer yet: the panel starts hidden rather than showing empty over the view.
    onMStatusVisibleChanged();
}

void MStatusBtn::onFontSizeChanged(int size) {
    const int side = 32 + 16 * qBound(0, size, 2);
    setFixedSize(side, side);
}

void MStatusBtn::onMachineIdChanged(int) {}

void MStatusBtn::onMStatusVisibleChanged() {
    const int mode = UiStateMgr::instance().uiMode();
    statusDlg->setVisible(isChecked() && mode != 2 && mode != 3);
}
