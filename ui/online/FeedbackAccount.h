#pragma once
// The mail account feedback is sent through. It is a setting of the installation (group "feedback"
// of the settings file), never part of the program: an installation without one sends no feedback.
#include <QString>

struct FeedbackAccount {
    QString host;
    int port = 25;
    QString mailbox;  // the sender, recipient and account name
    QString password;

    bool isSet() const { return !host.isEmpty() && !mailbox.isEmpty() && !password.isEmpty(); }
};

// The account as the INI file holds it (keys host, port, mailbox, password of group "feedback").
FeedbackAccount readFeedbackAccount(const QString& iniPath);
// The same from the program's settings file.
FeedbackAccount readFeedbackAccount();
