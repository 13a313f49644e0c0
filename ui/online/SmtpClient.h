#pragma once
// Sends one mail over SMTP with AUTH LOGIN (a MIME multipart message: an HTML body and base64 file
// attachments), or only checks that the server greets. Runs on the GUI thread, driven by the socket's
// signals (connecting too, so no window freezes while a server is sought); one exchange at a time,
// each ending with exactly one done() unless abort() ended it. A server that offers STARTTLS is
// talked to over TLS, its certificate verified, before the account is sent; a failed handshake ends
// the exchange with its error, never a fallback to clear text.
// Only the server's lines are logged (standard output, the program log), with the account's name
// and password blanked out should a server echo them: the log is attached to problem reports.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QByteArrayList>
#include <QSslSocket>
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

    // Starts an exchange that sends the mail; false (and no exchange) when the recipient or the
    // account name could carry a line break into the commands. A server that cannot be reached
    // within the time-out ends the exchange with the socket's error. Each attachment is read up to
    // the size it has now, never further.
    bool sendMail(const QString& to, const QString& subject, const QString& body, const QStringList& attachments);
    // Starts an exchange that ends at the server's greeting.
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
    void onEncrypted();

private:
    void connectToServer();
    // The final reply line's code, or the unrecognised line; empty while the final line is missing.
    // The lines of the last complete reply stay in reply_.
    QString readReply();
    bool offersStartTls() const;
    void logLine(QByteArray line) const;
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
    QByteArrayList pending_, reply_;
    QSslSocket socket_;
    QTimer replyTimer_;
    QTimer writeTimer_;
};
