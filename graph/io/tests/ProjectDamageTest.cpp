// Damaged project files: a real project cut at every length, counts made negative or huge, indices
// beyond the vertices, numbers that are not finite, random bytes and random changes. Every load
// ends with a code, never loads a damaged file as success with made-up geometry, and neither
// crashes nor hangs (under the sanitizers).
#include <cmath>
#include <limits>
#include <random>

#include "ProjectTestUtil.h"

namespace {

using graph::ProjectPtr;
using project_test::ProjectTest;

// Offsets in the golden scene's file (one 3 by 2 picture): level headers, the tetrahedron's record,
// data and two supports, the slice model's record and data, the slab and the column.
namespace at {
// Byte offsets from the start of the file, valid only for the exact scene and picture that SetUp
// saves. The level count at 64 comes right after the 64 bytes that the random test keeps as its
// marker.
constexpr size_t kLevelCount = 64, kPreview1 = 68;
constexpr size_t kLevel0Height = 158, kLevel0Columns = 166, kLevel0Models = 170;
// The offsets fit together by size: the matrix takes 64 bytes (202 to 266), and four vertices of
// three 4-byte floats take 48, which puts the indices at 282 + 48 = 330.
constexpr size_t kTetraSupports = 198, kTetraMatrix = 202, kVertexCount = 266, kIndexCount = 270;
constexpr size_t kVertices = 282, kIndices = 330;
constexpr size_t kRootParent = 400, kRootPoints = 404, kChildParent = 518;
constexpr size_t kLayerCount = 718, kContourCount = 722, kContourPoints = 726;
// kEnd is no field but the file's length, one past its last byte.
constexpr size_t kColumn = 806, kEnd = 902;
}  // namespace at

// Overwrites sizeof(T) bytes in place, so the argument's type decides how much changes and the
// length stays the same. Offsets such as 266 are not multiples of four, hence memcpy and not a
// cast pointer. The offset is not checked, so the whole value must lie inside the string.
template <typename T>
void patch(std::string& bytes, size_t offset, T value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

template <typename T>
T valueAt(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, &bytes[offset], sizeof v);
    return v;
}

// Saves the golden scene anew for each test and keeps its bytes; tests damage copies of them and
// load those through loadBytes.
class Damage : public ProjectTest {
protected:
    // A fatal assertion here keeps the test body from running, so a changed file layout shows up
    // as a wrong size or count and not as a patch landing on some other field. Saving also makes
    // golden.svp the manager's project name, which later tests rely on.
    void SetUp() override {
        ProjectTest::SetUp();
        project_test::buildGoldenScene(scene);
        ASSERT_EQ(manager.saveProjectAs(path("golden.svp"), project_test::smallPicture(), QImage(), nullptr, nullptr),
                  0);
        golden = testkit::readFile(dir.file("golden.svp"));
        // The offsets below hold what the golden scene stores there.
        ASSERT_EQ(golden.size(), at::kEnd);
        ASSERT_EQ(valueAt<int32_t>(golden, at::kLevelCount), 2);
        ASSERT_EQ(valueAt<int32_t>(golden, at::kLevel0Models), 2);
        ASSERT_EQ(valueAt<int32_t>(golden, at::kVertexCount), 4);
        ASSERT_EQ(valueAt<int32_t>(golden, at::kIndexCount), 12);
        ASSERT_EQ(valueAt<int32_t>(golden, at::kChildParent), 0);
        ASSERT_EQ(valueAt<int32_t>(golden, at::kLayerCount), 2);
        ASSERT_EQ(valueAt<uint32_t>(golden, at::kContourPoints), 5u);
    }

    // Each call overwrites the same damaged.svp. Standard output is captured around the load to
    // keep hundreds of loads from flooding the test log; the capture must be ended before the next
    // one starts.
    int loadBytes(const std::string& bytes, ProjectPtr& project) {
        testkit::writeFile(dir.file("damaged.svp"), bytes);
        testing::internal::CaptureStdout();
        const int code = load(dir.file("damaged.svp"), project);
        testing::internal::GetCapturedStdout();
        return code;
    }
    int loadBytes(const std::string& bytes) {
        ProjectPtr project;
        return loadBytes(bytes, project);
    }

    std::string golden;
};

// Lengths run from 0 to 901, so the complete file is left out of the loop and loaded afterwards as
// the counter-check.
TEST_F(Damage, AProjectCutShortFailsAtEveryLength) {
    for (size_t n = 0; n < golden.size(); ++n) {
        ProjectPtr project;
        ASSERT_EQ(loadBytes(golden.substr(0, n), project), graph::PROJECT_FAILED) << "cut at " << n;
        EXPECT_EQ(project, nullptr);
    }
    // Failed loads leave the name of the last project that was saved or loaded; only the
    // successful load moves it on.
    EXPECT_EQ(manager.projectName(), path("golden.svp"));
    EXPECT_EQ(loadBytes(golden), 0);
    EXPECT_EQ(manager.projectName(), path("damaged.svp"));
}

TEST_F(Damage, ARealPlateCutShortFails) {
    project_test::buildPlate(scene);
    ASSERT_EQ(save("plate.svp", scene->renderToImage(256, 256, graph::ImageOptions())), 0);
    const std::string plate = testkit::readFile(dir.file("plate.svp"));
    // The fixed seed repeats the same cuts on every run with the same standard library. The upper
    // bound is inclusive, so size - 1 guarantees that at least one byte is missing.
    std::mt19937 random(18);
    std::uniform_int_distribution<size_t> length(0, plate.size() - 1);
    for (int i = 0; i < 60; ++i) {
        const size_t n = length(random);
        ASSERT_EQ(loadBytes(plate.substr(0, n)), graph::PROJECT_FAILED) << "cut at " << n;
    }
}

struct Patch {
    const char* name;
    size_t offset;
    // Wide enough to hold both -1 and 0xffffffff without narrowing in the table below.
    int64_t integer;  // written as 4 bytes when float is not set
    bool isFloat;
    float real;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each row breaks one field. The index rows count in 4-byte steps: + 20 is the sixth index, set to
// 4 where four vertices allow 0 to 3, and + 44 is the last of the twelve. A count of 11 is no
// multiple of three.
const Patch kPatches[] = {
    {"LevelCountHuge", at::kLevelCount, 0x7fffffff, false, 0},
    {"PreviewSizeNegative", at::kPreview1, -1, false, 0},
    {"PreviewPastTheEnd", at::kPreview1, 100000, false, 0},
    {"ColumnCountNegative", at::kLevel0Columns, -5, false, 0},
    {"ModelCountHuge", at::kLevel0Models, 100000000, false, 0},
    {"VertexCountNegative", at::kVertexCount, -4, false, 0},
    {"VertexCountHuge", at::kVertexCount, 0x7fffffff, false, 0},
    {"IndexCountNotTriangles", at::kIndexCount, 11, false, 0},
    {"IndexCountHuge", at::kIndexCount, 0x40000000, false, 0},
    {"IndexBeyondTheVertices", at::kIndices + 20, 4, false, 0},
    {"IndexFarBeyond", at::kIndices + 44, 0xffffffff, false, 0},
    {"SupportCountHuge", at::kTetraSupports, 1000000, false, 0},
    {"SupportCountNegative", at::kTetraSupports, -1, false, 0},
    {"PointCountHuge", at::kRootPoints, 0xffffffff, false, 0},
    {"LayerCountNegative", at::kLayerCount, -2, false, 0},
    {"ContourCountHuge", at::kContourCount, 0x10000000, false, 0},
    {"ContourPointsHuge", at::kContourPoints, 0x7fffffff, false, 0},
    {"VertexNotANumber", at::kVertices + 4, 0, true, kNaN},
    {"MatrixInfinite", at::kTetraMatrix + 12, 0, true, kInf},
    {"LevelHeightInfinite", at::kLevel0Height, 0, true, -kInf},
    {"ColumnNotANumber", at::kColumn, 0, true, kNaN},
};

// Damage is already a fixture, so only the parameter interface is added; SetUp runs again for
// every row.
class Patched : public Damage, public ::testing::WithParamInterface<Patch> {};

TEST_P(Patched, FailsAsAnUnreadableFile) {
    const Patch& p = GetParam();
    std::string bytes = golden;
    // Both branches write four bytes. The cast wraps negative numbers to their two's complement
    // pattern: -5 is stored as 0xfffffffb.
    if (p.isFloat) patch(bytes, p.offset, p.real);
    else patch(bytes, p.offset, static_cast<uint32_t>(p.integer));
    ProjectPtr project;
    EXPECT_EQ(loadBytes(bytes, project), graph::PROJECT_FAILED);
    EXPECT_EQ(project, nullptr);
    EXPECT_EQ(manager.projectName(), path("golden.svp"));
}

// The row names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Fields, Patched, ::testing::ValuesIn(kPatches),
                         [](const ::testing::TestParamInfo<Patch>& info) { return info.param.name; });

// The child is support 1 and normally names support 0. Its own index, one past the list and a
// negative one must all load successfully, with both supports left at the top level.
TEST_F(Damage, AParentIndexAtOrAfterItsOwnPositionMakesATopLevelSupport) {
    for (int32_t parent : {1, 7, -3}) {
        SCOPED_TRACE(parent);
        std::string bytes = golden;
        patch(bytes, at::kChildParent, parent);
        patch(bytes, at::kRootParent, 0);  // the root naming itself
        ProjectPtr project;
        ASSERT_EQ(loadBytes(bytes, project), 0);
        const graph::ModelPtr& tetra = project->levels[0].models[0];
        ASSERT_EQ(tetra->supports().size(), 2u);
        EXPECT_TRUE(tetra->supports()[0]->children().empty());
        EXPECT_EQ(tetra->supports()[1]->parent(), nullptr);
    }
}

TEST_F(Damage, ASupportTreeDeeperThanAnyBuiltIsRefused) {
    auto model = std::make_shared<graph::MeshModel>(io_test::tetrahedron());
    graph::SupportPtr parent = std::make_shared<graph::Support>();
    model->addSupport(parent);
    // Builds a single chain of 1101 supports, each linked to its parent in both directions.
    for (int i = 0; i < 1100; ++i) {
        auto child = std::make_shared<graph::Support>();
        parent->addChild(child);
        child->setParent(parent);
        parent = child;
    }
    graph::ScaffoldLevel level;
    level.models = {model};
    scene->setLevels({level});
    // Saving such a chain succeeds, so the refusal below comes from the loader.
    ASSERT_EQ(save("deep.svp"), 0);
    EXPECT_EQ(loadBytes(testkit::readFile(dir.file("deep.svp"))), graph::PROJECT_FAILED);
}

TEST_F(Damage, RandomBytesAndRandomChangesEndWithACode) {
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> byte(0, 255);
    // Everything before the level count.
    const std::string marker = golden.substr(0, 64);
    for (int i = 0; i < 150; ++i) {
        std::string bytes(std::uniform_int_distribution<size_t>(0, 1500)(random), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        // Half of them behind a marker of the newest generation, so that the reader goes on.
        if (i % 2 == 0) bytes = marker + bytes;
        const int code = loadBytes(bytes);
        // Files without the marker may also be reported as an unknown version.
        EXPECT_TRUE(code == 0 || code == graph::PROJECT_FAILED || code == graph::PROJECT_UNKNOWN_VERSION)
            << "file " << i << " gave " << code;
    }
    for (int i = 0; i < 150; ++i) {
        std::string bytes = golden;
        const int changes = std::uniform_int_distribution<int>(1, 8)(random);
        // Positions start at 64, leaving the marker whole, so an unknown version is no accepted
        // answer here. Success is, since a changed byte can still give a valid value, or even the
        // old one.
        for (int k = 0; k < changes; ++k)
            bytes[std::uniform_int_distribution<size_t>(64, bytes.size() - 1)(random)] =
                static_cast<char>(byte(random));
        const int code = loadBytes(bytes);
        EXPECT_TRUE(code == 0 || code == graph::PROJECT_FAILED) << "change " << i << " gave " << code;
    }
}

}  // namespace
