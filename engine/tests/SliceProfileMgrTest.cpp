/*
 * Checks that slice profiles, kept by machine id and name, survive in INI files. The fixture
 * points the static SliceProfileMgr at the test's own folder, and calling setFolder again makes it
 * read that folder anew. Tests therefore change a profile, save it, restart and compare, which
 * separates what reached the disk from what was only in memory. Others place files by hand to
 * check how names, odd values and conflicts are handled.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include <filesystem>
#include <stdexcept>

#include "GermanLocale.h"
#include "engine/SliceProfileMgr.h"
#include "testkit/TempDir.h"

using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

class SliceProfileMgrTest : public ::testing::Test {
protected:
    // The manager is reached through static calls, so its state outlasts a test; setting the
    // folder here replaces what the test before it left behind.
    void SetUp() override { SliceProfileMgr::setFolder(folder()); }
    QString folder() const { return QString::fromStdString(dir_.path().string()); }
    std::string file(const char* name) const { return dir_.file(name); }
    // What a new start of the program sees.
    void restart() { SliceProfileMgr::setFolder(folder()); }
    // Lists the whole folder, so a leftover helper file would fail the comparison too. Directory
    // iteration has no fixed order, hence the sort; it goes by bytes, which puts B.profile before
    // a.profile.
    std::vector<std::string> filesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempDir dir_;
};

// Keeps the container's own order, which the list test depends on.
QStringList names(const SliceProfileMgr::Profiles& profiles) {
    QStringList list;
    for (const auto& entry : profiles) list << entry.first;
    return list;
}

}  // namespace

TEST_F(SliceProfileMgrTest, EscapedFileNameAndRestart) {
    SolutionExpert e;
    // This value needs more than six significant digits, so the equality check after the restart
    // fails unless the file keeps the full precision of a float.
    e.layerHeight = 0.123456789f;
    e.perimeterStartMode = 2;
    e.varZHeights = {{1, 50}, {2.5f, 80}};
    e.pauseHeights = {10};
    e.supportEnable = false;
    e.wallExcludeInterior = true;
    e.fanExtraState = 1;
    ASSERT_TRUE(SliceProfileMgr::addProfile(9, QStringLiteral("my/profile"), e));
    // The slash is replaced by its character code, 47. The real name is stored inside the file as
    // profileName.
    EXPECT_EQ(filesOnDisk(), std::vector<std::string>{"9_my47profile.profile"});
    EXPECT_EQ(SliceProfileMgr::profileFileName(9, QStringLiteral("my/profile")),
              folder() + QStringLiteral("/9_my47profile.profile"));
    const QSettings written(QString::fromStdString(file("9_my47profile.profile")), QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("profileName")).toString(), QStringLiteral("my/profile"));
    EXPECT_EQ(written.value(QStringLiteral("machineId")).toInt(), 9);
    EXPECT_EQ(written.allKeys().size(), 112);  // id, name and the 110 fields
    EXPECT_EQ(written.value(QStringLiteral("fanExtraState")).toInt(), 1);

    restart();
    // The slash comes back from the stored name; from the file name alone, an escaped slash could
    // not be told from a typed 47.
    EXPECT_EQ(names(SliceProfileMgr::profiles(9)), QStringList{QStringLiteral("my/profile")});
    EXPECT_EQ(SliceProfileMgr::profile(9, QStringLiteral("my/profile")), e);
}

TEST_F(SliceProfileMgrTest, FileNameEscapes) {
    // Each character that gets escaped appears once and turns into its decimal code, such as 92
    // for the backslash and 124 for the bar. The %1 and %2 must come through unchanged, although
    // QString::arg would take them for place markers.
    QString name = QStringLiteral("a\\b/c:d*e?f\"g<h>i|j%1%2");
    // The null character becomes the 0 at the end of the expected name.
    name += QChar(0);
    EXPECT_EQ(SliceProfileMgr::profileFileName(12, name),
              folder() + QStringLiteral("/12_a92b47c58d42e63f34g60h62i124j%1%20.profile"));
    // A folder given with a trailing slash must not lead to a double slash in the path.
    SliceProfileMgr::setFolder(folder() + QStringLiteral("/"));
    EXPECT_EQ(SliceProfileMgr::profileFileName(1, QStringLiteral("x")), folder() + QStringLiteral("/1_x.profile"));
}

TEST_F(SliceProfileMgrTest, ListAddSaveRemove) {
    // A machine without profiles gives an empty list, not an error.
    EXPECT_TRUE(SliceProfileMgr::profiles(4).empty());
    SolutionExpert e;
    ASSERT_TRUE(SliceProfileMgr::addProfile(4, QStringLiteral("b"), e));
    ASSERT_TRUE(SliceProfileMgr::addProfile(4, QStringLiteral("a"), e));
    ASSERT_TRUE(SliceProfileMgr::addProfile(4, QStringLiteral("C"), e));
    ASSERT_TRUE(SliceProfileMgr::addProfile(5, QStringLiteral("a"), e));
    EXPECT_EQ(names(SliceProfileMgr::profiles(4)), (QStringList{"C", "a", "b"}));  // exact string order

    // profile() returns a reference to the stored entry, so this edit changes memory only;
    // saveProfile then puts it on disk.
    SliceProfileMgr::profile(4, QStringLiteral("a")).infillDensity = 40;
    ASSERT_TRUE(SliceProfileMgr::saveProfile(4, QStringLiteral("a")));
    e.infillDensity = 30;
    ASSERT_TRUE(SliceProfileMgr::addProfile(4, QStringLiteral("b"), e));  // replaces
    // The result is the number of profiles removed, so an unknown name gives 0 and does not throw.
    EXPECT_EQ(SliceProfileMgr::removeProfile(4, QStringLiteral("C")), 1);
    EXPECT_EQ(SliceProfileMgr::removeProfile(4, QStringLiteral("nothing")), 0);
    EXPECT_EQ(filesOnDisk(), (std::vector<std::string>{"4_a.profile", "4_b.profile", "5_a.profile"}));

    restart();
    EXPECT_EQ(names(SliceProfileMgr::profiles(4)), (QStringList{"a", "b"}));
    EXPECT_EQ(SliceProfileMgr::profile(4, QStringLiteral("a")).infillDensity, 40.0f);
    EXPECT_EQ(SliceProfileMgr::profile(4, QStringLiteral("b")).infillDensity, 30.0f);
    // Machine 5 still has the 15 it was added with. Neither the edit of machine 4's profile of the
    // same name nor the later change to e reached it.
    EXPECT_EQ(SliceProfileMgr::profile(5, QStringLiteral("a")).infillDensity, 15.0f);
}

TEST_F(SliceProfileMgrTest, UnknownNames) {
    try {
        // Looking up an unknown name must throw and not create an empty entry, unlike profiles(),
        // which accepts an unknown machine.
        SliceProfileMgr::profile(3, QStringLiteral("none"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "invalid profile name");
    }
    EXPECT_THROW(SliceProfileMgr::saveProfile(3, QStringLiteral("none")), std::runtime_error);
    // The file appears after the folder was read, under exactly the file name that machine 3 and
    // none would get, but its content belongs to another profile. Removing must go by the loaded
    // profiles and leave it on disk.
    writeFile(file("3_none.profile"), "[General]\nmachineId=7\nprofileName=other\n");
    EXPECT_EQ(SliceProfileMgr::removeProfile(3, QStringLiteral("none")), 0);
    EXPECT_EQ(filesOnDisk(), std::vector<std::string>{"3_none.profile"});
}

TEST_F(SliceProfileMgrTest, HandWrittenFiles) {
    // Without machineId and profileName the profile lands under machine 0, named after the file
    // without its suffix. The leading 9_ is not taken as a machine id.
    writeFile(file("9_test.profile"), "[General]\nlayerHeight=0.25\n");
    // There is no [General] line here; keys ahead of any section header are read the same way.
    writeFile(file("x.profile"),
              "machineId=2\nprofileName=hand\n"
              "fanMode=9\nperimeterStartMode=2\nbaseSpeed=45.5\ntravelSpeed=nan\nminSpeed=abc\n"
              "supportEnable=FALSE\nraftEnable=yes\nvarLHeightEnable=0\n"
              "pauseHeights=10,x,20\nvarZHeights=\"1,50;2;3,60;\"\n"
              // Unquoted, the settings library splits the text at its commas (and ends it at ';').
              "heightTempsR=5,210\nheightTempsL=\"4,200;\"\n");
    // Names machine 2 but lacks the .profile suffix, so the count of 1 at the end shows that it is
    // ignored.
    writeFile(file("notes.txt"), "machineId=2\n");
    restart();
    const SolutionExpert& t = SliceProfileMgr::profile(0, QStringLiteral("9_test"));
    EXPECT_EQ(t.layerHeight, 0.25f);
    EXPECT_EQ(t.firstHeight, 0.27f);

    const SolutionExpert& h = SliceProfileMgr::profile(2, QStringLiteral("hand"));
    EXPECT_EQ(h.fanMode, 9);  // no range check in profile files
    EXPECT_EQ(h.perimeterStartMode, 2);
    EXPECT_EQ(h.baseSpeed, 45.5f);
    EXPECT_EQ(h.travelSpeed, 80.0f);  // a non-finite number keeps the default
    EXPECT_EQ(h.minSpeed, 0.0f);      // not a number: 0, as the variant conversion gives
    // Booleans follow Qt's text conversion: false in any case and 0 mean false, while other
    // non-empty text such as yes means true.
    EXPECT_FALSE(h.supportEnable);
    EXPECT_TRUE(h.raftEnable);
    EXPECT_FALSE(h.varLHeightEnable);
    // The text 10,x,20 comes out as no heights at all, not as 10 and 20.
    EXPECT_TRUE(h.pauseHeights.isEmpty());
    // The lone 2 has no second number and is dropped, while the pairs on both sides of it stay.
    EXPECT_EQ(h.varZHeights, (PairList{{1, 50}, {3, 60}}));
    EXPECT_EQ(h.heightTempsR, (PairList{{5, 210}}));
    EXPECT_EQ(h.heightTempsL, (PairList{{4, 200}}));
    EXPECT_EQ(h.bridgeSpeed, 80.0f);  // absent key
    EXPECT_EQ(SliceProfileMgr::profiles(2).size(), 1u);
}

// A file copied or renamed by hand is read under its own name; saving moves the profile to the file
// of its computed name, so a restart brings back neither old values nor a removed profile.
TEST_F(SliceProfileMgrTest, ASavedProfileLeavesTheFileItWasReadFrom) {
    // The computed name would be 9_mine.profile, so this file stands for a copy made by hand, with
    // a key that the manager does not know.
    writeFile(file("copied.profile"), "[General]\nmachineId=9\nprofileName=mine\ninfillDensity=7\nnote=kept\n");
    restart();
    SliceProfileMgr::profile(9, QStringLiteral("mine")).infillDensity = 12;
    ASSERT_TRUE(SliceProfileMgr::saveProfile(9, QStringLiteral("mine")));
    EXPECT_EQ(filesOnDisk(), (std::vector<std::string>{"9_mine.profile"}));
    const QSettings moved(QString::fromStdString(file("9_mine.profile")), QSettings::IniFormat);
    EXPECT_EQ(moved.value(QStringLiteral("note")).toString(), QStringLiteral("kept"));  // other keys stay
    restart();
    // The value must be the saved 12; a leftover copied.profile could have brought back the 7.
    EXPECT_EQ(SliceProfileMgr::profile(9, QStringLiteral("mine")).infillDensity, 12.0f);
    EXPECT_EQ(SliceProfileMgr::removeProfile(9, QStringLiteral("mine")), 1);
    restart();
    EXPECT_TRUE(SliceProfileMgr::profiles(9).empty());
    EXPECT_TRUE(filesOnDisk().empty());
}

TEST_F(SliceProfileMgrTest, LastListedOfTheSameNameWins) {
    // All four files claim the same machine and name, and the density tells which one was used.
    // c.PROFILE comes after a and B whether or not sorting ignores case, and it also shows that
    // the suffix matches in capitals. d.txt would come later still but has the wrong suffix.
    writeFile(file("B.profile"), "[General]\nmachineId=9\nprofileName=same\ninfillDensity=2\n");
    writeFile(file("a.profile"), "[General]\nmachineId=9\nprofileName=same\ninfillDensity=1\n");
    writeFile(file("c.PROFILE"), "[General]\nmachineId=9\nprofileName=same\ninfillDensity=3\n");
    writeFile(file("d.txt"), "[General]\nmachineId=9\nprofileName=same\ninfillDensity=4\n");
    restart();
    EXPECT_EQ(SliceProfileMgr::profiles(9).size(), 1u);
    EXPECT_EQ(SliceProfileMgr::profile(9, QStringLiteral("same")).infillDensity, 3.0f);
    EXPECT_EQ(SliceProfileMgr::removeProfile(9, QStringLiteral("same")), 1);
    // Only the file that the winning profile was read from is deleted.
    EXPECT_EQ(filesOnDisk(), (std::vector<std::string>{"B.profile", "a.profile", "d.txt"}));
}

TEST_F(SliceProfileMgrTest, RefusesNamesThatWouldShareAFile) {
    SolutionExpert e;
    ASSERT_TRUE(SliceProfileMgr::addProfile(9, QStringLiteral("foo"), e));
    ASSERT_TRUE(SliceProfileMgr::addProfile(9, QStringLiteral("a47b"), e));
    writeFile(file("9_byhand.profile"), "[General]\nmachineId=9\nprofileName=other\n");
    // The restart makes the manager learn that 9_byhand.profile belongs to the profile named
    // other.
    restart();
    // The rows run in order on the same folder, so accepted names stay for the rows after them.
    struct Row {
        int machine;
        const char* name;
        bool ok;
    } rows[] = {
        {9, "FOO", false},     // same file on a file system that ignores case
        {9, "a/b", false},     // escapes to the other's file name
        {9, "ByHand", false},  // the file another profile was read from
        {9, "foo", true},      // its own file: replaced
        {8, "FOO", true},      // another machine, another file
        {9, "bar", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SliceProfileMgr::addProfile(row.machine, QString::fromLatin1(row.name), e), row.ok);
        // A refused name must not stay in memory either, in contrast to a profile whose file
        // merely cannot be written.
        EXPECT_EQ(SliceProfileMgr::profiles(row.machine).count(QString::fromLatin1(row.name)), row.ok ? 1u : 0u);
    }
    // "9_" + 240 + ".profile" is 250 bytes, the longest that leaves room for the lock file.
    EXPECT_TRUE(SliceProfileMgr::addProfile(9, QString(240, QLatin1Char('x')), e));
    // One character more gives 2 + 241 + 8 = 251 bytes and is refused.
    EXPECT_FALSE(SliceProfileMgr::addProfile(9, QString(241, QLatin1Char('x')), e));
    // The limit counts bytes, not characters: 121 letters of two bytes each make 242, plus 10 for
    // prefix and suffix.
    EXPECT_FALSE(SliceProfileMgr::addProfile(9, QString(121, QChar(0x00e9)), e));  // 252 bytes in UTF-8
    // The refused ByHand row must not have written into the other profile's file.
    EXPECT_EQ(readFile(file("9_byhand.profile")), "[General]\nmachineId=9\nprofileName=other\n");
}

TEST_F(SliceProfileMgrTest, UnwritableFileIsReported) {
    // A directory under the computed file name blocks writing whatever rights the user running the
    // test has.
    std::filesystem::create_directory(file("6_blocked.profile"));
    SolutionExpert e;
    EXPECT_FALSE(SliceProfileMgr::addProfile(6, QStringLiteral("blocked"), e));
    // Kept in memory all the same, as the dialog may still slice with it.
    EXPECT_EQ(SliceProfileMgr::profiles(6).count(QStringLiteral("blocked")), 1u);
    // The profile is known, so a failed save returns false; the exception is kept for unknown
    // names.
    EXPECT_FALSE(SliceProfileMgr::saveProfile(6, QStringLiteral("blocked")));
}

TEST_F(SliceProfileMgrTest, OtherKeysOfAFileStay) {
    writeFile(file("1_keep.profile"), "[General]\nmachineId=1\nprofileName=keep\nnote=mine\n");
    restart();
    ASSERT_TRUE(SliceProfileMgr::saveProfile(1, QStringLiteral("keep")));
    const QSettings s(QString::fromStdString(file("1_keep.profile")), QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("note")).toString(), QStringLiteral("mine"));
    // The file had no layerHeight before. Saving adds the profile's fields, here the default 0.18,
    // to the existing file and keeps the foreign note.
    EXPECT_EQ(s.value(QStringLiteral("layerHeight")).toFloat(), 0.18f);
}

TEST_F(SliceProfileMgrTest, FilesIgnoreTheProcessLocale) {
    // The locale object stays in scope to the end, so both writing and reading happen under it.
    engine_test::GermanLocale german;
    // Commas separate the list entries, so a decimal comma from the locale would make 1.5 and 2.5
    // unreadable as two numbers.
    writeFile(file("2_plain.profile"), "[General]\nmachineId=2\nprofileName=plain\nlayerHeight=0.25\n"
                                       "pauseHeights=\"1.5,2.5,\"\n");
    SolutionExpert e;
    e.retractLen = 2.75f;
    e.heightTempsR = {{1.5f, 215}};
    ASSERT_TRUE(SliceProfileMgr::addProfile(2, QStringLiteral("typed"), e));
    restart();
    EXPECT_EQ(SliceProfileMgr::profile(2, QStringLiteral("plain")).layerHeight, 0.25f);
    EXPECT_EQ(SliceProfileMgr::profile(2, QStringLiteral("plain")).pauseHeights, (FloatList{1.5f, 2.5f}));
    EXPECT_EQ(SliceProfileMgr::profile(2, QStringLiteral("typed")), e);
}

TEST_F(SliceProfileMgrTest, NamesBeyondAscii) {
    // The comma and the semicolon have a meaning of their own in INI files, so the stored name has
    // to be quoted or escaped to come back whole. In the file name both stay as they are.
    const QString name = QStringLiteral("Profil f\u00fcr PLA, fein; \u4e2d");
    SolutionExpert e;
    e.platTemp = 60;
    ASSERT_TRUE(SliceProfileMgr::addProfile(3, name, e));
    EXPECT_EQ(filesOnDisk(), std::vector<std::string>{"3_Profil f\u00fcr PLA, fein; \u4e2d.profile"});
    restart();
    EXPECT_EQ(names(SliceProfileMgr::profiles(3)), QStringList{name});
    EXPECT_EQ(SliceProfileMgr::profile(3, name).platTemp, 60.0f);
}

// Files written before the back fan and the wall's holes were kept load both as defaults.
TEST_F(SliceProfileMgrTest, OlderFileWithoutBackFanLoadsDefaults) {
    {
        // The inner block ends the life of this QSettings object, which writes pending values to
        // disk, before the restart reads the folder.
        QSettings old(QString::fromStdString(file("12_old.profile")), QSettings::IniFormat);
        old.setValue(QStringLiteral("machineId"), 12);
        old.setValue(QStringLiteral("profileName"), QStringLiteral("old"));
        old.setValue(QStringLiteral("layerHeight"), 0.2);
    }
    restart();
    const SolutionExpert& loaded = SliceProfileMgr::profile(12, QStringLiteral("old"));
    EXPECT_FLOAT_EQ(0.2f, loaded.layerHeight);
    EXPECT_EQ(0, loaded.fanExtraState);
    EXPECT_FALSE(loaded.wallExcludeInterior);
}
