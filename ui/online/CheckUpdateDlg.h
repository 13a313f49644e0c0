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
    // A user-started check: the dialog stays open until the result arrives.
    int exec() override;
    bool exitThread(int timeout);
    void onCheckDone(bool updated, bool errored, QString ver);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setTexts();
    void startCheck(bool automatic);

    QLabel* status_ = nullptr;
    bool automatic_ = false;
    _CheckUpdateThd thd_;
    bool adjustPending_ = false;
};
