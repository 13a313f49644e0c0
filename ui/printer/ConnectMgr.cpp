/*
 * Wraps the asynchronous connect and disconnect of ComMgr in calls that return when the outcome is
 * known. doConnect leaves the waiting to the connect dialog, while doDisconnect waits in
 * disconnectLoop_, which three different signals can end. Link errors from ComMgr are shown in a
 * message box.
 */
#include "ConnectMgr.h"

#include "ComMgr.h"
#include "ConnectDlg.h"
#include "app/MsgBox.h"
#include "app/TaskAbortMgr.h"
#include "app/UiTextTable.h"

ConnectMgr::ConnectMgr() {
    ComMgr* mgr = ComMgr::instance();
    connect(mgr, &ComMgr::comErrored, this, &ConnectMgr::onErrored);
    connect(mgr, &ComMgr::connectErrored, this, &ConnectMgr::onErrored);
    // A connection can also end by failure, or never get served, while a disconnection is awaited.
    connect(mgr, &ComMgr::disconnectDone, &disconnectLoop_, &QEventLoop::quit);
    connect(mgr, &ComMgr::connectChanged, &disconnectLoop_, [this](bool connected) {
        if (!connected) disconnectLoop_.quit();
    });
    connect(mgr, &ComMgr::connectDone, &disconnectLoop_, [this](bool succeed) {
        if (!succeed) disconnectLoop_.quit();
    });
}

bool ConnectMgr::doConnect() {
    if (ComMgr::instance()->isConnected()) return true;
    if (dialog_) dialog_->exec(QString());
    // The link is asked again instead of using the dialog's result, so a missing or cancelled
    // dialog yields false.
    return ComMgr::instance()->isConnected();
}

bool ConnectMgr::doDisconnect() {
    if (!TaskAbortMgr::instance().abortCom()) return false;
    // The loop is entered only for an accepted request; otherwise no signal might come to end it.
    if (ComMgr::instance()->requestDisconnect()) disconnectLoop_.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void ConnectMgr::onErrored(QString msg) {
    MsgBox::show(QMessageBox::Critical, UiTextTable::text(10), msg, QMessageBox::Ok);
}
