/*
 * Keeps the overhang angle the same in three places: the spin box, the general settings and
 * GraphMgr's scene. The constructor passes the stored angle to the scene, exec() copies it into
 * the spin box, and onOk() sends the chosen value to the scene and the settings before it closes
 * the dialog. Turning the spin box changes neither of the other two, so Cancel has nothing to
 * undo.
 */
#include "OverhangPrefDlg.h"

#include <QEvent>

#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

// The start-up check of the settings resets stored angles outside 30 to 60 to 45, while this dialog
// offers up to 75: a larger angle holds until the program ends.
OverhangPrefDlg::OverhangPrefDlg(QWidget* parent) : ConfigDlg(parent) {
    overhangSpin.setDecimals(0);
    overhangSpin.setRange(30, 75);
    overhangSpin.setSingleStep(5);
    overhangSpin.setSuffix(UiTextTable::text(2));
    retranslate();
    frame.setLayout(newPairLayout(&overhangLabel, &overhangSpin, QBoxLayout::LeftToRight));
    saveBtn.setVisible(false);

    const auto fitFontSize = [this](int level) { setMinimumWidth(prefDlgWidth(level)); };
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, fitFontSize);
    connect(&okBtn, &QPushButton::clicked, this, [this] { onOk(); });
    connect(&cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    fitFontSize(UiStateMgr::instance().fontSize());
    GraphMgr::instance().setOverhangAngle(ConfigMgr::instance().general.overhangThresh);
}

void OverhangPrefDlg::retranslate() {
    setWindowTitle(UiTextTable::text(81));
    overhangLabel.setText(UiTextTable::textWithColon(389));
}

void OverhangPrefDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    ConfigDlg::changeEvent(event);
}

int OverhangPrefDlg::exec() {
    // Reloaded on each opening, because a cancelled run leaves its abandoned value in the spin
    // box.
    overhangSpin.setValue(ConfigMgr::instance().general.overhangThresh);
    return ConfigDlg::exec();
}

void OverhangPrefDlg::onOk() {
    const float angle = static_cast<float>(overhangSpin.value());
    // The scene gets the angle directly, since saving the settings is a separate step.
    GraphMgr::instance().setOverhangAngle(angle);
    ConfigMgr& config = ConfigMgr::instance();
    config.general.overhangThresh = angle;
    config.saveGeneral();
    accept();
}
