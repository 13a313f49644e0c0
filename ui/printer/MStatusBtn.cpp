/*
 * Ties a checkable picture button to the printer connection and lets its checked state decide
 * whether the status panel shows. A connection change sets the enabled and checked states; the
 * toggled signal that follows reaches onMStatusVisibleChanged, which also weighs the UI mode.
 * Machine and font size changes only swap the pictures and the size.
 */
#include "MStatusBtn.h"

#include "ComMgr.h"
#include "MStatusDlg.h"
#include "app/UiStateMgr.h"
#include "ui/main/pictures/Pictures.h"

// The panel is not owned here and is used without a null check, so it must exist for as long as
// this button's signals can arrive.
MStatusBtn::MStatusBtn(MStatusDlg* statusDlg)
    : ImgPushBtn(32, 32, QString(), QString(), QString(), QString()), statusDlg(statusDlg) {
    registerMenuPictures();
    setCheckable(true);
    setEnabled(false);
    ComMgr* com = ComMgr::instance();
    connect(com, &ComMgr::connectChanged, this, [this](bool connected) {
        setEnabled(connected);
        setChecked(connected);
        update();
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

QString MStatusBtn::pictureStem(int machineId) {
    switch (machineId) {
    case 9: return QStringLiteral(":/status-brisco3");
    case 12: return QStringLiteral(":/status-halvex3");
    case 5: return QStringLiteral(":/status-halvexPro");
    case 0: case 7: case 11: return QStringLiteral(":/status-volent");
    case 2: case 8: return QStringLiteral(":/status-tarsel");
    case 3: return QStringLiteral(":/status-quenby");
    case 6: case 10: return QStringLiteral(":/status-quenby2");
    default: return QString();
    }
}

void MStatusBtn::onFontSizeChanged(int size) {
    // Levels 0, 1 and 2 give 32, 48 and 64 pixels; other levels are clamped to that range.
    const int side = 32 + 16 * qBound(0, size, 2);
    setFixedSize(side, side);
}

void MStatusBtn::onMachineIdChanged(int machineId) {
    const QString stem = pictureStem(machineId);
    // A model without pictures keeps those of the previous one.
    if (stem.isEmpty()) return;
    setPixmaps(stem + QStringLiteral("Connect"), stem + QStringLiteral("ConnectPress"),
               stem + QStringLiteral("ConnectHover"), QString());
    pressedPix_ = loadButtonPixmap(stem + QStringLiteral("ConnectPress"));
    disconnectPix_ = loadButtonPixmap(stem + QStringLiteral("Disconnect"));
    update();
}

void MStatusBtn::onMStatusVisibleChanged() {
    const int mode = UiStateMgr::instance().uiMode();
    // Modes 2 and 3 leave the checked state alone, so the panel returns by itself when the mode
    // changes back.
    statusDlg->setVisible(isChecked() && mode != 2 && mode != 3);
}

// Being disconnected overrides the checked state; the base class paints only a connected,
// unchecked button.
void MStatusBtn::paintEvent(QPaintEvent* event) {
    if (!ComMgr::instance()->isConnected()) {
        paintButtonPixmap(this, disconnectPix_);
    } else if (isChecked()) {
        paintButtonPixmap(this, pressedPix_);
    } else {
        ImgPushBtn::paintEvent(event);
    }
}
