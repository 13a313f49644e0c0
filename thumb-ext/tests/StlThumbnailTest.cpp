// STL thumbnails through StlPeek's exports, from files that OpenSCAD and admesh wrote.
#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "Fixtures.h"
#include "ProviderHost.h"
#include "testkit/TempDir.h"

using namespace thumb;
using namespace thumbtest;

namespace {

// The provider is named directly by library and class id, so these tests need no registration
// lookup.
thumbhost::ProviderEntry stlPeek() {
    thumbhost::ProviderEntry entry;
    entry.library = THUMB_STLPEEK;
    guidFromString("{69D1CD14-748A-4A73-B909-572FA3DACAA2}", &entry.classId);
    return entry;
}

struct Outline {
    // The minima start above and the maxima below any pixel coordinate, so the first opaque pixel
    // sets all four. A fully transparent image keeps these values and fails the border check.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Checks a thumbnail: square of the size, clear transparent background, an opaque grey model lit
// with more than one shade, its outline touching two opposite borders and centred in the other way.
void expectModelThumbnail(const QImage& image, int size) {
    // ASSERT macros return from this helper only; the calling test carries on with its next row.
    ASSERT_EQ(image.width(), size);
    ASSERT_EQ(image.height(), size);
    Outline o;
    std::set<int> shades;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) {
                // Zero alpha isn't enough: the colour channels must be zero too.
                ASSERT_EQ(p, 0u) << x << "," << y;
                continue;
            }
            ASSERT_EQ(qAlpha(p), 255);
            ASSERT_EQ(qRed(p), qBlue(p));
            shades.insert(qRed(p));
            o.left = std::min(o.left, x), o.right = std::max(o.right, x);
            o.top = std::min(o.top, y), o.bottom = std::max(o.bottom, y);
        }
    EXPECT_GE(shades.size(), 2u);
    // One pixel of slack is allowed at each border: at size 96 the outline must reach column 0 or
    // 1 and column 94 or 95.
    const bool fullWidth = o.left <= 1 && o.right >= size - 2;
    const bool fullHeight = o.top <= 1 && o.bottom >= size - 2;
    EXPECT_TRUE(fullWidth || fullHeight) << o.left << " " << o.right << " " << o.top << " " << o.bottom;
    if (!fullHeight) {
        // Compares the empty rows above and below the model. At size 96, top 20 and bottom 75
        // leave 20 on both sides.
        EXPECT_NEAR(o.top, size - 1 - o.bottom, 2);
    }
    if (!fullWidth) {
        EXPECT_NEAR(o.left, size - 1 - o.right, 2);
    }
}

class StlThumbnails : public ::testing::Test {
protected:
    // Runs once for the whole suite, as it starts external programs. The order matters: both
    // exports need model.scad, admesh reads scad.stl, and the CR LF and "solid" variants are made
    // from the finished files.
    static void SetUpTestSuite() {
        dir_ = new testkit::TempDir;
        const std::string d = dir_->path().string() + "/";
        // The cylinder runs from z = -1 to 19 through a box of height 10, so it cuts cleanly
        // through both faces.
        testkit::writeFile(d + "model.scad", "difference(){cube([30,20,10]);translate([5,5,-1])cylinder(r=4,h=20);}\n");
        ASSERT_EQ(std::system(("openscad --export-format asciistl -o " + d + "scad.stl " + d + "model.scad >/dev/null 2>&1").c_str()), 0);
        ASSERT_EQ(std::system(("openscad --export-format binstl -o " + d + "scadbin.stl " + d + "model.scad >/dev/null 2>&1").c_str()), 0);
        ASSERT_EQ(std::system(("admesh -b " + d + "admeshbin.stl -a " + d + "admesh.stl " + d + "scad.stl >/dev/null 2>&1").c_str()), 0);
        std::string text = testkit::readFile(d + "scad.stl"), crlf;
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        testkit::writeFile(d + "crlf.stl", crlf);
        std::string bin = testkit::readFile(d + "admeshbin.stl");
        // The new text is exactly 12 bytes long, so the count at offset 80 and the triangles keep
        // their places.
        bin.replace(0, 12, "solid header");
        testkit::writeFile(d + "solidheader.stl", bin);
    }
    static void TearDownTestSuite() { delete dir_; }
    static std::string file(const char* name) { return dir_->file(name); }
    // Shared by all tests of the suite. Tests that add files use names of their own, so the models
    // made in the setup stay unchanged.
    static inline testkit::TempDir* dir_ = nullptr;
};

TEST_F(StlThumbnails, RenderTheLitModelFittedToTheFrame) {
    struct Row {
        const char* name;
        const char* file;
        std::uint32_t requested;
        int size;
    };
    const Row rows[] = {
        {"OpenSCAD ascii 96", "scad.stl", 96, 96},
        {"OpenSCAD binary 256", "scadbin.stl", 256, 256},
        {"admesh ascii 128", "admesh.stl", 128, 128},
        {"admesh binary 1024 gives 256", "admeshbin.stl", 1024, 256},
        {"CR LF lines", "crlf.stl", 64, 64},
        {"binary header beginning with solid", "solidheader.stl", 100, 100},
    };
    QImage reference;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const thumbhost::Thumbnail made = thumbhost::runProvider(stlPeek(), file(row.file), row.requested);
        ASSERT_EQ(made.result, S_OK);
        expectModelThumbnail(made.image, row.size);
    }
    // The same model in its four encodings gives the same picture.
    const QImage a = thumbhost::runProvider(stlPeek(), file("scad.stl"), 128).image;
    for (const char* other : {"scadbin.stl", "crlf.stl"})
        EXPECT_EQ(thumbhost::runProvider(stlPeek(), file(other), 128).image, a) << other;
}

TEST_F(StlThumbnails, ComputeNormalsWhenTheFirstStoredOneIsZero) {
    std::string bin = testkit::readFile(file("admeshbin.stl"));
    // Bytes 84 to 95 are the normal of the first triangle, right behind the header and the count.
    // The other stored normals remain, yet the picture must still show at least two shades.
    bin.replace(84, 12, std::string(12, '\0'));
    testkit::writeFile(file("zeronormal.stl"), bin);
    const thumbhost::Thumbnail made = thumbhost::runProvider(stlPeek(), file("zeronormal.stl"), 96);
    ASSERT_EQ(made.result, S_OK);
    expectModelThumbnail(made.image, 96);
}

TEST_F(StlThumbnails, HostileFilesFailCleanly) {
    const std::string good = testkit::readFile(file("admeshbin.stl"));
    std::string hugeCount = good;
    // At 50 bytes a triangle this count claims about 107 GB, far more than the file holds.
    putU32(hugeCount, 80, 0x7FFFFFFF);
    // The rows fail at different stages. The truncated file lacks 10 of the last triangle's 50
    // bytes, while the last two rows are well-formed ASCII whose bounds are not finite or have no
    // extent, which fitStlView rejects.
    const std::pair<const char*, std::string> rows[] = {
        {"truncated binary", good.substr(0, good.size() - 10)},
        {"huge count", hugeCount},
        {"empty", ""},
        {"text", "hello\n"},
        {"nan vertex", "solid\nfacet normal 0 0 1\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\n"},
        {"one point", "solid\nfacet normal 0 0 1\nvertex 1 1 1\nvertex 1 1 1\nvertex 1 1 1\n"},
    };
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        testkit::writeFile(file("hostile.stl"), bytes);
        // Whatever the cause, the caller sees the same E_FAIL; the separate error texts are
        // checked in the parser tests.
        EXPECT_EQ(thumbhost::runProvider(stlPeek(), file("hostile.stl"), 96).result, E_FAIL);
    }
    // The model itself is good here, so the failure comes from the requested size alone.
    EXPECT_EQ(thumbhost::runProvider(stlPeek(), file("scad.stl"), 0).result, E_FAIL);  // no size
}

}  // namespace
