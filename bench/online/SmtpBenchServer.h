#pragma once
// Debian's aiosmtpd (tools/test-servers/smtp_server.py) on 127.0.0.1 for the mail benchmarks: one
// account, a 128 MiB message limit, every message stored in a folder that dropMails empties; and
// one mail sent by our client, timed from the start of the exchange to the server's last reply.
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ui/online/SmtpClient.h"

class SmtpBenchServer {
public:
    SmtpBenchServer(const QString& user, const QString& password) {
        QDir(dir.path()).mkdir("mails");
        server_.start("/usr/bin/python3", {"-u", MONDREL_SOURCE_DIR "/tools/test-servers/smtp_server.py",
                                           dir.filePath("mails"), user, password, QString::number(128 << 20)});
        const QRegularExpression portLine("port (\\d+)");
        while (port == 0 && server_.waitForReadyRead(30000)) {
            const auto match = portLine.match(QString::fromUtf8(server_.readLine()));
            if (match.hasMatch()) port = match.captured(1).toInt();
        }
    }
    ~SmtpBenchServer() {
        server_.closeWriteChannel();
        server_.terminate();
        server_.waitForFinished(5000);
    }
    void dropMails() {
        QDir mails(dir.filePath("mails"));
        for (const QString& name : mails.entryList(QDir::Files)) mails.remove(name);
    }
    // Seconds for our client to send the mail, or a negative number when it was not sent.
    double send(const QString& user, const QString& password, const QString& to, const QString& subject,
                const QString& body, const QStringList& files) {
        SmtpClient client(user, password, "127.0.0.1", port, 30000);
        QEventLoop loop;
        int code = -1;
        QObject::connect(&client, &SmtpClient::done, [&](SmtpClient::Errno c, const QString&) {
            code = c;
            loop.quit();
        });
        QElapsedTimer timer;
        timer.start();
        if (client.sendMail(to, subject, body, files)) loop.exec();
        const double seconds = timer.nsecsElapsed() / 1e9;
        dropMails();
        return code == 0 ? seconds : -1;
    }

    QTemporaryDir dir;  // the files of a benchmark may lie here too
    int port = 0;

private:
    QProcess server_;
};
