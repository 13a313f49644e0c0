// avrdude from Debian, run against the stand-in board on a pseudo-terminal: the flashed bytes are
// those of the HEX file, and each fault makes avrdude fail in its own way. (A silent board keeps
// avrdude retrying for minutes; the firmware job's tests show it being stopped.)
#include <gtest/gtest.h>

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "PtyBoard.h"
#include "Stk500v2Board.h"
#include "testkit/TempDir.h"

extern char** environ;

namespace {

// Runs a program with the given arguments (never through a shell), its output into a file.
int runProgram(const std::vector<std::string>& args, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A firmware image of a few pages that do not end on a page boundary, as a HEX file.
std::string makeHexFile(const testkit::TempDir& dir) {
    std::string bytes;
    for (int i = 0; i < 1500; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    testkit::writeFile(dir.file("firmware.bin"), bytes);
    EXPECT_EQ(0, runProgram({"objcopy", "-I", "binary", "-O", "ihex", dir.file("firmware.bin"), dir.file("firmware.hex")},
                            dir.file("objcopy.log")));
    return dir.file("firmware.hex");
}

struct Case {
    const char* name;
    avrboard::Fault fault;
    bool succeeds;
    size_t hashes;  // '#' characters avrdude prints
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AvrBoardTest : public testing::TestWithParam<Case> {};

TEST_P(AvrBoardTest, AvrdudeFlashesTheBoard) {
    const Case& c = GetParam();
    testkit::TempDir dir;
    const std::string hex = makeHexFile(dir);
    avrboard::Stk500v2Board board(c.fault);
    avrboard::PtyBoard pty(board);
    const int exitCode = runProgram({"avrdude", "-C/etc/avrdude.conf", "-cstk500v2", "-P" + pty.devicePath(), "-b57600",
                                     "-D", "-Uflash:w:" + hex + ":i", "-pm2560"},
                                    dir.file("avrdude.log"));
    const std::string log = testkit::readFile(dir.file("avrdude.log"));
    SCOPED_TRACE(log);
    EXPECT_EQ(c.succeeds, exitCode == 0);
    EXPECT_EQ(c.hashes, static_cast<size_t>(std::count(log.begin(), log.end(), '#')));
    if (c.succeeds) {
        ASSERT_EQ(0, runProgram({"objcopy", "-I", "ihex", "-O", "binary", hex, dir.file("back.bin")}, dir.file("o.log")));
        const std::string expected = testkit::readFile(dir.file("back.bin"));
        // avrdude writes whole pages: the tail of the last page is padded with erased bytes.
        const std::vector<uint8_t> flashed = board.writtenFlash();
        ASSERT_GE(flashed.size(), expected.size());
        EXPECT_EQ(expected, std::string(flashed.begin(), flashed.begin() + static_cast<long>(expected.size())));
        EXPECT_TRUE(std::all_of(flashed.begin() + static_cast<long>(expected.size()), flashed.end(),
                                [](uint8_t b) { return b == 0xFF; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, AvrBoardTest,
                         testing::Values(Case{"Sound", avrboard::Fault::None, true, 100},
                                         Case{"WrongSignature", avrboard::Fault::WrongSignature, false, 0},
                                         Case{"ReadBackDiffers", avrboard::Fault::ReadBackDiffers, false, 100}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
