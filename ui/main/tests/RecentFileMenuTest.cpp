/*
 * Checks that the recent files in the shared configuration, in the settings file and in the menu
 * stay in step. The configuration keeps them oldest first and the menu shows them newest first, so
 * expected lists pass through reversed before they are compared with the entries. A menu is filled
 * from the configuration when it is built, which is why the fixture, or the test itself, sets the
 * list beforehand. Changes then come through addFile, the clear entry or a real load, and the
 * fixture empties and saves the list afterwards.
 */
#include "ui/main/RecentFileMenu.h"

#include <gtest/gtest.h>

#include "LoadTestKit.h"
#include "app/ConfigMgr.h"
#include "app/PathTable.h"
#include "app/UiTextTable.h"
#include "ui/main/LoadDlgMgr.h"

namespace {

// The history group's list as the settings file holds it.
QStringList storedList() {
    // A second ConfigMgr on the same path reads the file itself, so a change that was made only in
    // the shared instance and never saved shows up as a difference.
    ConfigMgr reread(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")));
    return reread.history.recentFile;
}

// The file entries, top first, and whether the menu ends with a separator and the clear entry.
QStringList fileEntries(const QMenu& menu) {
    QStringList texts;
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        if (action->isSeparator()) break;
        texts << action->text();
    }
    EXPECT_GE(actions.size(), 2);
    // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value.
    // Without this check a menu of fewer than two actions would be indexed out of range.
    if (actions.size() >= 2) {
        EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
        EXPECT_EQ(actions.last()->text(), UiTextTable::text(48));
    }
    return texts;
}

QStringList reversed(QStringList list) {
    std::reverse(list.begin(), list.end());
    return list;
}

class RecentFileMenuTest : public testing::Test {
protected:
    void SetUp() override {
        history().recentFile = QStringList{"/m/old.stl", "/m/mid.obj", "/m/new.3mf"};
        ConfigMgr::instance().saveHistory();
    }
    void TearDown() override {
        history().recentFile.clear();
        ConfigMgr::instance().saveHistory();
    }
    static HistoryConfig& history() { return ConfigMgr::instance().history; }
};

TEST_F(RecentFileMenuTest, NewestOnTopAndEveryChangeIsWrittenAtOnce) {
    RecentFileMenu menu(nullptr);
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(fileEntries(menu), (QStringList{"/m/new.3mf", "/m/mid.obj", "/m/old.stl"}));

    const struct {
        const char* name;
        const char* added;
        QStringList list;  // oldest first
    } rows[] = {
        {"the newest again changes nothing", "/m/new.3mf", {"/m/old.stl", "/m/mid.obj", "/m/new.3mf"}},
        {"an older one moves to the top", "/m/old.stl", {"/m/mid.obj", "/m/new.3mf", "/m/old.stl"}},
        {"a new one goes on top", "/m/other.svp", {"/m/mid.obj", "/m/new.3mf", "/m/old.stl", "/m/other.svp"}},
        // A backslash is part of a file name here: the path stays as given, a file of its own.
        {"a backslash stays", "/m\\other.svp", {"/m/mid.obj", "/m/new.3mf", "/m/old.stl", "/m/other.svp", "/m\\other.svp"}},
    };
    // The rows build on one another, so their order matters. Adding /m/old.stl to old, mid, new
    // takes it from the front and appends it, giving mid, new, old.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        menu.addFile(QString::fromUtf8(row.added));
        EXPECT_EQ(history().recentFile, row.list);
        EXPECT_EQ(storedList(), row.list);
        EXPECT_EQ(fileEntries(menu), reversed(row.list));
    }
}

TEST_F(RecentFileMenuTest, TheSixteenthFilePushesTheOldestOutOfListAndMenu) {
    RecentFileMenu menu(nullptr);
    QStringList expected = history().recentFile;
    // The fixture's three files and these 13 make 16, one more than the limit of 15, so only the
    // last addition drops an entry.
    for (int i = 0; i < 13; ++i) {
        const QString file = QStringLiteral("/m/part%1.stl").arg(i);
        menu.addFile(file);
        expected << file;
        if (expected.size() > RecentFileMenu::maxCount) expected.removeFirst();
    }
    ASSERT_EQ(expected.size(), 15);
    EXPECT_EQ(expected.first(), "/m/mid.obj");  // the sixteenth file pushed old.stl out
    EXPECT_EQ(history().recentFile, expected);
    EXPECT_EQ(fileEntries(menu), reversed(expected));
}

TEST_F(RecentFileMenuTest, ALongerStoredListShrinksToTheLimitWithItsMenu) {
    history().recentFile.clear();
    // Written straight into the list, past addFile and its limit, so the menu starts with all 18
    // entries.
    for (int i = 0; i < 18; ++i) history().recentFile << QStringLiteral("/m/long%1.stl").arg(i);
    RecentFileMenu menu(nullptr);
    EXPECT_EQ(fileEntries(menu).size(), 18);
    menu.addFile(QStringLiteral("/m/fresh.stl"));
    EXPECT_EQ(history().recentFile.size(), 15);
    // 18 files and the fresh one make 19, so four must go in a single call: long0 to long3.
    EXPECT_EQ(history().recentFile.first(), "/m/long4.stl");
    EXPECT_EQ(fileEntries(menu), reversed(history().recentFile));
}

TEST_F(RecentFileMenuTest, ClearingDisablesTheMenuUntilTheNextFile) {
    RecentFileMenu menu(nullptr);
    menu.actions().last()->trigger();
    EXPECT_FALSE(menu.isEnabled());
    // The helper also checks that the separator and the clear entry are still there when no file
    // is left.
    EXPECT_TRUE(fileEntries(menu).isEmpty());
    EXPECT_TRUE(storedList().isEmpty());
    menu.addFile(QStringLiteral("/m/next.stl"));
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(fileEntries(menu), QStringList{"/m/next.stl"});
}

TEST_F(RecentFileMenuTest, AnEntryLoadsItsFileAndTheLoaderMovesItToTheTop) {
    freshScene();
    const QString cube = QStringLiteral(MONDREL_TEST_DATA "/mesh/openscad-cube.stl");
    history().recentFile = QStringList{cube, "/m/mid.obj"};
    RecentFileMenu menu(nullptr);
    // The list is cube, mid.obj, so the menu shows the cube second, at index 1. It is triggered
    // inside runJob because the load runs as a job whose events are wanted here.
    const QStringList events = runJob([&] { menu.actions()[1]->trigger(); });
    EXPECT_EQ(events.last(), "stoped");
    EXPECT_FALSE(events.join(" ").contains("errored")) << events.join("\n").toStdString();
    EXPECT_EQ(GraphMgr::instance().modelCount(), 1);
    EXPECT_EQ(history().recentFile, (QStringList{"/m/mid.obj", cube}));
    EXPECT_EQ(fileEntries(menu), (QStringList{cube, "/m/mid.obj"}));
    MsgBox::stopScript();
}

}  // namespace
