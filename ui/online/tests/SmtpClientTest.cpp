// The mail client against Debian's aiosmtpd on 127.0.0.1 (and a scripted server that stops reading):
// the stored message as Python's email package reads it, each result code, progress and the log.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>

#include <cstdio>
#include <unistd.h>

#include "TestServer.h"
#include "testkit/EventWait.h"
#include "testkit/TempDir.h"
#include "ui/online/SmtpClient.h"

namespace {

const QString kUser = QStringLiteral("feedback@mondrel.invalid");
// The accented letter has different bytes in UTF-8 and Latin-1, so the login also depends on the
// client's choice of encoding.
const QString kPassword = QStringLiteral("s3cr\u00e9t-pass");
const QString kTo = QStringLiteral("support@mondrel.invalid");

// Standard output (the program log) goes to a file while the object lives.
class StdoutCapture {
public:
    explicit StdoutCapture(const std::string& path) {
        // Text already buffered belongs to the old output and must leave before the descriptor is
        // switched.
        fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        FILE* f = fopen(path.c_str(), "w");
        dup2(fileno(f), STDOUT_FILENO);
        // Closes only the file's own descriptor; standard output holds a duplicate and keeps the
        // file open.
        fclose(f);
    }
    ~StdoutCapture() {
        // Flushed before the switch back, or the last captured lines would land in the real output
        // instead of the file.
        fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

struct Outcome {
    // Stays -1 until done() arrives. The client's own results in these tests are 0 for success, 1
    // for a connection or server failure and 2 for an unreadable attachment.
    int code = -1;
    QString msg;
    QList<int> progress;
};

class SmtpClientTest : public testing::Test {
protected:
    void SetUp() override { mailDir = QString::fromStdString(dir.file("")); }

    QString makeFile(const QString& name, int size) {
        const QString path = QDir(mailDir).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray bytes(size, '\0');
        // The unsigned product wraps at 32 bits and its top byte is kept: 0, 158, 60 for i = 0, 1,
        // 2. The bytes do not repeat in a short cycle, so misplaced pieces change the hash.
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
        file.write(bytes);
        return path;
    }

    std::unique_ptr<TestServer> startSmtp(int sizeLimit = 0, const QStringList& tls = {}) {
        return startSmtpServer(mailDir + "/mails", kUser, kPassword, tls, sizeLimit);
    }

    // Runs one exchange to its done(); the client's result and the progress it reported.
    Outcome run(SmtpClient& client, const std::function<bool()>& start, bool expectConnected = true) {
        Outcome outcome;
        QObject::connect(&client, &SmtpClient::done, [&](SmtpClient::Errno code, const QString& msg) {
            // A second done() would find the code already set and fail here.
            EXPECT_EQ(-1, outcome.code) << "done emitted twice";
            outcome.code = code;
            outcome.msg = msg;
        });
        QObject::connect(&client, &SmtpClient::progressUpdated, [&](int p) { outcome.progress << p; });
        // Started after both connections are made, so even a result emitted during the call is
        // caught. The return value says whether an exchange began.
        EXPECT_EQ(expectConnected, start());
        if (expectConnected) {
            // Not a fatal assertion, because those cannot be used in a function that returns a
            // value.
            EXPECT_TRUE(waitUntil([&] { return outcome.code != -1; }));
        }
        // Anything late (a second done) would arrive now.
        QCoreApplication::processEvents();
        // The handlers refer to the local outcome, while the client lives on and may run another
        // exchange. Left connected, they would write to an object that no longer exists.
        client.disconnect(nullptr, nullptr, nullptr);
        return outcome;
    }

    QJsonObject parseStored(int n) { return parseStoredMail(mailDir, n); }

    static QString sha1Of(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }

    testkit::TempDir dir;
    QString mailDir;
};

TEST_F(SmtpClientTest, SendsHtmlAndAttachmentsThatAMailReaderDecodes) {
    auto server = startSmtp();
    ASSERT_NE(0, server->port());
    // The three files cover a name outside ASCII, a file that needs 21 pieces (300000 bytes at
    // 14592 each) and an empty one.
    const QString small = makeFile(QStringLiteral("Gr\u00fc\u00dfe.log"), 1000);
    const QString large = makeFile(QStringLiteral("ui.log"), 300000);
    const QString empty = makeFile(QStringLiteral("empty.log"), 0);
    // Sent as it is, the line with a single dot would end the SMTP data, and the server would
    // strip the dot from the line after it.
    const QString body = QStringLiteral("<p>Printer \u00e4 stops</p>\n.\n.hidden line\n");
    const std::string log = dir.file("ui.log.captured");
    Outcome outcome;
    {
        // The block gives standard output back before the checks, so the captured log is complete
        // and failures are printed where they can be seen.
        StdoutCapture capture(log);
        SmtpClient client(kUser, kPassword, "127.0.0.1", server->port(), 30000);
        outcome = run(client, [&] {
            return client.sendMail(kTo, QStringLiteral("Feedback: \u00fcber"), body, {small, large, empty});
        });
    }
    EXPECT_EQ(0, outcome.code);
    EXPECT_TRUE(outcome.msg.isEmpty());
    ASSERT_FALSE(outcome.progress.isEmpty());
    for (int i = 0; i < outcome.progress.size(); ++i) {
        EXPECT_GE(outcome.progress[i], 0);
        EXPECT_LE(outcome.progress[i], 100);
        if (i) {
            // Strictly rising: a percentage is not reported twice.
            EXPECT_GT(outcome.progress[i], outcome.progress[i - 1]);
        }
    }

    const QJsonObject mail = parseStored(1);
    EXPECT_EQ(QStringLiteral("Feedback: \u00fcber"), mail["subject"].toString());
    EXPECT_EQ(kTo, mail["to"].toString());
    EXPECT_EQ(kUser, mail["from"].toString());
    // Line ends arrive as CR LF and are folded back first. Only the start is compared, so line
    // ends added after the body do not matter.
    EXPECT_TRUE(mail["html"].toString().replace("\r\n", "\n").startsWith(
        QStringLiteral("<p>Printer \u00e4 stops</p>\n.\n.hidden line\n")))
        << mail["html"].toString().toStdString();
    const QJsonArray parts = mail["attachments"].toArray();
    ASSERT_EQ(3, parts.size());
    // The attachments arrive in the reverse of the order given to sendMail(), as the writer puts
    // the last one first.
    const QString expected[][2] = {{QStringLiteral("empty.log"), sha1Of(empty)},
                                   {QStringLiteral("ui.log"), sha1Of(large)},
                                   {QStringLiteral("Gr\u00fc\u00dfe.log"), sha1Of(small)}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], parts[i].toObject()["name"].toString());
        EXPECT_EQ(expected[i][1], parts[i].toObject()["sha1"].toString());
    }

    QFile captured(QString::fromStdString(log));
    ASSERT_TRUE(captured.open(QIODevice::ReadOnly));
    const QByteArray text = captured.readAll();
    // 235 is the server's reply to a successful login. Finding it proves that the log was
    // captured, without which the absences below would mean nothing.
    EXPECT_TRUE(text.contains("235 "));  // the server's lines are logged
    EXPECT_FALSE(text.contains(kPassword.toUtf8()));
    // The login sends the password in base64, so that form must be missing from the log too.
    EXPECT_FALSE(text.contains(kPassword.toUtf8().toBase64()));
    EXPECT_FALSE(text.contains("QUIT"));  // nothing the client sends
}

TEST_F(SmtpClientTest, EachFailureGivesItsResult) {
    auto server = startSmtp(20000);
    ASSERT_NE(0, server->port());
    struct Row {
        const char* name;
        QString password;
        QStringList attachments;
        int code;
        QString msg;  // a suffix of the message
    };
    // The first and last rows end with the server's reply codes, 535 for the refused login and 552
    // for the size. The 40000 bytes grow to about 56000 in base64, well over the limit of 20000.
    const Row rows[] = {
        {"wrong password", "wrong", {}, 1, "535"},
        {"unreadable attachment", kPassword, {QDir(mailDir).filePath("missing.log")}, 2, ": missing.log"},
        {"over the server's size limit", kPassword, {makeFile("big.log", 40000)}, 1, "552"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SmtpClient client(kUser, row.password, "127.0.0.1", server->port(), 30000);
        const Outcome outcome = run(client, [&] { return client.sendMail(kTo, "s", "b", row.attachments); });
        EXPECT_EQ(row.code, outcome.code);
        EXPECT_TRUE(outcome.msg.endsWith(row.msg)) << outcome.msg.toStdString();
    }
    // Stored mails are numbered from 1, so the absence of the first shows that none of the three
    // rows delivered anything.
    EXPECT_FALSE(QFile::exists(mailDir + "/mails/1.eml"));
}

TEST_F(SmtpClientTest, ServerCheckEndsAtTheGreeting) {
    auto server = startSmtp();
    ASSERT_NE(0, server->port());
    SmtpClient client(kUser, kPassword, "127.0.0.1", server->port(), 30000);
    for (int i = 0; i < 2; ++i) {  // one client serves exchange after exchange
        const Outcome outcome = run(client, [&] { return client.checkServer(); });
        EXPECT_EQ(0, outcome.code);
    }
    auto http = startFaultServer();  // accepts, never greets
    // The short limit of 300 ms is what ends this exchange, as the server accepts the connection
    // and stays silent.
    SmtpClient silent(kUser, kPassword, "127.0.0.1", http->port(), 300);
    const Outcome outcome = run(silent, [&] { return silent.checkServer(); });
    EXPECT_EQ(1, outcome.code);
    EXPECT_EQ("reply timeout", outcome.msg);
}

TEST_F(SmtpClientTest, NoServerGivesTheSocketErrorAsResult) {
    // The port is taken from a server that has already ended, so the connection is refused.
    int port = 0;
    {
        auto server = startSmtp();
        port = server->port();
    }
    SmtpClient client(kUser, kPassword, "127.0.0.1", port, 30000);
    // Both kinds of exchange must report the failed connection in the same way, through done().
    for (const bool check : {false, true}) {
        SCOPED_TRACE(check ? "check" : "send");
        const Outcome outcome = run(client, [&] { return check ? client.checkServer() : client.sendMail(kTo, "s", "b", {}); });
        EXPECT_EQ(1, outcome.code);
        EXPECT_TRUE(outcome.msg.contains("refused", Qt::CaseInsensitive)) << outcome.msg.toStdString();
    }
}

TEST_F(SmtpClientTest, LineBreakInTheRecipientStartsNoExchange) {
    SmtpClient client(kUser, kPassword, "127.0.0.1", 1, 30000);
    // The line break would end the recipient's command and make the rest a command of its own, so
    // sendMail() refuses the address and returns false.
    const Outcome outcome = run(client, [&] { return client.sendMail(kTo + "\r\nRCPT TO:<x@y.z>", "s", "b", {}); }, false);
    // No done() comes for an exchange that never started, so a caller must look at the return
    // value.
    EXPECT_EQ(-1, outcome.code);
}

// The server requires STARTTLS before the account: a mail arrives only when the client took it, and
// only over a certificate it trusts.
TEST_F(SmtpClientTest, StartTlsIsTakenAndItsCertificateVerified) {
    const QStringList tls = makeTestCertificate(mailDir);
    ASSERT_FALSE(tls[0].isEmpty());
    auto server = startSmtp(0, tls);
    ASSERT_NE(0, server->port());
    // The default configuration is shared by the whole process, so it is kept here and put back at
    // the end.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    struct Row {
        const char* name;
        bool trusted;
        int code;
    };
    // The untrusted row has to come first: it checks that no mail is stored, and the trusted row
    // leaves one behind.
    const Row rows[] = {{"untrusted certificate", false, 1}, {"trusted certificate", true, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QSslConfiguration config = saved;
        if (row.trusted) config.addCaCertificates(tls[0]);
        // Set before the client is made, so its socket starts from this row's certificates.
        QSslConfiguration::setDefaultConfiguration(config);
        SmtpClient client(kUser, kPassword, "127.0.0.1", server->port(), 30000);
        const QString big = makeFile("big.log", 300000);
        const Outcome outcome = run(client, [&] { return client.sendMail(kTo, "over TLS", "b", {big}); });
        EXPECT_EQ(row.code, outcome.code) << outcome.msg.toStdString();
        EXPECT_EQ(row.trusted, QFile::exists(mailDir + "/mails/1.eml"));
        if (!row.trusted) {
            EXPECT_FALSE(outcome.msg.isEmpty());
        } else {
            const QJsonObject mail = parseStored(1);
            EXPECT_EQ("over TLS", mail["subject"].toString());
            ASSERT_EQ(1, mail["attachments"].toArray().size());
            EXPECT_EQ(sha1Of(big), mail["attachments"].toArray()[0].toObject()["sha1"].toString());
        }
        // Asked of the same client, which must be usable again even after the failed handshake.
        const Outcome check = run(client, [&] { return client.checkServer(); });
        EXPECT_EQ(0, check.code) << "the greeting comes before any TLS";
    }
    QSslConfiguration::setDefaultConfiguration(saved);
}

// A file that grows while it is sent is sent as long as it was when the mail was made.
TEST_F(SmtpClientTest, AttachmentIsReadOnlyToItsSizeAtTheStart) {
    auto server = startSmtp();
    ASSERT_NE(0, server->port());
    const QString path = makeFile("growing.log", 100000);
    // Taken before the file grows, to compare with what arrives.
    const QString original = sha1Of(path);
    SmtpClient client(kUser, kPassword, "127.0.0.1", server->port(), 30000);
    QFile grow(path);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    const Outcome outcome = run(client, [&] {
        const bool started = client.sendMail(kTo, "s", "b", {path});
        // The bytes are added after sendMail() has returned and before the event loop carries the
        // exchange on, so the size must already be fixed by then.
        grow.write(QByteArray(50000, 'x'));
        // Without the flush the new bytes could stay in this object's buffer and the client would
        // never meet the longer file.
        grow.flush();
        return started;
    });
    EXPECT_EQ(0, outcome.code);
    const QJsonObject part = parseStored(1)["attachments"].toArray()[0].toObject();
    EXPECT_EQ(100000, part["size"].toInt());
    // The size alone could hide shifted data; the hash shows that the first 100000 bytes arrived.
    EXPECT_EQ(original, part["sha1"].toString());
}

// The scripted server also sends its EHLO reply line by line: the client waits for the final line.
TEST_F(SmtpClientTest, ServerThatStopsReadingEndsTheExchangeAfterTheWriteTimeOut) {
    TestServer server({testServerScript("smtp_server.py"), QStringLiteral("--stall-data")});
    ASSERT_NE(0, server.port());
    // 24 MiB is meant to exceed what the socket buffers take in, so that writing stalls once the
    // server stops reading.
    const QString big = makeFile("big.log", 24 * 1024 * 1024);
    SmtpClient client(kUser, kPassword, "127.0.0.1", server.port(), 2000);
    const Outcome outcome = run(client, [&] { return client.sendMail(kTo, "s", "b", {big}); });
    EXPECT_EQ(1, outcome.code);
    EXPECT_EQ("sendData timeout", outcome.msg);
    // 100 would claim a complete mail, which a stalled exchange never reaches.
    for (const int p : outcome.progress) EXPECT_LT(p, 100);
}

TEST_F(SmtpClientTest, AbortEndsTheExchangeWithoutAResult) {
    auto server = startSmtp();
    ASSERT_NE(0, server->port());
    // Large enough that progress is reported while most of the mail is still to be sent, so the
    // abort falls in the middle.
    const QString big = makeFile("big.log", 4 * 1024 * 1024);
    SmtpClient client(kUser, kPassword, "127.0.0.1", server->port(), 30000);
    int results = 0;
    bool aborted = false;
    QObject::connect(&client, &SmtpClient::done, [&] { ++results; });
    QObject::connect(&client, &SmtpClient::progressUpdated, [&](int) {
        // The abort comes from inside the client's own signal, so the client must cope with being
        // stopped while it is reporting progress. The flag limits it to one call.
        if (!aborted) client.abort();
        aborted = true;
    });
    ASSERT_TRUE(client.sendMail(kTo, "s", "b", {big}));
    ASSERT_TRUE(waitUntil([&] { return aborted; }));
    QElapsedTimer settle;  // anything late would arrive meanwhile
    settle.start();
    while (!settle.hasExpired(500)) testkit::awaitEvents(20);
    // Checked before the next exchange, because this handler is still connected and would count
    // that one's result.
    EXPECT_EQ(0, results);
    // The server never got the end of the data, so it has stored no part of the mail.
    EXPECT_FALSE(QFile::exists(mailDir + "/mails/1.eml"));
    const Outcome again = run(client, [&] { return client.checkServer(); });
    EXPECT_EQ(0, again.code) << "the client serves the next exchange";
}

}  // namespace
