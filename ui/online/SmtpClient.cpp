/*
 * Drives one mail exchange as a state machine fed by socket signals. state_ is both the place in
 * the dialogue and the index into kSteps: onReadyRead checks a complete reply against that row,
 * moves state_ on and sends the next command. While the message goes out, onBytesWritten takes
 * over and asks for each further piece once the last has left. One timer bounds the wait for
 * replies, another each piece. Errors and successes meet in finish, which lets a single done out
 * per exchange.
 */
#include "SmtpClient.h"

#include <cstdio>

namespace {
// The account and the recipient go into MAIL FROM and RCPT TO as they are, where a CR or LF would
// end the command and begin another.
bool hasLineBreak(const QString& text) { return text.contains('\r') || text.contains('\n'); }

// The expected reply code of each state before it moves on, and what it then sends.
struct Step {
    const char* code;
    int next;
};
// The index is the state. A mail runs from 1 up to 10, checkServer uses row 0 alone, and an
// accepted STARTTLS offer leads from 2 through 11 to 12 and back to 2.
constexpr Step kSteps[] = {{"220", 0}, {"220", 2}, {"250", 3}, {"334", 4}, {"334", 5}, {"235", 6},
                           {"250", 7}, {"250", 8}, {"354", 9}, {"250", 10},
                           {"", 10} /* the end, taken apart */, {"220", 12}};
constexpr int kStartTlsSent = 11;
// One past the last row of kSteps: no reply is expected during the handshake, and the range check
// in onReadyRead would make one a failure.
constexpr int kHandshake = 12;
}  // namespace

SmtpClient::SmtpClient(const QString& user, const QString& password, const QString& host, int port, int timeoutMs,
                       QObject* parent)
    : QObject(parent), user_(user), password_(password), host_(host), port_(port), timeoutMs_(timeoutMs) {
    replyTimer_.setSingleShot(true);
    writeTimer_.setSingleShot(true);
    connect(&socket_, &QSslSocket::readyRead, this, &SmtpClient::onReadyRead);
    connect(&socket_, &QSslSocket::errorOccurred, this, &SmtpClient::onSocketError);
    // Over TLS the clear bytes are taken when encrypted, the encrypted ones when sent: the next piece
    // waits for both.
    connect(&socket_, &QSslSocket::bytesWritten, this, &SmtpClient::onBytesWritten);
    connect(&socket_, &QSslSocket::encryptedBytesWritten, this, &SmtpClient::onBytesWritten);
    connect(&socket_, &QSslSocket::encrypted, this, &SmtpClient::onEncrypted);
    connect(&replyTimer_, &QTimer::timeout, this, &SmtpClient::onReplyTimeout);
    connect(&writeTimer_, &QTimer::timeout, this, &SmtpClient::onWriteTimeout);
}

void SmtpClient::logLine(QByteArray line) const {
    // An empty text matches at every position, so replacing it would scatter the placeholder
    // through the line.
    if (!user_.isEmpty()) line.replace(user_.toUtf8(), "<account>");
    if (!password_.isEmpty()) line.replace(password_.toUtf8(), "<password>");
    fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    fflush(stdout);
}

void SmtpClient::connectToServer() {
    // The former connection and its half-read replies go first, so that nothing of them is matched
    // against the new exchange. The callers set state_ before they come here.
    writeTimer_.stop();
    socket_.abort();
    pending_.clear();
    reply_.clear();
    finished_ = false;
    // The reply time-out also bounds the connection and the greeting.
    replyTimer_.start(timeoutMs_);
    socket_.connectToHost(host_, static_cast<quint16>(port_), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

bool SmtpClient::sendMail(const QString& to, const QString& subject, const QString& body,
                          const QStringList& attachments) {
    // Refused before anything changes, so an exchange already running goes on undisturbed.
    if (hasLineBreak(to) || hasLineBreak(user_)) return false;
    state_ = 1;
    percent_ = 0;
    writer_ = std::make_unique<MailWriter>(user_, to, subject, body, attachments);
    connectToServer();
    return true;
}

bool SmtpClient::checkServer() {
    state_ = 0;
    connectToServer();
    return true;
}

void SmtpClient::abort() {
    // Set first, so that signals raised while closing neither emit done nor send anything more.
    finished_ = true;
    replyTimer_.stop();
    writeTimer_.stop();
    if (writer_) writer_->close();
    if (socket_.state() == QAbstractSocket::ConnectedState) socket_.write("\r\n\r\nQUIT\r\n");
    socket_.close();
}

QString SmtpClient::readReply() {
    while (socket_.canReadLine()) {
        const QByteArray line = socket_.readLine();
        logLine(line);
        const QByteArray text = line.trimmed();
        pending_ << text;
        // Continuation lines carry a hyphen after the code; anything else is the final line.
        if (text.size() > 3 && text[3] == '-') continue;
        reply_ = pending_;
        pending_.clear();
        // "250-SIZE" has gone on collecting above and "250 OK" gives "250" here; a line of another
        // form is returned whole, which shows it in the error when it matches no code.
        if (text.size() > 3 && text[3] == ' ') return QString::fromLatin1(text.left(3));
        return QString::fromLatin1(text);
    }
    return {};
}

bool SmtpClient::offersStartTls() const {
    for (const QByteArray& line : reply_) {
        // Skips the code and its separator: "250-STARTTLS" leaves "STARTTLS".
        if (line.mid(4).trimmed().toUpper() == "STARTTLS") return true;
    }
    return false;
}

void SmtpClient::sendCommand(const QByteArray& command) {
    socket_.write(command + "\r\n");
    socket_.flush();
    replyTimer_.start(timeoutMs_);
}

void SmtpClient::onReadyRead() {
    while (!finished_) {
        const QString reply = readReply();
        if (reply.isEmpty()) return;
        replyTimer_.stop();
        // Any answer to QUIT will do, because the server has already accepted the message with the
        // 250 of state 9.
        if (state_ == 10) {
            socket_.close();
            finish(Success, {});
            return;
        }
        if (state_ < 0 || state_ > kStartTlsSent || reply != QLatin1String(kSteps[state_].code)) {
            fail(ReplyError, reply);
            return;
        }
        // The old state picks the command while state_ already names the reply awaited next; cases
        // 2 and 8 may set it differently.
        const int state = state_;
        state_ = kSteps[state].next;
        switch (state) {
        case 0:
            socket_.close();
            finish(Success, {});
            return;
        case 1: sendCommand("EHLO localhost"); break;
        case 2:
            // At the second EHLO the socket is encrypted, so the offer is not taken again and the
            // login follows.
            if (!socket_.isEncrypted() && offersStartTls()) {
                state_ = kStartTlsSent;
                sendCommand("STARTTLS");
            } else {
                sendCommand("AUTH LOGIN");
            }
            break;
        case kStartTlsSent:
            // Nothing more is read until the handshake ends; its failure arrives as a socket error.
            replyTimer_.start(timeoutMs_);
            socket_.startClientEncryption();
            return;
        case 3: sendCommand(user_.toUtf8().toBase64()); break;
        case 4: sendCommand(password_.toUtf8().toBase64()); break;
        case 5: sendCommand("MAIL FROM:<" + user_.toLatin1() + ">"); break;
        case 6: sendCommand("RCPT TO:<" + writer_->to().toLatin1() + ">"); break;
        case 7: sendCommand("DATA"); break;
        case 8:
            state_ = 8;  // stays until the end of data is written
            sendNextPiece();
            break;
        case 9: sendCommand("QUIT"); break;
        }
    }
}

void SmtpClient::onEncrypted() {
    if (finished_ || state_ != kHandshake) return;
    // The capabilities are asked for again: what the server offered in clear text no longer holds.
    state_ = 2;
    sendCommand("EHLO localhost");
}

void SmtpClient::sendNextPiece() {
    const QByteArray piece = writer_->next();
    if (writer_->failed()) {
        logLine("SmtpClient:: " + writer_->fileErrorText().toUtf8() + "\n");
        socket_.write("\r\n\r\nQUIT\r\n");
        socket_.flush();
        socket_.close();
        finish(FileError, writer_->fileErrorMessage());
        return;
    }
    // The reply to the end of data may arrive before the socket reports the last bytes written.
    if (writer_->atEnd()) state_ = 9;
    socket_.write(piece);
    writeTimer_.start(timeoutMs_);
}

void SmtpClient::onBytesWritten() {
    // Commands raise these signals too, but only sendNextPiece starts writeTimer_, so an idle
    // timer means that no piece is under way.
    if (!writeTimer_.isActive() || socket_.bytesToWrite() > 0 || socket_.encryptedBytesToWrite() > 0) return;
    writeTimer_.stop();
    updateProgress();
    if (finished_) return;  // aborted by a receiver of the progress
    if (state_ == 8) sendNextPiece();
    else if (state_ == 9) replyTimer_.start(timeoutMs_);
}

void SmtpClient::updateProgress() {
    // The floor of 1 avoids a division by zero, and the bounds absorb an estimate that is too low:
    // with 200 estimated, 150 bytes give 75 and 210 give 100.
    const qint64 size = qMax<qint64>(1, writer_->estimatedSize());
    const int percent = static_cast<int>(qBound<qint64>(0, writer_->produced() * 100 / size, 100));
    if (percent == percent_) return;
    percent_ = percent;
    emit progressUpdated(percent);
}

void SmtpClient::onReplyTimeout() {
    logLine("SmtpClient: reply timeout\n");
    fail(ReplyError, QStringLiteral("reply timeout"));
}

void SmtpClient::onWriteTimeout() {
    logLine("SmtpClient: sendData timeout\n");
    fail(ReplyError, QStringLiteral("sendData timeout"));
}

void SmtpClient::onSocketError() {
    if (finished_) return;
    logLine("SmtpClient:: " + socket_.errorString().toUtf8() + "\n");
    fail(ReplyError, socket_.errorString());
}

void SmtpClient::fail(Errno code, const QString& msg) {
    if (writer_) writer_->close();
    socket_.abort();
    finish(code, msg);
}

void SmtpClient::finish(Errno code, const QString& msg) {
    if (finished_) return;
    // The flag is set and the timers are stopped before done goes out, because a receiver may
    // start the next exchange from there, which clears the flag and starts a timer again.
    finished_ = true;
    replyTimer_.stop();
    writeTimer_.stop();
    emit done(code, msg);
}
