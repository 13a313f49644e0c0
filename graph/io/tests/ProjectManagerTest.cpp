// The project manager's operations: names and the untitled and modified states, suffix rules and
// result codes with their messages, refusal in print-file preview mode, saves that fail and keep
// the old file and name, what clearing and applying do to the scene, progress, and the support
// parameters the support editor takes from a loaded file.
#include <filesystem>

#include "ProjectTestUtil.h"
#include "graph/GcodePreview.h"
#include "graph/GraphFactory.h"
#include "graph/Selection.h"
#include "graph/SvgxPreview.h"
#include "graph/edit/SupportEditor.h"
#include "testkit/LongNames.h"

namespace {

using graph::ProjectPtr;
using graph::Scene;
using project_test::ProjectTest;

std::string fixture(const std::string& name) { return testkit::dataFile("project/" + name); }

// Whole percentages in the order reported.
void collect(unsigned percent, void* user) { static_cast<std::vector<unsigned>*>(user)->push_back(percent); }

// Gives the undo histories something to hold without touching the scene.
class NoOp : public graph::Command {
public:
    void redo() override {}
    void undo() override {}
};

// Sorted because a directory is listed in no particular order. Every entry counts, so comparing
// with a single name also proves that no temporary file was left behind.
std::vector<std::string> folderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ProjectTest, StartsUntitledAndANewProjectIsUntitledAndUnchanged) {
    EXPECT_TRUE(manager.isUntitled());
    EXPECT_EQ(manager.projectName(), "untitle.svp");
    EXPECT_EQ(manager.projectSuffixes(), QStringList{"svp"});
    project_test::buildGoldenScene(scene);
    ASSERT_EQ(save("named.svp"), 0);
    EXPECT_FALSE(manager.isUntitled());
    EXPECT_EQ(manager.projectName(), path("named.svp"));
    // The golden scene is in duplicate mode, so this is a real change and sets the modified state
    // that newProject has to reset.
    scene->setExtruderMode(Scene::EXTRUDER_NORMAL);
    EXPECT_TRUE(manager.isModified());
    EXPECT_EQ(manager.newProject(), 0);
    EXPECT_TRUE(manager.isUntitled());
    EXPECT_EQ(manager.projectName(), "untitle.svp");
    EXPECT_FALSE(manager.isModified());
    // The content is not the manager's to clear.
    EXPECT_EQ(scene->levels().size(), 2u);
}

TEST_F(ProjectTest, TheFactoryMakesOneAndTakesItBack) {
    graph::GraphFactory factory;
    graph::ProjectManager* made = factory.createProjectManager();
    ASSERT_NE(dynamic_cast<graph::ProjectManagerImpl*>(made), nullptr);
    EXPECT_TRUE(made->isUntitled());
    factory.releaseProjectManager(made);
    // Releasing null must be accepted.
    factory.releaseProjectManager(nullptr);
}

// The message is searched for as a part of the output, so a case can stop at the opening bracket
// where a path follows. Since empty content means that no file is made, a file of zero bytes
// cannot be expressed as a case.
struct LoadCase {
    const char* name;
    const char* file;      // written into the test folder
    std::string content;   // empty: the file is not created
    int code;
    const char* message;   // printed on standard output
};

// 76 bytes are the 64 of the marker field and three 32-bit numbers: the level count and the sizes
// of the two pictures. Filled up with zeros, the file has a complete header with no levels and no
// pictures.
std::string withMarker(const std::string& marker) {
    std::string bytes = marker;
    bytes.resize(76, '\0');
    return bytes;
}

class LoadCodes : public ProjectTest, public ::testing::WithParamInterface<LoadCase> {};

// The output has to be captured around the load alone and fetched before the checks, so that it
// can be shown when one fails.
TEST_P(LoadCodes, GiveTheirCodeAndMessageAndLeaveTheNameAlone) {
    const LoadCase& c = GetParam();
    if (!c.content.empty()) testkit::writeFile(dir.file(c.file), c.content);
    ProjectPtr project;
    testing::internal::CaptureStdout();
    const int code = load(dir.file(c.file), project);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, c.code);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(project, nullptr);
    EXPECT_TRUE(manager.isUntitled());
    EXPECT_EQ(manager.projectName(), "untitle.svp");
}

// The suffix cases do create their file, so the refusal can only come from the name. A complete
// header with an unknown marker gives code 5 and version 0, while the 11 bytes of the last case
// are fewer than the 64 of the marker field and fail as a read error with code 1.
const LoadCase kLoadCases[] = {
    {"LongerSuffix", "plate.svpx", "x", -1, "Unknown File Type(svpx)!\n"},
    {"NoSuffix", "plate", "x", -1, "Unknown File Type()!\n"},
    {"ModelSuffix", "plate.stl", "x", -1, "Unknown File Type(stl)!\n"},
    {"Missing", "missing.svp", "", 1, "Fail To Open File ("},
    {"UnknownMarker", "text.svp", withMarker("solid cube"), 5, "Unknown File Version (0)!\n"},
    {"LaterGeneration", "later.svp", withMarker("#Strativ41 Project File: 20300101 01:00:00"), 5,
     "Unknown File Version (0)!\n"},
    {"ShorterThanTheMarker", "short.svp", "#Strativ40 ", 1, "Fail To Read File ("},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadCodes, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// Only the comparison uses lower case; the project keeps the name as it was written.
TEST_F(ProjectTest, TheSuffixIsComparedInLowerCase) {
    std::filesystem::copy_file(fixture("v3700-preview.svp"), dir.file("OLD.SVP"));
    ProjectPtr project;
    EXPECT_EQ(load(dir.file("OLD.SVP"), project), 0);
    EXPECT_EQ(manager.projectName(), path("OLD.SVP"));
}

// The marker is that of the current generation and the zero behind it is the level count. Having
// no levels is a success with a message, and the caller gets a project that is empty but not null.
TEST_F(ProjectTest, ALevelCountOfZeroLoadsAnEmptyProject) {
    testkit::writeFile(dir.file("empty.svp"), withMarker("#Strativ40 Project File: 20260304 02:05:09"));
    ProjectPtr project;
    testing::internal::CaptureStdout();
    EXPECT_EQ(load(dir.file("empty.svp"), project), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no scaffold in project\n"), std::string::npos);
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->levels.empty());
}

TEST_F(ProjectTest, LoadingNamesTheProjectAndLeavesTheSceneUntilApplied) {
    project_test::buildGoldenScene(scene);
    ASSERT_EQ(save("golden.svp"), 0);
    project_test::buildPlate(scene);
    ASSERT_TRUE(manager.isModified());
    // The copied levels share their models with the scene, so the comparisons below tell whether
    // the scene still holds the same objects, not merely similar ones.
    const std::vector<graph::ScaffoldLevel> shown = scene->levels();
    ProjectPtr project;
    std::vector<unsigned> progress;
    ASSERT_EQ(manager.loadProject(project, path("golden.svp"), collect, &progress), 0);
    EXPECT_FALSE(manager.isUntitled());
    // Loading resets the modified state at once, even though the scene still shows the plate that
    // was never saved. Callers have to ask about unsaved work before they load.
    EXPECT_FALSE(manager.isModified());
    EXPECT_EQ(scene->levels().size(), shown.size());
    EXPECT_EQ(scene->levels()[0].models, shown[0].models);
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass this check, so a percentage may be reported twice but may not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100u);

    // A null project is refused before anything is changed: the plate stays.
    EXPECT_EQ(manager.applyProject(nullptr), -1);
    EXPECT_EQ(scene->levels()[0].models, shown[0].models);
    ASSERT_EQ(manager.applyProject(project), 0);
    // Applying hands over the project's own model objects. Whoever keeps the project afterwards
    // shares them with the scene.
    EXPECT_EQ(scene->levels()[0].models, project->levels[0].models);
    EXPECT_EQ(scene->extruderMode(), Scene::EXTRUDER_DUPLICATE);
    EXPECT_FALSE(manager.isModified());
}

TEST_F(ProjectTest, SavingReportsRisingProgressToAHundred) {
    project_test::buildPlate(scene);
    std::vector<unsigned> progress;
    ASSERT_EQ(manager.saveProjectAs(path("plate.svp"), project_test::smallPicture(), QImage(), collect, &progress), 0);
    // More than two reports are required, so that a save which only announces its beginning and
    // its end does not pass.
    ASSERT_GT(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100u);
    EXPECT_FALSE(manager.isModified());
}

TEST_F(ProjectTest, PrintFilePreviewModeRefusesToSaveAndCountsAsUnchanged) {
    project_test::buildGoldenScene(scene);
    scene->setMode(Scene::MODE_PREVIEW);
    // The scene itself still has its change. It is the manager that answers no in this mode, so
    // there is nothing to ask the user to save.
    EXPECT_TRUE(scene->isModified());
    EXPECT_FALSE(manager.isModified());
    EXPECT_EQ(manager.projectName(), "untitle.g");
    testing::internal::CaptureStdout();
    EXPECT_EQ(save("preview.svp"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Not Support To Save Gcode Model!\n"), std::string::npos);
    // An empty folder shows that the refusal comes before any file is created.
    EXPECT_TRUE(folderEntries(dir.path()).empty());
    EXPECT_TRUE(manager.isUntitled());
}

TEST_F(ProjectTest, PrintFilePreviewModeIsNamedAfterThePreviewedFile) {
    scene->setMode(Scene::MODE_PREVIEW);
    graph::SvgxData slices;
    scene->setSlicePreview(new graph::SvgxPreview("/prints/resin part.svgx", slices));
    EXPECT_EQ(manager.projectName(), "/prints/resin part.svgx");
    // A tool-path preview comes first.
    scene->setGcodePreview(new graph::GcodePreview("/prints/b\xc3\xbcste.gx"));
    // The bytes c3 bc are one letter in UTF-8, so the path has to be decoded as UTF-8 to come out
    // right.
    EXPECT_EQ(manager.projectName(), QString::fromUtf8("/prints/b\xc3\xbcste.gx"));
    // Both previews are still set at this point. The mode decides which name is given, and back in
    // model mode the project is untitled again.
    scene->setMode(Scene::MODE_MODEL);
    EXPECT_EQ(manager.projectName(), "untitle.svp");
}

// The check for changes comes before the one for a name: an untitled project without changes gives
// 0, and the same project with changes gives 1.
TEST_F(ProjectTest, SaveWritesOnlyWhatChangedAndNeedsAName) {
    // Nothing changed: nothing written, untitled or not.
    EXPECT_EQ(manager.saveProject(QImage(), QImage(), nullptr, nullptr), 0);
    project_test::buildGoldenScene(scene);
    // An untitled project has no place to go to yet.
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager.saveProject(QImage(), QImage(), nullptr, nullptr), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("None FileName\n"), std::string::npos);
    EXPECT_TRUE(manager.isModified());
    // An empty name is refused in the same way as a missing one.
    EXPECT_EQ(manager.saveProjectAs(QString(), QImage(), QImage(), nullptr, nullptr), 1);
    ASSERT_EQ(save("named.svp"), 0);
    const std::string first = testkit::readFile(dir.file("named.svp"));
    EXPECT_EQ(manager.saveProject(QImage(), QImage(), nullptr, nullptr), 0);
    EXPECT_EQ(testkit::readFile(dir.file("named.svp")), first);
    // A change is needed for the next save to write at all; the differing bytes below then prove
    // that it did.
    scene->setExtruderMode(Scene::EXTRUDER_NORMAL);
    EXPECT_EQ(manager.saveProject(QImage(), QImage(), nullptr, nullptr), 0);
    EXPECT_NE(testkit::readFile(dir.file("named.svp")), first);
    EXPECT_FALSE(manager.isModified());
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"named.svp"});
}

// A project named up to the file system's limit saves under its name, leaves no temporary file
// beside it and loads back.
TEST_F(ProjectTest, NamesUpToTheLimitSave) {
    project_test::buildPlate(scene);
    for (const testkit::LongName& row : testkit::longFileNames(".svp")) {
        SCOPED_TRACE(row.label);
        const int status = save(row.name, project_test::smallPicture());
        EXPECT_EQ(status, 0);
        // Without a saved file the checks below would only add failures that follow from this one.
        if (status != 0) continue;
        EXPECT_EQ(manager.projectName(), path(row.name));
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{row.name});
        ProjectPtr project;
        EXPECT_EQ(load(dir.file(row.name), project), 0);
        // The folder has to be empty for the next name, as each round expects its own file to be
        // the only entry.
        std::filesystem::remove(dir.file(row.name));
    }
}

TEST_F(ProjectTest, AFailedSaveKeepsTheOldFileTheNameAndTheFlags) {
    project_test::buildGoldenScene(scene);
    ASSERT_EQ(save("kept.svp"), 0);
    // Leaves a change that is not yet saved, so that the test can see whether a failed save
    // wrongly clears the modified state.
    scene->setExtruderMode(Scene::EXTRUDER_MIRROR);
    const std::string old = testkit::readFile(dir.file("kept.svp"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(save("missing/folder.svp"), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Fail To Open File ("), std::string::npos);
    // A file size limit stands in for a full disk.
    EXPECT_EQ(io_test::withFileSizeLimit(300, [&] { return save("kept.svp", project_test::smallPicture()); }), 1);
    // The limit of 300 bytes stops the write part of the way through, yet the old file is
    // unchanged: the new content must not go into the old file before it is complete.
    EXPECT_EQ(testkit::readFile(dir.file("kept.svp")), old);
    EXPECT_EQ(manager.projectName(), path("kept.svp"));
    EXPECT_FALSE(manager.isUntitled());
    EXPECT_TRUE(manager.isModified());
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"kept.svp"});
}

TEST_F(ProjectTest, ClearingEmptiesTheSceneEveryHistoryAndTheSelection) {
    project_test::buildPlate(scene);
    graph::CommandStack* stack = graph::CommandStack::instance();
    // One command goes into the history of each of these modes. The push is asserted, because with
    // histories that were empty from the start the checks after clearing would prove nothing.
    for (int mode : {Scene::MODE_MODEL, Scene::MODE_SUPPORT, Scene::MODE_SCAFFOLD}) {
        scene->setMode(mode, true);
        ASSERT_TRUE(stack->push(std::make_unique<NoOp>(), false));
    }
    // This pointer keeps the model alive beyond the clearing, so an empty selection means that it
    // was emptied, not that the model had gone.
    const graph::ModelPtr picked = scene->levels()[0].models[0];
    graph::Selection::instance()->pickModel(picked);
    scene->setActiveSupport(scene->levels()[0].models[1]->supports()[0]);
    EXPECT_EQ(manager.clearProject(), 0);
    // The loop above ended in scaffold mode, so clearing has to switch the mode back itself.
    EXPECT_EQ(scene->mode(), Scene::MODE_MODEL);
    EXPECT_TRUE(scene->levels().empty());
    EXPECT_EQ(scene->activeSupport(), nullptr);
    EXPECT_EQ(scene->extruderMode(), Scene::EXTRUDER_NORMAL);
    EXPECT_TRUE(graph::Selection::instance()->pickedModels().empty());
    // Runs over every history of the stack, not just the three that were filled.
    for (int mode = 0; mode < graph::CommandStack::HISTORY_COUNT; ++mode) {
        EXPECT_TRUE(stack->history(mode).undoList.empty()) << "mode " << mode;
        EXPECT_TRUE(stack->history(mode).redoList.empty()) << "mode " << mode;
    }
}

// Two models with supports of different sizes: the support editor ends with the second model's
// parameters, after the first's.
TEST_F(ProjectTest, TheSupportEditorTakesTheParametersOfTheLastModelWithSupports) {
    SupportParams first, second;
    first.postDiameter = 1.4f;
    second.type = 1;
    second.postDiameter = 2.2f;
    second.sphereEnds = true;
    second.sphereDiameter = 1.1f;
    auto a = std::make_shared<graph::MeshModel>(io_test::tetrahedron(10));
    auto b = std::make_shared<graph::MeshModel>(io_test::tetrahedron(10));
    project_test::addSupport(a, nullptr, {{2, 2, 5}, {2, 2, 0}}, first, true, true);
    project_test::addSupport(b, nullptr, {{2, 2, 5}, {2, 2, 0}}, second, true, true);
    graph::ScaffoldLevel level;
    // The third model has no supports and comes last, so it shows that such a model leaves the
    // editor's parameters alone.
    level.models = {a, b, std::make_shared<graph::MeshModel>(io_test::tetrahedron(10))};
    scene->setLevels({level});
    ASSERT_EQ(save("two.svp"), 0);

    const graph::SupportEditor* editor = graph::SupportEditor::instance();
    ProjectPtr project;
    ASSERT_EQ(load(dir.file("two.svp"), project), 0);
    EXPECT_EQ(editor->committedParams.type, 1);
    EXPECT_FLOAT_EQ(editor->committedParams.postDiameter, 2.2f);
    EXPECT_TRUE(editor->committedParams.sphereEnds);
    EXPECT_FLOAT_EQ(editor->committedParams.sphereDiameter, 1.1f);
    // The working parameters are one step behind the committed ones: 1.4 from the first model
    // here, 2.2 from the second there. Reading the models in another order would change both.
    EXPECT_EQ(editor->workingParams.type, 0);
    EXPECT_FLOAT_EQ(editor->workingParams.postDiameter, 1.4f);
    EXPECT_FALSE(editor->workingParams.sphereEnds);

    // A file that fails half-way leaves the support editor as it was.
    graph_test::resetSupportEditor();
    // The missing 10 bytes belong to the third model, so the supports of the first two have been
    // read by the time loading fails. Their parameters may reach the editor only after the whole
    // file has been read.
    const std::string whole = testkit::readFile(dir.file("two.svp"));
    testkit::writeFile(dir.file("cut.svp"), whole.substr(0, whole.size() - 10));
    EXPECT_EQ(load(dir.file("cut.svp"), project), graph::PROJECT_FAILED);
    EXPECT_FLOAT_EQ(editor->committedParams.postDiameter, SupportParams().postDiameter);
    EXPECT_EQ(editor->committedParams.type, 0);
}

}  // namespace
