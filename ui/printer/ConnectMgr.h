#pragma once
// Makes sure a printer is connected before a printer action, ends a connection after asking about
// running printer jobs, and shows the link's errors. GUI thread only.
#include <QEventLoop>
#include <QObject>
#include <QString>

#include "base/Singleton.h"

class ConnectDlg;

class ConnectMgr : public QObject, public base::Singleton<ConnectMgr> {
    Q_OBJECT
public:
    static ConnectMgr* instance() { return base::Singleton<ConnectMgr>::instance(); }

    // Once, by the main window.
    void setConnectDlg(ConnectDlg* dialog) { dialog_ = dialog; }

public slots:
    // True when connected, at once or after the connect dialog.
    bool doConnect();
    // False when a running printer job must not or may not be aborted; otherwise true once the
    // connection has ended (or none was open).
    bool doDisconnect();
    void onErrored(QString msg);

private:
    friend class base::Singleton<ConnectMgr>;
    ConnectMgr();

    ConnectDlg* dialog_ = nullptr;
    QEventLoop disconnectLoop_;
};
