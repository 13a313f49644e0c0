#pragma once
// Servers of the tests, each a child process listening on 127.0.0.1 on a port the system chose: the
// child prints "port N" first, and is ended by the destructor (or, should the test die, by the end of
// its standard input).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <ostream>

#include "testkit/EventWait.h"
#include "testkit/QStringPrint.h"
#include "testkit/TempDir.h"

inline QString testServerScript(const char* name) {
    return QStringLiteral(MONDREL_SOURCE_DIR "/tools/test-servers/") + QLatin1String(name);
}

// Debian's Python, whatever else is first on the path: the SMTP server is Debian's python3-aiosmtpd.
inline const char* kDebianPython = "/usr/bin/python3";

// The n-th mail the SMTP test server stored in `folder`, decoded by Python's email package
// (parse_mail.py): subject, body and attachments as JSON.
inline QJsonObject parseStoredMail(const QString& folder, int n) {
    QProcess parse;
    parse.start(QString::fromLatin1(kDebianPython),
                {QStringLiteral(MONDREL_SOURCE_DIR "/ui/online/tests/parse_mail.py"),
                 QStringLiteral("%1/mails/%2.eml").arg(folder).arg(n)});
    EXPECT_TRUE(parse.waitForFinished(60000));
    return QJsonDocument::fromJson(parse.readAllStandardOutput()).object();
}

class TestServer {
public:
    explicit TestServer(const QStringList& args) {
        process_.setProgram(QString::fromLatin1(kDebianPython));
        process_.setArguments(QStringList{QStringLiteral("-u")} + args);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
        QElapsedTimer guard;
        guard.start();
        while (port_ == 0 && !guard.hasExpired(30000) && process_.state() != QProcess::NotRunning) {
            if (process_.waitForReadyRead(100)) {
                while (process_.canReadLine() && port_ == 0) {
                    const auto match = portLine.match(QString::fromUtf8(process_.readLine()));
                    if (match.hasMatch()) port_ = match.captured(1).toInt();
                }
            }
        }
    }
    ~TestServer() {
        process_.closeWriteChannel();
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString url(const QString& path) const { return QStringLiteral("http://") + hostAndPort() + path; }

    // The lines printed after the port line so far.
    QStringList lines() {
        while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        return lines_;
    }
    // The lines printed so far, once the child has printed nothing more for a moment.
    QStringList settledLines() {
        while (process_.waitForReadyRead(200)) {
        }
        return lines();
    }
    // Runs the GUI thread's events until a printed line equals the text (a minute only guards
    // against a broken test).
    bool waitForLine(const QString& text) {
        QElapsedTimer guard;
        guard.start();
        while (!lines().contains(text) && !guard.hasExpired(60000)) {
            process_.waitForReadyRead(20);
            QCoreApplication::processEvents();
        }
        return lines_.contains(text);
    }

private:
    QProcess process_;
    int port_ = 0;
    QStringList lines_;
};

// Python's http.server over a folder.
inline std::unique_ptr<TestServer> startFileServer(const QString& folder) {
    return std::make_unique<TestServer>(QStringList{testServerScript("file_server.py"), folder});
}

// The fault server; with a path, every request is answered as that path.
inline std::unique_ptr<TestServer> startFaultServer(const QString& all = QString()) {
    QStringList args{testServerScript("http_faults.py")};
    if (!all.isEmpty()) args << QStringLiteral("--all") << all;
    return std::make_unique<TestServer>(args);
}

// Runs the GUI thread's events until the condition holds (a minute only guards a broken test).
template <typename Condition>
bool waitUntil(Condition condition) {
    QElapsedTimer guard;
    guard.start();
    while (!condition() && !guard.hasExpired(60000)) testkit::awaitEvents(20);
    return condition();
}

// Writes a file, making its folder.
inline bool writeTestFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A self-signed certificate for 127.0.0.1 made by openssl in the folder: {certificate, key} PEM
// paths, both empty when openssl failed.
inline QStringList makeTestCertificate(const QString& folder) {
    const QString cert = folder + QStringLiteral("/cert.pem"), key = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return {QString(), QString()};
    return {cert, key};
}

// The SMTP server over a mail folder for one account; with a certificate it offers (and requires)
// STARTTLS.
inline std::unique_ptr<TestServer> startSmtpServer(const QString& mailFolder, const QString& user,
                                                   const QString& password, const QStringList& tls = {},
                                                   int sizeLimit = 0) {
    QDir().mkpath(mailFolder);
    QStringList args{testServerScript("smtp_server.py")};
    if (!tls.isEmpty()) args << QStringLiteral("--tls") << tls;
    args << mailFolder << user << password;
    if (sizeLimit) args << QString::number(sizeLimit);
    return std::make_unique<TestServer>(args);
}

// A folder of a test suite served as the information service: the description files lie under
// the service's path, further files anywhere in the folder.
class ServedFolder {
public:
    ServedFolder() : root_(QString::fromStdString(dir_.file("root"))) {
        QDir().mkpath(root_);
        server_ = startFileServer(root_);
    }
    const QString& root() const { return root_; }
    TestServer& server() { return *server_; }
    // A file of the folder; in the text, %1 stands for the server's root URL.
    bool write(const QString& relativePath, const QByteArray& bytes) {
        return writeTestFile(root_ + "/" + relativePath, QByteArray(bytes).replace("%1", server_->url("").toUtf8()));
    }
    bool writeDescription(const QString& name, const QByteArray& bytes) {
        return write("3dapp/public/Strativ-Mondrel/" + name, bytes);
    }
    // Points the program's service at this server.
    void useAsService() { qputenv("MONDREL_SERVICE_HOST", server_->hostAndPort().toUtf8()); }

private:
    testkit::TempDir dir_;
    QString root_;
    std::unique_ptr<TestServer> server_;
};
