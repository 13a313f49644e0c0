/*
 * Checks how STL data becomes triangles and how a view is fitted around them. ASCII and binary
 * files are built as strings and run through parseStl over an in-memory stream, and the outcome is
 * compared as an error text and a triangle count, or as exact floats. The view tests skip the
 * parser: they hand triangles straight to fitStlView and project the vertices themselves to see
 * where the outline lands. One test switches the process-wide locale and puts it back before it
 * looks at the result.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>

#include "DibSection.h"
#include "Fixtures.h"
#include "MemoryStream.h"
#include "StlParser.h"
#include "StlView.h"

using namespace thumb;
using namespace thumbtest;

namespace {

std::string facet(const char* normal, const char* a, const char* b, const char* c, const char* eol = "\n") {
    return std::string("  facet normal ") + normal + eol + "    outer loop" + eol + "      vertex " + a + eol +
           "      vertex " + b + eol + "      vertex " + c + eol + "    endloop" + eol + "  endfacet" + eol;
}

// Lays out 80 header bytes, a 4-byte count at offset 80, then 50 bytes per triangle: twelve floats
// and two zero bytes. The default count ~0u means the real number of triangles, so that value
// itself can't be written as a false count; the huge count row uses 0xFFFFFFFE instead.
std::string binaryStl(const std::vector<StlTriangle>& triangles, const char* header = "binary", std::uint32_t count = ~0u) {
    std::string s(84, '\0');
    s.replace(0, std::strlen(header), header);
    putU32(s, 80, count == ~0u ? static_cast<std::uint32_t>(triangles.size()) : count);
    for (const StlTriangle& t : triangles) s += std::string(reinterpret_cast<const char*>(t.v), 48) + std::string(2, '\0');
    return s;
}

// The floats are the normal (0,0,1) followed by the corners (0,0,0), (1,0,0) and (0,1,0), so
// vertex data starts at index 3.
const StlTriangle one{{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}};

struct Parsed {
    std::string error;
    std::vector<StlTriangle> triangles;
};
// When parseStl throws, the assignment never happens and the triangles stay empty, which is why
// error rows expect a count of 0. Only ThumbError is caught; another exception type fails the
// test.
Parsed parse(const std::string& file) {
    MemoryStream stream(file);
    Parsed out;
    try {
        StreamReader reader(&stream, 262144, 131072);
        out.triangles = parseStl(reader);
    } catch (const ThumbError& e) {
        out.error = e.what();
    }
    return out;
}

TEST(ParseStl, ReadsAsciiAndBinaryAndFailsWithTheirTexts) {
    const std::string f1 = facet("0 0 1", "0 0 0", "1 0 0", "0 1 0");
    const std::string f2 = facet("0 0 -1", "1e1 +2.5 -3", "\t4 5 6", "7 8 9.");
    struct Row {
        const char* name;
        std::string file;
        std::size_t triangles;  // 0: error
        const char* error;
    };
    // The second line decides between the formats, so text without a facet there is read as
    // binary. In the row with the empty second line, the characters at offsets 80 to 83 then serve
    // as the count, over 500 million triangles, hence "out of range". A facet cut short at the end
    // is dropped, and it is an error only when no whole facet came before it.
    const Row rows[] = {
        {"ascii", "solid s\n" + f1 + f2 + "endsolid s\n", 2, ""},
        {"ascii with CR LF", "solid s\r\n" + facet("0 0 1", "0 0 0", "1 0 0", "0 1 0", "\r\n") + "endsolid s\r\n", 1, ""},
        {"ascii, indented solid", "  \tsolid\n" + f1, 1, ""},
        {"ascii, last facet cut short", "solid s\n" + f1 + f2.substr(0, f2.find("      vertex 7")), 1, ""},
        {"ascii, only facet cut short", "solid s\n" + f1.substr(0, f1.find("      vertex 0 1 0")), 0, "stl error."},
        {"ascii without facets", "solid s\nfacet\nendsolid s\n", 0, "stl error."},
        {"solid and endsolid only is read as binary", "solid s\nendsolid s\n", 0, "out of range"},
        {"empty second line is binary", "solid s\n\n" + f1, 0, "out of range"},
        {"binary", binaryStl({one, one, one}), 3, ""},
        {"binary header beginning with solid", binaryStl({one, one}, "solid made by a CAD program"), 2, ""},
        {"binary count 0", binaryStl({}), 0, "stl error."},
        {"binary count beyond the stream", binaryStl({one}, "x", 2), 0, "out of range"},
        {"binary huge count", binaryStl({one}, "x", 0xFFFFFFFEu), 0, "out of range"},
        {"binary without count", std::string(82, 'b'), 0, "out of range"},
        {"empty file", "", 0, "out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Parsed out = parse(row.file);
        EXPECT_EQ(out.error, row.error);
        EXPECT_EQ(out.triangles.size(), row.triangles);
    }
    const Parsed numbers = parse("solid s\n" + f2);
    ASSERT_EQ(numbers.triangles.size(), 1u);
    // The inputs cover an exponent, a plus sign, a leading tab and a trailing point: 1e1 gives 10
    // and "9." gives 9. All values are exact in a float, so plain equality works.
    const float expected[12] = {0, 0, -1, 10, 2.5f, -3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(numbers.triangles[0].v[i], expected[i]) << i;
}

TEST(ParseStl, NumbersDoNotDependOnTheLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = old ? old : "C";
    // German writes the decimal separator as a comma, so a conversion that follows the locale
    // would stop at the point and read 0.5 as 0.
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    const Parsed out = parse("solid s\n" + facet("0 0 1", "0.5 1.25 2", "1 0 0", "0 1 0"));
    // Restored before the assertions, since a failing ASSERT returns at once and would leave the
    // German locale to later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(out.triangles.size(), 1u);
    EXPECT_EQ(out.triangles[0].v[3], 0.5f);
    EXPECT_EQ(out.triangles[0].v[4], 1.25f);
}

TEST(ParseStl, LinesLongerThanTheLineBufferAreSplit) {
    const std::string longLine = "solid " + std::string(5000, 'n') + "\n";
    // The first line has 5006 characters and a line holds at most 4095, so the remaining 911
    // letters come back as the second line and the file is taken for binary.
    EXPECT_EQ(parse(longLine + facet("0 0 1", "0 0 0", "1 0 0", "0 1 0")).error, "out of range");  // 2nd line: no facet
}

// Clip coordinates of a point under a view.
std::array<float, 4> clip(const StlView& view, const float* p) {
    const Matrix m = multiply(view.projection, view.modelView);
    std::array<float, 4> c{};
    // Matrices are stored by column: m[4 + r] scales y and m[12 + r] is the translation. The
    // result isn't yet divided by w, which is c[3].
    for (int r = 0; r < 4; ++r) c[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    return c;
}

// The outline touches the border in its wider direction, is centred in the other, and every vertex
// lies between the near and far planes, for models from a tenth of a millimetre to ten metres.
TEST(FitStlView, CentresTheOutlineAndKeepsModelsOfAnySizeWhole) {
    for (float scale : {0.1f, 1.0f, 30.0f, 10000.0f}) {
        SCOPED_TRACE(scale);
        std::vector<StlTriangle> cube;
        for (int i = 0; i < 8; ++i) {
            // Triangle i has all three vertices on cube corner i, whose bits pick x, y and z. For
            // i = 5 and scale 1 that is (1, 0, 3), as z is moved up by 2 to keep the cube away
            // from the origin.
            StlTriangle t{};
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a) t.v[3 + 3 * k + a] = scale * (((i >> a) & 1) + (a == 2 ? 2.0f : 0.0f));
            cube.push_back(t);
        }
        const StlView view = fitStlView(cube);
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (const StlTriangle& t : cube) {
            const auto c = clip(view, t.v + 3);
            EXPECT_GT(c[3], 0);
            // Before the division by w, a point lies between the near and far planes when -w <= z
            // <= w.
            EXPECT_LE(std::fabs(c[2]), c[3]);
            for (int a = 0; a < 2; ++a) lo[a] = std::min(lo[a], c[a] / c[3]), hi[a] = std::max(hi[a], c[a] / c[3]);
        }
        const int wide = hi[0] - lo[0] > hi[1] - lo[1] ? 0 : 1;
        EXPECT_NEAR(lo[wide], -1, 1e-4);
        EXPECT_NEAR(hi[wide], 1, 1e-4);
        EXPECT_NEAR(lo[1 - wide] + hi[1 - wide], 0, 1e-4);
    }
}

TEST(FitStlView, NonFiniteOrSinglePointBoundsAreNoModel) {
    StlTriangle point{};
    StlTriangle nan = one;
    // Index 4 is the y of the first vertex, and index 8 below is the z of the second, so the bad
    // values sit in the bounds and not in the normal.
    nan.v[4] = std::nanf("");
    StlTriangle inf = one;
    inf.v[8] = INFINITY;
    for (const auto& t : {point, nan, inf}) {
        try {
            fitStlView({t});
            // Without this, a call that doesn't throw would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ThumbError& e) {
            EXPECT_STREQ(e.what(), "stl error.");
        }
    }
}

}  // namespace
