#pragma once
// Offers a newer version with its release notes: Yes (accept: the caller opens the download page),
// No, and after an automatic check "Skip This Version", which stores the version as skipped.
#include <QDialog>
#include <QString>

class UpdateInfoDlg : public QDialog {
    Q_OBJECT
public:
    UpdateInfoDlg(QWidget* parent, const QString& notes, const QString& skipVersion);

public slots:
    void onSkipVersion();

private:
    QString skipVersion_;
};
