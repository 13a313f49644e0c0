#pragma once
// The program's save dialog: keeps the default suffix in step with the chosen name filter, appends
// the filter's suffix to a name that has no known suffix, and asks before that longer name
// overwrites a file (the dialog itself only asks about the name as typed).
#include <QStringList>

#include "FileDlg.h"

class FileSaveDlg : public FileDlg {
    Q_OBJECT
public:
    // The filter is a list of "*.suffix" pattern groups joined by ";;".
    FileSaveDlg(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

    // The name to save under, once the dialog was accepted: the selected file, with the selected
    // filter's first suffix appended when the file's suffix is none of the dialog's (any case).
    QString fileName(bool* appended = nullptr) const;

public slots:
    // Accepted (1) or Rejected (0); declining to overwrite the appended name rejects.
    int exec() override;

private slots:
    void onFilterSelected(const QString& filter);

private:
    QStringList suffixes_;
};
