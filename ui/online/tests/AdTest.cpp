// Advertisements against python3 -m http.server on 127.0.0.1: what reaches the cache, when the
// dialog shows, its size per font level, its link and its check box; hostile names are refused.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTest>

#include "DialogKit.h"
#include "TestServer.h"
#include "app/ConfigMgr.h"
#include "app/PathTable.h"
#include "app/UiStateMgr.h"
#include "testkit/ShotKit.h"
#include "testkit/TempDir.h"
#include "ui/online/AdDlg.h"
#include "ui/online/AdMgr.h"

namespace {

// Local time in whole seconds, without a zone.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Negative seconds give a time in the past: -60 is a minute ago.
QString isoFromNow(qint64 seconds) { return QDateTime::currentDateTime().addSecs(seconds).toString(kTimeFormat); }

// One web server serves the whole suite, while each test gets a fresh temporary folder with a
// cache and a download folder of its own. The configuration is the shared instance, so what a test
// changes in it stays until SetUp resets it.
class AdTest : public testing::Test {
protected:
    // The English picture is red and the German one green, so a single pixel of the shown dialog
    // tells which language was chosen.
    static void SetUpTestSuite() {
        served = new ServedFolder;
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 40));
        QDir(served->root()).mkpath("pics");
        picture.save(served->root() + "/pics/ad_en_US.png");
        picture.fill(QColor(20, 160, 60));
        picture.save(served->root() + "/pics/ad_de_DE.png");
    }
    static void TearDownTestSuite() { delete served; }
    void SetUp() override {
        ASSERT_NE(0, served->server().port());
        served->useAsService();
        QDir().mkpath(cacheDir());
        QDir().mkpath(tempDir());
        // Language, disabled list and font level outlive a test in shared objects; without this
        // reset the result would depend on the order of the tests.
        config.general.language = "en_US";
        config.general.disabledAds.clear();
        UiStateMgr::instance().setFontSize(0, nullptr);
    }
    // The variable belongs to the process, so it is removed lest later tests be sent to this
    // server.
    void TearDown() override { qunsetenv("MONDREL_SERVICE_HOST"); }

    QString cacheDir() const { return QString::fromStdString(work.file("cache")); }
    QString tempDir() const { return QString::fromStdString(work.file("temp")); }

    // The assertion ends only this helper when it fails, not the test that called it; it also
    // needs the function to return void.
    static void serve(const QString& text) { ASSERT_TRUE(served->writeDescription("adInfo", text.toUtf8())); }
    // Top-level keys come first, then the links and pictures in the group item0. All four values
    // are put in by one arg call, which does not look into inserted text, so the %1 inside items
    // is still there when the text reaches writeDescription.
    static QString description(const QString& id, qint64 beginS, qint64 endS, const QString& items) {
        return QStringLiteral("version=1.0\nid=%1\nbeginTime=%2\nendTime=%3\n[item0]\n%4")
            .arg(id, isoFromNow(beginS), isoFromNow(endS), items);
    }

    static ServedFolder* served;
    testkit::TempDir work;
    ConfigMgr& config = ConfigMgr::instance();
};
ServedFolder* AdTest::served = nullptr;

const QString kItems = QStringLiteral(
    "url_en_US=http://shop.invalid/en\nimg_en_US=%1/pics/ad_en_US.png\n"
    "url_de_DE=http://shop.invalid/de\nimg_de_DE=%1/pics/ad_de_DE.png\n");

TEST_F(AdTest, DownloadTakesOnlyNewValidAdvertisementsIntoTheCache) {
    struct Row {
        const char* name;
        QString description;
        bool taken;
        QStringList files;  // of the cache folder afterwards
    };
    // Each refused row differs from the valid one in a single respect. The times are seconds from
    // now: -60 to 3600 is running, 600 to 3600 has yet to begin, -3600 to -60 is over. One missing
    // picture refuses the whole advertisement, whereas unusable names only drop their own entries:
    // "..", an empty name, and adInfo, which would overwrite the description in the cache.
    const Row rows[] = {
        {"valid", description("ad-1", -60, 3600, kItems), true, {"adInfo", "ad_de_DE.png", "ad_en_US.png"}},
        {"not yet valid", description("ad-1", 600, 3600, kItems), false, {}},
        {"no longer valid", description("ad-1", -3600, -60, kItems), false, {}},
        {"other version", QString(description("ad-1", -60, 3600, kItems)).replace("version=1.0", "version=2.0"),
         false, {}},
        {"picture missing", description("ad-1", -60, 3600, "url_en_US=http://shop.invalid/en\nimg_en_US=%1/pics/gone.png\n"),
         false, {}},
        {"hostile picture names dropped",
         description("ad-1", -60, 3600,
                     kItems + "img_fr_FR=%1/pics/..\nimg_it_IT=%1/pics/adInfo\nimg_es_ES=%1/pics/\n"),
         true, {"adInfo", "ad_de_DE.png", "ad_en_US.png"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the folder itself too, so nothing of the previous row is left, and a refused row
        // lists no files.
        QDir(cacheDir()).removeRecursively();
        serve(row.description);
        AdMgr mgr(cacheDir(), tempDir());
        EXPECT_EQ(row.taken, mgr.downloadOnce());
        EXPECT_EQ(row.files, QDir(cacheDir()).entryList(QDir::Files, QDir::Name));
        if (!row.taken) continue;
        mgr.readCache();
        const AdInfo info = mgr.current();
        EXPECT_EQ("ad-1", info.id);
        // Only bare file names are kept, not the URLs the pictures came from.
        EXPECT_EQ((QMap<QString, QString>{{"img_de_DE", "ad_de_DE.png"}, {"img_en_US", "ad_en_US.png"}}), info.images);
        EXPECT_EQ("http://shop.invalid/de", info.urls.value("url_de_DE"));
        EXPECT_FALSE(mgr.downloadOnce()) << "the same id is not downloaded again";
    }
}

// Writes the cached description directly, past the checks of the download, as if the file had been
// changed on disk. The picture name that climbs out of the folder must be dropped while its plain
// neighbour stays.
TEST_F(AdTest, CachedValuesAreCheckedAgainWhenRead) {
    QSettings ini(cacheDir() + "/adInfo", QSettings::IniFormat);
    ini.setValue("version", "1.0");
    ini.setValue("id", "ad-9");
    ini.setValue("item0/img_en_US", "../../config");
    ini.setValue("item0/img_de_DE", "ad_de_DE.png");
    // QSettings may hold writes back; the manager reads the file, so they must be on disk first.
    ini.sync();
    AdMgr mgr(cacheDir(), tempDir());
    mgr.readCache();
    EXPECT_EQ((QMap<QString, QString>{{"img_de_DE", "ad_de_DE.png"}}), mgr.current().images);
}

// Starts from one advertisement that is due and changes a single condition per row, so a wrong
// result points at that condition.
TEST_F(AdTest, ShownOnlyWhenDueWithLinkAndPicture) {
    QImage(300, 200, QImage::Format_RGB32).save(cacheDir() + "/ad_en_US.png");
    AdInfo base;
    base.id = "ad-1";
    base.beginTime = QDateTime::currentDateTime().addSecs(-60);
    base.endTime = QDateTime::currentDateTime().addSecs(3600);
    base.urls = {{"url_en_US", "http://shop.invalid/en"}};
    base.images = {{"img_en_US", "ad_en_US.png"}};
    struct Row {
        const char* name;
        QString language;
        std::function<void(AdInfo&)> change;
        QStringList disabled;
        bool shown;
    };
    // A language without entries of its own falls back to en_US, but a link of NONE for that
    // language prevents this. Ids are compared with their case, so AD-1 does not disable ad-1. An
    // end time equal to now already counts as over, since the check runs at that moment or later.
    const Row rows[] = {
        {"due", "en_US", [](AdInfo&) {}, {}, true},
        {"fr_FR falls back to en_US", "fr_FR", [](AdInfo&) {}, {}, true},
        {"fr_FR link none", "fr_FR", [](AdInfo& a) { a.urls.insert("url_fr_FR", "NONE"); }, {}, false},
        {"disabled id", "en_US", [](AdInfo&) {}, {"ad-0", "ad-1"}, false},
        {"other case of the id is not disabled", "en_US", [](AdInfo&) {}, {"AD-1"}, true},
        {"empty id", "en_US", [](AdInfo& a) { a.id.clear(); }, {}, false},
        {"not yet valid", "en_US", [](AdInfo& a) { a.beginTime = QDateTime::currentDateTime().addSecs(60); }, {},
         false},
        {"ended", "en_US", [](AdInfo& a) { a.endTime = QDateTime::currentDateTime(); }, {}, false},
        {"picture missing", "en_US", [](AdInfo& a) { a.images["img_en_US"] = "gone.png"; }, {}, false},
        {"no link", "en_US", [](AdInfo& a) { a.urls.clear(); }, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        config.general.language = row.language;
        config.general.disabledAds = row.disabled;
        // A copy, so that one row's change does not reach the next.
        AdInfo info = base;
        row.change(info);
        AdDlg dlg(nullptr, cacheDir());
        // Set up before the call because showIfDue blocks while the dialog is open; the callback
        // closes it, and count tells whether it opened at all.
        ModalAnswer<AdDlg> answer([](AdDlg* d) { d->reject(); });
        EXPECT_EQ(row.shown, dlg.showIfDue(info));
        EXPECT_EQ(row.shown ? 1 : 0, answer.count);
    }
}

TEST_F(AdTest, SizeFollowsTheFontLevel) {
    QImage(300, 200, QImage::Format_RGB32).save(cacheDir() + "/ad_en_US.png");
    AdInfo info;
    info.id = "ad-1";
    info.beginTime = QDateTime::currentDateTime().addSecs(-60);
    info.endTime = QDateTime::currentDateTime().addSecs(3600);
    info.urls = {{"url_en_US", "http://shop.invalid/en"}};
    info.images = {{"img_en_US", "ad_en_US.png"}};
    // One dialog serves all three levels, so its size has to be worked out at each showing and not
    // just at construction.
    AdDlg dlg(nullptr, cacheDir());
    struct Row {
        int level;
        QSize dialog;
        QRect button;
    };
    // The 300 by 200 picture is scaled by 1, 1.5 and 2, and the square button with it, kept in the
    // top right corner: at level 1 it is 40 * 1.5 = 60 wide and starts at 450 - 60 = 390.
    for (const Row& row : {Row{0, {300, 200}, {260, 0, 40, 40}}, Row{1, {450, 300}, {390, 0, 60, 60}},
                           Row{2, {600, 400}, {520, 0, 80, 80}}}) {
        SCOPED_TRACE(row.level);
        UiStateMgr::instance().setFontSize(row.level, nullptr);
        ModalAnswer<AdDlg> answer([&](AdDlg* d) {
            EXPECT_EQ(row.dialog, d->size());
            EXPECT_EQ(row.button, d->closeButton()->geometry());
            // Also shows that the button ends the dialog, as showIfDue would not return otherwise.
            d->closeButton()->click();
        });
        EXPECT_TRUE(dlg.showIfDue(info));
        EXPECT_EQ(1, answer.count);
    }
}

// In English and German at every font size level the dialog's texts fit (and are pictured when
// MONDREL_SHOT_DIR names a folder).
TEST_F(AdTest, TextsFitAtEveryLevel) {
    QImage(300, 200, QImage::Format_RGB32).save(cacheDir() + "/ad_en_US.png");
    QImage(300, 200, QImage::Format_RGB32).save(cacheDir() + "/ad_de_DE.png");
    AdInfo info;
    info.id = "ad-1";
    info.beginTime = QDateTime::currentDateTime().addSecs(-60);
    info.endTime = QDateTime::currentDateTime().addSecs(3600);
    // Both languages need a link and a picture here, or the German rounds would show the English
    // ones by the fallback.
    info.urls = {{"url_en_US", "http://shop.invalid/en"}, {"url_de_DE", "http://shop.invalid/de"}};
    info.images = {{"img_en_US", "ad_en_US.png"}, {"img_de_DE", "ad_de_DE.png"}};
    testkit::forEveryLanguageAndLevel([&](const QString& prefix) {
        AdDlg dlg(nullptr, cacheDir());
        testkit::styleAsWindow(dlg);
        ModalAnswer<AdDlg> answer([&](AdDlg* d) {
            // Gives the event loop time for layout and painting before the texts are measured.
            QTest::qWait(50);
            testkit::checkAndShoot(*d, QStringLiteral("advertisement-") + prefix);
            d->reject();
        });
        EXPECT_TRUE(dlg.showIfDue(info));
    });
}

// A whole start: nothing cached, the worker downloads, the advertisement shows at once; its picture
// fills the dialog, a click opens the link, the box edits the disabled list. At the next start the
// cached advertisement shows before any download; once disabled it no longer shows.
TEST_F(AdTest, StartShowsTheDownloadedAdvertisementOnce) {
    serve(description("ad-7", -60, 3600, kItems));
    config.general.language = "de_DE";
    // The list starts with five entries. Ticking the box adds ad-7 and pushes out "a", which
    // leaves b, c, d, e and ad-7.
    config.general.disabledAds = QStringList{"a", "b", "c", "d", "e"};
    UrlCatcher urls;
    QImage screenshot;
    ModalAnswer<AdDlg> answer([&](AdDlg* d) {
        // Grabbed before the clicks, so that the picture shows the dialog as it opened.
        screenshot = d->grab().toImage();
        screenshot.save(QString::fromStdString(work.file("ad-shown.png")));
        // A point on the picture, clear of the close button, which at this level covers x from 260
        // and y up to 40.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(100, 100));
        d->checkBox()->click();
        d->reject();
    });
    AdDlg dlg(nullptr, cacheDir());
    {
        AdMgr first(cacheDir(), tempDir());
        first.setLateShowMs(600000);  // however slow the download, it counts as within the first second
        first.doProcess(&dlg);
        EXPECT_EQ(0, answer.count) << "nothing cached yet";
        // The download runs on the worker thread, so the dialog can open only while this wait lets
        // events through.
        ASSERT_TRUE(waitUntil([&] { return answer.count == 1; }));
        // Waits without limit, so the worker is done with the cache before the next manager uses
        // it.
        EXPECT_TRUE(first.exitThread(-1));
    }
    ASSERT_EQ(QSize(300, 200), screenshot.size());
    // Green is the German picture: the language was followed, and the picture reaches the middle
    // of the dialog.
    EXPECT_EQ(QColor(20, 160, 60), screenshot.pixelColor(150, 50));
    ASSERT_EQ(1u, urls.opened.size());
    EXPECT_EQ(QUrl("http://shop.invalid/de"), urls.opened[0]);
    EXPECT_EQ((QStringList{"b", "c", "d", "e", "ad-7"}), config.general.disabledAds) << "the oldest of five dropped";
    // Read back from the file to show that ticking the box saved the list and did not just change
    // it in memory.
    const QSettings stored(PathTable::path(ConfigDir) + "/config", QSettings::IniFormat);
    EXPECT_EQ(config.general.disabledAds, stored.value("general_/disabledAds").toStringList());

    // Allows the advertisement again, as its id would otherwise keep the second start from showing
    // it.
    config.general.disabledAds.removeOne("ad-7");
    ModalAnswer<AdDlg> again([&](AdDlg* d) {
        EXPECT_EQ("http://shop.invalid/de", d->link());
        // The first click adds the id and the second takes it out, so the list must end without
        // ad-7.
        d->checkBox()->click();  // ticked
        d->checkBox()->click();  // and unticked again
        d->reject();
    });
    {
        AdMgr next(cacheDir(), tempDir());
        next.doProcess(&dlg);
        EXPECT_EQ(1, again.count) << "shown from the cache before the worker starts";
        EXPECT_TRUE(next.exitThread(-1));
    }
    EXPECT_FALSE(config.general.disabledAds.contains("ad-7"));
}

}  // namespace
