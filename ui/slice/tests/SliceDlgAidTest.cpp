// The output name under the printer's limit and the questions shared by both slicing dialogs.
#include "SliceTestKit.h"

#include <cmath>

#include "app/PathTable.h"
#include "base/NumberText.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"

namespace {

struct NameCase {
    const char* name;
    QString fileName;
    int limit;
    QString expected;
};

QString times(const QString& piece, int n) { return piece.repeated(n); }

class FitFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FitFileNameTest, CutsWholeCharactersToTheLimit) {
    const NameCase& c = GetParam();
    const QString fitted = SliceDlgAid::fitFileName(QFileInfo(QStringLiteral("/some/folder/") + c.fileName), c.limit);
    EXPECT_EQ(c.expected, fitted);
    const QByteArray utf8 = fitted.toUtf8();
    EXPECT_LE(utf8.size(), c.limit);
    EXPECT_EQ(fitted, QString::fromUtf8(utf8));  // valid UTF-8 both ways
}

INSTANTIATE_TEST_SUITE_P(
    Names, FitFileNameTest,
    testing::Values(
        NameCase{"Ascii40To36", times("a", 37) + ".gx", 36, times("a", 33) + ".gx"},
        NameCase{"Umlauts", times(QStringLiteral("ä"), 20) + ".gx", 36, times(QStringLiteral("ä"), 16) + ".gx"},
        // Four bytes and two UTF-16 units each: never half of one.
        NameCase{"Emoji", times(QStringLiteral("\U0001F600"), 10) + ".gx", 36,
                 times(QStringLiteral("\U0001F600"), 8) + ".gx"},
        // The accent stays with its letter: a cut before it would leave a bare "e".
        NameCase{"CombiningMarks", "x" + times(QStringLiteral("e\u0301"), 11) + ".gx", 36,
                 "x" + times(QStringLiteral("e\u0301"), 10) + ".gx"},
        NameCase{"X3gLimit30", times("b", 40) + ".x3g", 30, times("b", 26) + ".x3g"},
        NameCase{"SuffixLongerThanTheLimit", "a." + times("s", 40), 36, "a." + times("s", 34)}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

class ChooseOutputFileTest : public testing::Test {
protected:
    void SetUp() override { UiStateMgr::instance().setMachineId(9, nullptr); }
    void TearDown() override { MsgBox::stopScript(); }
    QString path(const QString& name) const { return QString::fromStdString(dir.path().string()) + "/" + name; }

    testkit::TempDir dir;
};

TEST_F(ChooseOutputFileTest, ANameWithinTheLimitPassesUnchanged) {
    MsgBox::script({});
    const QString name = times("n", 33) + ".gx";
    nameInSaveDialog(path(name));
    QString chosen;
    EXPECT_TRUE(SliceDlgAid::get().chooseOutputFile(chosen, nullptr));
    EXPECT_EQ(path(name), chosen);
    EXPECT_TRUE(MsgBox::asked().empty());
    // Whether the folder takes the file was tried without leaving anything there.
    EXPECT_TRUE(QDir(path({})).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ChooseOutputFileTest, YesShortensAndAnExistingShortNameIsKeptUntilTheSliceReplacesIt) {
    const QString shortName = times("a", 33) + ".gx";
    QFile old(path(shortName));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old print");
    old.close();
    MsgBox::script({QMessageBox::Yes, QMessageBox::Yes});
    nameInSaveDialog(path(times("a", 37) + ".gx"));
    QString chosen;
    EXPECT_TRUE(SliceDlgAid::get().chooseOutputFile(chosen, nullptr));
    EXPECT_EQ(path(shortName), chosen);
    ASSERT_EQ(2u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(526).arg(shortName), MsgBox::asked()[0].text);
    EXPECT_TRUE(MsgBox::asked()[1].text.contains(shortName));
    EXPECT_EQ("old print", contents(path(shortName)));
}

TEST_F(ChooseOutputFileTest, NoOpensTheSaveDialogAgainAndCancellingEnds) {
    MsgBox::script({QMessageBox::No});
    const QString longName = path(times("a", 37) + ".gx");
    whenModal<FileSaveDlg>([=](FileSaveDlg* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(longName);
        QMetaObject::invokeMethod(dialog, "accept");
        nameInSaveDialog(QString());  // the second save dialog is cancelled
    });
    QString chosen;
    EXPECT_FALSE(SliceDlgAid::get().chooseOutputFile(chosen, nullptr));
    EXPECT_EQ(1u, MsgBox::asked().size());
}

// A folder the slice could not write its file into is refused before slicing, with the folder
// named.
struct FolderCase {
    const char* name;
    QString folder;
};

class UnwritableFolderTest : public ChooseOutputFileTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(UnwritableFolderTest, IsRefusedBeforeSlicing) {
    const QString folder = GetParam().folder.isEmpty() ? path("missing") : GetParam().folder;
    MsgBox::script({});
    nameInSaveDialog(folder + "/out.gx");
    QString chosen;
    EXPECT_FALSE(SliceDlgAid::get().chooseOutputFile(chosen, nullptr));
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(687).arg(folder), MsgBox::asked()[0].text);
}

// The process folder takes no new files, whoever asks (the tests may run as the administrator, for
// whom permission bits are no obstacle).
INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolderTest,
                         testing::Values(FolderCase{"ReadOnly", QStringLiteral("/proc")}, FolderCase{"Missing", {}}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// Why a slice cannot be made, said in its box after the general text. The engine folder as the job
// builder finds it, in the test's own folder: a missing folder, a program that cannot run, a
// parameter file that is garbage.
struct EngineFolderCase {
    const char* name;
    bool folder;
    bool executable;
    const char* parameters;  // the base parameter file, null for the engine's own
    TextId reason;           // 0: the job is built
    const char* named;       // the file or folder the reason names, relative to the engine folder
};

class EngineFolderTest : public testing::TestWithParam<EngineFolderCase> {
protected:
    void TearDown() override { MsgBox::stopScript(); }
    testkit::TempDir dir;
};

TEST_P(EngineFolderTest, TheBoxSaysWhatIsWrong) {
    const EngineFolderCase& c = GetParam();
    const QString engine = QString::fromStdString(dir.file("engine"));
    const QString real = joinPath(PathTable::path(EngineDir), QStringLiteral("default-fdm.cfg"));
    if (c.folder) {
        QDir().mkpath(engine);
        testkit::writeFile(dir.file("engine/tvslicer"), "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(engine + "/tvslicer", c.executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        if (c.parameters) testkit::writeFile(dir.file("engine/default-fdm.cfg"), c.parameters);
        else ASSERT_TRUE(QFile::copy(real, engine + "/default-fdm.cfg"));
    }
    SliceJob job;
    const QString reason = SliceDlgAid::fillJob(job, engine);
    if (!c.reason) {
        EXPECT_EQ("", reason);
        EXPECT_EQ(engine + "/tvslicer", job.enginePath);
        return;
    }
    EXPECT_EQ(UiTextTable::text(c.reason).arg(engine + c.named), reason);
    MsgBox::script({});
    SliceDlgAid::showCannotSlice(reason);
    ASSERT_EQ(1u, MsgBox::asked().size());
    EXPECT_EQ(UiTextTable::text(529) + "\n" + reason, MsgBox::asked()[0].text);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EngineFolderTest,
    testing::Values(EngineFolderCase{"Usable", true, true, nullptr, 0, ""},
                    EngineFolderCase{"FolderMissing", false, false, nullptr, 681, ""},
                    EngineFolderCase{"ProgramNotExecutable", true, false, nullptr, 682, "/tvslicer"},
                    EngineFolderCase{"GarbageParameterFile", true, true, "\x01\x02 garbage\n[[[\nno key here\n", 683,
                                     "/default-fdm.cfg"}),
    [](const testing::TestParamInfo<EngineFolderCase>& info) { return std::string(info.param.name); });

// Why a slice failed, in the failure box after the general text: the slice job's message for an
// engine that cannot start, crashes, ends with an error, refuses models outside the volume, writes
// a print file outside it, finds nothing to print, or a print that would begin in the air (a part
// of the models or of the supports; the log and the box name the model by its file's name, and the
// box gives the height of the part's underside as the engine does).
struct RunFailureCase {
    const char* name;
    const char* fault;   // of our engine
    const char* script;  // a stand-in engine instead (shell script body; "$2" is its output)
    bool executable;
    float size;  // the machine's size along every axis as the job gives it to the engine
    TextId reason;
    float thickness = 0;  // of a 20 mm square sheet on the plate instead of the 20 mm cube, when given
    bool trayOnAFin = false;  // besides the cube: an open tray 5 mm up on a fin of no thickness
    const char* partOf = nullptr;  // what the log says the part that begins in the air is a part of
    double underside = 0;          // that part's underside over the plate, within a layer
};

// A tray open at its top, 10 mm square and 1 mm deep, held 5 mm over the plate by a fin of a single
// face (wound so that the tray's walls count as material): the fin has no area to print, so the
// print would begin with the tray's bottom, in the air.
tvmesh::MeshInstance trayOnAFin() {
    auto mesh = std::make_shared<tvmesh::Mesh>();
    mesh->vertices = {{-5, -5, 5}, {5, -5, 5}, {5, 5, 5}, {-5, 5, 5}, {-5, -5, 6}, {5, -5, 6},
                      {5, 5, 6},   {-5, 5, 6}, {-3, 0, 0}, {3, 0, 0}, {3, 0, 5}, {-3, 0, 5}};
    mesh->indices = {0, 1, 2, 0, 2, 3, 0, 5, 1, 0, 4, 5, 1, 6, 2, 1, 5, 6,
                     2, 7, 3, 2, 6, 7, 3, 4, 0, 3, 7, 4, 8, 10, 9, 8, 11, 10};
    mesh->computeFaceNormals();
    mesh->updateBBox();
    return {mesh, tvmesh::Mat4()};
}

class RunFailureTest : public testing::TestWithParam<RunFailureCase> {
protected:
    void SetUp() override { UiStateMgr::instance().setMachineId(9, nullptr); }
    void TearDown() override {
        qunsetenv("TVSLICER_FAULT");
        MsgBox::stopScript();
        GraphMgr::instance().newProj();
    }
    testkit::TempDir dir;
};

TEST_P(RunFailureTest, TheBoxSaysWhatWentWrong) {
    const RunFailureCase& c = GetParam();
    if (c.trayOnAFin) {
        const std::string tray = dir.file("tray.stl");
        ASSERT_EQ(0, tvmesh::saveMesh(tray, {trayOnAFin()}, true));
        loadOnPlate(QString::fromStdString(tray));
        // Into the same file for the engine as the tray: one extruder prints both.
        ASSERT_TRUE(runJob([] { LoadDlgMgr::instance().loadFile(dataFile("slicing/cube.stl")); }).contains("finished"));
    } else if (c.thickness > 0) {
        const std::string sheet = dir.file("sheet.stl");
        ASSERT_EQ(0, tvmesh::saveMesh(sheet, {{Simple3DObject::makeCube(20), tvmesh::Mat4::scaling({1, 1, c.thickness / 20})}},
                                      true));
        loadOnPlate(QString::fromStdString(sheet));
    } else {
        loadOnPlate(dataFile("slicing/cube.stl"));
    }
    SliceJob job;
    ASSERT_TRUE(SliceDlgAid::get().buildJob(job));
    if (c.fault) qputenv("TVSLICER_FAULT", c.fault);
    if (c.script) {
        testkit::writeFile(dir.file("outside.gcode"),
                           ";layer:0.3\nG1 X0 Y0 Z0.3 F1200\nG1 X10 Y0 E1\nG1 X900 Y0 E2\n");
        testkit::writeFile(dir.file("engine.sh"), std::string("#!/bin/sh\n") + c.script + "\n");
        QFile::setPermissions(QString::fromStdString(dir.file("engine.sh")),
                              QFile::ReadOwner | (c.executable ? QFile::ExeOwner : QFile::Permissions()));
        job.enginePath = QString::fromStdString(dir.file("engine.sh"));
    }
    if (c.size > 0) job.sizeX = job.sizeY = job.sizeZ = c.size;
    const QString output = QString::fromStdString(dir.file("cube.gx"));
    testing::internal::CaptureStdout();
    const QStringList events =
        runJob([&] { SliceDlgAid::get().startSlice(output, job, false, false, nullptr, nullptr); });
    const std::string log = testing::internal::GetCapturedStdout();
    QString reason = UiTextTable::text(c.reason);
    if (c.reason == 682) reason = reason.arg(job.enginePath);
    if (c.partOf) {
        const std::string opening = "The print would begin in the air at z ";
        const size_t at = log.find(opening);
        ASSERT_NE(std::string::npos, at) << log;
        EXPECT_NE(std::string::npos, log.find(std::string(": a part of ") + c.partOf + " begins there", at)) << log;
        double z = 0;
        ASSERT_GT(base::parseDoublePrefix(std::string_view(log).substr(at + opening.size()), z), 0u) << log;
        EXPECT_NEAR(c.underside, z, job.params.layerHeight) << log;
        // The box gives it to the hundredth.
        const QString height = QString::number(std::round(z * 100) / 100);
        reason = c.reason == 694 ? reason.arg(QString::fromUtf8(c.partOf), height) : reason.arg(height);
    }
    EXPECT_TRUE(events.contains(QStringLiteral("errored 8 ") + UiTextTable::text(529) + "\n" + reason))
        << events.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RunFailureTest,
    testing::Values(RunFailureCase{"EngineCannotStart", nullptr, "exit 0", false, 0, 682},
                    RunFailureCase{"EngineCrashes", "crash", nullptr, false, 0, 684},
                    RunFailureCase{"EngineEndsWithAnError", "exit", nullptr, false, 0, 685},
                    // The 20 mm cube given a 5 mm machine, which the engine refuses.
                    RunFailureCase{"EngineRefusesModelsOutsideTheVolume", nullptr,
                                   "echo 'model outside --maxsize' >&2; exit 2", true, 5, 686},
                    RunFailureCase{"PrintFileOutsideTheVolume", nullptr, "cp \"$(dirname \"$0\")/outside.gcode\" \"$2\"",
                                   true, 0, 490},
                    RunFailureCase{"PrintWouldBeginInTheAir", nullptr,
                                   "echo 'tvslicer: the print would begin at z 7.5 mm' >&2; exit 6", true, 0, 694, 0,
                                   false, "cube.stl", 7.5},
                    RunFailureCase{"SupportsWouldBeginInTheAir", nullptr,
                                   "echo 'tvslicer: the print would begin at z 7.5 mm (x 0, y 0 mm), above nothing: a "
                                   "part of the supports begins there, more than 1 mm over the plate and held up by "
                                   "nothing under it' >&2; exit 6",
                                   true, 0, 695, 0, false, "the supports", 7.5},
                    // A sheet thinner than half the first layer: the first layer's cut passes above it.
                    RunFailureCase{"ModelsLeaveNothingToPrint", nullptr, nullptr, false, 0, 690, 0.05f},
                    RunFailureCase{"ModelsWouldBeginInTheAir", nullptr, nullptr, false, 0, 694, 0, true, "tray.stl", 5}),
    [](const testing::TestParamInfo<RunFailureCase>& info) { return std::string(info.param.name); });

struct TempCase {
    const char* name;
    int machineId;
    bool rightUsed, leftUsed;
    float rightTemp, leftTemp;
    PairList rightList, leftList;
    std::deque<QMessageBox::StandardButton> answers;
    bool result;
    int questions;
    TextId text;  // of the question, when one was asked
};

class TemperatureLimitTest : public testing::TestWithParam<TempCase> {};

TEST_P(TemperatureLimitTest, AsksOnceAboveTheMachinesLimit) {
    const TempCase& c = GetParam();
    UiStateMgr::instance().setMachineId(c.machineId, nullptr);
    MsgBox::script(c.answers);
    EXPECT_EQ(c.result, checkTemperatureLimit(c.rightUsed, c.leftUsed, c.rightTemp, c.leftTemp, c.rightList, c.leftList));
    ASSERT_EQ(static_cast<size_t>(c.questions), MsgBox::asked().size());
    if (c.questions) {
        const float limit = MachineTable::machine(c.machineId).highTempThreshold;
        EXPECT_EQ(UiTextTable::text(c.text).arg(QString::number(limit) + UiTextTable::text(0)),
                  MsgBox::asked()[0].text);
    }
    MsgBox::stopScript();
}

INSTANTIATE_TEST_SUITE_P(
    Temperatures, TemperatureLimitTest,
    testing::Values(TempCase{"WithinTheLimit", 12, true, true, 300, 300, {}, {}, {}, true, 0, 0},
                    TempCase{"RightAboveYes", 9, true, true, 250, 300, {}, {}, {QMessageBox::Yes}, true, 1, 474},
                    TempCase{"RightAboveNo", 9, true, false, 250, 0, {}, {}, {QMessageBox::No}, false, 1, 474},
                    TempCase{"LeftAboveOnly", 9, true, true, 200, 250, {}, {}, {QMessageBox::Yes}, true, 1, 474},
                    TempCase{"LeftUnusedDoesNotCount", 9, true, false, 200, 300, {}, {{5, 300}}, {}, true, 0, 0},
                    TempCase{"HighTemperatureNozzle", 10, true, false, 250, 0, {}, {}, {QMessageBox::Yes}, true, 1,
                             475},
                    TempCase{"AListAboveTheLimit", 9, true, false, 200, 0, {{5, 250}}, {}, {QMessageBox::No}, false,
                             1, 474}),
    [](const testing::TestParamInfo<TempCase>& info) { return std::string(info.param.name); });

}  // namespace
