#pragma once
// Sends one mail over SMTP with AUTH LOGIN (a MIME multipart message: an HTML body and base64 file
// attachments), or only checks that the server greets. Runs on the GUI thread, driven by the socket's
// signals; one exchange at a time, each ending with exactly one done() unless abort() ended it.
// Only the server's lines are logged (standard output, the program log): what the client sends holds
// the account's password.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#include "MailWriter.h"

class SmtpClient : public QObject {
    Q_OBJECT
public:
    enum Errno { Success = 0, ReplyError = 1, FileError = 2 };
    Q_ENUM(Errno)

    // The account (user is also the sender address) comes from the caller. timeoutMs bounds the
    // connection, every reply and every piece of the message being written.
    SmtpClient(const QString& user, const QString& password, const QString& host, int port, int timeoutMs,
               QObject* parent = nullptr);

    // Starts an exchange that sends the mail; false when no connection was made within the time-out
    // (or the recipient or the account name could carry a line break into the commands).
    bool sendMail(const QString& to, const QString& subject, const QString& body, const QStringList& attachments);
    // Starts an exchange that ends at the server's greeting; false when no connection was made.
    bool checkServer();
    // Ends the exchange at once, saying goodbye to the server; emits nothing.
    void abort();

signals:
    void done(SmtpClient::Errno code, QString msg);
    void progressUpdated(int percent);

private slots:
    void onReadyRead();
    void onSocketError();
    void onBytesWritten();
    void onReplyTimeout();
    void onWriteTimeout();

private:
    bool connectToServer();
    // The final reply line's code, or the unrecognised line; empty while the final line is missing.
    QString readReply();
    void sendCommand(const QByteArray& command);
    void sendNextPiece();
    void finish(Errno code, const QString& msg);
    void fail(Errno code, const QString& msg);
    void updateProgress();

    QString user_, password_, host_;
    int port_ = 25;
    int timeoutMs_ = 30000;
    int state_ = 1;
    bool finished_ = true;  // the current exchange has given its result (or was aborted)
    int percent_ = 0;
    std::unique_ptr<MailWriter> writer_;
    QTcpSocket socket_;
    QTimer replyTimer_;
    QTimer writeTimer_;
};
