#include "FeedbackAccount.h"

#include <QFileInfo>
#include <QSettings>

#include "app/PathTable.h"

FeedbackAccount readFeedbackAccount(const QString& iniPath) {
    // A device, fifo or folder in the file's place would feed the reader without end or block it:
    // no account is set up there.
    if (const QFileInfo file(iniPath); file.exists() && !file.isFile()) return {};
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("feedback"));
    FeedbackAccount account;
    account.host = settings.value(QStringLiteral("host")).toString().trimmed();
    account.mailbox = settings.value(QStringLiteral("mailbox")).toString().trimmed();
    account.password = settings.value(QStringLiteral("password")).toString();
    bool ok = false;
    const int port = settings.value(QStringLiteral("port"), 25).toInt(&ok);
    if (ok && port > 0 && port < 65536) account.port = port;
    return account;
}

FeedbackAccount readFeedbackAccount() {
    return readFeedbackAccount(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")));
}
