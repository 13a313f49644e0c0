#pragma once
// The program's log files a problem report carries: "ui.log" and the newest printer link log
// ("libcom-*.log") of the temp work folder, regular files only (a link could name anything). Each
// goes as at most its last kMaxLogBytes: a longer one as a copy of its tail in a private folder.
#include <QString>
#include <QStringList>

constexpr qint64 kMaxLogBytes = 4 * 1024 * 1024;

// The logs of the folder that would be sent, in order.
QStringList feedbackLogFiles(const QString& folder);
// The paths to attach: each log itself, or for a longer one its tail copied into copyFolder under
// the log's name (left out should the copy fail).
QStringList collectFeedbackLogs(const QString& folder, const QString& copyFolder);
