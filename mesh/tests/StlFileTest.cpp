/*
 * Checks the STL reader and writer, going through loadMesh and saveMesh except for one direct
 * StlFile call. Read tests take sample models or bytes built in memory, load them from disk and
 * compare counts, volume, bounds or closedness. Write tests compare the saved bytes or text, or
 * load the result again. The progress list, the time source and the C locale are shared by the
 * whole program, so the tests that use them clear or reset them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>

#include "MeshChecks.h"
#include "base/FileUtil.h"
#include "mesh/MeshIo.h"
#include "mesh/StlFile.h"
#include "testkit/TempDir.h"

using namespace tvmesh;
using mesh_checks::expectClosedAndConsistent;
using mesh_checks::signedVolume;
using testkit::dataFile;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// Test models of the assimp library, written by other programs.
const std::string kAssimpStl = "/usr/share/assimp/models/STL/";

// The 8 corners are shared by 12 triangles wound so that normals point outward: (0, 2, 1) on the
// bottom face gives (0, 0, -1). The signed volume is therefore size cubed and positive. Scaling
// comes before the normals and the box, so both see the final corners.
MeshPtr makeCube(float size = 1) {
    auto m = std::make_shared<Mesh>("cube");
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (Vec3& v : m->vertices) v *= size;
    m->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                  1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    m->computeFaceNormals();
    m->updateBBox();
    return m;
}

// Writes an 80-byte header, a 4-byte count and 50 bytes per triangle: 12 of normal, 36 of corners
// and 2 zeros, so 12 triangles make 684 bytes. storedCount is written as given and need not match
// tris, which lets a row promise more or fewer records than it holds. The header text must fit in
// 80 bytes.
std::string binaryStl(const std::vector<std::array<float, 9>>& tris, uint32_t storedCount, const char* header = "") {
    std::string s(80, '\0');
    std::memcpy(s.data(), header, std::strlen(header));
    s.append(reinterpret_cast<const char*>(&storedCount), 4);
    for (const auto& t : tris) {
        const float normal[3] = {0, 0, 0};
        s.append(reinterpret_cast<const char*>(normal), 12);
        s.append(reinterpret_cast<const char*>(t.data()), 36);
        s.append(2, '\0');
    }
    return s;
}

// Undoes the vertex sharing, as STL stores three full corners per triangle: the cube's 8 vertices
// become 36 corners, which the reader has to join again.
std::vector<std::array<float, 9>> separateTriangles(const Mesh& m) {
    std::vector<std::array<float, 9>> out;
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        std::array<float, 9> a;
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = m.vertices[m.indices[3 * t + k]];
            a[3 * k] = v.x;
            a[3 * k + 1] = v.y;
            a[3 * k + 2] = v.z;
        }
        out.push_back(a);
    }
    return out;
}

std::vector<unsigned> g_progress;
// The user pointer must point to an int. Counting through it, apart from the list, shows that the
// caller's pointer reaches the callback.
void recordProgress(unsigned p, void* user) {
    g_progress.push_back(p);
    ++*static_cast<int*>(user);
}

// A fixed local time, so that the header text can be compared byte for byte. tm_mon counts from 0,
// and tm_isdst of -1 leaves the daylight saving question to mktime.
std::time_t fixedClock() {
    std::tm t{};
    t.tm_year = 2017 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 2;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

}  // namespace

TEST(StlRead, FilesMadeByOpenScadAndAdmesh) {
    struct Row {
        const char* file;
        size_t vertices, triangles;
        double volume;
        Vec3 min, max;
    };
    // In a closed surface, vertices - triangles / 2 is 2 without a hole through it and 0 with one:
    // the sphere gives 288 - 286 = 2 and the ring 128 - 128 = 0. These counts hold only if the
    // reader joins coincident corners.
    const Row rows[] = {
        {"mesh/openscad-cube.stl", 8, 12, 6000.0, {0, 0, 0}, {10, 20, 30}},
        {"mesh/openscad-sphere.stl", 288, 572, 508.838, {-4.95722f, -4.95722f, -4.95722f}, {4.95722f, 4.95722f, 4.95722f}},
        {"mesh/openscad-sphere-binary.stl", 288, 572, 508.838, {-4.95722f, -4.95722f, -4.95722f}, {4.95722f, 4.95722f, 4.95722f}},
        {"mesh/openscad-ring.stl", 128, 256, 799.090, {-10, -10, 0}, {10, 10, 4}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        const MeshPtr m = loadMesh(dataFile(r.file));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->vertices.size(), r.vertices);
        EXPECT_EQ(m->triangleCount(), r.triangles);
        EXPECT_EQ(m->normals.size(), r.triangles);
        EXPECT_NEAR(signedVolume(*m), r.volume, 0.01);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(m->bbox.min[a], r.min[a], 1e-3);
            EXPECT_NEAR(m->bbox.max[a], r.max[a], 1e-3);
        }
        expectClosedAndConsistent(*m);
        EXPECT_EQ(m->name, dataFile(r.file));
    }
}

TEST(StlRead, AsciiVariants) {
    const std::string facet =
        "  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n      vertex 0 1 0\n"
        "    endloop\n  endfacet\n";
    struct Row {
        const char* name;
        std::string text;
        size_t triangles;  // 0: the load fails
    };
    // The two-word endsolid lets reading go on into the next block, while the four-word one ends
    // it, so the facet after it is not counted. The over-long vertex line must vanish as a whole,
    // or the corners behind it would be grouped wrongly. 1e39 is beyond the float range of about
    // 3.4e38. In the last row facet.substr(20) starts at the line break after the first facet
    // line, so the padded line takes that line's place.
    const Row rows[] = {
        {"plain", "solid x\n" + facet + "endsolid x\n", 1},
        {"windows line ends", "solid x\r\n  facet normal 0 0 1\r\n outer loop\r\n vertex 0 0 0\r\n vertex 1 0 0\r\n"
                              " vertex 0 1 0\r\n endloop\r\n endfacet\r\nendsolid x\r\n", 1},
        {"tab indented", "solid x\n\tfacet normal 0 0 1\n\t\touter loop\n\t\t\tVERTEX\t0 0 0\n\t\t\tVeRtEx 1 0 0\n"
                         "\t\t\tvertex 0 1 0\n\t\tendloop\n\tendfacet\nendsolid x\n", 1},
        {"two solid blocks", "solid a\n" + facet + "endsolid a\nsolid b\n" + facet + "endsolid b\n", 2},
        {"endsolid with four words stops", "solid a\n" + facet + "endsolid a b c\n" + facet, 1},
        {"dangling vertices dropped", "solid x\n" + facet + "facet normal 0 0 1\n vertex 5 5 5\n vertex 6 6 6\n", 1},
        {"no facet line", "solid x\nendsolid x\n", 0},
        {"facets without vertices", "solid x\nfacet normal 0 0 1\nfacet normal 0 0 1\n", 0},
        {"nan coordinate refused", "solid x\nfacet normal 0 0 1\n vertex nan 0 0\n vertex 1 0 0\n vertex 0 1 0\n", 0},
        {"inf coordinate refused", "solid x\nfacet normal 0 0 1\n vertex 1e39 0 0\n vertex 1 0 0\n vertex 0 1 0\n", 0},
        {"coordinate not a number refused", "solid x\nfacet normal 0 0 1\n vertex 0 zero 0\n vertex 1 0 0\n vertex 0 1 0\n", 0},
        {"over-long line skipped", "solid x\n" + facet + "vertex " + std::string(5000, '1') + " 2 3\n" + facet, 2},
        {"long name after solid", "solid " + std::string(2000, 'n') + "\n" + facet + "endsolid x\n", 1},
        {"long facet line", "solid x\n  facet normal 0 0 1" + std::string(3000, ' ') + facet.substr(20), 1},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = dir.file("t.stl");
        writeFile(path, r.text);
        const MeshPtr m = loadMesh(path);
        if (r.triangles == 0) {
            EXPECT_FALSE(m);
            continue;
        }
        ASSERT_TRUE(m);
        EXPECT_EQ(m->triangleCount(), r.triangles);
        EXPECT_EQ(m->vertices.size(), 3u);  // repeated facets share their vertices
        EXPECT_EQ(m->normals[0], Vec3::UNIT_Z);
    }
}

TEST(StlRead, BinaryCountsAndHostileInput) {
    // A file shorter than its count promises is refused rather than shown in part.
    const auto tris = separateTriangles(*makeCube());
    const std::vector<std::array<float, 9>> ten(tris.begin(), tris.begin() + 10);
    struct Row {
        const char* name;
        std::string bytes;
        size_t triangles;  // 0: the load fails
    };
    const std::string exact = binaryStl(tris, 12);
    std::array<float, 9> nanTri = tris[0];
    nanTri[4] = std::nanf("");
    const std::string text = "This is a text file that was named .stl by mistake; it holds no model at all.\n";
    // With a count of zero the file size decides: 600 bytes of records give 600 / 50 = 12, but 593
    // bytes are no multiple of 50 and are refused. With another count, extra bytes are ignored and
    // missing ones are an error. The huge count times 50 does not fit in 32 bits, so a wrapped
    // size could seem to match. Rows read from kAssimpStl need those models installed.
    const Row rows[] = {
        {"exact", exact, 12},
        {"made by admesh from OpenSCAD", readFile(dataFile("mesh/openscad-sphere-binary.stl")), 572},
        {"made by Blender", readFile(kAssimpStl + "Wuson.stl"), 3732},
        {"made by 3ds Max", readFile(kAssimpStl + "3DSMaxExport.STL"), 2000},
        {"made by trueSpace", readFile(kAssimpStl + "Spider_binary.stl"), 1368},
        {"bytes after the last record", exact + std::string(7, '\0'), 12},
        {"header says fewer than the file holds", binaryStl(tris, 10), 10},
        {"header starting with solid", binaryStl(tris, 12, "solid trick"), 12},
        {"header says zero, whole records follow", binaryStl(tris, 0), 12},
        {"header says zero, a record cut short", binaryStl(tris, 0).substr(0, exact.size() - 7), 0},
        {"header says zero, nothing follows", binaryStl({}, 0), 0},
        {"header says more than the file holds", binaryStl(ten, 12), 0},
        {"huge header count", binaryStl(tris, 0xFFFFFFFFu), 0},
        {"last record cut short", exact.substr(0, exact.size() - 7), 0},
        {"cut inside the triangle count", exact.substr(0, 82), 0},
        {"only a header", binaryStl({}, 5), 0},
        {"shorter than a header", std::string(83, 'a'), 0},
        {"empty file", std::string(), 0},
        {"nan coordinate", binaryStl({nanTri}, 1), 0},
        {"garbage", std::string(1000, '\xff'), 0},
        {"text file", text + text + text, 0},
        {"text file starting with solid", "solid\n" + text + text, 0},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = dir.file("t.STL");
        writeFile(path, r.bytes);
        const MeshPtr m = loadMesh(path);
        if (r.triangles == 0) {
            EXPECT_FALSE(m);
            continue;
        }
        ASSERT_TRUE(m);
        EXPECT_EQ(m->triangleCount(), r.triangles);
        EXPECT_EQ(m->normals.size(), r.triangles);
    }
}

TEST(StlRead, MergeKeyJoinsOnlyCoincidentVertices) {
    // Grid-aligned coordinates must not collide in the merge table, and near ones merge only when
    // they agree to 1e-8 mm after rounding.
    std::vector<std::array<float, 9>> tris;
    // 40 by 40 cells with two triangles each use 41 * 41 = 1681 different corners many times over.
    // A key collision would lower the vertex count and a missed join would raise it.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            tris.push_back({fx, fy, 0, fx + 1, fy, 0, fx, fy + 1, 0});
            tris.push_back({fx + 1, fy, 0, fx + 1, fy + 1, 0, fx, fy + 1, 0});
        }
    // Times 1e8 such a value no longer fits a float, which is where rounding to a fine grid could
    // fail. Its three corners differ and add 3 vertices.
    tris.push_back({3e38f, 0, 0, -3e38f, 0, 0, 3.0000001e38f, 1, 0});  // huge but finite
    // 0.001 and the next float above it round to one key; 1e-8 further is another vertex
    tris.push_back({0.001f, 0, 0, std::nextafter(0.001f, 1.0f), 0, 0, 0.00100001f, 0, 0});
    TempDir dir;
    writeFile(dir.file("grid.stl"), binaryStl(tris, static_cast<uint32_t>(tris.size())));
    const MeshPtr m = loadMesh(dir.file("grid.stl"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertices.size(), 41u * 41u + 3 + 2);
    // first appearance order
    EXPECT_EQ(m->vertices[0], Vec3(0, 0, 0));
    EXPECT_EQ(m->vertices[1], Vec3(1, 0, 0));
    EXPECT_EQ(m->vertices[2], Vec3(0, 1, 0));
    // The last triangle has two equal corners and is still kept, so its indices are the last
    // three: two name one vertex and the third another, which is the + 2 in the count above.
    const size_t n = m->indices.size();
    EXPECT_EQ(m->indices[n - 3], m->indices[n - 2]);
    EXPECT_NE(m->indices[n - 2], m->indices[n - 1]);
}

TEST(StlRead, ProgressGrowsAndEndsAtHundred) {
    TempDir dir;
    const MeshPtr sphere = loadMesh(dataFile("mesh/openscad-sphere.stl"));
    ASSERT_TRUE(sphere);
    const std::vector<MeshInstance> list{{sphere, Mat4::IDENTITY}};
    // Turns the pointer from loadMesh and the status from saveMesh, where 0 is success, into one
    // bool, so the loop can treat the four runs alike.
    const std::pair<const char*, std::function<bool(int*)>> runs[] = {
        {"read ASCII", [](int* c) { return !!loadMesh(dataFile("mesh/openscad-sphere.stl"), recordProgress, c); }},
        {"read binary", [](int* c) { return !!loadMesh(dataFile("mesh/openscad-sphere-binary.stl"), recordProgress, c); }},
        {"write binary", [&](int* c) { return saveMesh(dir.file("b.stl"), list, true, recordProgress, c) == 0; }},
        {"write ASCII", [&](int* c) { return saveMesh(dir.file("a.stl"), list, false, recordProgress, c) == 0; }},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        g_progress.clear();
        int calls = 0;
        ASSERT_TRUE(run(&calls));
        ASSERT_FALSE(g_progress.empty());
        EXPECT_EQ(g_progress.back(), 100u);
        // Strictly growing whole percentages from 0 to 100 allow at most 101 reports, however many
        // triangles are handled.
        EXPECT_LE(g_progress.size(), 101u);
        for (size_t i = 1; i < g_progress.size(); ++i) EXPECT_GT(g_progress[i], g_progress[i - 1]);  // 100 once
        EXPECT_EQ(calls, static_cast<int>(g_progress.size()));
    }
}

TEST(StlRead, DispatchBySuffix) {
    TempDir dir;
    writeFile(dir.file("UPPER.STL"), readFile(dataFile("mesh/openscad-cube.stl")));
    EXPECT_TRUE(loadMesh(dir.file("UPPER.STL")));
    // The content is a valid model, so the refusal can only come from the missing suffix.
    writeFile(dir.file("nosuffix"), readFile(dataFile("mesh/openscad-cube.stl")));
    EXPECT_FALSE(loadMesh(dir.file("nosuffix")));
    EXPECT_FALSE(loadMesh(dir.file("model.3mf")));
    EXPECT_FALSE(loadMesh(dir.file("missing.stl")));
    const std::string utf8 = dir.file("Würfel_立方体.stl");
    writeFile(utf8, readFile(dataFile("mesh/openscad-cube.stl")));
    EXPECT_TRUE(loadMesh(utf8));
}

TEST(StlWrite, BinaryBytesAreExact) {
    base::setTimeSource(fixedClock);
    TempDir dir;
    const std::string path = dir.file("cube.stl");
    ASSERT_EQ(saveMesh(path, {{makeCube(), Mat4::IDENTITY}}, true), 0);
    // The time source is global, so the override is cleared once the header has been written.
    base::setTimeSource(nullptr);
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 84u + 12u * 50u);
    std::string header(80, '\0');
    // The hour is on a 12-hour clock, so hour 14 of fixedClock appears as 02. Behind the text the
    // header stays zero.
    const std::string text = "tornvale stl export: 20170302 02:05:09";
    header.replace(0, text.size(), text);
    EXPECT_EQ(bytes.substr(0, 80), header);
    uint32_t count;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 12u);
    for (size_t t = 0; t < 12; ++t) EXPECT_EQ(bytes.substr(84 + t * 50 + 48, 2), std::string(2, '\0'));
    // first record: normal of triangle (0, 2, 1), then its corners
    float rec[12];
    std::memcpy(rec, bytes.data() + 84, 48);
    const float expected[12] = {0, 0, -1, 0, 0, 0, 1, 1, 0, 1, 0, 0};
    // Compared as numbers, so a -0 in the normal still equals the expected 0.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rec[i], expected[i]) << i;
}

TEST(StlWrite, AsciiLayout) {
    TempDir dir;
    auto tri = std::make_shared<Mesh>();
    // The values show the stream format with six significant digits: 1234567 becomes 1.23457e+06.
    // No face normals are computed here, so the one in the text comes out of saving: the edges
    // (1.5, 0, 0) and (0, 1234567, 0) give a normal along z, scaled to length 1.
    tri->vertices = {{0, 0, 1e-5f}, {1.5f, 0, 1e-5f}, {0, 1234567.0f, 1e-5f}};
    tri->indices = {0, 1, 2};
    ASSERT_EQ(saveMesh(dir.file("t.stl"), {{tri, Mat4::IDENTITY}}, false), 0);
    const std::string text = readFile(dir.file("t.stl"));
    EXPECT_EQ(text,
              "solid Tornvale_EXPORT_STL\n"
              "  facet normal 0 -0 1\n"  // the sign of a zero is kept, as the stream writes it
              "    outer loop\n"
              "      vertex 0 0 1e-05\n"
              "      vertex 1.5 0 1e-05\n"
              "      vertex 0 1.23457e+06 1e-05\n"
              "    endloop\n"
              "  endfacet\n"
              "endsolid Tornvale_EXPORT_STL\n");
}

TEST(StlWrite, RoundTripsInPlaceAndMirroredOutward) {
    TempDir dir;
    const MeshPtr cube = makeCube(10);
    const Mat4 moved = Mat4::translation({5, 0, 0});
    // mul applies the right-hand matrix first: x from 0 to 10 is mirrored to -10 to 0, then moved
    // to -30 to -20. The other copy spans 5 to 15, so the two stay apart and keep 16 vertices.
    const Mat4 mirrored = Mat4::translation({-20, 0, 0}).mul(Mat4::scaling({-1, 1, 1}));
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "ascii");
        const std::string path = dir.file(binary ? "b.stl" : "a.stl");
        ASSERT_EQ(saveMesh(path, {{cube, moved}, {nullptr, moved}, {cube, mirrored}}, binary), 0);
        const MeshPtr back = loadMesh(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->triangleCount(), 24u);
        EXPECT_EQ(back->vertices.size(), 16u);
        // Each cube holds 1000. Had the mirrored one kept its winding, it would count as -1000 and
        // the sum would be 0.
        EXPECT_NEAR(signedVolume(*back), 2000.0, 1e-3);  // both copies outward
        EXPECT_FLOAT_EQ(back->bbox.min.x, -30);
        EXPECT_FLOAT_EQ(back->bbox.max.x, 15);
        expectClosedAndConsistent(*back);
    }
}

TEST(StlWrite, FailuresLeaveNoFileAndKeepTheOldOne) {
    TempDir dir;
    const std::vector<MeshInstance> one{{makeCube(), Mat4::IDENTITY}};
    // Nothing to write counts as success and makes no file. An empty path also gives 0, while a
    // bad suffix or a missing folder gives -1.
    EXPECT_EQ(saveMesh(dir.file("empty.stl"), {}, true), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.stl")));
    EXPECT_EQ(saveMesh("", one, true), 0);
    EXPECT_EQ(saveMesh(dir.file("m.ply"), one, true), -1);
    EXPECT_EQ(saveMesh(dir.file("no/folder/m.stl"), one, true), -1);
    StlFile direct;
    EXPECT_EQ(direct.save(dir.file("m.txt"), one, true, nullptr), -1);

    const std::string good = dir.file("good.stl");
    writeFile(good, "keep me");
    std::filesystem::create_directory(dir.file("blocker.stl"));  // rename over a folder fails
    EXPECT_EQ(saveMesh(dir.file("blocker.stl"), one, true), -1);
    // Only good.stl and blocker.stl may remain, so the failed saves leave neither a result nor a
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    EXPECT_EQ(readFile(good), "keep me");
}

TEST(StlLocale, ReadsAndWritesTheSameUnderAGermanLocale) {
    // The German locale uses a decimal comma, which would break both parsing and output if they
    // followed the C locale. setlocale acts on the whole process and returns null when the locale
    // is not installed.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
    TempDir dir;
    const MeshPtr m = loadMesh(dataFile("mesh/openscad-sphere.stl"));
    ASSERT_TRUE(m);
    EXPECT_NEAR(signedVolume(*m), 508.838, 0.01);
    // Halving each axis divides the volume by 8, to about 63.6, and the ASCII form puts the
    // fractions into text.
    ASSERT_EQ(saveMesh(dir.file("de.stl"), {{m, Mat4::scaling({0.5f, 0.5f, 0.5f})}}, false), 0);
    const std::string text = readFile(dir.file("de.stl"));
    EXPECT_EQ(text.find(','), std::string::npos);
    const MeshPtr back = loadMesh(dir.file("de.stl"));
    // Reset only after the second load, so that the file is both written and read under the German
    // locale.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(back);
    EXPECT_NEAR(signedVolume(*back), 508.838 / 8, 0.01);
}
