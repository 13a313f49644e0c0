/*
 * Shows the percentage the owner passes in and puts a question before a rejection.
 */
#include "FeedbackProgDlg.h"

#include <QEvent>
#include <QVBoxLayout>

#include "app/MsgBox.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

FeedbackProgDlg::FeedbackProgDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(UiTextTable::text(447));
    bar_.setRange(0, 100);
    bar_.setAlignment(Qt::AlignCenter);
    bar_.setStyleSheet(QStringLiteral("color: black"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&bar_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

// Both reject(), which Escape and the close button lead to, and accept() end here. Only Rejected
// is questioned: without a Yes the method returns and the window stays open, while the owner's
// accept() closes it without asking.
void FeedbackProgDlg::done(int r) {
    if (r == Rejected && MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(553),
                                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    QDialog::done(r);
}

// QProgressBar ignores values outside 0 to 100.
void FeedbackProgDlg::setProgerss(int percent) { bar_.setValue(percent); }

void FeedbackProgDlg::onFontSizeChanged(int size) {
    static const int kWidths[] = {300, 450, 600};
    bar_.setFixedWidth(kWidths[qBound(0, size, 2)]);
}

void FeedbackProgDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setWindowTitle(UiTextTable::text(447));
    QDialog::changeEvent(event);
}
