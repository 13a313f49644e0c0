/*
 * Turns a mail into SMTP data, one piece for each call of next(). The first call writes headers
 * and body, and every call continues the open attachment or opens the next, until the closing
 * boundary and the lone dot go out. Whether file_ is open tells next() if it is inside an
 * attachment. An empty piece means the end or a file error, so the caller has to ask failed().
 */
#include "MailWriter.h"

#include <QFileInfo>

namespace {
const char kBoundary[] = "#EA540C9998614F799F2D086C8B937BF9";

QByteArray encodedWord(const QString& text) { return "=?utf-8?B?" + text.toUtf8().toBase64() + "?="; }
}  // namespace

QByteArray encodedBody(const QString& body) {
    QByteArray text = body.toUtf8();
    // CR LF goes first, else it would become two line ends: "a\r\nb\rc" turns into "a\nb\nc", then
    // "a\r\nb\r\nc".
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    text.replace("\n", "\r\n");
    const QByteArray base64 = text.toBase64();
    QByteArray lines;
    for (int i = 0; i < base64.size(); i += 76) lines += base64.mid(i, 76) + "\r\n";
    return lines;
}

MailWriter::MailWriter(const QString& user, const QString& to, const QString& subject, const QString& body,
                       const QStringList& attachments)
    : user_(user), to_(to), subject_(subject), body_(body), attachments_(attachments) {
    estimatedSize_ = to.size() + subject.size() + body.size() + user.size() + 571;
    for (const QString& path : attachments) {
        const QFileInfo info(path);
        sizes_ << info.size();
        // 57 bytes become 76 base64 characters plus two CR LF, 80 in all, so 5700 bytes count as
        // 8000.
        estimatedSize_ += info.size() * 80 / kGroupBytes + info.fileName().size() + 171;
    }
}

QByteArray MailWriter::headers() const {
    QByteArray h;
    h += "To: " + to_.toUtf8() + "\r\n";
    h += "From: " + user_.toUtf8() + "\r\n";
    h += "Subject: " + encodedWord(subject_) + "\r\n";
    h += "MIME-Version: 1.0\r\n";
    h += QByteArray("Content-Type: multipart/mixed; boundary=") + kBoundary + "\r\n\r\n";
    h += QByteArray("--") + kBoundary + "\r\n";
    h += "Content-Type: text/html; charset=\"utf-8\"\r\n";
    h += "Content-Transfer-Encoding: base64\r\n\r\n";
    h += encodedBody(body_) + "\r\n";
    return h;
}

void MailWriter::setFileError() {
    // Read before close(), which clears the error text.
    fileError_ = file_.errorString();
    fileErrorName_ = QFileInfo(file_.fileName()).fileName();
    file_.close();
}

bool MailWriter::openNextAttachment(QByteArray& piece) {
    file_.setFileName(attachments_.last());
    left_ = sizes_.last();
    if (!file_.open(QIODevice::ReadOnly)) {
        setFileError();
        return false;
    }
    piece += QByteArray("--") + kBoundary + "\r\n";
    piece += "Content-Type: application/octet-stream\r\n";
    // The encoded name in quotes: unquoted, its "=" and "?" make the parameter unreadable to mail readers.
    piece += "Content-Disposition: attachment; filename=\"" + encodedWord(QFileInfo(file_).fileName()) + "\";\r\n";
    piece += "Content-Transfer-Encoding: base64\r\n\r\n";
    attachments_.removeLast();
    sizes_.removeLast();
    return true;
}

bool MailWriter::appendGroups(QByteArray& piece) {
    char group[kGroupBytes];
    for (int i = 0; i < kGroupsPerPiece; ++i) {
        // A 100-byte file gives groups of 57 and 43, then closes; an empty one gives a single
        // empty group.
        const qint64 n = file_.read(group, qMin<qint64>(kGroupBytes, left_));
        if (n < 0) {
            setFileError();
            return false;
        }
        left_ -= n;
        piece += QByteArray::fromRawData(group, static_cast<int>(n)).toBase64() + "\r\n\r\n";
        if (left_ <= 0 || file_.atEnd()) {
            file_.close();
            break;
        }
    }
    return true;
}

QByteArray MailWriter::next() {
    // started_ tells a mail without attachments that has not begun from one that is finished.
    if (failed() || (started_ && !file_.isOpen() && attachments_.isEmpty())) return {};
    QByteArray piece;
    if (!started_) piece = headers();
    started_ = true;
    if (!file_.isOpen() && !attachments_.isEmpty() && !openNextAttachment(piece)) return {};
    if (file_.isOpen() && !appendGroups(piece)) return {};
    if (!file_.isOpen() && attachments_.isEmpty()) {
        // A dot alone on a line ends the SMTP data; base64 has no dot, so encoded content cannot
        // do so early.
        piece += QByteArray("--") + kBoundary + "--\r\n.\r\n";
        ended_ = true;
    }
    produced_ += piece.size();
    return piece;
}
