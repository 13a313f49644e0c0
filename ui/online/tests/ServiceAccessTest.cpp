// Requests to the information service against servers of the test on 127.0.0.1: bodies, failures,
// the transfer time-out, a stop from another thread; descriptions read as INI; markers; names.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>
#include <string>

#include "TestServer.h"
#include "testkit/ScopedEnv.h"
#include "testkit/UnusableTmpdirs.h"
#include "testkit/TempDir.h"
#include "ui/online/ServiceAccess.h"

namespace {

class ServiceAccessTest : public testing::Test {
protected:
    // The servers are started once for the whole suite, as the tests only read from them or open
    // new requests.
    static void SetUpTestSuite() {
        served = new ServedFolder;
        served->write("hello.txt", "hello body");
        served->write("empty", "");
        served->write("hundred", QByteArray(100, 'x'));
        // This points into the served folder, which owns the server, so it is not deleted on its
        // own and is invalid once served is gone.
        files = &served->server();
        // Released from its unique_ptr, so TearDownTestSuite() has to delete it.
        faults = startFaultServer().release();
    }
    static void TearDownTestSuite() {
        delete faults;
        delete served;
    }
    static ServedFolder* served;
    static TestServer* files;
    static TestServer* faults;
};
ServedFolder* ServiceAccessTest::served = nullptr;
TestServer* ServiceAccessTest::files = nullptr;
TestServer* ServiceAccessTest::faults = nullptr;

TEST_F(ServiceAccessTest, ServersStarted) {
    // Port 0 means that the server did not start. Failing here tells a broken setup from a fault
    // in the requests.
    ASSERT_NE(0, files->port());
    ASSERT_NE(0, faults->port());
}

TEST_F(ServiceAccessTest, FetchGivesTheBodyOrFails) {
    struct Row {
        const char* name;
        QString url;
        bool ok;
        QByteArray body;
    };
    // An empty file is a success with an empty body, so callers must look at ok and not at the
    // body. The file and data schemes are refused although Qt's network classes could read them,
    // and a connection dropped midway yields no partial body.
    const Row rows[] = {
        {"file served", files->url("/hello.txt"), true, "hello body"},
        {"empty file", files->url("/empty"), true, ""},
        {"not found status", files->url("/missing"), false, ""},
        {"local file scheme", "file:///etc/hostname", false, ""},
        {"data scheme", "data:text/plain,abc", false, ""},
        {"no URL", "", false, ""},
        {"dropped connection", faults->url("/drop?n=16"), false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RequestControl control;
        // Generous for a local server, yet it keeps a request that hangs from blocking the run.
        control.setTimeoutMs(20000);
        const FetchResult result = fetchUrl(row.url, &control);
        EXPECT_EQ(row.ok, result.ok);
        EXPECT_EQ(row.body, result.body);
    }
}

// The time-out restarts with every byte: a body that keeps coming completes, a stalled one fails.
TEST_F(ServiceAccessTest, TransferTimeOutEndsOnlyStalledRequests) {
    struct Row {
        const char* name;
        QString path;
        int timeoutMs;
        bool ok;
    };
    // The first two rows wait only 300 ms, since running into the limit is what they test. The
    // slow row asks for 6 bytes at 150 ms, so each pause stays far below its 3000 ms.
    const Row rows[] = {
        {"never answers", "/never", 300, false},
        {"stalls in the body", "/stall?n=16", 300, false},
        {"slow but steady", "/slow?n=6&ms=150", 3000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RequestControl control;
        control.setTimeoutMs(row.timeoutMs);
        const FetchResult result = fetchUrl(faults->url(row.path), &control);
        EXPECT_EQ(row.ok, result.ok);
        if (row.ok) {
            EXPECT_EQ(QByteArray(6, 's'), result.body);
        }
    }
}

TEST_F(ServiceAccessTest, StopFromAnotherThreadEndsTheRequestAndRefusesLaterOnes) {
    RequestControl control;  // the default time-out: only the stop can end this request
    // Both results start as successes with a text, so the checks below pass only if the fetches
    // really overwrote them.
    FetchResult first{true, "unset"};
    FetchResult second{true, "unset"};
    // fetchUrl() blocks its caller, so it runs on a thread of its own while the test's thread does
    // the stopping.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        first = fetchUrl(faults->url("/never"), &control);
        second = fetchUrl(files->url("/hello.txt"), &control);
    }));
    worker->start();
    // The stop has to wait until the server has seen the request. Earlier, it might come before
    // the request began and would test only the refusal.
    ASSERT_TRUE(faults->waitForLine("GET /never"));
    control.stop();
    // The results are read after the thread has ended, so there is no race on them.
    ASSERT_TRUE(worker->wait(60000));
    EXPECT_FALSE(first.ok);
    // This server would have answered: the request fails because a stopped control stays stopped.
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.body.isEmpty());
}

TEST_F(ServiceAccessTest, OversizedBodyFails) {
    RequestControl control;
    // The limit is inclusive: a body of 100 bytes fails at 99 and passes at 100.
    control.setMaxBodyBytes(99);
    EXPECT_FALSE(fetchUrl(files->url("/hundred"), &control).ok);
    control.setMaxBodyBytes(100);
    EXPECT_TRUE(fetchUrl(files->url("/hundred"), &control).ok);
}

TEST_F(ServiceAccessTest, FetchToFileWritesOnlyANonEmptyBody) {
    testkit::TempDir out;
    const QString path = QString::fromStdString(out.file("got"));
    EXPECT_TRUE(fetchUrlToFile(path, files->url("/hello.txt")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ("hello body", file.readAll());
    file.close();
    // Unlike fetchUrl(), which counts an empty body as a success, writing to a file treats it as a
    // failure.
    EXPECT_FALSE(fetchUrlToFile(path, files->url("/empty")));
    EXPECT_FALSE(fetchUrlToFile(path, files->url("/missing")));
}

// A link under the file's name is replaced, never written through: its target keeps its bytes.
TEST_F(ServiceAccessTest, FetchToFileNeverWritesThroughALink) {
    testkit::TempDir out;
    const std::string target = out.file("target");
    testkit::writeFile(target, "kept");
    const QString path = QString::fromStdString(out.file("got"));
    // The link is named path and points to target, so a plain write to path would change target.
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), path));
    EXPECT_TRUE(fetchUrlToFile(path, files->url("/hello.txt")));
    EXPECT_EQ("kept", testkit::readFile(target));
    // The name now belongs to a regular file that holds the body.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ("hello body", testkit::readFile(path.toStdString()));
}

TEST(IniBytesTest, ReadsTopLevelSectionsListsAndDates) {
    // The list in introUrl has a space after its comma, which must not end up in the second
    // address.
    const auto ini = readIniBytes(
        "version=1.0\nbeginTime=2026-03-01T08:30:00\nintroUrl=http://a/x_en_US.intro, http://a/x_de_DE.intro\n"
        "single=http://a/one\n[item0]\nurl_en_US=http://a/page\n");
    QSettings& s = ini->settings();
    EXPECT_EQ("1.0", s.value("version").toString());
    // The date carries no zone and is read as local time.
    EXPECT_EQ(QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::LocalTime), s.value("beginTime").toDateTime());
    EXPECT_EQ(QStringList({"http://a/x_en_US.intro", "http://a/x_de_DE.intro"}), s.value("introUrl").toStringList());
    // A value without a comma still reads as a list, of one entry.
    EXPECT_EQ(QStringList({"http://a/one"}), s.value("single").toStringList());
    // Keys below a section header are reached with the section's name and a slash.
    EXPECT_EQ("http://a/page", s.value("item0/url_en_US").toString());
    // Empty input gives usable settings without keys and not a null pointer.
    EXPECT_TRUE(readIniBytes("")->settings().allKeys().isEmpty());
}

// The bytes are read from a file in a folder of the run's own: in /tmp where TMPDIR names no folder
// that can hold one, and never at the root of the file system.
TEST(IniBytesTest, ReadWhereTmpdirCannotHoldTheFile) {
    // Made before TMPDIR is changed, so this folder itself does not depend on the rows.
    const testkit::TempDir dir;
    for (const testkit::UnusableTmpdir& row : testkit::unusableTmpdirs(dir)) {
        SCOPED_TRACE(row.name);
        // Listed before the read, so a file or folder left at the root shows as a difference
        // below.
        const std::string rootBefore = testkit::rootEntries();
        // Lives for one row, so the next row and later tests start from the former TMPDIR.
        const testkit::ScopedEnv tmpdir("TMPDIR", row.tmpdir.c_str());
        const auto ini = readIniBytes("version=1.0\n[item0]\nurl_en_US=http://a/page\n");
        EXPECT_EQ("1.0", ini->settings().value("version").toString());
        EXPECT_EQ("http://a/page", ini->settings().value("item0/url_en_US").toString());
        EXPECT_TRUE(ini->settings().fileName().startsWith("/tmp/mondrel-")) << ini->settings().fileName().toStdString();
        EXPECT_EQ(testkit::rootEntries(), rootBefore);
    }
    // The fallback must not create a missing folder to make TMPDIR usable.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("missing"))));
}

TEST(MarkerTest, NeedsTheByteOrderMarkAndTheWord) {
    const QByteArray marker = markerBytes("APP_INTRO:");
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows: the A of APP_INTRO would become part of \xBF. The F of FIRMWARE_INTRO below
    // needs the same split.
    EXPECT_TRUE(hasMarker("\xEF\xBB\xBF" "APP_INTRO:notes", marker));
    EXPECT_EQ("notes", stripMarker("\xEF\xBB\xBF" "APP_INTRO:notes", marker));
    EXPECT_FALSE(hasMarker("APP_INTRO:notes", marker));
    EXPECT_FALSE(hasMarker("\xEF\xBB\xBF" "FIRMWARE_INTRO:notes", marker));
    EXPECT_FALSE(hasMarker("", marker));
}

TEST(FileNameTest, OnlyPlainBaseNamesPass) {
    struct Row {
        const char* name;
        QString url;
        bool plain;
    };
    // The name is what follows the last slash, so an address ending in a slash gives an empty
    // name, which is refused. A query stays part of the name. The length limit is inclusive: 200
    // characters pass and 201 do not.
    const Row rows[] = {
        {"plain", "http://h/a/pic_en_US.png", true},
        {"query kept in the name", "http://h/a/pic.png?x=1", true},
        {"dot", "http://h/a/.", false},
        {"dot dot", "http://h/a/..", false},
        {"ends with a slash", "http://h/a/", false},
        {"backslash", "http://h/a/..\\..\\config", false},
        {"control character", QStringLiteral("http://h/a/x\ny.png"), false},
        {"too long", "http://h/" + QString(201, 'n'), false},
        {"longest allowed", "http://h/" + QString(200, 'n'), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.plain, isPlainFileName(urlFileName(row.url)));
    }
}

TEST(WebUrlTest, OnlyHttpAndHttpsGoToTheBrowser) {
    EXPECT_TRUE(isWebUrl("http://shop.invalid/page"));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(isWebUrl("HTTPS://shop.invalid/page"));
    EXPECT_FALSE(isWebUrl("file:///etc/passwd"));
    EXPECT_FALSE(isWebUrl("javascript:alert(1)"));
    // A bare path has no scheme and is refused like the foreign schemes above.
    EXPECT_FALSE(isWebUrl("/usr/bin/xterm"));
    EXPECT_FALSE(isWebUrl(""));
}

TEST(ServiceHostTest, EnvironmentMayPointOnlyAtTheLoopbackAddress) {
    struct Row {
        const char* value;
        QString host;
    };
    // The address may stand alone or with a port. The later rows contain it but name another host,
    // a user or a path, so looking for it at the start or anywhere in the value would not be
    // enough.
    for (const Row& row : {Row{"127.0.0.1:8123", "127.0.0.1:8123"}, Row{"127.0.0.1", "127.0.0.1"},
                           Row{"service.invalid", ""}, Row{"127.0.0.1.service.invalid", ""},
                           Row{"user@127.0.0.1", ""}, Row{"127.0.0.1/x", ""}}) {
        SCOPED_TRACE(row.value);
        qputenv("MONDREL_SERVICE_HOST", row.value);
        EXPECT_EQ(row.host, serviceHost());
        // A refused value leaves the host empty, and the address is then empty too instead of
        // falling back to some other server.
        if (!row.host.isEmpty()) EXPECT_EQ("http://" + row.host + "/3dapp/public/Strativ-Mondrel/adInfo", serviceUrl("adInfo"));
        else EXPECT_TRUE(serviceUrl("adInfo").isEmpty());
    }
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    qunsetenv("MONDREL_SERVICE_HOST");
}

}  // namespace
