// Project files byte for byte and back: the writer's bytes against the layout written out here by
// hand, a whole plate saved and read back equal and drawn as it was, a loaded project saved again
// to the same bytes, and the stored picture as ImageMagick sees it.
#include <QColor>

#include <cstring>

#include "ProjectTestUtil.h"

namespace {

using graph::ProjectPtr;
using project_test::ProjectTest;
using tvmesh::Mat4;
using tvmesh::Vec3;

// Little-endian bytes appended field by field, as the format's tables list them.
class Bytes {
public:
    Bytes& i32(int32_t v) { return raw(&v, 4); }
    Bytes& u32(uint32_t v) { return raw(&v, 4); }
    Bytes& u16(uint16_t v) { return raw(&v, 2); }
    Bytes& byte(uint8_t v) { return raw(&v, 1); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& f32s(std::initializer_list<float> vs) {
        for (float v : vs) f32(v);
        return *this;
    }
    Bytes& text(const std::string& s, size_t field) {
        std::string padded = s.substr(0, field);
        padded.resize(field, '\0');
        bytes_ += padded;
        return *this;
    }
    Bytes& translation(float x, float y, float z) { return f32s({1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}); }
    Bytes& raw(const void* p, size_t n) {
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

// The golden scene's file, field by field from the format's tables.
std::string goldenBytes() {
    Bytes b;
    b.text("#Strativ40 Project File: 20260304 02:05:09", 64).i32(2).i32(54 + 24).i32(0);
    // The picture: file header, information header, then the rows bottom-up as blue, green, red.
    b.u16(0x4D42).u32(78).u32(0).u32(54);
    b.u32(40).i32(3).i32(2).u16(1).u16(24).u32(0).u32(24).i32(3000).i32(4000).u32(0).u32(0);
    const uint8_t rows[24] = {255, 255, 255, 0, 0, 0, 30, 20, 10, 0, 0, 0,
                              0,   0,   255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
    b.raw(rows, sizeof rows);
    b.i32(1);  // extruder mode
    // Base level: no slab, no column, two models.
    b.f32(0).i32(0).i32(0).i32(2);
    b.text("tetra", 16).i32(0).i32(1).i32(2).translation(1, 2, 3).i32(4).i32(12).i32(2).i32(0);
    for (const Vec3& v : project_test::tetraPoints()) b.f32s({v.x, v.y, v.z});
    for (uint32_t i : {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2}) b.u32(i);
    // The two supports, the child after its parent: flags, type, post, tip, base, ball, parent,
    // point count, accumulated transform, points.
    b.byte(1).byte(1).i32(0).f32s({2.0f, 0.6f, 3.6f, -1.0f}).i32(-1).u32(2).translation(0.5f, 0, 0);
    b.f32s({0.2f, 0.2f, 0.5f, 0.2f, 0.2f, 0});
    b.byte(1).byte(0).i32(0).f32s({2.0f, 0.6f, 3.6f, -1.0f}).i32(0).u32(2).translation(0.5f, 0, 0);
    b.f32s({0.4f, 0.2f, 0.5f, 0.2f, 0.2f, 0.25f});
    b.text("0123456789abcdef", 16).i32(1).i32(0).i32(0).translation(4, 5, 0).i32(1).f32(0.25f).f32(0.5f).i32(2);
    b.u32(1).u32(5).f32s({0, 0, 2, 0, 2, 2, 0, 2, 0, 0});
    b.u32(0);
    // Upper level: a slab (first, second, fourth value, then the integer third) and one column.
    b.f32(12.5f).i32(1).i32(1).i32(0);
    b.f32s({1.0f, 0.5f, 3.0f}).i32(0);
    b.f32s({12, 5, 0.5f, 2, 2, 0, 2, 0}).translation(10, 20, 0);
    return b.str();
}

TEST_F(ProjectTest, WritesTheLayoutFieldByField) {
    project_test::buildGoldenScene(scene);
    ASSERT_EQ(manager.saveProjectAs(path("golden.svp"), project_test::smallPicture(), QImage(), nullptr, nullptr), 0);
    const std::string written = testkit::readFile(dir.file("golden.svp"));
    const std::string expected = goldenBytes();
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(static_cast<int>(static_cast<uint8_t>(written[i])), static_cast<int>(static_cast<uint8_t>(expected[i])))
            << "first difference at byte " << i;
    // What the file-browser thumbnail relies on.
    EXPECT_EQ(written.find('\0'), std::string("#Strativ40 Project File: 20260304 02:05:09").size());
    EXPECT_GE(std::strcmp(written.c_str(), "#Strativ37"), 0);
    EXPECT_EQ(written.substr(76, 2), "BM");
}

TEST_F(ProjectTest, ALoadedProjectSavesToTheSameBytes) {
    project_test::buildGoldenScene(scene);
    ASSERT_EQ(manager.saveProjectAs(path("first.svp"), project_test::smallPicture(), QImage(), nullptr, nullptr), 0);
    ProjectPtr project;
    ASSERT_EQ(load(dir.file("first.svp"), project), 0);
    manager.clearProject();
    ASSERT_EQ(manager.applyProject(project), 0);
    ASSERT_EQ(manager.saveProjectAs(path("second.svp"), project_test::smallPicture(), QImage(), nullptr, nullptr), 0);
    EXPECT_EQ(testkit::readFile(dir.file("second.svp")), testkit::readFile(dir.file("first.svp")));
}

TEST_F(ProjectTest, APlateSavesAndLoadsBackEqualAndDrawsAsItDid) {
    project_test::buildPlate(scene);
    graph::ImageOptions options;
    options.withSupports = true;
    const QImage before = scene->renderToImage(256, 256, options);
    int drawn = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) drawn += before.pixelColor(x, y) != Qt::black;
    ASSERT_GT(drawn, 500) << "too little of the plate is drawn to compare";
    const std::vector<graph::ScaffoldLevel> saved = scene->levels();
    ASSERT_EQ(save("plate.svp", before), 0);

    ProjectPtr project;
    ASSERT_EQ(load(dir.file("plate.svp"), project), 0);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->extruderMode, graph::Scene::EXTRUDER_MIRROR);
    project_test::expectSameLevels(saved, project->levels);

    manager.clearProject();
    EXPECT_TRUE(scene->levels().empty());
    ASSERT_EQ(manager.applyProject(project), 0);
    EXPECT_EQ(scene->extruderMode(), graph::Scene::EXTRUDER_MIRROR);
    EXPECT_FALSE(manager.isModified());
    const QImage after = scene->renderToImage(256, 256, options);
    EXPECT_EQ(after, before) << "the loaded plate is drawn differently";

    ASSERT_EQ(save("again.svp", before), 0);
    EXPECT_EQ(testkit::readFile(dir.file("again.svp")), testkit::readFile(dir.file("plate.svp")));
}

// ImageMagick's reading of the first stored picture: width, height, channels and two pixels.
std::string identifyPreview(const std::string& project, const std::string& bitmapPath) {
    const std::string bytes = testkit::readFile(project);
    int32_t size = 0;
    std::memcpy(&size, bytes.data() + 68, 4);
    testkit::writeFile(bitmapPath, bytes.substr(76, static_cast<size_t>(size)));
    return mesh_checks::commandOutput("identify -format '%w %h %z %[channels] %[pixel:p{0,0}] %[pixel:p{0,255}]' '" +
                                      bitmapPath + "'");
}

TEST_F(ProjectTest, ImageMagickReadsThePictureRightWayUpInItsColours) {
    if (mesh_checks::commandOutput("command -v identify").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    project_test::buildPlate(scene);
    // Red above blue, with and without an alpha channel.
    struct Row {
        const char* name;
        QImage::Format format;
        const char* expected;
    };
    for (const Row& row : {Row{"24 bits", QImage::Format_RGB888, "256 256 8 srgb srgb(255,0,0) srgb(0,0,255)"},
                           Row{"32 bits", QImage::Format_ARGB32,
                               "256 256 8 srgba srgba(255,0,0,1) srgba(0,0,255,0.501961)"}}) {
        SCOPED_TRACE(row.name);
        QImage picture(256, 256, row.format);
        picture.fill(Qt::red);
        for (int y = 128; y < 256; ++y)
            for (int x = 0; x < 256; ++x) picture.setPixelColor(x, y, QColor(0, 0, 255, 128));
        ASSERT_EQ(save("picture.svp", picture), 0);
        EXPECT_EQ(identifyPreview(dir.file("picture.svp"), dir.file("picture.bmp")), row.expected);
    }
    // The scene's own 256 by 256 rendering.
    ASSERT_EQ(save("rendered.svp", scene->renderToImage(256, 256, graph::ImageOptions())), 0);
    EXPECT_EQ(identifyPreview(dir.file("rendered.svp"), dir.file("rendered.bmp")).substr(0, 14), "256 256 8 srgb");
}

}  // namespace
