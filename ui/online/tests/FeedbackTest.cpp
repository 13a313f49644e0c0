// The feedback form against Debian's aiosmtpd on 127.0.0.1 (plain and with STARTTLS): the mail as
// Python's email package reads it, the limits of the form, the progress window's cancel, and the
// failures the user sees. The account is written to the settings file as an installation would.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>

#include <functional>

#include "DialogKit.h"
#include "TestServer.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/UiTextTable.h"
#include "testkit/TempDir.h"
#include "ui/online/EmailValidator.h"
#include "ui/online/FeedbackDlg.h"
#include "ui/online/FeedbackLogs.h"

namespace {

// Serves as the account's mailbox on the server and in the settings, and is also where the report
// must arrive. The .invalid domain is reserved and cannot belong to a real host.
const QString kMailbox = QStringLiteral("feedback@mondrel.invalid");
const QString kPassword = QStringLiteral("k3y-0f-t3st");

// The very file that the program's own settings use, so tests that change it must put it back in
// order.
QString configFile() { return joinPath(PathTable::path(ConfigDir), QStringLiteral("config")); }

// Writes only the feedback group and leaves the other settings alone. The sync() brings the values
// to disk before a dialog reads the file.
void writeAccount(const QString& host, int port, const QString& password) {
    QSettings settings(configFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("feedback"));
    settings.setValue(QStringLiteral("host"), host);
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("mailbox"), kMailbox);
    settings.setValue(QStringLiteral("password"), password);
    settings.endGroup();
    settings.sync();
}

void removeAccount() {
    QSettings settings(configFile(), QSettings::IniFormat);
    // Removing a group's name removes all the keys below it.
    settings.remove(QStringLiteral("feedback"));
    settings.sync();
}

// Repeatable bytes without a short period, so a tail cut at the wrong place gives another digest.
// The product wraps at 32 bits and its top byte is kept: for i = 0 and seed 1 it is 0x9E3779B1,
// which gives 0x9E. The seed shifts the sequence, so seed 2 starts with the second byte of seed 1.
QByteArray patterned(qint64 size, int seed) {
    QByteArray bytes(static_cast<int>(size), '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(((i + seed) * 2654435761u) >> 24);
    return bytes;
}

// Lower-case hex, the form in which the stored mail's digests are compared.
QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QString sha1Of(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return sha1(file.readAll());
}

// Comparing this list with the expected one checks the number, order and wording of the boxes in
// one step.
QStringList askedTexts() {
    QStringList texts;
    for (const MsgBox::Asked& a : MsgBox::asked()) texts << a.text;
    return texts;
}

// Finds a widget by its object name, so renaming one in the form breaks these tests. EXPECT is
// used because ASSERT cannot leave a function that returns a value.
template <typename T>
T* child(QWidget* dlg, const char* name) {
    T* widget = dlg->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

// Chooses the file in the "+" file dialog (Qt's own); should the dialog refuse it with a box of its
// own, that box is closed and the dialog cancelled.
void addFile(FeedbackDlg* dlg, const QString& path) {
    // Set to repeat, because the file dialog may show more than one box; each has to be closed, or
    // accept() below would not return.
    ModalAnswer<QMessageBox> refused([](QMessageBox* box) { box->reject(); }, true);
    ModalAnswer<QFileDialog> choose([&](QFileDialog* fileDlg) {
        // This is the object name that Qt's own file dialog gives its name field; a native dialog
        // has no such child.
        auto* name = fileDlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(path);
        // QFileDialog declares accept() protected, but it is public in QDialog. The cast makes the
        // call possible, and being virtual it still runs QFileDialog's version.
        static_cast<QDialog*>(fileDlg)->accept();  // QFileDialog::accept checks the choice
        if (fileDlg->isVisible()) fileDlg->reject();
    });
    // Blocks until the file dialog is closed; the two helpers above act from inside its event
    // loop.
    dlg->onAddFile();
    EXPECT_EQ(0, refused.count) << "the file dialog refused " << path.toStdString();
}

// Each test gets a temporary folder of its own, but the settings file and the log folder are those
// of the program. TearDown() therefore takes the account and the logs out again, or the next test
// would find them.
class FeedbackTest : public testing::Test {
protected:
    void SetUp() override {
        folder = QString::fromStdString(dir.file(""));
        ConfigMgr::instance();  // reads (and settles) the settings file before the test writes to it
        MsgBox::script({});
    }
    void TearDown() override {
        MsgBox::stopScript();
        removeAccount();
        // Logs left here would be attached to the reports of later tests.
        for (const QString& name : QDir(logFolder()).entryList({"ui.log", "libcom-*.log"})) {
            QFile::remove(QDir(logFolder()).filePath(name));
        }
    }
    static QString logFolder() { return PathTable::path(TempDir); }

    // Starts the server first, as its port is known only then, and writes the matching account.
    // The server ends when the returned pointer goes, so the caller must hold it for as long as
    // the dialog needs it.
    std::unique_ptr<TestServer> startServer(const QStringList& tls = {}) {
        auto server = startSmtpServer(folder + "/mails", kMailbox, kPassword, tls);
        writeAccount(QStringLiteral("127.0.0.1"), server->port(), kPassword);
        return server;
    }
    QString makeFile(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(writeTestFile(path, bytes));
        return path;
    }
    QJsonObject parseStored(int n) { return parseStoredMail(folder, n); }
    // Opens the dialog (its server check first) and runs the body once it shows; the dialog's result.
    int runDialog(FeedbackDlg& dlg, const std::function<void(FeedbackDlg*)>& body, int* shown = nullptr) {
        // If the server check fails, the form does not appear, the body does not run and the count
        // stays 0. That is how callers tell a refused start from a form that was shown and
        // cancelled, as exec() returns 0 for both.
        ModalAnswer<FeedbackDlg> answer([&](FeedbackDlg* d) {
            body(d);
            // A form that was sent has closed itself; one still open must be closed here, or
            // exec() would not return.
            if (d->isVisible()) d->reject();
        });
        const int result = dlg.exec();
        if (shown) *shown = answer.count;
        return result;
    }

    testkit::TempDir dir;
    QString folder;
};

TEST(EmailValidatorTest, KeepsTheFieldTrimmedLowerCaseAndPlausible) {
    struct Row {
        const char* name;
        QString text;
        QValidator::State state;
        QString fixed;
    };
    const Row rows[] = {
        {"capitals and blanks", "  A@B.COM ", QValidator::Acceptable, "a@b.com"},
        {"complete", "me.you+x@mail.example.org", QValidator::Acceptable, "me.you+x@mail.example.org"},
        {"no dot after the at sign", "me@example", QValidator::Intermediate, "me@example"},
        {"beginning", "me", QValidator::Intermediate, "me"},
        {"empty", "", QValidator::Intermediate, ""},
        {"top-level part too long", "me@example.abcde", QValidator::Intermediate, "me@example.abcde"},
        {"inner blank", "m e@example.org", QValidator::Invalid, "m e@example.org"},
        {"two at signs", "me@@example.org", QValidator::Invalid, "me@@example.org"},
        {"markup", "<b>@x.org", QValidator::Invalid, "<b>@x.org"},
    };
    EmailValidator validator;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // validate() changes the text and the cursor position in place, so it works on a copy.
        QString text = row.text;
        int pos = text.size();
        EXPECT_EQ(row.state, validator.validate(text, pos));
        EXPECT_EQ(row.fixed, text);
        // In the first row the cursor starts at 10 and the cleaned text has 7 characters, so the
        // position must move back with it.
        EXPECT_LE(pos, text.size());
    }
    QLineEdit edit;
    edit.setValidator(&validator);
    // Typed key by key, the unfinished texts pass through the validator too, starting with a lone
    // blank.
    QTest::keyClicks(&edit, "  A@B.COM ");
    EXPECT_EQ("a@b.com", edit.text());
}

TEST_F(FeedbackTest, LogsAreRegularFilesTheNewestLinkLogAndAtMostTheirLastFourMiB) {
    const QString logs = QDir(folder).filePath("logs");
    // One MiB more than the limit that the test's name gives, so the log must be cut.
    const QByteArray big = patterned(5 * 1024 * 1024, 1);
    writeTestFile(logs + "/ui.log", "ui lines\n");
    writeTestFile(logs + "/libcom-1.log", patterned(100, 2));
    writeTestFile(logs + "/libcom-2.log", big);
    QFile older(logs + "/libcom-1.log");
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    // Files written one right after the other can carry the same time; a minute's distance settles
    // that libcom-2.log is the newest.
    ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    older.close();
    writeTestFile(folder + "/elsewhere.log", "not a log of the program");
    // Made last and matching the name pattern, the link would win if links were taken for logs.
    ASSERT_TRUE(QFile::link(folder + "/elsewhere.log", logs + "/libcom-3.log"));  // a link, even if newest
    QDir().mkpath(folder + "/copies");

    EXPECT_EQ(QStringList({logs + "/ui.log", logs + "/libcom-2.log"}), feedbackLogFiles(logs));
    const QStringList attached = collectFeedbackLogs(logs, folder + "/copies");
    ASSERT_EQ(2, attached.size());
    // A log within the limit is attached from where it lies; only the shortened one is a copy in
    // the other folder.
    EXPECT_EQ(logs + "/ui.log", attached[0]);
    EXPECT_EQ(folder + "/copies/libcom-2.log", attached[1]);
    // The digest proves that the end of the log was kept, not its beginning.
    EXPECT_EQ(sha1(big.right(static_cast<int>(kMaxLogBytes))), sha1Of(attached[1]));

    QFile::remove(logs + "/ui.log");
    // The link now stands in for ui.log itself, so that fixed name gets the same test as the
    // numbered logs.
    ASSERT_TRUE(QFile::link("/dev/zero", logs + "/ui.log"));
    EXPECT_EQ(QStringList({logs + "/libcom-2.log"}), feedbackLogFiles(logs));
}

// Without an account, Feedback says so. A device or fifo in the settings file's place is read as no
// account: the dialog neither waits for it without end nor reads it for ever.
TEST_F(FeedbackTest, WithoutAnAccountFeedbackSaysSoAndContactsNothing) {
    removeAccount();
    const QString kept = configFile() + QStringLiteral(".kept");
    const struct {
        const char* name;
        // An empty function leaves the settings file as it is.
        std::function<bool(const QString&)> make;  // what takes the settings file's place
    } rows[] = {
        {"no account in the file", nullptr},
        {"a link to /dev/zero", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
        {"a fifo", [](const QString& path) { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.make) {
            // The file is moved aside first, because neither a link nor a fifo can be made at a
            // path that is taken.
            ASSERT_TRUE(QFile::rename(configFile(), kept));
            ASSERT_TRUE(row.make(configFile()));
        }
        MsgBox::script({});
        FeedbackDlg dlg;
        // Starts at -1, so that the 0 expected below must have been set by runDialog().
        int shown = -1;
        EXPECT_EQ(0, runDialog(dlg, [](FeedbackDlg*) {}, &shown));
        EXPECT_EQ(0, shown);
        EXPECT_EQ(QStringList({UiTextTable::text(680)}), askedTexts());
        if (row.make) {
            // Deletes the link or the fifo itself, not what it leads to. The real file has to be
            // back before TearDown(), which opens it.
            ASSERT_TRUE(QFile::remove(configFile()));
            ASSERT_TRUE(QFile::rename(kept, configFile()));
        }
    }
}

// An update resets the settings of the older version; the account the installer put beside them
// is no such setting, and Feedback goes on working with it.
TEST_F(FeedbackTest, TheAccountSurvivesTheSettingsResetOfANewVersion) {
    // Writes the account first, so that it lies in the file when the older version is put beside
    // it.
    auto server = startServer();
    ASSERT_NE(0, server->port());
    {
        // The block ends the QSettings object, so its values are on disk before ConfigMgr reads
        // the file.
        QSettings older(configFile(), QSettings::IniFormat);
        older.setValue(QStringLiteral("version"), QStringLiteral("3.20.0"));
        // A value different from the 1 expected after the reset; without it the reset could not be
        // seen.
        older.setValue(QStringLiteral("slice/raft"), 0);
    }
    // An instance of its own, because the shared one read the file long before the older version
    // was written there.
    const ConfigMgr updated(configFile());
    EXPECT_TRUE(updated.versionChanged);
    EXPECT_EQ(1, updated.slice.raft) << "the older version's settings are reset";
    // The reset keeps the old settings under this name; they are no longer needed.
    QFile::remove(joinPath(PathTable::path(ConfigDir), QStringLiteral("config.3.20.0.bak")));

    FeedbackDlg dlg;
    int shown = -1;
    runDialog(dlg, [](FeedbackDlg*) {}, &shown);
    // The form appears only if the account was found and its server answered, so this one count
    // covers both.
    EXPECT_EQ(1, shown) << askedTexts().join("|").toStdString();
    EXPECT_TRUE(askedTexts().isEmpty()) << askedTexts().join("|").toStdString();
}

TEST_F(FeedbackTest, UnreachableServerGivesTheServerErrorAndNoForm) {
    int port = 0;
    {
        // Used only to get a port number that is free again once the block ends.
        auto server = startServer();
        port = server->port();
    }
    writeAccount(QStringLiteral("127.0.0.1"), port, kPassword);
    FeedbackDlg dlg;
    int shown = -1;
    EXPECT_EQ(0, runDialog(dlg, [](FeedbackDlg*) {}, &shown));
    EXPECT_EQ(0, shown);
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(QMessageBox::Critical, MsgBox::asked()[0].icon);
    // The box goes on with details after the blank, so only its beginning is compared.
    EXPECT_TRUE(MsgBox::asked()[0].text.startsWith(UiTextTable::text(467) + " ")) << askedTexts().join("|").toStdString();
}

TEST_F(FeedbackTest, FormLimitsEachGiveTheirWarning) {
    auto server = startServer();
    ASSERT_NE(0, server->port());
    const QString euro = QStringLiteral("\u20ac");  // three bytes in UTF-8
    // The constant is 10485760 bytes, the figure the rows name; this file just fits and the next
    // is one byte too long.
    const QString limitFile = makeFile("limit.bin", patterned(FeedbackDlg::kMaxFileBytes, 3));
    const QString overFile = makeFile("over.bin", patterned(FeedbackDlg::kMaxFileBytes + 1, 4));
    const QString small = makeFile("small.txt", "x");
    const QString device = folder + "/zero.log";  // a link to a device: size 0, and it never ends
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    struct Row {
        const char* name;
        QString title, content;
        QStringList files;  // added with "+" in order
        bool removeFirstFile;
        QString warning;
        int items;  // attachments listed afterwards
    };
    // Limits count UTF-8 bytes: 27 euro signs make 81 and fail, while 26 and two letters make 80
    // and pass; likewise 2998 + 3 = 3001 fails and 2997 + 3 = 3000 passes. Where a value should
    // pass, a later check is made to fail: the 80-byte title comes with empty content, so warning
    // 546 shows that the title was accepted.
    const Row rows[] = {
        {"blank title", "   ", "text", {}, false, UiTextTable::text(545), 0},
        {"blank content", "title", " \n ", {}, false, UiTextTable::text(546), 0},
        {"81 title bytes", euro.repeated(27), "text", {}, false, UiTextTable::text(547).arg(80), 0},
        {"80 title bytes are fine", euro.repeated(26) + "ab", "", {}, false, UiTextTable::text(546), 0},
        {"3001 content bytes", "t", QString(2998, 'c') + euro, {}, false, UiTextTable::text(548).arg(3000), 0},
        {"3000 content bytes are fine, a vanished file is not", "t", QString(2997, 'c') + euro, {small}, true,
         UiTextTable::text(670) + "\nsmall.txt", 1},
        {"a fourth file", "t", "c", {small, small, small, small}, false, UiTextTable::text(549).arg(3), 3},
        {"10485761 bytes", "t", "", {overFile}, false, UiTextTable::text(550).arg(10), 0},
        {"10485760 bytes are fine", "t", "", {limitFile}, false, UiTextTable::text(546), 1},
        {"a device", "t", "", {device}, false, UiTextTable::text(670), 0},
    };
    FeedbackDlg dlg;
    int shown = 0;
    // One dialog serves for all rows, since a warning leaves the form open; each row therefore
    // sets every field again.
    runDialog(dlg, [&](FeedbackDlg* d) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            MsgBox::script({});
            auto* combo = child<QComboBox>(d, "attachments");
            combo->clear();
            child<QLineEdit>(d, "title")->setText(row.title);
            child<QPlainTextEdit>(d, "content")->setPlainText(row.content);
            for (const QString& file : row.files) addFile(d, file);
            // Removed after it was added, so only a check at submission can notice.
            if (row.removeFirstFile) QFile::remove(row.files[0]);
            EXPECT_EQ(row.items, combo->count());
            // Size, number and kind of file are refused when added. Submitting after that would
            // bring a second box, and each row expects exactly one.
            if (MsgBox::asked().empty()) d->onSubmit();
            EXPECT_EQ(QStringList({row.warning}), askedTexts());
            // The row with four files needs it again.
            if (row.removeFirstFile) writeTestFile(row.files[0], "x");
        }
        // The type ticks the log box; the user may change it afterwards.
        child<QRadioButton>(d, "problem")->setChecked(true);
        EXPECT_TRUE(child<QCheckBox>(d, "sendLogs")->isChecked());
        child<QRadioButton>(d, "suggestion")->setChecked(true);
        EXPECT_FALSE(child<QCheckBox>(d, "sendLogs")->isChecked());
    }, &shown);
    EXPECT_EQ(1, shown);
    // The server numbers its mails from 1, so without this file none was sent.
    EXPECT_FALSE(QFile::exists(folder + "/mails/1.eml"));
}

// The whole report, over plain SMTP and over STARTTLS.
TEST_F(FeedbackTest, ProblemReportArrivesWithItsFilesAndLogs) {
    const QStringList tls = makeTestCertificate(folder);
    ASSERT_FALSE(tls[0].isEmpty());
    // The default configuration holds for the whole process. It is saved here and put back at the
    // end, so that later tests do not trust the test certificate.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificates(tls[0]);
    QSslConfiguration::setDefaultConfiguration(trusting);

    const QByteArray linkLog = patterned(5 * 1024 * 1024, 5);
    writeTestFile(logFolder() + "/ui.log", "ui log lines\n");
    writeTestFile(logFolder() + "/libcom-20260101.log", linkLog);
    // The umlaut and the blank check that a file name survives its encoding in the mail.
    const QString first = makeFile(QStringLiteral("Fehler \u00e4.txt"), patterned(3000, 6));
    const QString second = makeFile("photo.jpg", patterned(200000, 7));
    for (const bool overTls : {false, true}) {
        SCOPED_TRACE(overTls ? "STARTTLS" : "plain");
        MsgBox::script({});
        // Clears the mails of the plain run, so that number 1 below comes from this one.
        QDir(folder + "/mails").removeRecursively();
        auto server = startServer(overTls ? tls : QStringList());
        ASSERT_NE(0, server->port());
        FeedbackDlg dlg;
        const int result = runDialog(dlg, [&](FeedbackDlg* d) {
            child<QLineEdit>(d, "title")->setText("Printer stops");
            // Also ticks the log box, which is why the logs are attached without a further click.
            child<QRadioButton>(d, "problem")->setChecked(true);
            child<QPlainTextEdit>(d, "content")->setPlainText("Layer 2 <b>stops</b> & waits\n  indented");
            QTest::keyClicks(child<QLineEdit>(d, "email"), "  Me@Example.ORG ");
            addFile(d, first);
            addFile(d, second);
            EXPECT_EQ("(ui.log, libcom-20260101.log)", child<QLabel>(d, "logNames")->text());
            // Returns only when the sending is over, so the lines below see the outcome.
            d->onSubmit();
            EXPECT_FALSE(d->isVisible());
            EXPECT_TRUE(child<QLineEdit>(d, "title")->text().isEmpty());
            EXPECT_TRUE(child<QPlainTextEdit>(d, "content")->toPlainText().isEmpty());
            EXPECT_EQ(0, child<QComboBox>(d, "attachments")->count());
        });
        EXPECT_EQ(QDialog::Accepted, result);
        EXPECT_EQ(QStringList({UiTextTable::text(552)}), askedTexts());
        EXPECT_TRUE(QDir(logFolder()).entryList({"feedback-*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
            << "the tail copy is removed";

        const QJsonObject mail = parseStored(1);
        EXPECT_EQ("Problem: Printer stops", mail["subject"].toString());
        EXPECT_EQ(kMailbox, mail["to"].toString());
        const QString html = mail["html"].toString();
        // Markup typed by the user has to arrive as text, and its indentation has to stay. Either
        // kind of line end is accepted.
        EXPECT_TRUE(html.contains("Layer 2 &lt;b&gt;stops&lt;/b&gt; &amp; waits\r\n  indented") ||
                    html.contains("Layer 2 &lt;b&gt;stops&lt;/b&gt; &amp; waits\n  indented"))
            << html.toStdString();
        EXPECT_TRUE(html.contains("Email: me@example.org<br/>")) << html.toStdString();
        const QJsonArray parts = mail["attachments"].toArray();
        // Two files chosen by the user and two logs.
        ASSERT_EQ(4, parts.size());
        // The last attached goes first.
        const QString expected[][2] = {{"libcom-20260101.log", sha1(linkLog.right(static_cast<int>(kMaxLogBytes)))},
                                       {"ui.log", sha1Of(logFolder() + "/ui.log")},
                                       {"photo.jpg", sha1Of(second)},
                                       {QStringLiteral("Fehler \u00e4.txt"), sha1Of(first)}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i][0], parts[i].toObject()["name"].toString());
            EXPECT_EQ(expected[i][1], parts[i].toObject()["sha1"].toString());
        }
    }
    QSslConfiguration::setDefaultConfiguration(saved);
}

TEST_F(FeedbackTest, WrongPasswordKeepsTheInput) {
    auto server = startServer();
    ASSERT_NE(0, server->port());
    // Replaces the account that startServer() has just written. The form still opens with it, so
    // the password is first tried when the report is sent.
    writeAccount(QStringLiteral("127.0.0.1"), server->port(), QStringLiteral("wrong"));
    FeedbackDlg dlg;
    runDialog(dlg, [&](FeedbackDlg* d) {
        child<QLineEdit>(d, "title")->setText("title");
        child<QPlainTextEdit>(d, "content")->setPlainText("content");
        d->onSubmit();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ("title", child<QLineEdit>(d, "title")->text());
        EXPECT_EQ("content", child<QPlainTextEdit>(d, "content")->toPlainText());
    });
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(QMessageBox::Critical, MsgBox::asked()[0].icon);
    EXPECT_TRUE(MsgBox::asked()[0].text.startsWith(UiTextTable::text(551) + " "));
    // 535 is the SMTP reply to a failed login; the box ends with the server's code.
    EXPECT_TRUE(MsgBox::asked()[0].text.endsWith("535")) << MsgBox::asked()[0].text.toStdString();
}

// The scripted server stops reading after DATA, so the mail stays in progress until cancelled.
TEST_F(FeedbackTest, CancelAsksAndOnlyYesEndsTheSendingSilently) {
    // Declared before the dialog, so that it outlives the dialog's connection.
    TestServer server({testServerScript("smtp_server.py"), QStringLiteral("--stall-data")});
    ASSERT_NE(0, server.port());
    writeAccount(QStringLiteral("127.0.0.1"), server.port(), kPassword);
    // 8388608 bytes stay below the form's limit of 10485760, so the file is accepted.
    const QString big = makeFile("big.bin", patterned(8 * 1024 * 1024, 8));
    // The answers are used in this order, one for each attempt to cancel.
    MsgBox::script({QMessageBox::No, QMessageBox::Yes});
    FeedbackDlg dlg;
    bool stillOpenAfterNo = false;
    // Waits through the form itself, which is modal too but of another type, until the progress
    // window is active.
    ModalAnswer<FeedbackProgDlg> cancel([&](FeedbackProgDlg* prog) {
        prog->reject();  // No: it stays
        stillOpenAfterNo = prog->isVisible();
        // The second attempt comes from the event loop after this handler has returned. Tied to
        // the window, it is dropped if the window is already gone.
        QTimer::singleShot(0, prog, [prog] { prog->reject(); });  // Yes
    });
    runDialog(dlg, [&](FeedbackDlg* d) {
        child<QLineEdit>(d, "title")->setText("title");
        child<QPlainTextEdit>(d, "content")->setPlainText("content");
        addFile(d, big);
        d->onSubmit();
        EXPECT_TRUE(d->isVisible());
    });
    EXPECT_EQ(1, cancel.count);
    EXPECT_TRUE(stillOpenAfterNo);
    // Two questions and no third box: a sending cancelled by the user is not reported as a
    // failure.
    EXPECT_EQ(QStringList({UiTextTable::text(553), UiTextTable::text(553)}), askedTexts());
}

}  // namespace
