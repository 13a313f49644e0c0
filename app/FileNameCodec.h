#pragma once
// File names through Qt's text. Qt takes a name from the system and gives it back through the
// locale's codec (QFile::decodeName and encodeName, the command line's arguments, folder listings).
// Its UTF-8 codec turns a byte that is no part of UTF-8 into U+FFFD, so such a name led to another
// name, of a file that does not exist, and folder listings left such files out. This codec reads
// UTF-8 as that one does and keeps every other byte (base/FileNameText.h), so that every name
// comes back as the bytes it was.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCodec>

class QUrl;

class FileNameCodec : public QTextCodec {
public:
    // Makes this codec the locale's where that is UTF-8, as Qt takes it for almost every Linux
    // locale (the C locale too); the codec of another locale stays, and a name that it cannot carry
    // is refused where it comes in (namesOf). Once per process, before any name is read.
    static void installForLocale();

    QByteArray name() const override;
    // Not UTF-8's 106: Qt then reads every name as plain UTF-8 again.
    int mibEnum() const override;

protected:
    // Each piece whole, never holding bytes back for the next: Qt's folder listing decodes each name
    // with a state and leaves out a name whose conversion holds bytes back.
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override;
    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState* state) const override;
};

// Names given as bytes (the command line, a drop), as the program's text names their files; the
// names that the locale's codec cannot carry in `refused`, as people read them (shownName).
struct NamedFiles {
    QStringList files;
    QStringList refused;
};
NamedFiles namesOf(const QList<QByteArray>& names);
// The bytes of a local file's URL (its path is percent-encoded bytes); empty for any other URL.
// QUrl::toLocalFile reads the path as UTF-8, with U+FFFD for the bytes it cannot read.
QByteArray localFileBytes(const QUrl& url);
// A file's name for logs and messages: valid UTF-8 as it is, any other byte as \xNN.
QString shownName(const QString& path);
QString shownName(const QByteArray& bytes);
