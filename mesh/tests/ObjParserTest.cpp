/*
 * Tests of reading and writing OBJ files, through loadMesh and saveMesh or through ObjParser
 * directly. Reading is checked on models from other programs and on short texts that each isolate
 * one rule. Writing is checked byte for byte, by loading the result back, and by passing it to
 * assimp. The rest covers refused paths, progress reports and independence from the C locale.
 * Tests that need outside files, tools or locales skip themselves when these are absent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "MeshChecks.h"
#include "mesh/MeshIo.h"
#include "mesh/ObjParser.h"
#include "mesh/Simple3DObject.h"
#include "testkit/TempDir.h"

using namespace tvmesh;
using mesh_checks::expectClosedAndConsistent;
using mesh_checks::signedVolume;
using testing::HasSubstr;
using testkit::dataFile;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

const char* const kAssimpModels = "/usr/share/assimp/models/OBJ/";

MeshPtr loadText(const TempDir& dir, const std::string& text) {
    // Every call overwrites the same file, so a mesh must be loaded before the next text is
    // written.
    const std::string path = dir.file("t.obj");
    writeFile(path, text);
    return loadMesh(path);
}

// Percentages in the order they were reported. It is shared by all runs, so clear it before each
// one.
std::vector<unsigned> g_reports;
void record(unsigned p, void*) { g_reports.push_back(p); }

}  // namespace

TEST(ObjRead, FilesMadeByOtherPrograms) {
    // Counts as `assimp info` reports them (faces) and as the files' own vertex lines give them;
    // quads count as two triangles, and only the first four corners of a longer face are read.
    struct Row {
        std::string path;
        size_t vertices, triangles;
        double volume;  // 0: not a closed outward solid
    };
    const Row rows[] = {
        {dataFile("mesh/assimp-holed-plate.obj"), 40, 80, 3234.635},
        {std::string(kAssimpModels) + "box.obj", 8, 12, 1.0},
        {std::string(kAssimpModels) + "testmixed.obj", 8, 12, 0},
        {std::string(kAssimpModels) + "cube_usemtl.obj", 8, 12, 0},
        {std::string(kAssimpModels) + "WusonOBJ.obj", 2117, 3732, 0},
        {std::string(kAssimpModels) + "regr01.obj", 2108, 2710, 0},
        {std::string(kAssimpModels) + "multiple_spaces.obj", 4, 1, 0},
        {std::string(kAssimpModels) + "number_formats.obj", 15, 1, 0},
        {std::string(kAssimpModels) + "box_longline.obj", 8, 12, 0},  // a face line of 2000 bytes
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // GTEST_SKIP leaves the whole test, not just this row: the rows after a missing file and
        // the number checks below do not run.
        if (!std::filesystem::exists(r.path)) GTEST_SKIP() << "assimp-testmodels is not installed";
        const MeshPtr m = loadMesh(r.path);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->vertices.size(), r.vertices);
        EXPECT_EQ(m->triangleCount(), r.triangles);
        EXPECT_EQ(m->normals.size(), r.triangles);
        if (r.volume > 0) {
            // The absolute value accepts either winding, and the tolerance is relative: about 0.03
            // for the plate's 3234.635. A volume of 0 in the table skips this and the closedness
            // check.
            EXPECT_NEAR(std::fabs(signedVolume(*m)), r.volume, 1e-5 * r.volume);
            expectClosedAndConsistent(*m);
        }
    }
    const MeshPtr numbers = loadMesh(std::string(kAssimpModels) + "number_formats.obj");
    // OBJ numbers vertices from 1, so this is the fifth vertex line of the file.
    EXPECT_EQ(numbers->vertices[4], Vec3(100, 20, 310));  // "1e2 2.e1 3.1e2"
    EXPECT_EQ(numbers->vertices[7], Vec3(100, 20, 3.1f));  // "1e+2 2.e+1 3.1+e2" stops at '+'
}

TEST(ObjRead, LineForms) {
    // Four corners, counter-clockwise seen from +z. Face numbers 1 to 4 become indices 0 to 3, and
    // a fifth vertex exists only if a row adds one.
    const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    struct Row {
        const char* name;
        std::string text;
        std::vector<uint32_t> indices;  // empty: the load fails
    };
    // Bad faces are dropped one by one, while a bad coordinate or an overlong line refuses the
    // whole file. Rows that drop a face usually add a good one, so that the load still succeeds
    // and shows what was kept. In "f 1 2 3 9" the half 0-1-2 stays and the half using vertex 9
    // goes. The two-number vertex is proved absent by "f 1 2 5", which would be kept if "v 7 7"
    // had become vertex 5. The huge index exceeds 64 bits and must not wrap into range; 1e39
    // exceeds the largest float, about 3.4e38.
    const Row rows[] = {
        {"quad split along its first diagonal", square + "f 1 2 3 4\n", {0, 1, 2, 0, 2, 3}},
        {"vertex/texture/normal triples", square + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\nf 1//1 3//1 4//1\n",
         {0, 1, 2, 0, 2, 3}},
        {"our own output form", square + "f 1// 2// 3// \n", {0, 1, 2}},
        {"upper case statements", "V 0 0 0\nV 1 0 0\nV 1 1 0\nF 1 2 3\n", {0, 1, 2}},
        {"indented lines", "  v 0 0 0\n\tv 1 0 0\n \t v 1 1 0\n    f 1 2 3\n", {0, 1, 2}},
        {"tab separators", "v\t0\t0\t0\nv 1\t0\t0\nv\t1 1\t0\nf\t1\t2\t3\n", {0, 1, 2}},
        {"windows line ends", "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nf 1 2 3\r\n", {0, 1, 2}},
        {"two numbers add nothing", square + "f 1 2\nf 1 2 3\n", {0, 1, 2}},
        {"five corners give the first four", square + "v 2 2 0\nf 1 2 3 4 5\n", {0, 1, 2, 0, 2, 3}},
        {"fourth corner 0 is absent", square + "f 1 2 3 0\n", {0, 1, 2}},
        {"vertex with two numbers adds nothing", square + "v 7 7\nf 1 2 5\nf 1 2 3\n", {0, 1, 2}},
        {"index past the vertices dropped", square + "f 1 2 5\nf 1 2 3\n", {0, 1, 2}},
        {"index 0 dropped", square + "f 0 1 2\nf 1 2 3\n", {0, 1, 2}},
        {"relative index dropped", square + "f -1 -2 -3\nf 1 2 3\n", {0, 1, 2}},
        {"quad with a bad fourth corner keeps its first half", square + "f 1 2 3 9\n", {0, 1, 2}},
        {"huge index dropped", square + "f 1 2 99999999999999999999\nf 1 2 3\n", {0, 1, 2}},
        {"faces may name later vertices", "f 1 2 3\nv 0 0 0\nv 1 0 0\nv 1 1 0\n", {0, 1, 2}},
        {"other statements ignored", "# c\no x\ng y\ns 1\nusemtl m\nvp 1 2 3\n" + square + "f 1 2 3\n", {0, 1, 2}},
        {"long vertex line read whole", "v 9 9 9 " + std::string(5000, '1') + "\n" + square + "f 2 3 4\n",
         {1, 2, 3}},
        {"line beyond 1 MiB refuses the file", "# " + std::string(1 << 21, 'x') + "\n" + square + "f 1 2 3\n", {}},
        {"nan coordinate refuses the file", "v 0 nan 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", {}},
        {"overflowing coordinate refuses the file", "v 0 1e39 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n", {}},
        {"no faces", square, {}},
        {"only bad faces", square + "f 5 6 7\n", {}},
        {"empty file", "", {}},
        {"binary garbage", std::string(3000, '\xff') + "\n\x01\x02 \x03", {}},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        testing::internal::CaptureStdout();
        const MeshPtr m = loadText(dir, r.text);
        // Ends the capture before any assertion can leave the test; gtest allows only one capture
        // of stdout at a time.
        const std::string out = testing::internal::GetCapturedStdout();
        if (r.indices.empty()) {
            EXPECT_FALSE(m);
            EXPECT_FALSE(out.empty());  // every refusal says why
            continue;
        }
        ASSERT_TRUE(m);
        EXPECT_EQ(m->indices, r.indices);
        // Every accepted row begins with a counter-clockwise triangle in a plane of constant z, so
        // a flipped or reordered face would show here.
        EXPECT_EQ(m->normals[0], Vec3::UNIT_Z);
    }
}

TEST(ObjWrite, TextIsExact) {
    auto tri = std::make_shared<Mesh>();
    // Values chosen for the number format: six significant digits turn 1234567 into 1.23457e+06,
    // and the small one takes an exponent.
    tri->vertices = {{0, 0, 0}, {1.5f, 0, 1e-5f}, {0, 1234567.0f, -2}};
    tri->indices = {0, 1, 2};
    TempDir dir;
    // The same mesh placed twice is written twice, the second time moved by 1 in x. Face numbers
    // run on across instances, so the second triangle is 4, 5, 6.
    ASSERT_EQ(saveMesh(dir.file("t.obj"), {{tri, Mat4::IDENTITY}, {tri, Mat4::translation({1, 0, 0})}}, true), 0);
    EXPECT_EQ(readFile(dir.file("t.obj")),
              "# solid Tornvale export OBJ\n"
              "\n"
              "# begin vertex\n"
              "v 0 0 0\n"
              "v 1.5 0 1e-05\n"
              "v 0 1.23457e+06 -2\n"
              "v 1 0 0\n"
              "v 2.5 0 1e-05\n"
              "v 1 1.23457e+06 -2\n"
              "# end vertex\n"
              "# begin facet\n"
              "f 1// 2// 3// \n"
              "f 4// 5// 6// \n"
              "# end facet\n");
}

TEST(ObjWrite, RoundTripInPlaceAndMirroredOutward) {
    TempDir dir;
    const MeshPtr torus = Simple3DObject::makeTorus(10, 2, 12, 24);
    // Scaling applies first, then the move: x from -12 to 12 is mirrored onto itself and lands at
    // 28 to 52, hence the box limit below. The two rings do not overlap.
    const Mat4 mirrored = Mat4::translation({40, 0, 0}).mul(Mat4::scaling({-1, 1, 1}));
    const std::string path = dir.file("r.OBJ");
    // The null mesh between the two must be passed over without adding vertices or disturbing the
    // numbering.
    ASSERT_EQ(saveMesh(path, {{torus, Mat4::IDENTITY}, {nullptr, Mat4::IDENTITY}, {torus, mirrored}}, false), 0);
    const MeshPtr back = loadMesh(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vertices.size(), 2 * torus->vertices.size());
    EXPECT_EQ(back->triangleCount(), 2 * torus->triangleCount());
    // Mirroring turns a solid inside out unless the writer also reverses its triangles. Without
    // that the two volumes would cancel to about 0 instead of adding up.
    EXPECT_NEAR(signedVolume(*back), 2 * signedVolume(*torus), 1e-5 * signedVolume(*back));  // 6 digits
    EXPECT_NEAR(back->bbox.max.x, 52, 1e-4);
    expectClosedAndConsistent(*back);
    // The first instance has the identity matrix, so its vertices must come back in the same order
    // and place.
    for (size_t i = 0; i < torus->vertices.size(); ++i)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(back->vertices[i][a], torus->vertices[i][a], 1e-4) << i;
}

TEST(ObjWrite, OtherReadersReadOurOutput) {
    TempDir dir;
    const std::string path = dir.file("sphere.obj");
    ASSERT_EQ(saveMesh(path, {{Simple3DObject::makeSphere(5, 12, 8), Mat4::IDENTITY}}, false), 0);
    const std::string info = mesh_checks::commandOutput("assimp info '" + path + "'");
    // commandOutput discards error text, so a missing program yields an empty string rather than a
    // shell message.
    if (info.empty()) GTEST_SKIP() << "assimp is not installed";
    EXPECT_THAT(info, HasSubstr("Faces:              168\n"));
    EXPECT_THAT(info, HasSubstr("Primitive Types:    triangles\n"));
}

TEST(ObjFile, TypeCheckAndFailures) {
    TempDir dir;
    ObjParser parser;
    const std::vector<MeshInstance> one{{Simple3DObject::makeCube(1), Mat4::IDENTITY}};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parser.checkFileType("model"));
    // The dot in the folder name must not count: the extension is what follows the last dot, "stl"
    // in the message below.
    EXPECT_FALSE(parser.checkFileType("a.b/model.stl"));
    EXPECT_TRUE(parser.checkFileType("MODEL.Obj"));
    EXPECT_EQ(parser.save(dir.file("x.stl"), one, nullptr), -1);
    Mesh m;
    EXPECT_EQ(parser.load(dir.file("missing.obj"), m, nullptr), -1);
    EXPECT_EQ(parser.save(dir.file("no/folder/x.obj"), one, nullptr), -1);
    // Three messages for five failed calls: only an unsupported type prints. The missing file and
    // the missing folder are reported by the return value of -1 alone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ObjParser: Unsupport File Type!\n"
              "ObjParser: Unsupport File Type (stl)!\n"
              "ObjParser: Unsupport File Type (stl)!\n");
    // The type is checked before the file is opened, so a refused save leaves nothing behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.stl")));
}

TEST(ObjFile, ProgressGrowsAndEndsAtHundred) {
    TempDir dir;
    const std::string path = dir.file("p.obj");
    const MeshPtr sphere = Simple3DObject::makeSphere(5, 30, 20);
    // Writing must come first, since the second pass reads the file it made.
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "write" : "read");
        g_reports.clear();
        ObjParser parser;
        Mesh m;
        ASSERT_EQ(writing ? parser.save(path, {{sphere, Mat4::IDENTITY}}, record) : parser.load(path, m, record), 0);
        ASSERT_GT(g_reports.size(), 50u);
        // Whole percentages from 0 to 100 allow at most 101 different reports, and the loop below
        // requires each to be larger than the one before.
        EXPECT_LE(g_reports.size(), 101u);
        EXPECT_EQ(g_reports.back(), 100u);
        for (size_t i = 1; i < g_reports.size(); ++i) EXPECT_GT(g_reports[i], g_reports[i - 1]);  // 100 once
    }
}

TEST(ObjLocale, ReadsAndWritesTheSameUnderAGermanLocale) {
    // This locale uses a decimal comma, which the C number functions follow: 2.5 would be printed
    // as "2,5", and reading "2.5" would stop at the point.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
    TempDir dir;
    const std::string path = dir.file("de.obj");
    const int saved = saveMesh(path, {{Simple3DObject::makeCube(2.5f), Mat4::IDENTITY}}, false);
    const MeshPtr back = loadMesh(path);
    // The locale belongs to the whole process, so it is put back before the assertions, which
    // could leave the test early.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(saved, 0);
    EXPECT_EQ(readFile(path).find(','), std::string::npos);
    ASSERT_TRUE(back);
    // The expected volume is 15.625; coordinates cut off at the decimal point would miss it.
    EXPECT_NEAR(signedVolume(*back), 2.5 * 2.5 * 2.5, 1e-4);
}
