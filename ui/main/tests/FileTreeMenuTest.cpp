/*
 * Builds the menu over small folder trees in a temporary directory and checks its entries, their
 * order and the paths it reports when an entry is triggered.
 */
#include "ui/main/FileTreeMenu.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/TempDir.h"

namespace {

// Entry texts of a menu, sub-menus marked with a trailing "/".
QStringList entries(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->menu() ? action->text() + "/" : action->text());
    return texts;
}

TEST(FileTreeMenuTest, FoldersBecomeSubMenusAndAcceptedFilesEntriesInNameOrder) {
    testkit::TempDir dir;
    namespace fs = std::filesystem;
    const fs::path root = dir.path();
    for (const char* folder : {"Zeta", "alpha", "empty"}) fs::create_directory(root / folder);
    // With the suffixes given below, readme.txt and Zeta/d.gx must be left out, while b.STL must
    // stay although its suffix is in capitals.
    for (const char* file : {"b.STL", "a.obj", "readme.txt", "Zeta/c.3mf", "Zeta/d.gx"}) std::ofstream(root / file) << "x";
    // A link back up the tree would nest menus without end: linked folders are left out.
    fs::create_directory_symlink(root, root / "Zeta" / "loop");
    fs::create_directory_symlink(root / "alpha", root / "beta");

    FileTreeMenu menu(QString::fromStdString(root.string()), {"stl", "obj", "3mf"}, nullptr);
    // Files and folders are sorted together without regard to case, so alpha comes before b.STL
    // and Zeta last. A folder with no files still gets its sub-menu.
    EXPECT_EQ(entries(menu), (QStringList{"a.obj", "alpha/", "b.STL", "empty/", "Zeta/"}));
    auto* zeta = qobject_cast<FileTreeMenu*>(menu.actions().last()->menu());
    ASSERT_NE(zeta, nullptr);
    EXPECT_EQ(entries(*zeta), QStringList{"c.3mf"});

    // QMenu has a triggered signal of its own that carries the QAction, so the overload with the
    // path is picked explicitly.
    QSignalSpy chosen(&menu, qOverload<const QString&>(&FileTreeMenu::triggered));
    // The choice in the sub-menu must arrive at the top menu's signal, with the full path.
    zeta->actions().first()->trigger();
    menu.actions().first()->trigger();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0][0].toString(), QString::fromStdString((root / "Zeta" / "c.3mf").string()));
    EXPECT_EQ(chosen[1][0].toString(), QString::fromStdString((root / "a.obj").string()));
}

TEST(FileTreeMenuTest, AMissingFolderGivesAnEmptyMenu) {
    FileTreeMenu menu(QStringLiteral("/nonexistent/examples"), {"stl"}, nullptr);
    EXPECT_TRUE(menu.actions().isEmpty());
}

}  // namespace
