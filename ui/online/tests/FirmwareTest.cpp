// The firmware manager against python3 -m http.server on 127.0.0.1 (and the fault server for a slow
// firmware file): which entries of the description count, what reaches the cache, the listing, the
// hourly rule per board, the worker, and two downloads at once taking turns.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include "TestServer.h"
#include "app/ConfigMgr.h"
#include "app/UiStateMgr.h"
#include "testkit/TempDir.h"
#include "ui/online/FirmwareMgr.h"
#include "ui/printer/ComMgr.h"

namespace {

// The UTF-8 byte order mark. Notes are accepted from the server only if they start with it.
const QByteArray kBom = "\xEF\xBB\xBF";
const QString kType = QStringLiteral("Mondrel UNO");  // machine 9 has no firmware names of its own
const QByteArray kFirmware = "firmware image 2017-09-15";

QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Gives "<missing>" for a file that cannot be opened, so a comparison tells that apart from an
// empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Drops the folder and the last suffix: ".../x_20170915.bin" becomes "x_20170915".
QStringList baseNames(const QList<FirmwareFile>& files) {
    QStringList names;
    for (const FirmwareFile& f : files) names << QFileInfo(f.binPath).completeBaseName();
    return names;
}

class FirmwareTest : public testing::Test {
protected:
    // One server for the whole suite, since its files stay the same from test to test. The notes
    // of x_20170920 lack the byte order mark on purpose; a row of the download test relies on
    // their being refused.
    static void SetUpTestSuite() {
        served = new ServedFolder;
        served->write("fw/x_20170915.bin", kFirmware);
        served->write("fw/x_20170915_en_US.intro", kBom + "FIRMWARE_INTRO:Faster homing");
        served->write("fw/x_20170915_de_DE.intro", kBom + "FIRMWARE_INTRO:Schneller");
        served->write("fw/x_20170920_en_US.intro", "FIRMWARE_INTRO:no byte order mark");
    }
    static void TearDownTestSuite() { delete served; }
    void SetUp() override {
        // Port 0 means that the server did not start, and nothing below could work.
        ASSERT_NE(0, served->server().port());
        served->useAsService();
        ConfigMgr::instance().general.language = "en_US";
        UiStateMgr::instance().setMachineId(9, nullptr);
        installed = QString::fromStdString(work.file("installed"));
        cache = QString::fromStdString(work.file("cache"));
    }
    // SetUp points the service at the local server again for each test, so the setting must not
    // outlive the test.
    void TearDown() override { qunsetenv("MONDREL_SERVICE_HOST"); }

    // Installed firmware needs no digest file. The notes exist in en_US alone, which the listing
    // test uses to show the fallback.
    void install(const QString& baseName) {
        writeTestFile(installed + "/" + kType + "/" + baseName + ".bin", "installed");
        writeTestFile(installed + "/" + kType + "/" + baseName + "_en_US.intro", "notes");
    }
    // A section of the description; %1 stands for the server's root URL.
    static QString section(int index, const QString& bin, const QString& digest, const QString& notes,
                           const QString& magic = "2.00", const QString& type = kType) {
        // The order of the two arg() calls matters. The index goes in first, while the text holds
        // a single %1. The second call fills %2 to %6 in one pass and does not look into the
        // inserted values, so the %1 in the two URLs survives for the server's root. Were the
        // index filled in last, it would replace those as well.
        return QStringLiteral("[general%1]\nmagic=%2\nmachineType=%3\nsha1=%4\nfirmwareUrl=%5\nintroUrl=%6\n")
            .arg(index)
            .arg(magic, type, digest, bin.isEmpty() ? QString() : "%1/fw/" + bin, notes);
    }
    // For tests that hand the text straight to the parser: here %1 becomes the server's root, so
    // "%1/fw/x.bin" turns into a full URL.
    static QByteArray description(const QString& text) {
        return QString(text).replace("%1", served->server().url("")).toUtf8();
    }
    // Publishes the text on the server for tests in which the manager fetches the description
    // itself. A failed ASSERT here ends this function, not the test that called it.
    static void serve(const QString& text) { ASSERT_TRUE(served->writeDescription("firmwareInfo", text.toUtf8())); }

    static ServedFolder* served;
    testkit::TempDir work;
    QString installed, cache;
};
ServedFolder* FirmwareTest::served = nullptr;

// Two notes files in one value, separated by a comma; the entry is stored with both languages.
const QString kNotes = QStringLiteral("%1/fw/x_20170915_en_US.intro, %1/fw/x_20170915_de_DE.intro");

TEST(DateStampTest, LastValidDateInTheName) {
    struct Row {
        const char* name;
        const char* stamp;
    };
    // Month 13, day 32, a run of nine digits and the year 1999 do not count as dates. With two
    // valid dates the last one wins: 20161231 and 20170102 give 20170102. "00000000" stands for no
    // date and sorts below every real stamp.
    for (const Row& row : {Row{"x_20170915.bin", "20170915"}, Row{"UNO_20161231_v2_20170102.bin", "20170102"},
                           Row{"x_20171315.bin", "00000000"}, Row{"x_20170932.bin", "00000000"},
                           Row{"x_201709150.bin", "00000000"}, Row{"x_19990101.bin", "00000000"},
                           Row{"20170915", "20170915"}, Row{"plain.bin", "00000000"}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.stamp, dateStamp(row.name));
    }
}

TEST_F(FirmwareTest, DescriptionEntriesThatCount) {
    // The digest "ab" is enough here: the parser wants it to be present, and nothing is downloaded
    // that it could be compared with.
    const QString good = section(0, "x_20170915.bin", "ab", kNotes);
    struct Row {
        const char* name;
        QStringList installed;
        QString text;
        // What is expected after comparing stamps: against an installed 20170801 the entry
        // 20170915 is taken, against 20170915 or 20171001 it is not.
        QStringList taken;  // firmware URL file names
    };
    const Row rows[] = {
        {"newer than installed", {"x_20170801"}, good, {"x_20170915.bin"}},
        {"same stamp as installed", {"x_20170915"}, good, {}},
        {"older than installed", {"x_20171001"}, good, {}},
        {"nothing installed", {}, good, {"x_20170915.bin"}},
        {"no stamp, installed exists", {"x_20170801"}, section(0, "x_latest.bin", "ab", kNotes), {}},
        {"no stamp, nothing installed", {}, section(0, "x_latest.bin", "ab", kNotes), {"x_latest.bin"}},
        {"first section incomplete ends the list", {}, section(0, "x_20170915.bin", "", kNotes) + section(1, "x_20170916.bin", "ab", kNotes), {}},
        {"empty notes list ends the list", {}, section(0, "x_20170915.bin", "ab", "") + section(1, "x_20170916.bin", "ab", kNotes), {}},
        {"other magic and type skipped, list goes on", {},
         section(0, "x_20170901.bin", "ab", kNotes, "1.00") + section(1, "x_20170902.bin", "ab", kNotes, "2.00", "Mondrel 57") + good,
         {"x_20170915.bin"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts with exactly the files it names, as a left-over newer one would
        // suppress the entry.
        QDir(installed).removeRecursively();
        for (const QString& name : row.installed) install(name);
        FirmwareMgr mgr(installed, cache);
        QStringList taken;
        for (const FirmwareInfo& info : mgr.parseFirmwareInfo(description(row.text), kType)) taken << urlFileName(info.firmwareUrl);
        EXPECT_EQ(row.taken, taken);
    }
}

TEST_F(FirmwareTest, DownloadStoresVerifiedFirmwareAndItsNotes) {
    const QString folder = cache + "/" + kType;
    struct Row {
        const char* name;
        QString text;
        bool stored;
        QStringList files;
    };
    // The file lists show the order of work: notes are fetched before the firmware. A wrong digest
    // or a missing .bin therefore leaves the notes in the folder, while a bad first notes file
    // stops the entry before anything is stored. The upper-case digest of the first row shows that
    // case does not matter.
    const Row rows[] = {
        {"good entry", section(0, "x_20170915.bin", sha1(kFirmware).toUpper(), kNotes), true,
         {"x_20170915.bin", "x_20170915.bin.sha1", "x_20170915_de_DE.intro", "x_20170915_en_US.intro"}},
        {"wrong digest", section(0, "x_20170915.bin", sha1("other"), kNotes), false,
         {"x_20170915_de_DE.intro", "x_20170915_en_US.intro"}},
        {"unmarked notes stop the entry", section(0, "x_20170915.bin", sha1(kFirmware), "%1/fw/x_20170920_en_US.intro, " + kNotes),
         false, {}},
        {"missing firmware", section(0, "x_20170916.bin", sha1(kFirmware), kNotes), false,
         {"x_20170915_de_DE.intro", "x_20170915_en_US.intro"}},
        {"hostile type name", section(0, "x_20170915.bin", sha1(kFirmware), kNotes, "2.00", ".."), false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Otherwise the files of the row before would show up in this row's list.
        QDir(cache).removeRecursively();
        FirmwareMgr mgr(installed, cache);
        // The parser is asked for the same type that the section names, so the entry is not
        // dropped as a foreign one there and the refusal is up to the download.
        const QString type = row.text.contains("machineType=..") ? QStringLiteral("..") : kType;
        EXPECT_EQ(row.stored, mgr.downloadFirmware(mgr.parseFirmwareInfo(description(row.text), type)));
        // A folder that does not exist gives an empty list, so {} also covers the case where it
        // was never made.
        EXPECT_EQ(row.files, QDir(folder).entryList(QDir::Files, QDir::Name));
        if (row.stored) {
            EXPECT_EQ(kFirmware, readFile(folder + "/x_20170915.bin"));
            // Neither the byte order mark nor the FIRMWARE_INTRO: prefix may reach the stored
            // notes.
            EXPECT_EQ("Faster homing", readFile(folder + "/x_20170915_en_US.intro"));
        }
    }
    EXPECT_TRUE(QDir(cache).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

TEST_F(FirmwareTest, ListingOffersNewerVerifiedDownloadsThenInstalledFiles) {
    install("x_20170801");
    install("x_20170601");
    // Each file holds its own name, so the digest written beside it is right at first. 20170915 is
    // newer than the newest installed stamp, 20170801, and is offered; 20170701 is older and left
    // out.
    for (const char* name : {"x_20170915", "x_20170701", "x_20170930"}) {
        const QString base = cache + "/" + kType + "/" + name;
        writeTestFile(base + ".bin", name);
        writeTestFile(base + ".bin.sha1", sha1(name).toLatin1());
        writeTestFile(base + "_de_DE.intro", "Hinweise");
    }
    // The newest download no longer matches its .sha1, so it must vanish from the list instead of
    // leading it.
    writeTestFile(cache + "/" + kType + "/x_20170930.bin", "changed after download");
    // There are no notes for Austria, so those for de_DE must be chosen by the language alone.
    ConfigMgr::instance().general.language = "de_AT";
    FirmwareMgr mgr(installed, cache);
    const QList<FirmwareFile> list = mgr.listFirmware(9, 235);
    EXPECT_EQ((QStringList{"x_20170915", "x_20170801", "x_20170601"}), baseNames(list))
        << "newer and verified downloads first; installed notes fall back to en_US";
    // The downloads have German notes only and drop out, while the installed files have English
    // ones and stay.
    ConfigMgr::instance().general.language = "en_US";
    EXPECT_EQ((QStringList{"x_20170801", "x_20170601"}), baseNames(mgr.listFirmware(9, 235)))
        << "downloads without notes for en_US";
    EXPECT_TRUE(list[0].introPath.endsWith("x_20170915_de_DE.intro"));
    EXPECT_EQ(kType, list[0].typeName);
}

TEST_F(FirmwareTest, EachBoardIsCheckedAtMostHourly) {
    serve(section(0, "x_20170915.bin", sha1(kFirmware), kNotes));
    const QString bin = cache + "/" + kType + "/x_20170915.bin";
    QDateTime now = QDateTime::currentDateTime();
    FirmwareMgr mgr(installed, cache);
    // The manager reads this variable as its time, so the test moves the hour forward by hand.
    mgr.setClock([&] { return now; });
    int downloaded = 0;
    QObject::connect(&mgr, &FirmwareMgr::firmwareDownloaded, [&] { ++downloaded; });
    mgr.checkBoard(9, 235);
    // Deleting the stored file makes the next check visible: the file comes back only if the
    // manager downloaded it again.
    EXPECT_TRUE(QFile::remove(bin));
    now = now.addSecs(3599);
    mgr.checkBoard(9, 235);
    EXPECT_FALSE(QFile::exists(bin)) << "checked less than an hour ago";
    // The hour is kept per board: the check of 235 just now does not hold back 236.
    mgr.checkBoard(9, 236);
    EXPECT_TRUE(QFile::exists(bin)) << "another board";
    EXPECT_TRUE(QFile::remove(bin));
    // 3599 + 1 seconds after the first check, so exactly one hour is already enough.
    now = now.addSecs(1);
    mgr.checkBoard(9, 235);
    EXPECT_TRUE(QFile::exists(bin));
    // The first check, the other board and the check after the full hour; the one at 3599 seconds
    // adds nothing.
    EXPECT_EQ(3, downloaded);
}

TEST_F(FirmwareTest, WorkerChecksAtOnceAndAgainWhenTheMachineChanges) {
    // One description for two machines. In the second notes value arg("%1") puts the marker back
    // as it was, and the replacement turns the x_ names into y_ names. The different names show
    // which section the worker took.
    serve(section(0, "x_20170915.bin", sha1(kFirmware), kNotes) +
          section(1, "y_20170915.bin", sha1(kFirmware), kNotes.arg("%1").replace("x_", "y_"), "2.00", "Mondrel 57"));
    served->write("fw/y_20170915.bin", kFirmware);
    served->write("fw/y_20170915_en_US.intro", kBom + "FIRMWARE_INTRO:57");
    served->write("fw/y_20170915_de_DE.intro", kBom + "FIRMWARE_INTRO:57");
    FirmwareMgr mgr(installed, cache);
    // Lives in this thread, so a signal from the worker is queued and the lambda runs here while
    // waitUntil handles events. The plain int counter is therefore never touched by two threads.
    QObject receiver;
    int downloaded = 0;
    QObject::connect(&mgr, &FirmwareMgr::firmwareDownloaded, &receiver, [&] { ++downloaded; });
    mgr.start();
    ASSERT_TRUE(waitUntil([&] { return downloaded == 1; }));
    EXPECT_EQ((QStringList{"x_20170915"}), baseNames(mgr.listFirmware(9, 235)));
    // Changing the machine must wake the worker; no time passes on a test clock here, so the
    // second download cannot come from the hourly rule.
    UiStateMgr::instance().setMachineId(12, nullptr);
    ASSERT_TRUE(waitUntil([&] { return downloaded == 2; }));
    EXPECT_EQ((QStringList{"y_20170915"}), baseNames(mgr.listFirmware(12, 230)));
    // The worker has to be finished before the manager and the folders are destroyed.
    EXPECT_TRUE(mgr.exitThread(-1));
}

// The printers attached, as the printer-link manager's device listing reports them.
class FakeUsb : public ComMgr::LinkFactory {
public:
    // Atomic because the test sets and reads these while another thread lists the devices.
    std::atomic<int> productId{0};
    std::atomic<int> listings{0};
    int listUsbPrinters(std::vector<com::UsbDeviceInfo>& devices) override {
        com::UsbDeviceInfo device;
        device.productId = static_cast<uint16_t>(productId.load());
        devices.push_back(device);
        // Counted after the product id has been read, so a test that sees the count rise can
        // change the id without altering that listing.
        ++listings;
        return 0;
    }
};

// A machine whose board may carry further product ids is checked only when one of its boards is
// attached, and only on a wake-up.
TEST_F(FirmwareTest, BoardsWithFurtherProductIdsAreCheckedWhenAttached) {
    serve(section(0, "x_20170915.bin", sha1(kFirmware), kNotes));
    auto usb = std::make_unique<FakeUsb>();
    // Kept because the pointer is moved into the manager below; it is valid until another factory
    // is set at the end of the test.
    FakeUsb& fake = *usb;
    fake.productId = 999;
    ComMgr::instance()->setLinkFactory(std::move(usb));
    // A copy, so that the further product id is not added to the shared machine definition.
    MachineDef machine = *UiStateMgr::instance().machine();
    machine.moreProductIds.insert(300, QString());
    FirmwareMgr mgr(installed, cache);
    QObject receiver;
    int downloaded = 0;
    QObject::connect(&mgr, &FirmwareMgr::firmwareDownloaded, &receiver, [&] { ++downloaded; });
    // Set before the worker starts, so its first check already knows of the further id. With 999
    // attached, that is not a board of this machine.
    mgr.setMachine(machine);
    mgr.start();
    // The worker must have looked at the wrong board once before the right one is attached.
    ASSERT_TRUE(waitUntil([&] { return fake.listings >= 1; }));
    fake.productId = 300;
    // The same machine again: the call serves as the wake-up, without which the newly attached
    // board would go unnoticed.
    mgr.setMachine(machine);
    ASSERT_TRUE(waitUntil([&] { return downloaded == 1; }));
    EXPECT_EQ((QStringList{"x_20170915"}), baseNames(mgr.listFirmware(9, 300)));
    // The worker ends first, so it cannot be listing devices on the fake while the next line
    // replaces it.
    EXPECT_TRUE(mgr.exitThread(-1));
    ComMgr::instance()->setLinkFactory(std::make_unique<ComMgr::LinkFactory>());
    ComMgr::instance()->exitThread(-1);
}

TEST_F(FirmwareTest, TwoDownloadsAtOnceTakeTurns) {
    auto slow = startFaultServer("/slow?n=6&ms=100");  // every firmware file: "ssssss", slowly
    ASSERT_NE(0, slow->port());
    // Built by hand instead of parsed: the firmware comes from the slow server, the notes from the
    // ordinary one. The digest is that of the six bytes the slow server sends.
    const QList<FirmwareInfo> entries{{kType, sha1("ssssss"), slow->url("/fw/x_20170915.bin"),
                                       QString(kNotes).replace("%1", served->server().url("")).split(", ")}};
    // Two managers over the same folders, so the turn-taking cannot rest on a lock that belongs to
    // one object.
    FirmwareMgr first(installed, cache);
    FirmwareMgr second(installed, cache);
    // Each thread writes its own element, and both are read after the threads have ended.
    bool stored[2] = {};
    std::unique_ptr<QThread> a(QThread::create([&] { stored[0] = first.downloadFirmware(entries); }));
    std::unique_ptr<QThread> b(QThread::create([&] { stored[1] = second.downloadFirmware(entries); }));
    a->start();
    b->start();
    ASSERT_TRUE(a->wait(60000));
    ASSERT_TRUE(b->wait(60000));
    EXPECT_NE(stored[0], stored[1]) << "one stored it, the other found it there";
    // Waits until the request is in the server's log, so that the count below does not run ahead
    // of it.
    ASSERT_TRUE(slow->waitForLine("GET /fw/x_20170915.bin"));
    // The second manager must find the stored file when its turn comes, without asking the server
    // for it again.
    EXPECT_EQ(1, slow->settledLines().count("GET /fw/x_20170915.bin"));
}

}  // namespace
