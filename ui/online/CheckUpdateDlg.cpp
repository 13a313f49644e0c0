#include "CheckUpdateDlg.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include "UpdateInfoDlg.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/UiTextTable.h"

CheckUpdateDlg::CheckUpdateDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    status_ = new QLabel(this);
    status_->setMargin(5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTexts();
    connect(&thd_, &_CheckUpdateThd::checkDone, this, &CheckUpdateDlg::onCheckDone);
    if (ConfigMgr::instance().general.autoCheckUpdate) startCheck(true);
}

void CheckUpdateDlg::setTexts() {
    setWindowTitle(UiTextTable::text(7));
    status_->setText(QStringLiteral("<font size=5>%1</font>").arg(UiTextTable::text(449)));
}

void CheckUpdateDlg::startCheck(bool automatic) {
    const GeneralConfig& general = ConfigMgr::instance().general;
    automatic_ = automatic;
    awaited_ = thd_.request({general.language, automatic, general.imaginaryVer});
}

int CheckUpdateDlg::exec() {
    startCheck(false);
    return QDialog::exec();
}

void CheckUpdateDlg::reject() {
    // The user closed the check: a late answer, or the failure of a request left to time out,
    // would open a box over whatever the user does by then.
    if (awaited_ != 0 && !automatic_) {
        awaited_ = 0;
        thd_.cancel();
    }
    QDialog::reject();
}

bool CheckUpdateDlg::exitThread(int timeout) {
    awaited_ = 0;
    return thd_.exitThread(timeout);
}

void CheckUpdateDlg::onCheckDone(quint64 request, bool updated, bool errored, QString ver) {
    // The answer to an earlier request, cancelled or overtaken by a newer one.
    if (awaited_ == 0 || request < awaited_) return;
    awaited_ = 0;
    QMetaObject::invokeMethod(this, "accept", Qt::QueuedConnection);
    if (updated) {
        UpdateInfoDlg info(MsgBox::parent(), thd_.notes(), automatic_ ? ver : QString());
        const QString url = thd_.downloadUrl();
        // The page comes from a downloaded description: only web pages go to the browser.
        if (info.exec() == QDialog::Accepted && isWebUrl(url)) QDesktopServices::openUrl(QUrl(url));
    } else if (!automatic_) {
        if (errored) MsgBox::show(QMessageBox::Warning, UiTextTable::text(10), UiTextTable::text(467), QMessageBox::Ok);
        else MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(530), QMessageBox::Ok);
    }
}

void CheckUpdateDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setTexts();
        adjustPending_ = true;
    }
    QDialog::changeEvent(event);
}

void CheckUpdateDlg::showEvent(QShowEvent* event) {
    if (adjustPending_) {
        adjustPending_ = false;
        adjustSize();
    }
    QDialog::showEvent(event);
}
