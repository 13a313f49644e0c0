/*
 * Lays out three tool buttons with captions and turns the checked one into the support edit mode
 * of the UI state. A click, a shortcut key and the initial check all arrive at the same toggled
 * slot, the one place here that writes the mode. Captions and tooltips follow language changes,
 * and sizes follow the font size signal.
 */
#include "SupportMenu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

#include "ImgPushBtn.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {

// Button side and caption width by font size level 0, 1 and 2.
constexpr int kButtonSide[3] = {48, 72, 96};
constexpr int kCaptionWidth[3] = {60, 90, 120};

}  // namespace

SupportMenu::SupportMenu()
    : addBtn(kButtonSide[0], kButtonSide[0], QStringLiteral(":/menu-add"), QStringLiteral(":/menu-addPress"),
             QStringLiteral(":/menu-addHover"), QStringLiteral(":/menu-addDisable")),
      delBtn(kButtonSide[0], kButtonSide[0], QStringLiteral(":/menu-del"), QStringLiteral(":/menu-delPress"),
             QStringLiteral(":/menu-delHover"), QString()),
      selBtn(kButtonSide[0], kButtonSide[0], QStringLiteral(":/menu-sel"), QStringLiteral(":/menu-selPress"),
             QStringLiteral(":/menu-selHover"), QString()) {
    retranslate();
    addBtn.setShortcut(QKeySequence(Qt::Key_A));
    delBtn.setShortcut(QKeySequence(Qt::Key_D));
    selBtn.setShortcut(QKeySequence(Qt::Key_S));

    auto* tools = new QVBoxLayout;
    tools->setSpacing(16);
    tools->addLayout(newButtonColumn(&addBtn, &addLabel));
    tools->addLayout(newButtonColumn(&delBtn, &delLabel));
    tools->addLayout(newButtonColumn(&selBtn, &selLabel));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(tools);
    outer->addStretch();

    for (ImgRdoBtn* button : {&addBtn, &delBtn, &selBtn})
        connect(button, &QAbstractButton::toggled, this, &SupportMenu::onBtnToggled);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &SupportMenu::onFontSizeChanged);
    // Must come after the connections: the toggle it sends sets the initial mode, 0. Checked
    // earlier, the button would look chosen while the UI state kept its former mode.
    addBtn.setChecked(true);
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

void SupportMenu::retranslate() {
    addLabel.setText(UiTextTable::text(111));
    delLabel.setText(UiTextTable::text(112));
    selLabel.setText(UiTextTable::text(113));
    delBtn.setToolTip(UiTextTable::text(668));
    selBtn.setToolTip(UiTextTable::text(669));
}

void SupportMenu::onBtnToggled(bool checked) {
    // Moving from one button to another sends two toggles, one off and one on; only the latter
    // sets a mode.
    if (!checked) return;
    const QObject* button = sender();
    // The position is the mode number: 0 adds, 1 deletes, 2 selects. Reordering the entries would
    // change what the view's clicks do.
    const QObject* const order[] = {&addBtn, &delBtn, &selBtn};
    for (int mode = 0; mode < 3; ++mode)
        if (button == order[mode]) UiStateMgr::instance().setSupportEditMode(mode, this);
}

void SupportMenu::onFontSizeChanged(int size) {
    // A size of 3 counts as 2, so the table lookups stay in range.
    const int level = qBound(0, size, 2);
    for (ImgRdoBtn* button : {&addBtn, &delBtn, &selBtn}) button->setFixedSize(kButtonSide[level], kButtonSide[level]);
    for (QLabel* caption : {&addLabel, &delLabel, &selLabel}) caption->setFixedWidth(kCaptionWidth[level]);
}

void SupportMenu::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}
