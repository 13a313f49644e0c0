#pragma once
// The update check: runs once automatically at start-up when the settings ask for it (quiet unless a
// version newer than the skipped one exists) and on demand from the Help menu (always reports).
#include <QDialog>

#include "CheckUpdateThd.h"

class QLabel;

class CheckUpdateDlg : public QDialog {
    Q_OBJECT
public:
    explicit CheckUpdateDlg(QWidget* parent = nullptr);

    _CheckUpdateThd& worker() { return thd_; }
    // The check the constructor starts when the settings ask for it: quiet unless an update exists.
    void checkAutomatically() { startCheck(true); }

public slots:
    // A user-started check: the dialog stays open until the result arrives. Closed by the user
    // before that (Escape, its close button), the check ends and nothing follows from it.
    int exec() override;
    void reject() override;
    bool exitThread(int timeout);
    void onCheckDone(quint64 request, bool updated, bool errored, QString ver);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setTexts();
    void startCheck(bool automatic);

    QLabel* status_ = nullptr;
    bool automatic_ = false;
    quint64 awaited_ = 0;  // the request whose answer the dialog waits for; 0: none
    _CheckUpdateThd thd_;
    bool adjustPending_ = false;
};
