/*
 * Checks how paths are joined, which folders PathTable names and creates, and how a file or name
 * is picked for a language. One test reads the program-wide table through the static path(), while
 * the others build tables of their own on folders inside a TempDir, so that they can prepare the
 * cache folder beforehand. The temp work folder gets the closest look: a table uses the one in the
 * cache if it can be made private, and otherwise makes a fresh one that lasts as long as the
 * table. The tests that change TMPDIR put it back before going on.
 */
#include "app/PathTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "TestHome.h"
#include "base/PrivateFolder.h"
#include "com/ComLog.h"
#include "testkit/ScopedEnv.h"
#include "testkit/UnusableTmpdirs.h"
#include "testkit/TempDir.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

TEST(PathTableTest, JoinsAddASeparatorOnlyWhenMissing) {
    EXPECT_EQ(joinPath("C:/a/", "b"), "C:/a/b");
    // A trailing backslash counts as a separator too, so no slash is added after it.
    EXPECT_EQ(joinPath("C:/a\\", "b"), "C:/a\\b");
    EXPECT_EQ(joinPath("C:/a", "b"), "C:/a/b");
    EXPECT_EQ(joinPath3("C:/a/", "b", "c"), "C:/a/b/c");
    const char* const names[] = {"b", "c", "d", nullptr};
    EXPECT_EQ(joinPathList("C:/a/", names), "C:/a/b/c/d");
    const char* const none[] = {nullptr};
    // Without names the folder comes back unchanged, with no separator added.
    EXPECT_EQ(joinPathList("C:/a", none), "C:/a");
}

TEST(PathTableTest, FolderTableLiesInTheHomeAndBesideTheProgram) {
    const QString home = q(testHome().string());
    const QString app = QCoreApplication::applicationDirPath();
    const struct {
        PathId id;
        QString path;
        bool created;
    } rows[] = {
        {AdDir, home + "/.config/Mondrel/ad", true},
        {ConfigDir, home + "/.config/Mondrel", true},
        {ProfileDir, home + "/.config/Mondrel/slice_profile", true},
        {DataDir, app + "/data", true},  // the build copies the translations there
        {DocDir, app + "/doc", false},
        {EngineDir, app + "/engine", false},
        {ExampleDir, app + "/example", false},
        {FirmwareDir, app + "/firmware", false},
        {FirmwareCacheDir, home + "/.config/Mondrel/firmware2.00", true},
        {HomeDir, home, true},
        {TempDir, home + "/.cache/Mondrel", true},
        {AppDir, app, true},
        {DocumentsDir, home + "/Documents/Mondrel", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(PathTable::path(row.id), row.path);
        // The flag is checked both ways: a row with false must name a folder that does not exist
        // after the table was built.
        EXPECT_EQ(QDir(row.path).exists(), row.created);
    }
    EXPECT_TRUE(base::isPrivateFolder(PathTable::path(TempDir).toStdString()));
    EXPECT_EQ(com::logFolder(), PathTable::path(TempDir).toStdString());  // printer link logs go there too
}

TEST(PathTableTest, TempWorkFolderOfTheUsersOwnIsClosedAndUsed) {
    testkit::TempDir dir;
    const QString root = q(dir.path().string());
    QDir().mkpath(root + "/cache/Mondrel");
    // These permissions are 0755: others may read the folder but not write to it. Such a folder is
    // closed and kept, not replaced.
    QFile::setPermissions(root + "/cache/Mondrel", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                        QFile::ExeOther);
    // The constructor reports a replaced work folder on stderr, so empty output here means the
    // prepared folder was accepted.
    testing::internal::CaptureStderr();
    const PathTable own(root + "/home", root + "/config", root + "/cache", root + "/app");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(own.at(TempDir), root + "/cache/Mondrel");
    EXPECT_TRUE(base::isPrivateFolder(own.at(TempDir).toStdString()));
    EXPECT_EQ(own.note(), "");
}

// A temp work folder that others could have prepared is left exactly as it is: the run works in a
// private folder made for it in the system's temp folder, says why, and that folder goes with the
// table.
TEST(PathTableTest, TempWorkFolderThatIsNotPrivateIsLeftAndAFreshPrivateOneUsed) {
    // make() builds the unsuitable folder at the given path, and reason is a piece of text that
    // the table's note must contain.
    struct Row {
        const char* name;
        std::function<bool(const std::string& path)> make;  // false: this machine cannot make the case
        const char* reason;
    };
    // The two writable rows set their mode with chmod because the umask would strip bits from the
    // mode given to mkdir.
    const Row rows[] = {
        {"a link in its place",
         [](const std::string& p) { return mkdir((p + "-real").c_str(), 0700) == 0 && symlink((p + "-real").c_str(), p.c_str()) == 0; },
         "symbolic link"},
        {"another user's", [](const std::string& p) {
             // Giving a folder to another user takes root. Run as anybody else, this row is
             // reported as a failure instead of being passed over silently.
             return geteuid() == 0 && mkdir(p.c_str(), 0700) == 0 && chown(p.c_str(), 65534, 65534) == 0;
         },
         "another user"},
        {"writable by anybody", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 01777) == 0; },
         "open to other users"},
        {"writable by its group", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0770) == 0; },
         "open to other users"},
    };
    // A null result means the variable was not set, which is different from set but empty.
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testkit::TempDir dir;
        const QString root = q(dir.path().string());
        QDir().mkpath(root + "/cache");
        QDir().mkpath(root + "/tmp");
        const std::string folder = dir.file("cache/Mondrel");
        if (!row.make(folder)) {
            ADD_FAILURE() << "cannot make the case here";
            continue;
        }
        // lstat looks at the link itself rather than its target, so the first row compares the
        // link before and after.
        struct stat before {};
        ASSERT_EQ(lstat(folder.c_str(), &before), 0);
        // From here until TMPDIR is restored there are EXPECTs but no ASSERTs, since a failed
        // ASSERT returns at once and would leave the changed variable to later tests.
        qputenv("TMPDIR", (root + "/tmp").toUtf8());
        QString fresh;
        {
            testing::internal::CaptureStderr();
            const PathTable table(root + "/home", root + "/config", root + "/cache", root + "/app");
            // The capture ends right after construction, so it holds just what the constructor
            // wrote.
            const std::string said = testing::internal::GetCapturedStderr();
            fresh = table.at(TempDir);
            EXPECT_TRUE(fresh.startsWith(root + "/tmp/Mondrel-")) << fresh.toStdString();
            EXPECT_TRUE(base::isPrivateFolder(fresh.toStdString()));
            EXPECT_NE(table.note().indexOf(row.reason), -1) << table.note().toStdString();
            EXPECT_NE(table.note().indexOf(fresh), -1) << table.note().toStdString();
            EXPECT_EQ(said, table.note().toStdString() + "\n");
            // The test's own tmp folder started empty, so one entry means that no other folder was
            // made or left behind on the way.
            EXPECT_EQ(1, QDir(root + "/tmp").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
        }
        qputenv("TMPDIR", tmpBefore);
        // Putting back a null value leaves the variable set but empty, so one that was unset
        // before has to be removed.
        if (tmpBefore.isNull()) qunsetenv("TMPDIR");
        EXPECT_FALSE(QFileInfo::exists(fresh)) << "removed with the table";
        struct stat after {};
        ASSERT_EQ(lstat(folder.c_str(), &after), 0);
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(before.st_uid, after.st_uid);
        // For the link this lists the target folder, which shows that nothing was written through
        // the link either.
        EXPECT_TRUE(QDir(q(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
    }
}

// Where TMPDIR names no folder that can hold the fresh temp work folder, it is made in /tmp: never
// at the root of the file system (where Qt's temp path of a missing TMPDIR would put it), and the
// run goes on.
TEST(PathTableTest, AFreshTempWorkFolderIsMadeInTmpWhereTmpdirCannotHoldIt) {
    testkit::TempDir dir;
    const QString root = q(dir.path().string());
    QDir().mkpath(root + "/cache");
    const std::string folder = dir.file("cache/Mondrel");
    // A link in place of the work folder forces a fresh one. It is made once for all rows, because
    // the tables leave it alone.
    ASSERT_EQ(symlink(dir.path().c_str(), folder.c_str()), 0);
    for (const testkit::UnusableTmpdir& row : testkit::unusableTmpdirs(dir)) {
        SCOPED_TRACE(row.name);
        const std::string rootBefore = testkit::rootEntries();
        QString fresh;
        {
            // Declared before the table, this is undone after it, so the table still removes its
            // folder under the changed TMPDIR.
            const testkit::ScopedEnv tmpdir("TMPDIR", row.tmpdir.c_str());
            testing::internal::CaptureStderr();
            const PathTable table(root + "/home", root + "/config", root + "/cache", root + "/app");
            // The text is not needed, but the capture must be ended, as gtest allows one stderr
            // capture at a time.
            testing::internal::GetCapturedStderr();
            fresh = table.at(TempDir);
            EXPECT_TRUE(fresh.startsWith("/tmp/Mondrel-")) << fresh.toStdString();
            EXPECT_TRUE(base::isPrivateFolder(fresh.toStdString()));
            // The entries of the root folder are compared while the table is alive, when a
            // misplaced folder would still be there.
            EXPECT_EQ(testkit::rootEntries(), rootBefore);
        }
        EXPECT_FALSE(QFileInfo::exists(fresh)) << "removed with the table";
    }
    // The unusable values must stay as they were: the missing folder is not created and the plain
    // file keeps its content.
    EXPECT_FALSE(QFileInfo::exists(q(dir.file("missing"))));
    EXPECT_EQ(testkit::readFile(dir.file("plain")), "x");
}

TEST(PathTableTest, DocumentsFolderIsMadeOneLevelOnly) {
    testkit::TempDir dir;
    const QString root = q(dir.path().string());
    // None of the four folders exists yet. The config folders are made along with their missing
    // parents, but the documents folder needs its parent to be there.
    const PathTable table(root + "/home", root + "/config", root + "/cache", root + "/app");
    EXPECT_TRUE(QDir(table.at(ConfigDir)).exists());
    EXPECT_TRUE(QDir(table.at(AdDir)).exists());
    EXPECT_FALSE(QDir(table.at(DocumentsDir)).exists());  // no home/Documents to make it in
}

class LocalizedFileTest : public testing::Test {
protected:
    void put(const char* name) { testkit::writeFile(dir_.file(name), "x"); }
    // Returns the bare file name, so that expectations need not spell the temporary folder.
    // Nothing found stays an empty string.
    QString find(const char* language) {
        const QString found = findLocalizedFile(q(dir_.path().string()), "guide_", language, ".pdf");
        return found.isEmpty() ? QString() : found.mid(found.lastIndexOf('/') + 1);
    }
    testkit::TempDir dir_;
};

TEST_F(LocalizedFileTest, PrefersExactThenSameCountryThenAnyCountryThenEnglish) {
    // With these two files, de_DE matches exactly, de_AT falls back to de_DE, and fr_FR, having no
    // French file, ends at en_US.
    put("guide_de_DE.pdf");
    put("guide_en_US.pdf");
    EXPECT_EQ(find("de_DE"), "guide_de_DE.pdf");
    EXPECT_EQ(find("de_AT"), "guide_de_DE.pdf");
    EXPECT_EQ(find("fr_FR"), "guide_en_US.pdf");
}

TEST_F(LocalizedFileTest, AnyCountryOfTheLanguageBeforeEnglish) {
    // Neither de_AT nor de_DE is there, so the Swiss file is taken, as the right language counts
    // for more than English.
    put("guide_de_CH.pdf");
    put("guide_en_US.pdf");
    EXPECT_EQ(find("de_AT"), "guide_de_CH.pdf");
}

TEST_F(LocalizedFileTest, NameComparisonIsCaseSensitive) {
    // The capital G keeps the name from matching, and with no English file to fall back on the
    // result is empty.
    put("Guide_de_DE.pdf");
    EXPECT_EQ(find("de_DE"), QString());
    EXPECT_EQ(findLocalizedFile("/nonexistent/folder", "guide_", "de_DE", ".pdf"), QString());
}

TEST(PickLocalizedNameTest, MatchesTheLastPathComponent) {
    // The prefix is matched after the last slash, but the whole entry is returned. zh_TW takes the
    // zh_CN entry, and it_IT falls back to en_US.
    const QStringList names{"http://host/notes/fw_en_US.txt", "http://host/notes/fw_zh_CN.txt"};
    EXPECT_EQ(pickLocalizedName(names, "fw_", "zh_TW", ".txt"), names[1]);
    EXPECT_EQ(pickLocalizedName(names, "fw_", "it_IT", ".txt"), names[0]);
    EXPECT_EQ(pickLocalizedName({}, "fw_", "it_IT", ".txt"), QString());
}

}  // namespace
