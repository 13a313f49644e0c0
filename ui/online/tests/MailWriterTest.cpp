// The mail as SMTP data, piece by piece.
#include <gtest/gtest.h>

#include <QFile>

#include "testkit/TempDir.h"
#include "ui/online/MailWriter.h"

namespace {

// Byte i is i * 7 + 3 cut to 8 bits: 3, 10, 17 and so on. The file is flushed and closed when the
// QFile goes out of scope, so the caller gets the path of a complete file. Size 0 gives an empty
// one.
QString makeFile(const testkit::TempDir& dir, const char* name, int size) {
    const QString path = QString::fromStdString(dir.file(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    file.write(bytes);
    return path;
}

// An empty piece ends the loop, at the end of the mail and after a failure alike, so a caller that
// cares must ask failed().
QList<QByteArray> allPieces(MailWriter& writer) {
    QList<QByteArray> pieces;
    for (QByteArray piece = writer.next(); !piece.isEmpty(); piece = writer.next()) pieces << piece;
    return pieces;
}

// The boundary with two more dashes closes the multipart mail, and the line holding a single dot
// ends the SMTP data.
const QByteArray kClose = "--#EA540C9998614F799F2D086C8B937BF9--\r\n.\r\n";

TEST(MailWriterTest, MailWithoutAttachmentsIsOnePiece) {
    MailWriter writer("me@mondrel.invalid", "you@mondrel.invalid", "Hi", "<b>x</b>", {});
    const auto pieces = allPieces(writer);
    ASSERT_EQ(1, pieces.size());
    // The subject is sent as an encoded word: SGk= is "Hi" in base64.
    EXPECT_TRUE(pieces[0].startsWith("To: you@mondrel.invalid\r\nFrom: me@mondrel.invalid\r\nSubject: =?utf-8?B?SGk=?=\r\n"));
    EXPECT_TRUE(pieces[0].contains("Content-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                   QByteArray("<b>x</b>").toBase64() + "\r\n\r\n"));
    EXPECT_TRUE(pieces[0].endsWith(kClose));
    EXPECT_TRUE(writer.atEnd());
    EXPECT_EQ(pieces[0].size(), writer.produced());
    // The recipient has 19 characters, the subject 2, the body 8 and the sender 18; 571 is the
    // fixed share, which makes 618.
    EXPECT_EQ(19 + 2 + 8 + 18 + 571, writer.estimatedSize());
}

TEST(MailWriterTest, LastAttachmentGoesFirst) {
    testkit::TempDir dir;
    MailWriter writer("me@x.invalid", "you@x.invalid", "s", "b",
                      {makeFile(dir, "A.log", 10), makeFile(dir, "B.log", 10)});
    QByteArray all;
    for (const QByteArray& piece : allPieces(writer)) all += piece;
    // The file name appears in the header in base64, so that form is searched for.
    const int a = all.indexOf("filename=\"=?utf-8?B?" + QByteArray("A.log").toBase64());
    const int b = all.indexOf("filename=\"=?utf-8?B?" + QByteArray("B.log").toBase64());
    // indexOf() gives -1 for a missing name, and a missing B.log would otherwise pass as coming
    // first.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_LT(b, a);
}

TEST(MailWriterTest, PiecesHoldAtMost256GroupsOfAnAttachment) {
    struct Row {
        const char* name;
        int size;
        int pieces;
        int lastGroups;  // encoded lines in the last piece
    };
    // A group encodes 57 bytes, and 256 * 57 = 14592 fills one piece exactly. One byte more opens
    // a second piece with a single group, and an empty file still yields one group, an empty one.
    for (const Row& row : {Row{"one full piece", 14592, 1, 256}, Row{"one byte more", 14593, 2, 1},
                           Row{"empty file", 0, 1, 1}}) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        MailWriter writer("me@x.invalid", "you@x.invalid", "s", "b", {makeFile(dir, "a.bin", row.size)});
        const auto pieces = allPieces(writer);
        ASSERT_EQ(row.pieces, pieces.size());
        EXPECT_TRUE(pieces.last().endsWith(kClose));
        const QByteArray last = pieces.last();
        // A single piece also carries the headers and the body, so the data starts behind the last
        // "base64" header and its blank line, 6 + 4 = 10 characters. With two pieces the last one
        // holds nothing but data before the closing lines.
        const int dataStart = row.pieces == 1 ? last.lastIndexOf("base64\r\n\r\n") + 10 : 0;
        const QByteArray data = last.mid(dataStart, last.size() - dataStart - kClose.size());
        EXPECT_EQ(row.lastGroups, data.count("\r\n\r\n"));
        // 57 bytes become 76 characters, and splitting at the line feed leaves the carriage return
        // on the line, hence 77.
        for (const QByteArray& line : data.split('\n')) EXPECT_LE(line.size(), 77);
        EXPECT_EQ(writer.produced(), [&] {
            qint64 n = 0;
            for (const QByteArray& p : pieces) n += p.size();
            return n;
        }());
    }
}

TEST(MailWriterTest, EncodedAttachmentDecodesToTheFile) {
    testkit::TempDir dir;
    // 40000 bytes are 701 groups of 57 and a rest of 43, spread over three pieces, so the joins
    // between pieces are tested too.
    const QString path = makeFile(dir, "a.bin", 40000);
    MailWriter writer("me@x.invalid", "you@x.invalid", "s", "b", {path});
    QByteArray all;
    for (const QByteArray& piece : allPieces(writer)) all += piece;
    const int start = all.lastIndexOf("base64\r\n\r\n") + 10;
    const QByteArray encoded = all.mid(start, all.size() - start - kClose.size());
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // Groups of 57 bytes divide by 3, so padding can occur only in the last one and the joined
    // lines decode as one base64 text.
    EXPECT_EQ(file.readAll(), QByteArray::fromBase64(QByteArray(encoded).replace("\r\n", "")));
    // 13, 1, 1 and 12 are the lengths of recipient, subject, body and sender. The file counts 80
    // characters for each 57 bytes, 76 and two line ends: 3200000 / 57 gives 56140 in whole
    // numbers. The name adds 5 and each attachment a fixed 171.
    EXPECT_EQ(13 + 1 + 1 + 12 + 571 + 40000 * 80 / 57 + 5 + 171, writer.estimatedSize());
}

TEST(MailWriterTest, UnreadableAttachmentStopsWithItsError) {
    MailWriter writer("me@x.invalid", "you@x.invalid", "s", "b", {"/nonexistent/folder/missing.log"});
    // The failure shows at the first call. An empty piece looks the same at the end of a mail, so
    // failed() has to tell the two apart.
    EXPECT_TRUE(writer.next().isEmpty());
    EXPECT_TRUE(writer.failed());
    EXPECT_TRUE(writer.fileErrorMessage().endsWith(": missing.log"));
    // The writer stays failed and does not go on without the attachment.
    EXPECT_TRUE(writer.next().isEmpty());
}

TEST(MailWriterTest, BodyIsCrLfInBase64LinesWithinTheLineLimit) {
    // The body mixes bare line feeds, a ready CR LF, a line with only a dot, leading dots and a
    // line of 3000 characters. Base64 contains no dots, so none of these can end the SMTP data.
    const QString body = QStringLiteral(".a\nb\r\n.\r..c\n") + QString(3000, 'x');
    const QByteArray encoded = encodedBody(body);
    for (const QByteArray& line : encoded.split('\n')) EXPECT_LE(line.size(), 77);
    // Bare line feeds have become CR LF, the existing CR LF has not been doubled, and the dots are
    // unchanged.
    EXPECT_EQ(".a\r\nb\r\n.\r\n..c\r\n" + QByteArray(3000, 'x'), QByteArray::fromBase64(QByteArray(encoded).replace("\r\n", "")));
}

}  // namespace
