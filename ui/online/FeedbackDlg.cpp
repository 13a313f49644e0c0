/*
 * Runs a feedback session from opening the form to the mailed report. exec() reads the account,
 * creates the SmtpClient for it and opens the form once the server has answered; onSubmit() then
 * turns the fields into a Mail, hands it to that same client and waits in progDlg_ for the result.
 * Both waits run nested event loops that the client's done signal ends, so each connects its own
 * handler for just that wait.
 */
#include "FeedbackDlg.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTemporaryDir>

#include "FeedbackLogs.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"

namespace {
constexpr TextId kNoAccountText = 680;

void inform(QMessageBox::Icon icon, TextId title, const QString& text) {
    MsgBox::show(icon, UiTextTable::text(title), text, QMessageBox::Ok);
}

void warn(const QString& text) { inform(QMessageBox::Warning, 14, text); }

// The content as the HTML body: the user's plain text, escaped, its line breaks and blanks kept.
QString htmlBody(const QString& content, const QString& email) {
    QString body = QStringLiteral("<div style=\"white-space:pre-wrap\">") + content.toHtmlEscaped() +
                   QStringLiteral("</div>");
    if (!email.isEmpty()) body += QStringLiteral("<br/><br/>Email: %1<br/>").arg(email.toHtmlEscaped());
    return body;
}
}  // namespace

// Returns text ids, which the callers pass to warn() with the limit in MiB. A file of exactly 10
// MiB (10485760 bytes) passes, one byte more gives 550. Called when a file is added and again at
// submission, since the file can change in between.
int attachmentProblem(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return 670;  // devices, pipes and folders have no size to check and may never end
    if (info.size() > FeedbackDlg::kMaxFileBytes) return 550;
    return -1;
}

FeedbackDlg::FeedbackDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), progDlg_(this) {
    buildLayout();
    suggestionBtn_.setChecked(true);
    contentEdit_.setTabChangesFocus(true);
    emailEdit_.setValidator(&validator_);
    connect(&suggestionBtn_, &QRadioButton::toggled, this, &FeedbackDlg::onTypeChanged);
    connect(&addBtn_, &QPushButton::clicked, this, &FeedbackDlg::onAddFile);
    connect(&delBtn_, &QPushButton::clicked, this, &FeedbackDlg::onDeleteFile);
    connect(&submitBtn_, &QPushButton::clicked, this, &FeedbackDlg::onSubmit);
    // The signal comes after the user has confirmed the cancelling, as progDlg_'s done() stops an
    // unconfirmed one.
    connect(&progDlg_, &QDialog::rejected, this, [this] {
        if (client_) client_->abort();
    });
    // progDlg_ does not listen for font changes itself, so its width is passed on from here.
    connect(&UiStateMgr::instance(), &UiStateMgr::fontSizeChanged, this, [this](int size) {
        onFontSizeChanged(size);
        progDlg_.onFontSizeChanged(size);
    });
    retranslate();
    onFontSizeChanged(UiStateMgr::instance().fontSize());
}

void FeedbackDlg::buildLayout() {
    auto* grid = new QGridLayout(this);
    grid->addWidget(&titleEdit_, 0, 0, 1, 4);
    auto* types = new QHBoxLayout;
    types->addWidget(&suggestionBtn_);
    types->addWidget(&problemBtn_);
    types->addStretch();
    grid->addLayout(types, 1, 0, 1, 4);
    grid->addWidget(&contentEdit_, 2, 0, 1, 4);
    grid->addWidget(&attachLabel_, 3, 0);
    grid->addWidget(&attachCombo_, 3, 1);
    grid->addWidget(&addBtn_, 3, 2);
    grid->addWidget(&delBtn_, 3, 3);
    grid->addWidget(&emailLabel_, 4, 0);
    grid->addWidget(&emailEdit_, 4, 1, 1, 3);
    auto* logs = new QHBoxLayout;
    logs->addWidget(&logCheck_);
    logs->addWidget(&logNames_);
    logs->addStretch();
    grid->addLayout(logs, 5, 0, 1, 4);
    grid->addWidget(&submitBtn_, 6, 2, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    addBtn_.setText(QStringLiteral("+"));
    delBtn_.setText(QStringLiteral("-"));
    titleEdit_.setObjectName(QStringLiteral("title"));
    problemBtn_.setObjectName(QStringLiteral("problem"));
    suggestionBtn_.setObjectName(QStringLiteral("suggestion"));
    contentEdit_.setObjectName(QStringLiteral("content"));
    attachCombo_.setObjectName(QStringLiteral("attachments"));
    logCheck_.setObjectName(QStringLiteral("sendLogs"));
    logNames_.setObjectName(QStringLiteral("logNames"));
    emailEdit_.setObjectName(QStringLiteral("email"));
}

void FeedbackDlg::retranslate() {
    setWindowTitle(UiTextTable::text(32));
    titleEdit_.setPlaceholderText(UiTextTable::text(439));
    suggestionBtn_.setText(UiTextTable::text(440));
    problemBtn_.setText(UiTextTable::text(441));
    contentEdit_.setPlaceholderText(UiTextTable::text(442));
    attachLabel_.setText(UiTextTable::textWithColon(443));
    logCheck_.setText(UiTextTable::text(444));
    emailLabel_.setText(UiTextTable::textWithColon(445));
    submitBtn_.setText(UiTextTable::text(153));
}

void FeedbackDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QDialog::changeEvent(event);
}

void FeedbackDlg::onFontSizeChanged(int size) {
    // Sizes outside 0 to 2 are clamped: size 1 gives a 300 pixel column and 96 pixel buttons, size
    // 5 counts as 2 and gives 400 and 128.
    const int level = qBound(0, size, 2);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->setColumnMinimumWidth(1, 200 + 100 * level);
    addBtn_.setFixedWidth(64 + 32 * level);
    delBtn_.setFixedWidth(64 + 32 * level);
}

int FeedbackDlg::exec() {
    account_ = readFeedbackAccount();
    if (!account_.isSet()) {
        inform(QMessageBox::Information, 14, UiTextTable::text(kNoAccountText));
        return 0;
    }
    // A new client for each opening takes up changed account settings; the connection to the
    // progress bar belonged to the old client and has to be made again.
    client_ = std::make_unique<SmtpClient>(account_.mailbox, account_.password, account_.host, account_.port,
                                           kTimeoutMs);
    connect(client_.get(), &SmtpClient::progressUpdated, &progDlg_, &FeedbackProgDlg::setProgerss);
    if (!checkConnection()) return 0;
    showLogNames();
    return QDialog::exec();
}

// Waits in a small dialog until the client reports or the user closes it. There are three
// outcomes: a greeting (true), a reported failure (failed is set and the message shown), and a
// closed window, which is told apart by failed still being false and aborts the check.
bool FeedbackDlg::checkConnection() {
    QDialog wait(parentWidget(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    wait.setWindowTitle(UiTextTable::text(32));
    auto* layout = new QHBoxLayout(&wait);
    layout->addWidget(new QLabel(QStringLiteral("<font size=5>%1</font>").arg(UiTextTable::text(448)), &wait));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QString error;
    bool failed = false;
    // The handler writes to locals of this method; with wait as its context, the connection ends
    // when wait goes.
    connect(client_.get(), &SmtpClient::done, &wait, [&](SmtpClient::Errno code, const QString& msg) {
        failed = code != SmtpClient::Success;
        error = msg;
        wait.done(failed ? QDialog::Rejected : QDialog::Accepted);
    });
    client_->checkServer();
    const bool greeted = wait.exec() == QDialog::Accepted;
    if (failed) {
        inform(QMessageBox::Critical, 10, QStringLiteral("%1 %2").arg(UiTextTable::text(467), error));
    } else if (!greeted) {
        client_->abort();  // closed by the user
    }
    return greeted;
}

// Connected to suggestionBtn_ alone: the two buttons exclude each other, so its toggle covers both
// directions. A switch resets the log check box, ticked for a problem and cleared for a
// suggestion, over any earlier choice by hand.
void FeedbackDlg::onTypeChanged() {
    logCheck_.setChecked(problemBtn_.isChecked());
    showLogNames();
}

// The names are a preview; onSubmit() looks for the logs afresh, so a newer link log may be sent
// instead.
void FeedbackDlg::showLogNames() {
    QStringList names;
    for (const QString& path : feedbackLogFiles(PathTable::path(TempDir))) names << QFileInfo(path).fileName();
    logNames_.setText(names.isEmpty() ? QString() : QStringLiteral("(%1)").arg(names.join(QStringLiteral(", "))));
}

void FeedbackDlg::onAddFile() {
    if (attachCombo_.count() >= kMaxFiles) {
        warn(UiTextTable::text(549).arg(kMaxFiles));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, UiTextTable::text(446), QString(), QString(), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    const int problem = attachmentProblem(path);
    if (problem >= 0) {
        warn(UiTextTable::text(problem).arg(kMaxFileBytes / (1024 * 1024)));
        return;
    }
    // The entry shows the bare name and carries the full path as item data, which composeMail()
    // reads back.
    attachCombo_.addItem(QFileInfo(path).fileName(), path);
    attachCombo_.setCurrentIndex(attachCombo_.count() - 1);
}

void FeedbackDlg::onDeleteFile() {
    if (attachCombo_.currentIndex() >= 0) attachCombo_.removeItem(attachCombo_.currentIndex());
}

// Stops at the first problem with one warning and may leave mail partly filled, so a caller must
// drop it on false.
bool FeedbackDlg::composeMail(Mail& mail) const {
    const QString title = titleEdit_.text().trimmed();
    if (title.isEmpty()) {
        warn(UiTextTable::text(545));
        return false;
    }
    // The limits count UTF-8 bytes, not characters: 40 letters of two bytes each fill the 80 bytes
    // of a title, and a 41st is refused.
    if (title.toUtf8().size() > kMaxTitleBytes) {
        warn(UiTextTable::text(547).arg(kMaxTitleBytes));
        return false;
    }
    mail.subject = (problemBtn_.isChecked() ? QStringLiteral("Problem: ") : QStringLiteral("Suggestion: ")) + title;
    const QString content = contentEdit_.toPlainText();
    if (content.trimmed().isEmpty()) {
        warn(UiTextTable::text(546));
        return false;
    }
    if (content.toUtf8().size() > kMaxContentBytes) {
        warn(UiTextTable::text(548).arg(kMaxContentBytes));
        return false;
    }
    mail.body = htmlBody(content, emailEdit_.text().trimmed());
    for (int i = 0; i < attachCombo_.count(); ++i) mail.attachments << attachCombo_.itemData(i).toString();
    return checkAttachments(mail.attachments);
}

bool FeedbackDlg::checkAttachments(QStringList& paths) const {
    for (const QString& path : paths) {
        const int problem = attachmentProblem(path);
        if (problem >= 0) {
            warn(UiTextTable::text(problem).arg(kMaxFileBytes / (1024 * 1024)) + QStringLiteral("\n") +
                 QFileInfo(path).fileName());
            return false;
        }
    }
    return true;
}

void FeedbackDlg::onSubmit() {
    Mail mail;
    if (!client_ || !composeMail(mail)) return;
    // Tail copies of long logs: private, and gone when this submission ends.
    QTemporaryDir copies(joinPath(PathTable::path(TempDir), QStringLiteral("feedback-XXXXXX")));
    if (logCheck_.isChecked() && copies.isValid()) {
        // Added after composeMail(), so the logs count neither towards the three files nor against
        // the 10 MiB check.
        mail.attachments << collectFeedbackLogs(PathTable::path(TempDir), copies.path());
    }
    bool ended = false;
    SmtpClient::Errno code = SmtpClient::Success;
    QString error;
    // The handler refers to locals of this call while progDlg_ lives on, so it must be
    // disconnected before the method returns.
    const auto connection =
        connect(client_.get(), &SmtpClient::done, &progDlg_, [&](SmtpClient::Errno c, const QString& msg) {
            ended = true;
            code = c;
            error = msg;
            progDlg_.accept();
        });
    if (client_->sendMail(account_.mailbox, mail.subject, mail.body, mail.attachments)) {
        // The bar may still stand where an earlier submission left it.
        progDlg_.setProgerss(0);
        progDlg_.exec();
    } else {
        // sendMail() refused, so no window is opened and the case is reported as a failure rather
        // than taken for a cancellation.
        ended = true;
        code = SmtpClient::ReplyError;
    }
    disconnect(connection);
    if (!ended) return;  // cancelled by the user
    if (code != SmtpClient::Success) {
        inform(QMessageBox::Critical, 10, QStringLiteral("%1 %2").arg(UiTextTable::text(551), error));
        return;
    }
    inform(QMessageBox::Information, 14, UiTextTable::text(552));
    clearReport();
    accept();
}

// The reply address and the kind of report stay for the next one.
void FeedbackDlg::clearReport() {
    titleEdit_.clear();
    contentEdit_.clear();
    attachCombo_.clear();
}
