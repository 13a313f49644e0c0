#pragma once
// The blue strip along the bottom of the 3D view: the current machine's name while no job runs;
// the running job's name or latest status text, its progress and, when the job allows it, Abort.
// At its right end the printer button shows or hides the printer status panel. It also reports
// every job failure to the user, one critical box each. GUI thread only; the job signals arrive
// queued from the job thread.
#include <QLabel>
#include <QPushButton>

#include "ProgressBar.h"
#include "ui/main/OverlayDlg.h"
#include "ui/printer/MStatusBtn.h"

class TaskBase;
struct TaskError;
struct TaskStatus;

class StatusBar : public OverlayDlg {
    Q_OBJECT
public:
    // statusDlg: the printer status panel that the strip's printer button will show and hide.
    explicit StatusBar(MStatusDlg* statusDlg);

public slots:
    void onFontSizeChanged(int size, int* pixels);
    void onMachineChanged(int machineId);
    void onTaskErrored(TaskBase* task, const TaskError& error);
    void onTaskStarted(TaskBase* task);
    void onTaskStoped(TaskBase* task);
    void onTaskUpdated(TaskBase* task, const TaskStatus& status);

    // The text the strip stands for; the label shows it shortened in the middle where the strip
    // lacks the room (a long file name).
    QString text() const { return fullText_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setText(const QString& text);
    void fitText();

    QString fullText_;
    QLabel textLabel;
    ProgressBar progressBar;
    QPushButton abortBtn;
    MStatusBtn mstatusBtn;
};
