/*
 * Lays out six titled rows and fills them from the printer data cache, each record's signal
 * refreshing its own part: the information record decides which heater rows show, the status
 * record which job rows and buttons show, while temperatures and progress only change texts. When
 * rows appear or disappear, adjustSize aligns the titles and fits the panel again. Button clicks
 * go the other way, as commands handed to ComMgr.
 */
#include "MStatusDlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ComCmd.h"
#include "ComDatMgr.h"
#include "ComMgr.h"
#include "app/LayoutUtil.h"
#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "ui/main/ImgPushBtn.h"
#include "ui/main/pictures/Pictures.h"

namespace {
ImgPushBtn* newControl(const QString& stem, QWidget* parent) {
    auto* button = new ImgPushBtn(16, 16, stem, stem + QStringLiteral("Press"), stem + QStringLiteral("Hover"), QString());
    button->setParent(parent);
    return button;
}

}  // namespace

MStatusDlg::MStatusDlg() : OverlayDlg(QColor(15, 100, 180, 96)) {
    registerMenuPictures();
    pauseBtn_ = newControl(QStringLiteral(":/status-pause"), &controls_);
    continueBtn_ = newControl(QStringLiteral(":/status-continue"), &controls_);
    abortBtn_ = newControl(QStringLiteral(":/status-abort"), &controls_);
    auto* controlRow = new QHBoxLayout(&controls_);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->addWidget(pauseBtn_);
    controlRow->addWidget(continueBtn_);
    controlRow->addWidget(abortBtn_);
    controlRow->addStretch();

    // The order must match the Row enum, as must the same array in setRowVisible and the title ids
    // in retranslate.
    QWidget* contents[RowCount] = {&stateLabel_, &rightTemp_, &leftTemp_, &platformTemp_, &progress_, &controls_};
    auto* layout = new QVBoxLayout(this);
    for (int row = 0; row < RowCount; ++row) {
        // Printer texts are shown as they are, never as markup.
        if (auto* label = qobject_cast<QLabel*>(contents[row])) label->setTextFormat(Qt::PlainText);
        titles_[row].setTextFormat(Qt::PlainText);
        auto* line = new QHBoxLayout;
        // The layout makes the panel the parent of these member widgets. Members are destroyed
        // before the QWidget base, so they leave the parent's child list before it deletes its
        // children.
        line->addWidget(&titles_[row]);
        line->addWidget(contents[row], 1);
        layout->addLayout(line);
    }

    ComDatMgr* data = ComDatMgr::instance();
    connect(data, &ComDatMgr::infoUpdated, this, &MStatusDlg::onInfoUpdated);
    connect(data, &ComDatMgr::printInfoUpdated, this, &MStatusDlg::onPrintInfoUpdated);
    connect(data, &ComDatMgr::statusUpdated, this, &MStatusDlg::onStatusUpdated);
    connect(data, &ComDatMgr::tempUpdated, this, &MStatusDlg::onTempUpdated);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, &MStatusDlg::onFontSizeChanged);
    for (ImgPushBtn* button : {pauseBtn_, continueBtn_, abortBtn_})
        connect(button, &QAbstractButton::clicked, this, &MStatusDlg::onCtrlPrint);
    // Needs the buttons created above, as it sets their tooltips.
    retranslate();
    onStatusUpdated();
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

QString MStatusDlg::stateText(int state) {
    switch (state) {
    case 0: return UiTextTable::text(170);
    case 2: return UiTextTable::text(172);
    case 3: return UiTextTable::text(176);
    case 4: return UiTextTable::text(175);
    case 5: return UiTextTable::text(173);
    case 6: return UiTextTable::text(174);
    default: return UiTextTable::text(171);
    }
}

QString MStatusDlg::tempText(int current, int target) {
    const QString value = target != 0 ? QStringLiteral("%1/%2").arg(current).arg(target) : QString::number(current);
    return value + UiTextTable::text(0);
}

void MStatusDlg::retranslate() {
    const TextId titles[RowCount] = {169, 178, 179, 180, 181, 182};
    for (int row = 0; row < RowCount; ++row) titles_[row].setText(UiTextTable::textWithColon(titles[row]));
    pauseBtn_->setToolTip(UiTextTable::text(183));
    continueBtn_->setToolTip(UiTextTable::text(184));
    abortBtn_->setToolTip(UiTextTable::text(185));
    // The loop gives the right extruder's row text 178; onInfoUpdated replaces it with 177 for a
    // printer with one extruder.
    if (ComMgr::instance()->isConnected()) {
        onInfoUpdated();
        stateLabel_.setText(stateText(ComDatMgr::instance()->status.state));
    }
    adjustSizeQueued();
}

void MStatusDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    OverlayDlg::changeEvent(event);
}

void MStatusDlg::setRowVisible(Row row, bool visible) {
    QWidget* contents[RowCount] = {&stateLabel_, &rightTemp_, &leftTemp_, &platformTemp_, &progress_, &controls_};
    titles_[row].setVisible(visible);
    contents[row]->setVisible(visible);
}

void MStatusDlg::adjustSize() {
    QLabel* labels[RowCount + 1] = {};
    for (int row = 0; row < RowCount; ++row) labels[row] = &titles_[row];
    setSameLabelWidth(labels);
    OverlayDlg::adjustSize();
}

// Runs once control is back in the event loop, after the other receivers of the same signal have
// handled the new font or language. The slot is looked up by name, so renaming adjustSize or
// making it a plain method would fail only at run time.
void MStatusDlg::adjustSizeQueued() { QMetaObject::invokeMethod(this, "adjustSize", Qt::QueuedConnection); }

void MStatusDlg::onCtrlPrint() {
    // The button is known only from sender(), so this must run as the slot of a button's click;
    // any other sender yields no command.
    QObject* button = sender();
    ComCmd* command = nullptr;
    if (button == pauseBtn_) {
        command = new ComPausePrint;
    } else if (button == continueBtn_) {
        command = new ComContinuePrint;
    } else if (button == abortBtn_) {
        // Aborting cannot be undone: No is the default answer.
        if (MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(469),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        command = new ComAbortPrint;
    }
    // Nothing here deletes the command once it is handed over.
    if (command) ComMgr::instance()->addCmd(command, 3, false);
}

void MStatusDlg::onFontSizeChanged(int size) {
    // Levels 0, 1 and 2 give 16, 24 and 32 pixels.
    const int side = 16 + 8 * qBound(0, size, 2);
    for (ImgPushBtn* button : {pauseBtn_, continueBtn_, abortBtn_}) button->setFixedSize(side, side);
    adjustSizeQueued();
}

void MStatusDlg::onInfoUpdated() {
    const ComInfo& info = ComDatMgr::instance()->info;
    if (info.toolCount == 2) titles_[RightRow].setText(UiTextTable::textWithColon(178));
    if (info.toolCount == 1) titles_[RightRow].setText(UiTextTable::textWithColon(177));
    // Without an extruder the right row is hidden too; the left row needs exactly two.
    setRowVisible(RightRow, info.toolCount != 0);
    setRowVisible(LeftRow, info.toolCount == 2);
    const MachineDef* machine = ComDatMgr::instance()->machine();
    // Without a known machine the platform row is hidden.
    setRowVisible(PlatformRow, machine && machine->heatedPlatform);
    adjustSize();
}

void MStatusDlg::onPrintInfoUpdated() {
    // A reported 130 shows as 100%, a negative value as 0%.
    progress_.setText(QStringLiteral("%1%").arg(qBound(0, ComDatMgr::instance()->printInfo.percent, 100)));
}

// isVisibleTo(this) tells whether a widget would show if the panel did. isVisible would be false
// in a hidden panel, so every poll of a running print would lay it out again.
void MStatusDlg::onStatusUpdated() {
    const int state = ComDatMgr::instance()->status.state;
    const QString text = stateText(state);
    const bool printJob = state == 4 || state == 5 || state == 6;
    // A poll that changes nothing must not lay the panel out again.
    if (text == stateLabel_.text() && progress_.isVisibleTo(this) == printJob &&
        continueBtn_->isVisibleTo(this) == (state == 4))
        return;
    stateLabel_.setText(text);
    setRowVisible(ProgressRow, printJob);
    titles_[ControlRow].setVisible(printJob);
    controls_.setVisible(printJob);
    // States 5 and 6 offer pause, state 4 continue, and all three abort; in any other state the
    // progress and control rows disappear.
    abortBtn_->setVisible(printJob);
    pauseBtn_->setVisible(state == 5 || state == 6);
    continueBtn_->setVisible(state == 4);
    adjustSize();
}

void MStatusDlg::onTempUpdated() {
    // Hidden rows are filled too, so a heater row has its latest temperature as soon as
    // onInfoUpdated reveals it.
    const ComTemp& t = ComDatMgr::instance()->temp;
    rightTemp_.setText(tempText(t.rightCurrent, t.rightTarget));
    leftTemp_.setText(tempText(t.leftCurrent, t.leftTarget));
    platformTemp_.setText(tempText(t.platformCurrent, t.platformTarget));
}
