/*
 * Carries file names between bytes and Qt's text through a codec that leaves both directions to
 * decodeFileName and encodeFileName. The codec has to be installed before names are read, since
 * namesOf and shownName reach it through QFile. namesOf then sorts names by whether they survive
 * the trip.
 */
#include "FileNameCodec.h"

#include <QFile>
#include <QUrl>

#include <string_view>

#include "base/FileNameText.h"

namespace {
constexpr int kUtf8Mib = 106;
}

void FileNameCodec::installForLocale() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const QTextCodec* locale = QTextCodec::codecForLocale();
    // Qt owns every codec made and deletes it as the process ends.
    if (locale && locale->mibEnum() == kUtf8Mib) QTextCodec::setCodecForLocale(new FileNameCodec);
}

QByteArray FileNameCodec::name() const { return QByteArrayLiteral("UTF-8 keeping every byte"); }

int FileNameCodec::mibEnum() const { return -kUtf8Mib; }

QString FileNameCodec::convertToUnicode(const char* in, int length, ConverterState*) const {
    return QString::fromStdU16String(base::decodeFileName(std::string_view(in, static_cast<size_t>(length))));
}

QByteArray FileNameCodec::convertFromUnicode(const QChar* in, int length, ConverterState*) const {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(in), static_cast<size_t>(length));
    return QByteArray::fromStdString(base::encodeFileName(text));
}

NamedFiles namesOf(const QList<QByteArray>& names) {
    NamedFiles named;
    for (const QByteArray& bytes : names) {
        const QString name = QFile::decodeName(bytes);
        // Encoding the decoded name again must give the same bytes; otherwise the text would lead
        // to another file.
        if (QFile::encodeName(name) == bytes) named.files << name;
        else named.refused << shownName(bytes);
    }
    return named;
}

QByteArray localFileBytes(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding "%FF" gives
    // the single byte 0xFF without passing through text.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QString shownName(const QByteArray& bytes) {
    return QString::fromStdString(base::shownFileName(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

QString shownName(const QString& path) { return shownName(QFile::encodeName(path)); }
