// The private folder of the logs: made, tightened when it is the user's own and nobody else could
// write in it, refused otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/PrivateFolder.h"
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

}  // namespace
