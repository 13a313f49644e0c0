/*
 * Shows a line of text, a progress bar and an abort button, driven by signals from the job manager
 * and the UI state. Text for the label goes through setText(), which keeps the full string and
 * lets fitText() write a shortened form; a filter on the label repeats the fitting when its size
 * or font changes. A job's start sets the name and the button, updates bring text and progress,
 * and its stop restores the machine's name and hides both.
 */
#include "StatusBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>

#include "app/MachineTable.h"
#include "app/MsgBox.h"
#include "app/TaskAbortMgr.h"
#include "app/TaskBase.h"
#include "app/TaskMgr.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

StatusBar::StatusBar(MStatusDlg* statusDlg)
    : OverlayDlg(QColor(15, 100, 180, 255)), progressBar(nullptr), mstatusBtn(statusDlg) {
    UiStateMgr& state = UiStateMgr::instance();
    // The label takes the room the other parts leave and never asks for more: a long text is
    // shortened to it rather than cut off.
    textLabel.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textLabel.installEventFilter(this);
    setText(state.machine()->name);
    abortBtn.setText(UiTextTable::text(108));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    // The layout makes the strip the parent of these members. They are destroyed before the
    // QWidget base, which therefore does not find them among the children it deletes.
    layout->addWidget(&textLabel, 1);
    layout->addWidget(&progressBar);
    layout->addWidget(&abortBtn);
    layout->addItem(new QSpacerItem(4, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    layout->addWidget(&mstatusBtn);
    progressBar.hide();
    abortBtn.hide();

    // The abort manager knows the running job only from the start signals it has seen, so it is
    // made here, before any job of the strip's life starts; it asks the user where the job wants it.
    connect(&abortBtn, &QPushButton::clicked, &TaskAbortMgr::instance(), &TaskAbortMgr::abortAll);
    TaskMgr& tasks = TaskMgr::instance();
    connect(&tasks, &TaskMgr::taskErrored, this, &StatusBar::onTaskErrored);
    connect(&tasks, &TaskMgr::taskStarted, this, &StatusBar::onTaskStarted);
    connect(&tasks, &TaskMgr::taskStoped, this, &StatusBar::onTaskStoped);
    connect(&tasks, &TaskMgr::taskUpdated, this, &StatusBar::onTaskUpdated);
    connect(&state, &UiStateMgr::fontSizeChanged, this, [this](int size, int* pixels) { onFontSizeChanged(size, pixels); });
    connect(&state, &UiStateMgr::machineIdChanged, this, [this](int id) { onMachineChanged(id); });
    // The signal reports changes only, so the current size is applied by hand. The slot only reads
    // the array, which the const_cast depends on.
    onFontSizeChanged(state.fontSize(), const_cast<int*>(state.pixels()));
}

void StatusBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) abortBtn.setText(UiTextTable::text(108));
    QWidget::changeEvent(event);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &textLabel && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) fitText();
    return OverlayDlg::eventFilter(watched, event);
}

void StatusBar::setText(const QString& text) {
    fullText_ = text;
    fitText();
}

void StatusBar::fitText() {
    // Shortening starts from the full text each time, so a label that grows wider gets its lost
    // middle back.
    const QString shown = textLabel.fontMetrics().elidedText(fullText_, Qt::ElideMiddle, textLabel.contentsRect().width());
    if (shown != textLabel.text()) textLabel.setText(shown);
}

void StatusBar::onFontSizeChanged(int size, int* pixels) {
    // Sizes outside 0 to 2 are pulled in: size 1 gives height 72 and bar width 330, while size 5
    // counts as 2 and gives 96 and 440.
    const int level = qBound(0, size, 2);
    setFixedHeight(48 + 24 * level);
    progressBar.setFixedWidth(220 + 110 * level);
    textLabel.setStyleSheet(QStringLiteral("font-size:%1px; color:#FFFFFF").arg(pixels[0]));
}

void StatusBar::onMachineChanged(int machineId) { setText(MachineTable::machine(machineId).name); }

void StatusBar::onTaskErrored(TaskBase*, const TaskError& error) {
    // The strip itself is left as it is; onTaskStoped() is what resets it.
    MsgBox::show(QMessageBox::Critical, UiTextTable::text(10), error.message, QMessageBox::Ok);
}

void StatusBar::onTaskStarted(TaskBase* task) {
    setText(task->name());
    abortBtn.setVisible(task->isAbortable());
    repaint();
}

void StatusBar::onTaskStoped(TaskBase*) {
    setText(UiStateMgr::instance().machine()->name);
    progressBar.hide();
    abortBtn.hide();
    repaint();
}

void StatusBar::onTaskUpdated(TaskBase*, const TaskStatus& status) {
    setText(status.text);
    // A negative progress makes a text-only update: a bar showing 40 stays at 40, and one not yet
    // shown stays hidden.
    if (status.progress >= 0) {
        progressBar.setValue(status.progress);
        progressBar.show();
    }
    repaint();
}
