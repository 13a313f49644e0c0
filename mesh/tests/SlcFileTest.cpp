/*
 * Tests reading and writing of SLC slice files, both through loadSlc and saveSlc and through the
 * codes of SlcFile. Input is assembled byte by byte with SlcBytes so that one piece at a time can
 * be wrong, and written files are checked at fixed byte offsets and then read back. Lengths are
 * held in millimetres after loading, whatever unit the file states. Rejected content gives a null
 * result with a message, while a file that ends too early throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "MeshChecks.h"
#include "mesh/MeshIo.h"
#include "mesh/SlcFile.h"
#include "testkit/TempDir.h"

using namespace tvmesh;
using mesh_checks::valueAt;
using testing::HasSubstr;
using testkit::dataFile;
using testkit::readFile;
using testkit::TempDir;
using testkit::writeFile;

namespace {

// Builds SLC bytes piece by piece, so that tests can break any piece.
struct SlcBytes {
    std::string bytes;

    // Lays down the header text, 256 reserved bytes, a count byte and one group of four floats per
    // table. The default header is 34 bytes long, so the count is at 290, the lowest z at 291 and
    // the layer thickness at 295.
    explicit SlcBytes(const std::string& header = "-SLCVER 2.0 -UNIT MM -TYPE PART\r\n\x1a", uint8_t tables = 1)
        : bytes(header) {
        bytes.append(256, '\0');
        bytes += static_cast<char>(tables);
        for (int t = 0; t < tables; ++t) floats({0.2f, 0.1f, 0.0f, 0.0f});
    }
    // Copies each value in the byte order of the machine and returns the object, so that calls can
    // be chained.
    SlcBytes& floats(std::initializer_list<float> values) {
        for (float v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    SlcBytes& u32(uint32_t v) {
        bytes.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    // Writes z, the number of boundaries, and then for each boundary its vertex count, gap count
    // and points. One boundary of four points makes a layer of 8 + 8 + 32 = 48 bytes.
    SlcBytes& layer(float z, std::vector<std::vector<Vec2>> boundaries, uint32_t gaps = 0) {
        floats({z}).u32(static_cast<uint32_t>(boundaries.size()));
        for (const auto& b : boundaries) {
            u32(static_cast<uint32_t>(b.size())).u32(gaps);
            for (const Vec2& p : b) floats({p.x, p.y});
        }
        return *this;
    }
    // The terminator has the shape of a layer start, a z and a count, but the count 0xFFFFFFFF
    // marks the end.
    SlcBytes& end(float z = 9) { return floats({z}).u32(0xFFFFFFFFu); }
};

// The first point is repeated to close the outline, so three corners take four points.
const std::vector<Vec2> kTriangle = {{0, 0}, {2, 0}, {0, 2}, {0, 0}};

// Global because the progress callback is a plain function; each run has to clear it first.
std::vector<unsigned> g_reports;
void record(unsigned p, void*) { g_reports.push_back(p); }

}  // namespace

TEST(SlcRead, FileMadeFromThePublishedLayout) {
    const SlcDataPtr d = loadSlc(dataFile("mesh/script-part-inch.slc"));
    ASSERT_TRUE(d);
    // The file is in inches, so a stored 0.01 arrives as 0.254.
    EXPECT_FLOAT_EQ(d->minZ, 0.254f);
    EXPECT_FLOAT_EQ(d->layerThickness, 0.254f);
    ASSERT_EQ(d->layers.size(), 3u);
    ASSERT_EQ(d->layers[0].size(), 2u);
    ASSERT_EQ(d->layers[0][0].size(), 5u);
    EXPECT_FLOAT_EQ(d->layers[0][0][2].x, 25.4f);
    EXPECT_FLOAT_EQ(d->layers[0][0][2].y, 25.4f);
    EXPECT_FLOAT_EQ(d->layers[0][1][1].y, 0.75f * 25.4f);
    ASSERT_EQ(d->layers[1].size(), 1u);
    EXPECT_EQ(d->layers[1][0].size(), 4u);
    // A layer without boundaries keeps its place, since a layer's height follows from its index.
    EXPECT_TRUE(d->layers[2].empty());
}

TEST(SlcRead, HeaderUnitsAndCodes) {
    // Adds the bytes that end the header and one valid layer, so only the header text can decide
    // the outcome.
    const auto withHeader = [](const std::string& h) { return SlcBytes(h + "\r\n\x1a").layer(0.2f, {kTriangle}).end().bytes; };
    std::string infiniteThickness = SlcBytes().layer(0.2f, {kTriangle}).end().bytes;
    const float inf = HUGE_VALF;
    std::memcpy(&infiniteThickness[295], &inf, 4);  // after the 34-byte header, 256 reserved, count, min z
    struct Row {
        const char* name;
        std::string bytes;
        uint8_t code;
        float scale;  // of the stored lengths, when the code is 0
    };
    // Without a recognised unit the lengths count as inches. Keywords are matched by case, so a
    // lower-case "-unit mm" is skipped like any other unknown word and the scale becomes 25.4.
    const Row rows[] = {
        {"millimetres", withHeader("-SLCVER 2.0 -UNIT MM -TYPE PART"), 0, 1},
        {"inches", withHeader("-SLCVER 2.0 -UNIT INCH -TYPE SUPPORT"), 0, 25.4f},
        {"no unit means inches", withHeader("-SLCVER 2.0 -TYPE PART"), 0, 25.4f},
        {"lower-case keywords are ignored", withHeader("-slcver 2.0 -unit mm -type part"), 0, 25.4f},
        {"other words are ignored", withHeader("-PROG x -UNIT MM -EXTENTS 0,1 0,1"), 0, 1},
        {"other version", withHeader("-SLCVER 1.0 -UNIT MM"), SlcFile::kBadHeader, 0},
        {"other unit", withHeader("-SLCVER 2.0 -UNIT CM"), SlcFile::kBadHeader, 0},
        {"other type", withHeader("-SLCVER 2.0 -TYPE BOTH"), SlcFile::kBadHeader, 0},
        {"a single word", withHeader(""), SlcFile::kBadHeader, 0},
        {"no end within 2048 bytes", std::string(3000, 'x') + "\r\n\x1a", SlcFile::kBadHeader, 0},
        {"two sampling entries", SlcBytes("-UNIT MM\r\n\x1a", 2).layer(0.2f, {kTriangle}).end().bytes,
         SlcFile::kSamplingTable, 0},
        {"a boundary with a gap", SlcBytes().layer(0.2f, {kTriangle}, 1).end().bytes, SlcFile::kGaps, 0},
        {"nan point", SlcBytes().layer(0.2f, {{{0, 0}, {std::nanf(""), 1}}}).end().bytes, SlcFile::kNotFinite, 0},
        {"infinite thickness", infiniteThickness, SlcFile::kNotFinite, 0},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(dir.file("h.slc"), r.bytes);
        slc_data_t data;
        SlcFile file;
        testing::internal::CaptureStdout();  // (gtest reports on standard output too: assert after)
        // The same file is loaded twice: here for the exact code, and below through loadSlc, which
        // turns any code but 0 into a null result.
        const uint8_t code = file.load(data, dir.file("h.slc"), nullptr, nullptr);
        const bool loaded = loadSlc(dir.file("h.slc")) != nullptr;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, r.code);
        if (r.code != 0) {
            EXPECT_FALSE(loaded);
            EXPECT_THAT(out, HasSubstr("load slc model fail!\n"));
            continue;
        }
        ASSERT_EQ(data.layers.size(), 1u);
        // Point 1 of the triangle has x = 2, so a file in inches gives 50.8, and its lowest z of
        // 0.2 becomes 5.08.
        EXPECT_FLOAT_EQ(data.layers[0][0][1].x, 2 * r.scale);
        EXPECT_FLOAT_EQ(data.minZ, 0.2f * r.scale);
    }
}

// Data that runs out is reported by an exception, unlike the rejected headers above, which give
// null.
TEST(SlcRead, TruncatedOrOverrunningFilesThrow) {
    const std::string good = SlcBytes().layer(0.2f, {kTriangle, kTriangle}).layer(0.3f, {kTriangle}).end().bytes;
    struct Row {
        const char* name;
        std::string bytes;
    };
    // The good file ends with an 8-byte terminator. Cutting 30 bytes also takes 22 from the last
    // layer's points, while cutting 8 removes just the terminator. The two huge counts promise far
    // more data than follows, and 0xFFFFFFF0 is close to the end mark without being it.
    const Row rows[] = {
        {"ends in the middle of a layer", good.substr(0, good.size() - 30)},
        {"ends before the terminator", good.substr(0, good.size() - 8)},
        {"ends in the header", "-SLCVER 2.0"},
        {"ends in the reserved bytes", good.substr(0, 100)},
        {"huge boundary count", SlcBytes().floats({0.2f}).u32(0xFFFFFFF0u).u32(3).bytes},
        {"huge vertex count", SlcBytes().floats({0.2f}).u32(1).u32(0x7FFFFFFFu).u32(0).floats({1, 2}).bytes},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        writeFile(dir.file("t.slc"), r.bytes);
        EXPECT_THROW(loadSlc(dir.file("t.slc")), std::ios_base::failure);
    }
}

// The suffix is compared without regard to case: "CLI" is reported as "cli", and "missing.SLC"
// gets as far as the attempt to open it. A failed open while loading prints a second line, which a
// wrong suffix does not.
TEST(SlcFileNames, SuffixAndOpenFailures) {
    TempDir dir;
    const auto data = std::make_shared<slc_data_t>();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadSlc(dir.file("part.CLI")));
    EXPECT_EQ(saveSlc(data, dir.file("part.txt"), Mat4::IDENTITY), -1);
    EXPECT_FALSE(loadSlc(dir.file("missing.SLC")));
    EXPECT_EQ(saveSlc(data, dir.file("no/folder/p.slc"), Mat4::IDENTITY), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unsupport slc file ext (cli)\n"
              "Unsupport slc file ext (txt)\n"
              "Fail To Open slc File(" + dir.file("missing.SLC") + ")!\n"
              "load slc model fail!\n"
              "Fail To Open slc File(" + dir.file("no/folder/p.slc") + ")!\n");
}

TEST(SlcWrite, BytesAreExactAndReadBack) {
    auto data = std::make_shared<slc_data_t>();
    data->minZ = 0.2f;
    data->layerThickness = 0.1f;
    // The empty middle layer must survive the round trip, or the third layer would move down by
    // one.
    data->layers = {{kTriangle, {{1, 1}, {3, 1}, {1, 1}}}, {}, {kTriangle}};
    TempDir dir;
    const std::string path = dir.file("w.slc");
    ASSERT_EQ(saveSlc(data, path, Mat4::IDENTITY), 0);
    const std::string b = readFile(path);
    // The writer puts a space before the line end, so its header has 35 bytes and every later
    // offset is one higher than in SlcBytes: count at 291, lowest z at 292, thickness at 296,
    // first layer at 308.
    const std::string header = "-SLCVER 2.0 -UNIT MM -TYPE PART \r\n\x1a";
    ASSERT_EQ(header.size(), 35u);
    EXPECT_EQ(b.substr(0, 35), header);
    EXPECT_EQ(b.substr(35, 256), std::string(256, '\0'));
    EXPECT_EQ(b[291], 1);
    EXPECT_FLOAT_EQ(valueAt<float>(b, 292), 0.2f);
    EXPECT_FLOAT_EQ(valueAt<float>(b, 296), 0.1f);
    EXPECT_EQ(valueAt<float>(b, 300), 0.0f);
    EXPECT_EQ(valueAt<float>(b, 304), 0.0f);
    EXPECT_FLOAT_EQ(valueAt<float>(b, 308), 0.2f);  // first layer z, then its two boundaries
    EXPECT_EQ(valueAt<uint32_t>(b, 312), 2u);
    EXPECT_EQ(valueAt<uint32_t>(b, 316), 4u);
    EXPECT_EQ(valueAt<uint32_t>(b, 320), 0u);
    // The terminator carries the top of the stack: 0.2 plus three layers of 0.1, the empty one
    // included.
    EXPECT_FLOAT_EQ(valueAt<float>(b, b.size() - 8), 0.5f);
    EXPECT_EQ(valueAt<uint32_t>(b, b.size() - 4), 0xFFFFFFFFu);

    const SlcDataPtr back = loadSlc(path);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->minZ, 0.2f);
    EXPECT_FLOAT_EQ(back->layerThickness, 0.1f);
    ASSERT_EQ(back->layers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(back->layers[i].size(), data->layers[i].size());
        for (size_t c = 0; c < data->layers[i].size(); ++c)
            for (size_t p = 0; p < data->layers[i][c].size(); ++p) {
                // Compared without tolerance, because the identity matrix and millimetres must
                // leave the points unchanged.
                EXPECT_EQ(back->layers[i][c][p].x, data->layers[i][c][p].x);
                EXPECT_EQ(back->layers[i][c][p].y, data->layers[i][c][p].y);
            }
    }
}

// Layer i holds the single point (i, 0), which lets the point itself tell which layer it came from
// after the order is reversed.
TEST(SlcWrite, MatrixMovesPointsAndFlipsLayerOrder) {
    auto data = std::make_shared<slc_data_t>();
    data->minZ = 0.1f;
    data->layerThickness = 0.1f;
    for (int i = 0; i < 10; ++i) data->layers.push_back({{{static_cast<float>(i), 0}}});
    Mat4 m;  // mirror z about 5, turn x onto y, shift x by 3
    // The matrix is stored row by row: x becomes 3 - y, y becomes the old x, and z becomes 10 - z.
    // The point (i, 0) thus lands on (3, i).
    m.m[0] = 0, m.m[1] = -1, m.m[3] = 3;
    m.m[4] = 1, m.m[5] = 0, m.m[7] = 0;
    m.m[10] = -1, m.m[11] = 10;
    TempDir dir;
    ASSERT_EQ(saveSlc(data, dir.file("m.slc"), m), 0);
    const std::string b = readFile(dir.file("m.slc"));
    // Ten layers of 0.1 from 0.1 fill the range up to 1.1. Mirrored, that range runs from 8.9 to
    // 9.9, so the new lowest z comes from the old top.
    EXPECT_FLOAT_EQ(valueAt<float>(b, 292), 8.9f);
    EXPECT_FLOAT_EQ(valueAt<float>(b, 296), 0.1f);
    EXPECT_FLOAT_EQ(valueAt<float>(b, 308), 8.9f);  // the last layer comes first
    const SlcDataPtr back = loadSlc(dir.file("m.slc"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->layers.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const Vec2 p = back->layers[i][0][0];
        EXPECT_FLOAT_EQ(p.x, 3);
        // File layer 0 holds old layer 9, whose point now has y = 9.
        EXPECT_FLOAT_EQ(p.y, static_cast<float>(9 - i));
    }
    EXPECT_FLOAT_EQ(valueAt<float>(b, b.size() - 8), 9.9f);
}

TEST(SlcProgress, GrowsAndEndsAtHundred) {
    auto data = std::make_shared<slc_data_t>();
    data->layerThickness = 0.1f;
    // With 300 layers one layer is less than one percent, so the reports must be thinned out to
    // stay distinct.
    for (int i = 0; i < 300; ++i) data->layers.push_back({kTriangle});
    TempDir dir;
    const std::string path = dir.file("p.slc");
    // Writing comes first because the reading pass loads the file it leaves behind.
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "write" : "read");
        g_reports.clear();
        if (writing) {
            ASSERT_EQ(saveSlc(data, path, Mat4::IDENTITY, record, nullptr), 0);
        } else {
            ASSERT_TRUE(loadSlc(path, record, nullptr));
        }
        ASSERT_GT(g_reports.size(), 90u);
        // Rising whole percentages from 0 to 100 allow at most 101 reports.
        EXPECT_LE(g_reports.size(), 101u);
        EXPECT_EQ(g_reports.back(), 100u);
        for (size_t i = 1; i < g_reports.size(); ++i) EXPECT_GT(g_reports[i], g_reports[i - 1]);  // 100 once
    }
}

TEST(SlcWrite, FailureKeepsTheOldFile) {
    TempDir dir;
    auto data = std::make_shared<slc_data_t>();
    data->layers = {{kTriangle}};
    std::filesystem::create_directory(dir.file("blocker.slc"));  // rename over a folder fails
    EXPECT_EQ(saveSlc(data, dir.file("blocker.slc"), Mat4::IDENTITY), -1);
    // Only the folder itself may remain, so a failed save must also remove whatever temporary file
    // it made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}
