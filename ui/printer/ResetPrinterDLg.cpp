/*
 * Lets the user pick a serial port and hands the board reset to the background task manager.
 * exec() refuses to open while another job is busy, otherwise fills the port list and enters the
 * modal loop. OK asks for confirmation, stores the port in the shared TaskResetPrinter and queues
 * it; the dialog closes only when the queue took it. The job therefore ends after the dialog has
 * closed, and the dialog object must still exist then to report it.
 */
#include "ResetPrinterDLg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>

#include <vector>

#include "ComMgr.h"
#include "app/LayoutUtil.h"
#include "app/MsgBox.h"
#include "app/TaskMgr.h"
#include "app/TaskResetPrinter.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
// Takes the font size level: 0 gives 320, 1 gives 480, and every other value gives 640.
int minimumWidthFor(int level) { return level == 0 ? 320 : level == 1 ? 480 : 640; }
}  // namespace

ResetPrinterDLg::ResetPrinterDLg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint) {
    QBoxLayout* layout = newFramedLayout(this, QBoxLayout::TopToBottom);
    auto* first = new QHBoxLayout;
    first->addWidget(&portLabel_);
    first->addWidget(&ports_, 1);
    first->addWidget(&rescanBtn_);
    auto* second = new QHBoxLayout;
    second->addWidget(&spacer_);
    second->addStretch();
    second->addWidget(&okBtn_);
    second->addWidget(&cancelBtn_);
    layout->addLayout(first);
    layout->addLayout(second);
    retranslate();
    setMinimumWidth(minimumWidthFor(UiStateMgr::instance().fontSize()));
    connect(&rescanBtn_, &QPushButton::clicked, this, [this] { onRescan(); });
    connect(&okBtn_, &QPushButton::clicked, this, [this] { onOk(); });
    connect(&cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this,
            [this](int size) { setMinimumWidth(minimumWidthFor(size)); });
    // The signal comes for other jobs too, so onTaskFinished filters them. The connection lasts as
    // long as the object, not just while the dialog is open.
    connect(&TaskMgr::instance(), &TaskMgr::taskFinished, this, [this](TaskBase* task) { onTaskFinished(task); });
    setNoDefaultButton(this);
}

QString ResetPrinterDLg::questionText(const QString& port) {
    // arg() binds only to the translated sentence, not to the whole sum, so a "%1" in the table
    // text would stay as it is.
    return UiTextTable::text(482) + QStringLiteral("\n\n") +
           QCoreApplication::translate("ResetPrinterDLg", "All settings stored on the board at %1 are erased for good.")
               .arg(port);
}

void ResetPrinterDLg::retranslate() {
    setWindowTitle(UiTextTable::text(20));
    portLabel_.setText(UiTextTable::textWithColon(198));
    rescanBtn_.setText(UiTextTable::text(147));
    okBtn_.setText(UiTextTable::text(146));
    cancelBtn_.setText(UiTextTable::text(142));
}

void ResetPrinterDLg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void ResetPrinterDLg::showEvent(QShowEvent* event) {
    QLabel* labels[] = {&portLabel_, nullptr};
    setSameLabelWidth(labels);
    // Read after setSameLabelWidth, so that the button row is indented by the width just worked
    // out for the port label.
    spacer_.setFixedWidth(portLabel_.minimumWidth());
    QDialog::showEvent(event);
}

int ResetPrinterDLg::exec() {
    if (TaskMgr::instance().isBusy()) {
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(534), QMessageBox::Ok);
        return 0;
    }
    onRescan();
    return QDialog::exec();
}

void ResetPrinterDLg::onRescan() {
    // Cleared first, so that a rescan replaces the old entries instead of adding to them.
    ports_.clear();
    std::vector<com::SerialPortInfo> found;
    ComMgr::instance()->listSerialPorts(found);
    for (const com::SerialPortInfo& port : found) ports_.addItem(QString::fromLocal8Bit(port.portName));
}

void ResetPrinterDLg::onOk() {
    const QString port = ports_.currentText();
    // An empty list has the index -1, so this also covers a machine without serial ports.
    if (ports_.currentIndex() < 0 || port.isEmpty()) {
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(503), QMessageBox::Ok);
        return;
    }
    // Erasing cannot be undone: No is the default answer.
    if (MsgBox::show(QMessageBox::Question, UiTextTable::text(14), questionText(port), QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::No) != QMessageBox::Yes)
        return;
    TaskResetPrinter& task = TaskResetPrinter::instance();
    // The task is a shared singleton: the port must be set before addTask, as the job may start at
    // once.
    task.setPortName(port);
    if (!TaskMgr::instance().addTask(&task)) {
        // Another job started meanwhile: say so and let the user try again.
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(534), QMessageBox::Ok);
        return;
    }
    accept();
}

void ResetPrinterDLg::onTaskFinished(TaskBase* task) {
    if (task == &TaskResetPrinter::instance())
        MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(522), QMessageBox::Ok);
}
