/*
 * Offers the catalogue's machines in a combo box whose item data is the machine id, preselects the
 * one saved in the history and passes the chosen id to the shared UI state on OK.
 */
#include "MSelectDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/ConfigMgr.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

MSelectDlg::MSelectDlg(QWidget* parent) : ConfigDlg(parent) {
    for (const MachineDef& m : MachineTable::instance().machines) combo_.addItem(m.name, m.id);
    // findData gives -1 for an id the catalogue does not have; the combo then stays on its first
    // entry.
    const int saved = combo_.findData(ConfigMgr::instance().history.machineId);
    if (saved >= 0) combo_.setCurrentIndex(saved);
    hint_.setWordWrap(true);
    retranslate();
    cancelBtn.hide();
    saveBtn.hide();
    auto* row = new QHBoxLayout;
    row->addWidget(&caption_);
    row->addWidget(&combo_, 1);
    auto* layout = new QVBoxLayout(&frame);
    layout->addLayout(row);
    layout->addWidget(&hint_);
    QLabel* labels[] = {&caption_, nullptr};
    setSameLabelWidth(labels);
    const int level = ConfigMgr::instance().general.fontSize;
    setMinimumWidth(level == 0 ? 400 : level == 1 ? 600 : 800);
    connect(&okBtn, &QPushButton::clicked, this, &MSelectDlg::onOk);
    setNoDefaultButton(this);
}

void MSelectDlg::retranslate() {
    setWindowTitle(UiTextTable::text(25));
    caption_.setText(UiTextTable::textWithColon(204));
    // A first pixel value of 13 gives a line height of 39 / 2 = 19. The hint is rich text, so the
    // translated text is escaped before it goes in.
    const int lineHeight = UiStateMgr::instance().pixels()[0] * 3 / 2;
    hint_.setText(QStringLiteral("<style>p{line-height:%1px}</style><p>%2</p>")
                      .arg(lineHeight)
                      .arg(UiTextTable::text(456).toHtmlEscaped()));
}

void MSelectDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    ConfigDlg::changeEvent(event);
}

void MSelectDlg::onOk() {
    UiStateMgr::instance().setMachineId(combo_.currentData().toInt(), this);
    accept();
}
