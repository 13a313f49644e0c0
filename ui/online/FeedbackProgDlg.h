#pragma once
// The progress of a feedback mail being sent. Closing it (Cancel, Escape, the close button) asks
// first and then ends the sending; the owner accepts it when the mail's result arrives.
#include <QDialog>
#include <QProgressBar>

class FeedbackProgDlg : public QDialog {
    Q_OBJECT
public:
    explicit FeedbackProgDlg(QWidget* parent);

public slots:
    void done(int r) override;
    void setProgerss(int percent);
    void onFontSizeChanged(int size);

protected:
    void changeEvent(QEvent* event) override;

private:
    QProgressBar bar_;
};
