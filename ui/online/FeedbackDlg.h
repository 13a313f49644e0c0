#pragma once
// The feedback form: a suggestion or problem report mailed to the maker with a title, a plain text,
// an optional reply address, up to three files of the user's and, on request, the program's logs.
// The mail account is a setting of the installation (FeedbackAccount); without one the form says
// so and contacts nothing. Opening checks that the mail server answers (the window stays live
// meanwhile); Submit validates, sends with a progress window, and on success clears the report.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "EmailValidator.h"
#include "FeedbackAccount.h"
#include "FeedbackProgDlg.h"
#include "SmtpClient.h"

class FeedbackDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 3;
    static constexpr qint64 kMaxFileBytes = 10 * 1024 * 1024;
    static constexpr int kMaxTitleBytes = 80;
    static constexpr int kMaxContentBytes = 3000;
    static constexpr int kTimeoutMs = 30000;

    explicit FeedbackDlg(QWidget* parent = nullptr);

public slots:
    int exec() override;
    void onAddFile();
    void onDeleteFile();
    void onFontSizeChanged(int size);
    void onSubmit();
    void onTypeChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Mail {
        QString subject, body;
        QStringList attachments;
    };
    void buildLayout();
    void retranslate();
    bool checkConnection();
    // The mail of the form; false after a warning.
    bool composeMail(Mail& mail) const;
    // The attachments checked again; false after a warning.
    bool checkAttachments(QStringList& paths) const;
    void showLogNames();
    void clearReport();

    QLineEdit titleEdit_;  // the widgets carry object names for tests
    QRadioButton suggestionBtn_;
    QRadioButton problemBtn_;
    QPlainTextEdit contentEdit_;
    QLabel attachLabel_;
    QComboBox attachCombo_;
    QPushButton addBtn_;
    QPushButton delBtn_;
    QCheckBox logCheck_;
    QLabel logNames_;
    QLabel emailLabel_;
    QLineEdit emailEdit_;
    EmailValidator validator_;
    QPushButton submitBtn_;
    FeedbackProgDlg progDlg_;
    FeedbackAccount account_;
    std::unique_ptr<SmtpClient> client_;
};

// The text id of the warning an attachment gets (a file of the user's must be a regular file of at
// most FeedbackDlg::kMaxFileBytes), or -1 when it is fine.
int attachmentProblem(const QString& path);
