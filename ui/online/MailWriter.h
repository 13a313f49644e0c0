#pragma once
// One mail as SMTP data, produced piece by piece: the headers and the HTML part first, then each
// attachment (the last path of the list first) base64-encoded in groups of 57 bytes, at most 256
// groups a piece, so that a large attachment is never held in memory whole. Each file is read up to
// the size it had when the writer was made and no further: a file that keeps growing still ends.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class MailWriter {
public:
    static constexpr int kGroupBytes = 57;
    static constexpr int kGroupsPerPiece = 256;

    MailWriter(const QString& user, const QString& to, const QString& subject, const QString& body,
               const QStringList& attachments);

    // The size the progress is measured against (a fixed allowance for headers and boundaries).
    qint64 estimatedSize() const { return estimatedSize_; }
    qint64 produced() const { return produced_; }
    const QString& to() const { return to_; }

    // The next piece; empty once the end of data was produced, or after a file error.
    QByteArray next();
    // Whether the last piece returned held the end of data.
    bool atEnd() const { return ended_; }

    bool failed() const { return !fileError_.isEmpty(); }
    // "<error text>: <file name>" of the attachment that could not be opened or read.
    QString fileErrorMessage() const { return fileError_ + QStringLiteral(": ") + fileErrorName_; }
    QString fileErrorText() const { return fileError_; }
    // Closes the attachment being encoded, if any.
    void close() { file_.close(); }

private:
    QByteArray headers() const;
    bool openNextAttachment(QByteArray& piece);
    bool appendGroups(QByteArray& piece);
    void setFileError();

    QString user_, to_, subject_, body_;
    QStringList attachments_;  // still to send, taken from the end
    QList<qint64> sizes_;      // their sizes when the writer was made
    qint64 left_ = 0;          // bytes of the open file still to read
    qint64 estimatedSize_ = 0;
    qint64 produced_ = 0;
    bool started_ = false;
    bool ended_ = false;
    QFile file_;
    QString fileError_, fileErrorName_;
};

// The HTML body as SMTP data: line ends made CR LF, then base64 in lines of 76 characters, so that
// no line of the user's breaks the protocol's line limit or ends the data early.
QByteArray encodedBody(const QString& body);
