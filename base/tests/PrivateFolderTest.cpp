// The private folder of the logs: made, tightened when it is the user's own and nobody else could
// write in it, refused otherwise; a fresh one made for a run; files made anew in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/PrivateFolder.h"
#include "testkit/ScopedEnv.h"
#include "testkit/TempDir.h"

using testkit::TempDir;

namespace {

struct FolderRow {
    const char* name;
    std::function<bool(const std::string&)> prepare;  // false: this machine cannot make the case
    bool accepted;
    const char* reason;  // part of the error when refused
    unsigned modeAfter;  // 0: no folder there afterwards
};

void PrintTo(const FolderRow& row, std::ostream* out) { *out << row.name; }

const FolderRow kRows[] = {
    {"missing", [](const std::string&) { return true; }, true, "", 0700},
    {"private", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, true, "", 0700},
    {"openToOthers", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0755) == 0; },
     true, "", 0700},
    // Anybody may have planted links or files in it: refused, and left as it was.
    {"writableByAll", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 01777) == 0; },
     false, "open to other users", 01777},
    // A member of the group may have planted links in it before it would be closed.
    {"writableByGroup", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0770) == 0; },
     false, "open to other users", 0770},
    {"symbolicLink",
     [](const std::string& p) { return mkdir((p + ".real").c_str(), 0700) == 0 && symlink((p + ".real").c_str(), p.c_str()) == 0; },
     false, "symbolic link", 0},
    {"plainFile", [](const std::string& p) { return testkit::writeFile(p, "x"), true; }, false, "not a folder", 0},
    // Only root can hand a folder to another user; it is left exactly as it was.
    {"anotherUsers",
     [](const std::string& p) {
         return geteuid() == 0 && mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0755) == 0 && chown(p.c_str(), 65534, 65534) == 0;
     },
     false, "another user", 0755},
};

class PrivateFolder : public ::testing::TestWithParam<FolderRow> {};

TEST_P(PrivateFolder, IsMadeOrTightenedOrRefused) {
    const FolderRow& row = GetParam();
    TempDir dir;
    const std::string path = dir.file("work");
    if (!row.prepare(path)) GTEST_SKIP() << "cannot set up this case here";
    std::string error;
    EXPECT_EQ(base::makePrivateFolder(path, &error), row.accepted) << error;
    EXPECT_EQ(base::isPrivateFolder(path), row.accepted);
    if (!row.accepted) {
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
    struct stat st;
    if (row.modeAfter != 0) {
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, row.modeAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrivateFolder, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FreshPrivateFolderTest, IsMadePrivateAndRemovedWithWhatItHoldsButNotWhatItsLinksName) {
    TempDir dir;
    const std::string outside = dir.file("outside");
    testkit::writeFile(outside, "kept");
    std::string made;
    {
        const base::FreshPrivateFolder fresh({dir.path().string()}, "run-");
        ASSERT_FALSE(fresh.path().empty()) << fresh.error();
        made = fresh.path();
        EXPECT_EQ(made.rfind(dir.file("run-"), 0), 0u) << made;
        EXPECT_TRUE(base::isPrivateFolder(made));
        testkit::writeFile(made + "/ui.log", "lines");
        ASSERT_EQ(symlink(outside.c_str(), (made + "/link").c_str()), 0);
        const base::FreshPrivateFolder second({dir.path().string()}, "run-");
        EXPECT_NE(second.path(), made);
    }
    struct stat st;
    EXPECT_NE(lstat(made.c_str(), &st), 0) << "removed at the end";
    EXPECT_EQ(testkit::readFile(outside), "kept");
}

// A parent that cannot hold it (missing, no folder, one where not even root may make anything) is
// passed over for the next; where none can, the error names each.
TEST(FreshPrivateFolderTest, IsMadeInTheFirstParentThatCanHoldIt) {
    TempDir dir;
    const std::string good = dir.path().string();
    const std::string missing = dir.file("missing");
    const std::string plainFile = dir.file("plain");
    testkit::writeFile(plainFile, "x");
    const struct {
        const char* name;
        std::vector<std::string> parents;
    } rows[] = {
        {"a missing folder first", {missing, good}},
        {"a plain file first", {plainFile, good}},
        {"a folder nobody can make anything in first", {"/proc", good}},
        {"none can hold it", {missing, plainFile, "/proc"}},
        {"no parent", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const base::FreshPrivateFolder fresh(row.parents, "run-");
        const bool made = std::find(row.parents.begin(), row.parents.end(), good) != row.parents.end();
        EXPECT_EQ(fresh.path().rfind(good + "/run-", 0) == 0, made) << fresh.path();
        EXPECT_EQ(fresh.error().empty(), made) << fresh.error();
        if (made) {
            EXPECT_TRUE(base::isPrivateFolder(fresh.path()));
            continue;
        }
        for (const std::string& parent : row.parents)
            EXPECT_NE(fresh.error().find(parent + "/run-"), std::string::npos) << fresh.error();
    }
    EXPECT_EQ(access(missing.c_str(), F_OK), -1) << "nothing made where a parent was missing";
    EXPECT_EQ(testkit::readFile(plainFile), "x");
}

// TMPDIR first where it names a folder other than the root by an absolute path, then /tmp; whether
// it can hold anything is left to the making.
TEST(TempFoldersTest, TmpdirFirstThenTheSystems) {
    const struct {
        const char* tmpdir;  // null: unset
        std::vector<std::string> folders;
    } rows[] = {
        {nullptr, {"/tmp"}},
        {"", {"/tmp"}},
        {"/nowhere/missing", {"/nowhere/missing", "/tmp"}},
        {"/var/run/user/7//", {"/var/run/user/7", "/tmp"}},
        {"relative/to/the/start", {"/tmp"}},
        {"/tmp/", {"/tmp"}},
        {"/", {"/tmp"}},
        {"//", {"/tmp"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tmpdir ? row.tmpdir : "unset");
        const testkit::ScopedEnv tmpdir("TMPDIR", row.tmpdir);
        EXPECT_EQ(base::tempFolders(), row.folders);
    }
}

// Whatever had the name goes (a link is removed, its target kept as it was); the new file is
// written, and a folder of that name makes the creation fail.
TEST(CreateNewFileTest, NeverWritesThroughWhatHadTheName) {
    TempDir dir;
    const std::string target = dir.file("target");
    testkit::writeFile(target, "target");
    const std::string dangling = dir.file("dangling-target");
    struct Row {
        const char* name;
        std::function<void(const std::string&)> before;
        bool made;
    };
    const Row rows[] = {
        {"missing", [](const std::string&) {}, true},
        {"earlier file", [](const std::string& p) { testkit::writeFile(p, "earlier run"); }, true},
        {"link to a file", [&](const std::string& p) { ASSERT_EQ(symlink(target.c_str(), p.c_str()), 0); }, true},
        {"dangling link", [&](const std::string& p) { ASSERT_EQ(symlink(dangling.c_str(), p.c_str()), 0); }, true},
        {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.file(std::string("new-") + row.name);
        row.before(path);
        const int fd = base::createNewFile(path);
        EXPECT_EQ(fd >= 0, row.made) << std::strerror(errno);
        if (fd < 0) continue;
        ASSERT_EQ(write(fd, "new", 3), 3);
        close(fd);
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(testkit::readFile(path), "new");
    }
    EXPECT_EQ(testkit::readFile(target), "target");
    struct stat st;
    EXPECT_NE(lstat(dangling.c_str(), &st), 0) << "no file made where a dangling link pointed";
}

}  // namespace
