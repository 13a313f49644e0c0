/*
 * Reads one distance in millimetres and hands it to GraphMgr when OK is clicked; closing the
 * window arranges nothing. The spin box is the only store of the value, so the 2 mm set in the
 * constructor is just the starting value.
 */
#include "AutoLayoutDlg.h"

#include <QEvent>

#include "app/LayoutUtil.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/GraphMgr.h"

AutoLayoutDlg::AutoLayoutDlg(QWidget* parent) : ConfigDlg(parent) {
    spaceSpin.setRange(0, 50);
    spaceSpin.setSingleStep(1);
    spaceSpin.setDecimals(1);
    spaceSpin.setSuffix(QStringLiteral("mm"));
    spaceSpin.setValue(2);
    retranslate();
    frame.setLayout(newPairLayout(&spaceLabel, &spaceSpin, QBoxLayout::LeftToRight));
    // Left by OK or by closing the window.
    cancelBtn.setVisible(false);
    saveBtn.setVisible(false);
    connect(&okBtn, &QPushButton::clicked, this, [this] { onOk(); });
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, [this](int level) { onFontSizeChanged(level); });
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

void AutoLayoutDlg::retranslate() {
    setWindowTitle(UiTextTable::text(57));
    spaceLabel.setText(UiTextTable::textWithColon(465));
}

void AutoLayoutDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    // The base class must see the event as well, since it renews the caption of the OK button.
    ConfigDlg::changeEvent(event);
}

void AutoLayoutDlg::onFontSizeChanged(int level) { setMinimumWidth(prefDlgWidth(level)); }

void AutoLayoutDlg::onOk() {
    // The spin box works in double, the layout call takes a float.
    GraphMgr::instance().layoutModel(static_cast<float>(spaceSpin.value()));
    accept();
}
