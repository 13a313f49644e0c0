/*
 * Checks the TVM reader and writer at byte level and in round trips. The layout is a 24-byte
 * header, 12 bytes per vertex and 4 bytes per index, so the offsets used here follow from the
 * counts. tvmBytes builds files by hand, with counts that may contradict the arrays, and valueAt
 * picks numbers out of saved files. The progress and suffix tests call TvmFile directly; the
 * others go through saveMesh and loadMesh.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "MeshChecks.h"
#include "mesh/MeshIo.h"
#include "mesh/Simple3DObject.h"
#include "mesh/TvmFile.h"
#include "testkit/TempDir.h"

using namespace tvmesh;
using mesh_checks::valueAt;
using mesh_checks::expectClosedAndConsistent;
using mesh_checks::signedVolume;
using testing::HasSubstr;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// Outward-wound tetrahedron: 4 vertices, 12 indices.
MeshPtr tetrahedron() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The enclosed volume is 1/6, positive only while the winding stays outward, which the mirror
    // test relies on.
    m->indices = {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    m->computeFaceNormals();
    return m;
}

// The 11 leading bytes are padded with zeros to 16; the vertex count follows at 16, the index
// count at 20 and the coordinates at 24. v and i are written as given, whatever the arrays hold.
std::string tvmBytes(uint32_t v, uint32_t i, const std::vector<float>& coords, const std::vector<uint32_t>& idx) {
    std::string s("#Strativ100", 11);
    s.resize(16, '\0');
    s.append(reinterpret_cast<const char*>(&v), 4);
    s.append(reinterpret_cast<const char*>(&i), 4);
    s.append(reinterpret_cast<const char*>(coords.data()), 4 * coords.size());
    s.append(reinterpret_cast<const char*>(idx.data()), 4 * idx.size());
    return s;
}

std::vector<unsigned> g_reports;
void record(unsigned p, void*) { g_reports.push_back(p); }

}  // namespace

TEST(TvmWrite, HeaderAndArraysAreExact) {
    TempDir dir;
    const MeshPtr tet = tetrahedron();
    ASSERT_EQ(saveMesh(dir.file("two.tvm"), {{tet, Mat4::IDENTITY}, {tet, Mat4::translation({5, 0, 0})}}, false), 0);
    const std::string b = readFile(dir.file("two.tvm"));
    // 24 header bytes, 8 * 12 for vertices and 24 * 4 for indices make 216, which leaves no room
    // for normals. Indices start at 24 + 96 = 120, those of the second copy 48 bytes later at 168,
    // raised by the 4 vertices before them.
    ASSERT_EQ(b.size(), 216u);
    EXPECT_EQ(b.substr(0, 16), std::string("#Strativ100\0\0\0\0\0", 16));
    EXPECT_EQ(valueAt<uint32_t>(b, 16), 8u);
    EXPECT_EQ(valueAt<uint32_t>(b, 20), 24u);
    EXPECT_EQ(valueAt<float>(b, 24 + 12 * 5), 6.0f);  // second copy's vertex 1, moved by 5 in x
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(valueAt<uint32_t>(b, 120 + 4 * k), tet->indices[k]);
        EXPECT_EQ(valueAt<uint32_t>(b, 168 + 4 * k), tet->indices[k] + 4);
    }
}

TEST(TvmWrite, MirroredInstanceKeepsOutwardWinding) {
    TempDir dir;
    const MeshPtr tet = tetrahedron();
    const std::string path = dir.file("m.TVM");
    ASSERT_EQ(saveMesh(path, {{tet, Mat4::scaling({-1, 1, 1})}}, false), 0);
    const std::string b = readFile(path);
    // The index array starts at 24 + 4 * 12 = 72. Mirroring turns triangles inside out, so the
    // last two corners of each are swapped: (0, 2, 1) is stored as (0, 1, 2). Unswapped, the
    // volume would be -1/6.
    for (size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(valueAt<uint32_t>(b, 72 + 12 * t), tet->indices[3 * t]);
        EXPECT_EQ(valueAt<uint32_t>(b, 72 + 12 * t + 4), tet->indices[3 * t + 2]);
        EXPECT_EQ(valueAt<uint32_t>(b, 72 + 12 * t + 8), tet->indices[3 * t + 1]);
    }
    const MeshPtr back = loadMesh(path);
    ASSERT_TRUE(back);
    EXPECT_NEAR(signedVolume(*back), 1.0 / 6, 1e-6);
}

TEST(TvmRead, RoundTripKeepsGeometry) {
    TempDir dir;
    const MeshPtr sphere = Simple3DObject::makeSphere(5, 40, 30);
    const Mat4 moved = Mat4::translation({1, 2, 3});
    ASSERT_EQ(saveMesh(dir.file("s.tvm"), {{sphere, moved}}, true), 0);
    const MeshPtr back = loadMesh(dir.file("s.tvm"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->indices, sphere->indices);
    ASSERT_EQ(back->vertices.size(), sphere->vertices.size());
    for (size_t i = 0; i < back->vertices.size(); ++i)
        EXPECT_EQ(back->vertices[i], moved.transformPoint(sphere->vertices[i])) << i;
    // Normals are not stored, so the reader has to compute one per triangle again.
    EXPECT_EQ(back->normals.size(), sphere->normals.size());
    EXPECT_FLOAT_EQ(back->bbox.min.z, -2);
    EXPECT_EQ(back->name, dir.file("s.tvm"));
    expectClosedAndConsistent(*back);
}

TEST(TvmProgress, OneReportPerChunk) {
    // 1200 vertices and 6000 indices: 3 vertex chunks (500, 500, 200) and 12 index chunks when
    // read; writing adds an empty last chunk to a count that is a multiple of 500.
    auto m = std::make_shared<Mesh>();
    // The points lie on one line, as only the counts matter here: 24 + 1200 * 12 + 6000 * 4 =
    // 38424 bytes.
    for (int i = 0; i < 1200; ++i) m->vertices.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
    for (uint32_t i = 0; i < 6000; ++i) m->indices.push_back(i % 1200);
    TempDir dir;
    const std::string path = dir.file("c.tvm");
    g_reports.clear();
    TvmFile writer;
    ASSERT_EQ(writer.save(path, {{m, Mat4::IDENTITY}}, record, nullptr), 0);
    // One report for the header, 3 for vertices, 13 for indices with the empty last chunk, and the
    // closing one.
    EXPECT_EQ(g_reports.size(), 1u + 3u + 13u + 1u);
    EXPECT_EQ(g_reports.front(), 0u);  // 24 / 38424 bytes
    EXPECT_EQ(g_reports.back(), 100u);

    g_reports.clear();
    Mesh back;
    TvmFile reader;
    ASSERT_EQ(reader.load(back, path, record, nullptr), 0);
    EXPECT_EQ(g_reports.size(), 1u + 3u + 12u + 1u);
    // Report 3 follows the last vertex chunk: 14424 of 38424 bytes is 37.5 percent, cut to 37.
    EXPECT_EQ(g_reports[3], static_cast<unsigned>((24.0f + 14400) / 38424 * 100));
    EXPECT_EQ(g_reports.back(), 100u);
    EXPECT_EQ(back.indices, m->indices);
}

TEST(TvmPath, SuffixIsCheckedUpperCased) {
    TempDir dir;
    const std::vector<MeshInstance> one{{tetrahedron(), Mat4::IDENTITY}};
    TvmFile file;
    EXPECT_EQ(file.save(dir.file("a.tvm"), one, nullptr, nullptr), 0);
    // Failures are told on stdout as well as by -1, so the messages of all the failing calls are
    // collected and checked together.
    testing::internal::CaptureStdout();
    EXPECT_EQ(file.save(dir.file("a.tvmx"), one, nullptr, nullptr), -1);
    Mesh m;
    EXPECT_EQ(file.load(m, dir.file("a.tvmx"), nullptr, nullptr), -1);
    EXPECT_EQ(file.load(m, dir.file("missing.tvm"), nullptr, nullptr), -1);
    EXPECT_EQ(file.save(dir.file("no/such/folder.tvm"), one, nullptr, nullptr), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("File (" + dir.file("a.tvmx") + ") Is Not TVM!\nNot valid tvm file\n"));
    EXPECT_THAT(out, HasSubstr("Fail to open tvm file(" + dir.file("missing.tvm") + ")\n"));
    EXPECT_THAT(out, HasSubstr("Fail to open tvm file(" + dir.file("no/such/folder.tvm") + ")\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.tvmx")));
}

TEST(TvmRead, HostileFilesAreRefused) {
    const std::vector<float> tri = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string truncated = tvmBytes(3, 3, tri, {0, 1, 2});
    truncated.resize(truncated.size() - 2);  // ends in the middle of the index array
    // Each huge count times its element size overflows 32 bits, where a wrapped size could seem to
    // fit the file. With 3 vertices the valid indices are 0 to 2, so 3 is the first bad one. Half
    // a header, 20 bytes, ends before the index count.
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"half a header", tvmBytes(3, 3, {}, {}).substr(0, 20)},
        {"truncated index array", truncated},
        {"huge vertex count", tvmBytes(0xFFFFFFFFu, 3, tri, {0, 1, 2})},
        {"huge index count", tvmBytes(3, 0xFFFFFFFFu, tri, {0, 1, 2})},
        {"index count not a multiple of three", tvmBytes(3, 4, tri, {0, 1, 2, 0})},
        {"index past the vertices", tvmBytes(3, 3, tri, {0, 1, 3})},
        {"indices but no vertices", tvmBytes(0, 3, {}, {0, 0, 0})},
        {"nan coordinate", tvmBytes(3, 3, {0, 0, 0, 1, std::nanf(""), 0, 0, 1, 0}, {0, 1, 2})},
        {"infinite coordinate", tvmBytes(3, 3, {0, 0, 0, 1, 0, 0, 0, HUGE_VALF, 0}, {0, 1, 2})},
        {"no triangles", tvmBytes(3, 0, tri, {})},
    };
    TempDir dir;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(dir.file("h.tvm"), r.bytes);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(loadMesh(dir.file("h.tvm")));
        // A refusal must also print a reason, not just return null.
        EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    }
    writeFile(dir.file("ok.tvm"), tvmBytes(3, 3, tri, {0, 1, 2}) + "trailing bytes are ignored");
    const MeshPtr ok = loadMesh(dir.file("ok.tvm"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->normals[0], Vec3::UNIT_Z);
}
