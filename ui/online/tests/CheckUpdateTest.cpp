// The update check against python3 -m http.server on 127.0.0.1 serving the service's files: the
// outcomes of user-started and automatic checks, the offered notes, the browser and the skipped
// version; a stalled service and the worker's end.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "DialogKit.h"
#include "TestServer.h"
#include "app/ConfigMgr.h"
#include "app/MsgBox.h"
#include "app/UiTextTable.h"
#include "testkit/ShotKit.h"
#include "ui/online/CheckUpdateDlg.h"
#include "ui/online/UpdateInfoDlg.h"

namespace {

// The UTF-8 byte order mark. serve() puts it wherever a notes entry says BOM, so a row shows at a
// glance whether its notes begin with the mark; notes without it count as a failed check.
const QByteArray kBom = "\xEF\xBB\xBF";

// What the handler saw in an offer, copied while the dialog was open, because the expectations are
// checked after it has closed.
struct Offer {
    QString notes;
    bool skipButton = false;
};

// One check and what must come of it. Rows are filled by position, so a field added or moved here
// shifts the values in the tables below.
struct Row {
    const char* name;
    bool automatic;
    QString language;
    QString skipped;  // imaginaryVer
    QByteArray appInfo;  // %1 stands for the server's root URL
    QStringList notes;  // files written: "name=content"
    const char* answer;  // "yes", "no" or "skip" for an offer
    // expected
    QString offeredNotes;  // empty: no offer
    // Compared only when offeredNotes says that an offer is due.
    bool skipButton;
    QString boxText;  // text of the message box; empty: none
    bool opened;
    QString storedSkipped;
};

// The worker's results as the GUI thread receives them (queued, like the dialog's own copy).
class CheckRecorder : public QObject {
public:
    struct Done {
        bool updated, errored;
        QString ver;
    };
    // The recorder is the connection's context, so results reach it through the GUI thread's event
    // loop: a test must run that loop before it reads them. Build the recorder before the check
    // starts, or the result is missed.
    explicit CheckRecorder(_CheckUpdateThd& worker) {
        connect(&worker, &_CheckUpdateThd::checkDone, this,
                [this](quint64, bool updated, bool errored, const QString& ver) { results.push_back({updated, errored, ver}); });
    }
    size_t size() const { return results.size(); }
    bool isEmpty() const { return results.empty(); }
    const Done& operator[](size_t i) const { return results[i]; }

private:
    std::vector<Done> results;
};

// The server is started once for the suite, while the service address, the settings and the
// scripted message boxes are set again before each test. The settings are the program's single
// instance, so a value that one test writes is still there in the next.
class CheckUpdateTest : public testing::Test {
protected:
    static void SetUpTestSuite() { served = new ServedFolder; }
    static void TearDownTestSuite() { delete served; }
    void SetUp() override {
        ASSERT_NE(0, served->server().port());
        served->useAsService();
        // With this set, building a CheckUpdateDlg starts a check by itself, which would add a
        // second result to the tests that start their own.
        config.general.autoCheckUpdate = false;
        MsgBox::script({});
    }
    void TearDown() override {
        MsgBox::stopScript();
        // Some tests point this at a server that ends with them; the address must not outlive it.
        qunsetenv("MONDREL_SERVICE_HOST");
    }

    // Puts the row's files in place of the previous ones. The entry
    // "Mondrel_3.27.0_de_DE.intro=BOMAPP_INTRO:Schneller" is split at its first equals sign, index
    // 26, and the file gets the three mark bytes followed by APP_INTRO:Schneller. A failed ASSERT
    // leaves only this function, not the test that called it.
    static void serve(const Row& row) {
        // Without this, the rows about missing notes would find those of an earlier row.
        QDir(served->root() + "/notes").removeRecursively();
        ASSERT_TRUE(served->writeDescription("appInfo1", row.appInfo));
        for (const QString& entry : row.notes) {
            const int eq = entry.indexOf('=');
            ASSERT_TRUE(served->write("notes/" + entry.left(eq), entry.mid(eq + 1).toUtf8().replace("BOM", kBom)));
        }
    }

    static ServedFolder* served;
    ConfigMgr& config = ConfigMgr::instance();
};
ServedFolder* CheckUpdateTest::served = nullptr;

// A release newer than 3.26.3, which the rows treat as the program's own version. The notes come
// in two languages, listed in one value with a comma between them.
const QByteArray kNewer =
    "win64Ver=3.27.0\nwin64Url=%1/download/Mondrel-3.27.0.exe\n"
    "introUrl=%1/notes/Mondrel_3.27.0_en_US.intro, %1/notes/Mondrel_3.27.0_de_DE.intro\n";
// The line break in the English notes is there to be turned into the <br/> that the rows expect in
// the label.
const QStringList kNewerNotes{"Mondrel_3.27.0_en_US.intro=BOMAPP_INTRO:Faster\nslicing",
                              "Mondrel_3.27.0_de_DE.intro=BOMAPP_INTRO:Schneller"};

TEST_F(CheckUpdateTest, OutcomesOfUserStartedAndAutomaticChecks) {
    const QString latest = UiTextTable::text(530);
    const QString failed = UiTextTable::text(467);
    // A user-started check ends in an offer or in one box, while an automatic one shows an offer
    // or stays silent. The skipped version counts only for automatic checks: 3.27.0 silences the
    // offer of 3.27.0, but the older 3.20.0 does not. Notes are chosen by language, so de_AT gets
    // the de_DE file by its first two letters and fr_FR gets en_US.
    const Row rows[] = {
        {"user: newer, yes opens the page", false, "en_US", "3.26.3", kNewer, kNewerNotes, "yes",
         "Faster<br/>slicing", false, "", true, "3.26.3"},
        {"user: no opens nothing", false, "en_US", "3.26.3", kNewer, kNewerNotes, "no", "Faster<br/>slicing", false, "",
         false, "3.26.3"},
        {"user: two-letter language", false, "de_AT", "3.26.3", kNewer, kNewerNotes, "no", "Schneller", false, "",
         false, "3.26.3"},
        {"user: falls back to en_US", false, "fr_FR", "3.26.3", kNewer, kNewerNotes, "no", "Faster<br/>slicing", false,
         "", false, "3.26.3"},
        {"user: skipped version still offered", false, "en_US", "3.27.0", kNewer, kNewerNotes, "no",
         "Faster<br/>slicing", false, "", false, "3.27.0"},
        {"user: equal version", false, "en_US", "3.26.3", "win64Ver=3.26.3\nwin64Url=%1/d\nintroUrl=%1/n\n", {}, "", "",
         false, latest, false, "3.26.3"},
        {"user: older version", false, "en_US", "3.26.3", "win64Ver=3.26\nwin64Url=%1/d\nintroUrl=%1/n\n", {}, "", "",
         false, latest, false, "3.26.3"},
        {"user: key missing", false, "en_US", "3.26.3", "win64Ver=3.27.0\nintroUrl=%1/n\n", {}, "", "", false, failed,
         false, "3.26.3"},
        {"user: notes missing", false, "en_US", "3.26.3", kNewer, {}, "", "", false, failed, false, "3.26.3"},
        {"user: notes without byte order mark", false, "en_US", "3.26.3", kNewer,
         {"Mondrel_3.27.0_en_US.intro=APP_INTRO:Faster"}, "", "", false, failed, false, "3.26.3"},
        {"user: empty description", false, "en_US", "3.26.3", "", {}, "", "", false, failed, false, "3.26.3"},
        {"auto: skipped version equal", true, "en_US", "3.27.0", kNewer, kNewerNotes, "", "", false, "", false,
         "3.27.0"},
        {"auto: equal version", true, "en_US", "3.26.3", "win64Ver=3.26.3\nwin64Url=%1/d\nintroUrl=%1/n\n", {}, "", "",
         false, "", false, "3.26.3"},
        {"auto: notes missing", true, "en_US", "3.26.3", kNewer, {}, "", "", false, "", false, "3.26.3"},
        {"auto: old skipped version ignored, skip stores", true, "en_US", "3.20.0", kNewer, kNewerNotes, "skip",
         "Faster<br/>slicing", true, "", false, "3.27.0"},
        {"auto: newer, yes opens the page", true, "en_US", "3.26.3", kNewer, kNewerNotes, "yes", "Faster<br/>slicing",
         true, "", true, "3.26.3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        serve(row);
        config.general.language = row.language;
        config.general.imaginaryVer = row.skipped;
        // Set anew for each row, because the number of boxes is checked row by row.
        MsgBox::script({QMessageBox::Ok});
        UrlCatcher urls;
        std::vector<Offer> offers;
        // Must exist before the check starts: its timer finds the offer from inside the event loop
        // that the dialogs run, when this function itself is blocked.
        ModalAnswer<UpdateInfoDlg> answer([&](UpdateInfoDlg* dlg) {
            const QLabel* notes = dlg->findChild<QLabel*>("notes");
            // Read before the click below, which closes the dialog.
            offers.push_back({notes ? notes->text() : QString(), dlg->findChild<QAbstractButton*>("skip") != nullptr});
            QAbstractButton* button = dlg->findChild<QAbstractButton*>(row.answer);
            if (button) button->click();
            else dlg->reject();
        });
        CheckUpdateDlg dlg;
        const CheckRecorder done(dlg.worker());
        // The automatic check does not wait for its result, so the wait below does; exec() returns
        // once the user's check is over.
        if (row.automatic) dlg.checkAutomatically();
        else dlg.exec();
        // The recorder's copy of the result may be queued behind the dialog's own.
        ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
        // Gives a second result the chance to arrive; otherwise the count of one would prove
        // little.
        QCoreApplication::processEvents();
        ASSERT_EQ(1u, done.size());
        ASSERT_EQ(row.offeredNotes.isEmpty() ? 0u : 1u, offers.size());
        if (!offers.empty()) {
            // Only a part is compared, so the label may hold more than the notes.
            EXPECT_TRUE(offers[0].notes.contains(row.offeredNotes)) << offers[0].notes.toStdString();
            EXPECT_EQ(row.skipButton, offers[0].skipButton);
            EXPECT_EQ("3.27.0", done[0].ver);
        }
        ASSERT_EQ(row.boxText.isEmpty() ? 0u : 1u, MsgBox::asked().size());
        if (!row.boxText.isEmpty()) {
            EXPECT_EQ(row.boxText, MsgBox::asked()[0].text);
        }
        ASSERT_EQ(row.opened ? 1u : 0u, urls.opened.size());
        if (row.opened) {
            EXPECT_EQ(served->server().url("/download/Mondrel-3.27.0.exe"), urls.opened[0].toString());
        }
        // Only the skip button changes the stored version: the row that starts with 3.20.0 ends
        // with 3.27.0.
        EXPECT_EQ(row.storedSkipped, config.general.imaginaryVer);
    }
}

// The offer of a newer version in English and German at every font size level: its texts fit (and
// it is pictured when MONDREL_SHOT_DIR names a folder).
TEST_F(CheckUpdateTest, TheOfferFitsItsTextsAtEveryLevel) {
    testkit::forEveryLanguageAndLevel([](const QString& prefix) {
        // Built inside the callback, so each language and level gets a dialog of its own.
        UpdateInfoDlg dlg(nullptr, QStringLiteral("Mondrel 3.27.0\n- Faster slicing\n- Quieter fans"), QStringLiteral("3.27.0"));
        testkit::styleAsWindow(dlg);
        ModalAnswer<UpdateInfoDlg> answer([&](UpdateInfoDlg* d) {
            // Lets the window be laid out and painted before it is measured.
            QTest::qWait(50);
            testkit::checkAndShoot(*d, QStringLiteral("update-offer-") + prefix);
            d->reject();
        });
        dlg.exec();
    });
}

TEST_F(CheckUpdateTest, DownloadPageOtherThanAWebPageIsNotOpened) {
    // serve() reads only the description and the notes; the other fields are fillers.
    serve({"", false, "", "", "win64Ver=3.27.0\nwin64Url=file:///usr/bin/xterm\nintroUrl=%1/notes/Mondrel_3.27.0_en_US.intro\n",
           kNewerNotes, "", "", false, "", false, ""});
    config.general.language = "en_US";
    config.general.imaginaryVer = "3.26.3";
    // UrlCatcher also takes the file scheme, so a page opened by mistake would be recorded here
    // and not started on the desktop.
    UrlCatcher urls;
    ModalAnswer<UpdateInfoDlg> answer([](UpdateInfoDlg* dlg) { dlg->findChild<QAbstractButton*>("yes")->click(); });
    CheckUpdateDlg dlg;
    dlg.exec();
    // Shows that the offer came up and "yes" was clicked, without which the empty list below would
    // mean nothing.
    EXPECT_EQ(1, answer.count);
    EXPECT_TRUE(urls.opened.empty());
}

TEST_F(CheckUpdateTest, SettingStartsTheCheckWithTheDialog) {
    serve({"", false, "", "", kNewer, kNewerNotes, "", "", false, "", false, ""});
    // Has to be set before the dialog is built, since no call here starts the check.
    config.general.autoCheckUpdate = true;
    config.general.language = "en_US";
    config.general.imaginaryVer = "3.26.3";
    ModalAnswer<UpdateInfoDlg> answer([](UpdateInfoDlg* dlg) { dlg->reject(); });
    CheckUpdateDlg dlg;
    EXPECT_TRUE(waitUntil([&] { return answer.count == 1; }));
}

TEST_F(CheckUpdateTest, UnreachableServiceIsAnErrorForTheUser) {
    int port = 0;
    {
        // The server ends with this block, which leaves a port number where nobody listens any
        // more.
        auto gone = startFaultServer();
        port = gone->port();
    }
    qputenv("MONDREL_SERVICE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(port));
    MsgBox::script({QMessageBox::Ok});
    CheckUpdateDlg dlg;
    dlg.exec();
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(467), MsgBox::asked()[0].text);
}

TEST_F(CheckUpdateTest, StalledServiceEndsTheCheckAtItsTimeOutAndStopEndsTheWorker) {
    auto stalled = startFaultServer("/never");
    qputenv("MONDREL_SERVICE_HOST", stalled->hostAndPort().toUtf8());
    CheckUpdateDlg dlg;
    EXPECT_TRUE(dlg.exitThread(100000)) << "a sleeping worker ends at once";

    CheckUpdateDlg timed;
    // Set before the check starts, so that its request ends after 300 ms and not at the default.
    timed.worker().requests().setTimeoutMs(300);
    const CheckRecorder done(timed.worker());
    timed.checkAutomatically();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); }));
    EXPECT_FALSE(done[0].updated);
    EXPECT_TRUE(done[0].errored);

    CheckUpdateDlg stuck;  // the default time-out: only the stop ends its request
    const CheckRecorder stuckDone(stuck.worker());
    stuck.checkAutomatically();
    // Makes sure the request is under way; stopping earlier would only repeat the case of the
    // sleeping worker above.
    ASSERT_TRUE(stalled->waitForLine("GET /3dapp/public/Strativ-Mondrel/appInfo1"));
    EXPECT_TRUE(stuck.exitThread(100000));
    EXPECT_TRUE(stuck.worker().isFinished());
    // Delivers whatever was still queued, so an empty recorder means that no result was sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(stuckDone.isEmpty()) << "a stopped check answers nobody";
}

// Check for Updates closed by the user while its request waits for the service: the request ends
// and nothing follows from it, no box of a failure, however late; the worker takes the next check.
TEST_F(CheckUpdateTest, ClosingTheCheckEndsItsRequestAndNoBoxFollows) {
    auto stalled = startFaultServer("/never");
    qputenv("MONDREL_SERVICE_HOST", stalled->hostAndPort().toUtf8());
    MsgBox::script({QMessageBox::Ok, QMessageBox::Ok});
    CheckUpdateDlg dlg;
    const CheckRecorder done(dlg.worker());
    bool requested = false;
    ModalAnswer<CheckUpdateDlg> close([&](CheckUpdateDlg* shown) {
        // Waits inside the handler, so that Escape falls while the request is open.
        requested = stalled->waitForLine("GET /3dapp/public/Strativ-Mondrel/appInfo1");
        QTest::keyClick(shown, Qt::Key_Escape);
    });
    EXPECT_EQ(QDialog::Rejected, dlg.exec());
    ASSERT_TRUE(requested) << "the service was asked before the dialog closed";

    // The next check, of a service that answers: it is the only one that tells anything.
    serve({"", false, "", "", "win64Ver=3.26.3\nwin64Url=%1/d\nintroUrl=%1/n\n", {}, "", "", false, "", false, ""});
    // The same dialog now asks another server, so the address has to be looked up for each check
    // and not kept from the dialog's construction.
    served->useAsService();
    config.general.imaginaryVer = "3.26.3";
    dlg.checkAutomatically();
    ASSERT_TRUE(waitUntil([&] { return !done.isEmpty(); })) << "the automatic check after the closed one answered";
    QCoreApplication::processEvents();
    // One result for two checks: the closed one left none, not even a late one.
    ASSERT_EQ(1u, done.size());
    EXPECT_FALSE(done[0].errored);
    EXPECT_TRUE(MsgBox::asked().empty()) << MsgBox::asked().front().text.toStdString();
}

TEST(VersionTest, NewerByNumericFields) {
    struct Row {
        const char* a;
        const char* b;
        bool newer;
    };
    // Fields compare as numbers, so 3.26.10 is newer than 3.26.9. If all shared fields are equal,
    // the longer version wins: 3.26.0 is newer than 3.26, not the reverse. A field that is no
    // number counts as 0, so x.1 against 0.0 is decided by 1 against 0, and 4 beats 3.99.99 at the
    // first field.
    for (const Row& row : {Row{"3.26.10", "3.26.9", true}, Row{"3.26.0", "3.26", true}, Row{"3.26", "3.26.0", false},
                           Row{"3.26.3", "3.26.3", false}, Row{"3.27.0", "3.26.3", true}, Row{"3.25.9", "3.26.3", false},
                           Row{"x.1", "0.0", true}, Row{"", "3.26.3", false}, Row{"4", "3.99.99", true}}) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        EXPECT_EQ(row.newer, isNewerVersion(row.a, row.b));
    }
}

}  // namespace
