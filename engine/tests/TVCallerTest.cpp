// The engine caller against our real engine program: the command line it builds (the engine's echo
// mode prints what arrived), progress lines, fault modes of the engine, abort by kill.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include "engine/TVCaller.h"
#include "FaultMode.h"
#include "testkit/TempDir.h"

namespace {

using engine::ModelFile;
using engine::TVCaller;

// A caller that records every line, to see what the engine printed.
class RecordingCaller : public TVCaller {
public:
    void parseLine(const QByteArray& line) override {
        // The recorded copy loses its line end, but the base class gets the bytes as they came,
        // since it reads the progress from them.
        lines << QString::fromUtf8(line).trimmed();
        TVCaller::parseLine(line);
    }
    QStringList lines;
};

// The three sizes cover the forms a number can take on the command line: together they must arrive
// as 220x0.2x1e+06. The parameter file goes into the given folder, so the folder has to outlive
// the run.
SliceJob jobIn(const testkit::TempDir& dir) {
    SliceJob job;
    defaultSliceParams(job.params);
    job.enginePath = TVSLICER_PATH;
    job.configPath = QString::fromStdString(dir.file("conf.cfg"));
    job.sizeX = 220;
    job.sizeY = 0.2f;
    job.sizeZ = 1e6f;
    return job;
}

// Polls until the engine ends; the progress values seen, in order.
std::vector<float> runToEnd(TVCaller& caller) {
    // Values are kept only while poll returns true, so whatever the last call leaves in progress
    // is not recorded. The loop has no time limit and suits only runs in which the engine ends by
    // itself.
    std::vector<float> seen;
    float progress = 0;
    while (caller.poll(progress)) seen.push_back(progress);
    return seen;
}

// Cuts off the four characters of the prefix and skips other output, which leaves the arguments in
// the order the engine printed them.
QStringList echoed(const RecordingCaller& caller) {
    QStringList args;
    for (const QString& line : caller.lines)
        if (line.startsWith("arg:")) args << line.mid(4);
    return args;
}

struct CommandRow {
    const char* name;
    bool x3g;
    const char* outName;
    // Chooses the type word of the support mesh: 1 gives line-support and 0 gives tree-support.
    // The resin row passes 1 too, yet expects post-support.
    int supportType;
    QStringList expected;  // with DIR for the folder
};

class CommandLine : public testing::TestWithParam<CommandRow> {};

TEST_P(CommandLine, EngineReceivesExactlyTheList) {
    const CommandRow& row = GetParam();
    testkit::TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    SliceJob job = jobIn(dir);
    job.x3gOutput = row.x3g;
    // The layer height matters for the gradual heights below: 50 percent of 0.2 is 0.1, so the
    // pair 2, 50 must arrive as 2,0.1;.
    job.params.layerHeight = 0.2f;
    job.pauseHeights = {2.5f, 10};
    job.gradualHeights = {{2.0f, 50.0f}};
    job.resetTempsR = {{5.0f, 220.0f}};
    // The blank here and the one in the contour file's name show that an argument reaches the
    // engine in one piece.
    job.materialName = "Clear Resin";
    // The second entry has an empty path and must leave no trace in the command line.
    const std::vector<ModelFile> files = {{folder + "/m0.tvm", ModelFile::Mesh, 0},
                                          {QString(), ModelFile::Mesh, 1},
                                          {folder + "/s L.slc", ModelFile::SliceContours, 1},
                                          {folder + "/sup.tvm", ModelFile::SupportMesh, 1}};
    // Has to be in place before the engine starts. The silent part makes the engine end well after
    // the echo.
    FaultMode echo("echo,silent");
    RecordingCaller caller;
    ASSERT_EQ(0, caller.start(folder + "/" + row.outName, files, job, row.supportType));
    // The lines are complete only once the engine has ended, so the comparison must wait for this.
    runToEnd(caller);
    QStringList expected;
    // Works on a copy of each argument, because replace changes the string in place and the row is
    // const.
    for (QString arg : row.expected) expected << arg.replace("DIR", folder);
    EXPECT_EQ(expected, echoed(caller));
    EXPECT_TRUE(QFile::exists(job.configPath));  // the parameter file is written before the start
}

// Shared by the two filament rows, where each file keeps its own extruder. The resin row spells
// its models out because extruder 0 is expected for all of them there.
const QStringList kModels = {"--model", "file:DIR/m0.tvm*extruder:0*type:model*format:tvm",
                             "--model", "file:DIR/s L.slc*extruder:1*type:model*format:slc"};

// The first option follows the kind of output: -G for G-code, -X when x3g is asked for, -S for the
// SVG name, here in upper case. The resin row carries the material name but none of the pause,
// gradual height or temperature lists, although the job is the same.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLine,
    testing::Values(
        CommandRow{"Gcode", false, "out.gcode", 1,
                   QStringList{"-G", "DIR/out.gcode", "--config", "DIR/conf.cfg", "--maxsize", "220x0.2x1e+06"} + kModels +
                       QStringList{"--model", "file:DIR/sup.tvm*extruder:1*type:line-support*format:tvm",
                                   "--pause-heights", "2.5,10,", "--gradual-heights", "2,0.1;", "--reset-tempsR",
                                   "5,220;"}},
        CommandRow{"X3gTree", true, "out.x3g", 0,
                   QStringList{"-X", "DIR/out.x3g", "--config", "DIR/conf.cfg", "--maxsize", "220x0.2x1e+06"} + kModels +
                       QStringList{"--model", "file:DIR/sup.tvm*extruder:1*type:tree-support*format:tvm",
                                   "--pause-heights", "2.5,10,", "--gradual-heights", "2,0.1;", "--reset-tempsR",
                                   "5,220;"}},
        CommandRow{"Resin", false, "out.SVG", 1,
                   QStringList{"-S", "DIR/out.SVG", "--config", "DIR/conf.cfg", "--maxsize", "220x0.2x1e+06",
                               "--material-name", "Clear Resin", "--model",
                               "file:DIR/m0.tvm*extruder:0*type:model*format:tvm", "--model",
                               "file:DIR/s L.slc*extruder:0*type:model*format:slc", "--model",
                               "file:DIR/sup.tvm*extruder:0*type:post-support*format:tvm"}}),
    [](const testing::TestParamInfo<CommandRow>& info) { return std::string(info.param.name); });

TEST(CommandLineLists, EmptyListsAddNoOption) {
    SliceJob job;
    defaultSliceParams(job.params);
    const QStringList args = TVCaller::filamentArguments("o.gcode", {}, job, 1);
    // Six arguments are the output option, the parameter file and the size, each with its value.
    // The size comes last when no model or list follows, and an untouched job gives zeros.
    EXPECT_EQ(6, args.size());
    EXPECT_EQ("0x0x0", args.last());
}

// Six significant digits at most: 123456.7 is rounded to 123457, and a million needs seven digits
// and so changes to the exponent form.
TEST(CommandLineLists, NumbersInTheGeneralFormat) {
    EXPECT_EQ("220", TVCaller::number(220));
    EXPECT_EQ("0.2", TVCaller::number(0.2f));
    EXPECT_EQ("1e+06", TVCaller::number(1e6f));
    EXPECT_EQ("123457", TVCaller::number(123456.7f));
}

struct LineRow {
    const char* name;
    const char* line;
    float expected;
};

class ProgressLine : public testing::TestWithParam<LineRow> {};

TEST_P(ProgressLine, Parses) {
    TVCaller caller;
    // Sets a known value first. A row that expects 0.25 was ignored as no progress line, while a
    // row that expects 0 was taken as one whose value could not be read.
    caller.parseLine("progress:0.25\n");
    caller.parseLine(GetParam().line);
    EXPECT_FLOAT_EQ(GetParam().expected, caller.progress());
}

// The value is what follows the last colon, with blanks around it allowed. It must be a number as
// a whole: 0.6 finished gives 0, not 0.6.
INSTANTIATE_TEST_SUITE_P(Rows, ProgressLine,
                         testing::Values(LineRow{"Plain", "progress:0.5\n", 0.5f},
                                         LineRow{"Blanks", "progress:  0.5  \n", 0.5f},
                                         LineRow{"CarriageReturn", "progress:0.5\r\n", 0.5f},
                                         LineRow{"NotANumber", "progress:abc\n", 0.0f},
                                         LineRow{"NotAtStart", " progress:0.9\n", 0.25f},
                                         LineRow{"LastPiece", "progress:stage:0.75\n", 0.75f},
                                         LineRow{"FinishedToo", "progress:0.6 finished\n", 0.0f},
                                         LineRow{"Empty", "", 0.25f}),
                         [](const testing::TestParamInfo<LineRow>& info) { return std::string(info.param.name); });

TEST(EngineRun, MissingProgramDoesNotStart) {
    testkit::TempDir dir;
    SliceJob job = jobIn(dir);
    job.enginePath = QString::fromStdString(dir.file("no-such-engine"));
    TVCaller caller;
    EXPECT_EQ(-1, caller.start(QString::fromStdString(dir.file("o.gcode")), {}, job, 0));
    EXPECT_FALSE(caller.succeeded());
}

// The last member is the outcome after the engine has ended. Starting it must work in each row,
// even for a crash.
struct FaultRow {
    const char* name;
    const char* mode;
    bool succeeds;
};

class EngineFault : public testing::TestWithParam<FaultRow> {};

// Without model files the engine refuses its command line after acting out the fault.
TEST_P(EngineFault, EndsWithTheEnginesStatus) {
    testkit::TempDir dir;
    FaultMode fault(GetParam().mode);
    TVCaller caller;
    ASSERT_EQ(0, caller.start(QString::fromStdString(dir.file("o.gcode")), {}, jobIn(dir), 0));
    runToEnd(caller);
    EXPECT_EQ(GetParam().succeeds, caller.succeeded());
}

// The empty mode acts out no fault, so the refused command line itself is the failure. Silent
// turns the same refusal into a success, and modes joined by a comma act together.
INSTANTIATE_TEST_SUITE_P(Rows, EngineFault,
                         testing::Values(FaultRow{"Crash", "crash", false}, FaultRow{"NonZeroExit", "exit", false},
                                         FaultRow{"BadCommandLine", "", false}, FaultRow{"Silent", "silent", true},
                                         FaultRow{"FloodThenSilent", "flood,silent", true}),
                         [](const testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

TEST(EngineRun, GarbageProgressReadsAsZeroOrOutOfRange) {
    testkit::TempDir dir;
    FaultMode fault("garbage,silent");
    RecordingCaller caller;
    ASSERT_EQ(0, caller.start(QString::fromStdString(dir.file("o.gcode")), {}, jobIn(dir), 0));
    runToEnd(caller);
    // A value beyond 1 reaches the caller as printed, and odd progress output does not make the
    // run a failure.
    EXPECT_TRUE(caller.lines.contains("progress: 7"));
    EXPECT_TRUE(caller.succeeded());
}

TEST(EngineRun, KillEndsAHangingEngine) {
    testkit::TempDir dir;
    FaultMode fault("hang");
    TVCaller caller;
    ASSERT_EQ(0, caller.start(QString::fromStdString(dir.file("o.gcode")), {}, jobIn(dir), 0));
    // Waits for the first real progress, so that the kill meets an engine already at work. Should
    // the engine end too early, the ASSERT leaves the test and the loop cannot run forever.
    float progress = 0;
    while (progress < 0.1f) ASSERT_TRUE(caller.poll(progress));
    caller.kill();
    // The first poll after the kill must already report the end, and a killed run never counts as
    // a success.
    EXPECT_FALSE(caller.poll(progress));
    EXPECT_FALSE(caller.succeeded());
}

}  // namespace
