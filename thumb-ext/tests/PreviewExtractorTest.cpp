/*
 * Calls the finders directly, without a provider library or host, on files put together in memory.
 * Each file goes through a MemoryStream and a StreamReader to a finder, and extract turns the
 * result into an Outcome that the tests compare with Qt's decoding of the same BMP. The stream's
 * list of reads comes back as well, so a test can check how the bytes were fetched and not just
 * what they decode to.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "DibSection.h"
#include "Fixtures.h"
#include "MemoryStream.h"
#include "PreviewExtractors.h"
#include "ProviderHost.h"
#include "testkit/TempDir.h"

using namespace thumb;
using namespace thumbtest;

namespace {

using Finder = HBITMAP (*)(StreamReader&, WTS_ALPHATYPE*);

struct Outcome {
    std::string error;  // empty on success
    QImage image;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    std::vector<ULONG> reads;
};

// Turns both ways a finder can end into a value: a ThumbError becomes its text, and a section
// becomes an image. A table row can then expect either one.
Outcome extract(Finder find, const std::string& file) {
    MemoryStream stream(file);
    Outcome out;
    try {
        StreamReader reader(&stream, 4096, 2048);
        DibSection* dib = find(reader, &out.alpha);
        out.image = thumbhost::dibToImage(*dib, out.alpha);
        // The section belongs to the caller and is released with free, so the image has to be made
        // before this line.
        std::free(dib);
    } catch (const ThumbError& e) {
        out.error = e.what();
    }
    // Taken after the try block, so the reads are there for a failed extraction too.
    out.reads = stream.reads;
    return out;
}

// Rows of 9 bytes are padded to 12, so the file has 54 + 2 * 12 = 78 bytes.
const std::string small = makeBmp(3, 2, 24);   // the first, small preview
// 54 + 80 * 60 * 4 = 19,254 bytes, well over one 4096-byte block.
const std::string large = makeBmp(80, 60, 32);  // the second, larger one

struct Row {
    const char* name;
    Finder find;
    std::string file;
    std::string expectedBmp;  // empty: expectedError
    const char* expectedError;
};

// Which preview each file shows, and which files show none.
TEST(PreviewExtractors, PickThePreviewTheHeaderNamesOrFailWithTheirText) {
    // With both previews present, gx and svgx show the second, while svp shows the first; the
    // large picture is placed accordingly. The version checks differ too: gx refuses 1.1, while
    // svgx takes 1.7 but not 2.0. The shortened files end one byte before the end of a 58-byte or
    // 76-byte header, or 500 bytes into the large preview.
    const Row rows[] = {
        {"gx both previews", findGxImage, makeGx(small, large), large, ""},
        {"gx only the first", findGxImage, makeGx(small, ""), small, ""},
        {"gx only the second", findGxImage, makeGx("", large), large, ""},
        {"gx none", findGxImage, makeGx("", ""), "", "find no image"},
        {"gx other version", findGxImage, makeGx(small, large, "xgcode 1.1\n"), "", "unsupported format"},
        {"gx text file", findGxImage, std::string(100, 'G'), "", "unsupported format"},
        {"gx shorter than its header", findGxImage, makeGx(small, large).substr(0, 57), "", "out of range"},
        {"gx preview cut off", findGxImage, makeGx(small, large).substr(0, 58 + small.size() + 500), "", "out of range"},
        {"svgx both previews", findSvgxImage, makeSvgx(small, large), large, ""},
        {"svgx only the first", findSvgxImage, makeSvgx(small, ""), small, ""},
        {"svgx minor version 1.7", findSvgxImage, makeSvgx(small, large, "DLP-II 1.7\n"), large, ""},
        {"svgx none", findSvgxImage, makeSvgx("", ""), "", "find no image"},
        {"svgx version 2", findSvgxImage, makeSvgx(small, large, "DLP-II 2.0\n"), "", "unsupported format"},
        {"svgx shorter than its header", findSvgxImage, std::string("DLP-II 1.0\n"), "", "out of range"},
        {"svp both previews", findSvpImage, makeSvp(large, small), large, ""},
        {"svp only the second", findSvpImage, makeSvp("", large), large, ""},
        {"svp none", findSvpImage, makeSvp("", ""), "", "find no image"},
        {"svp marker 37", findSvpImage, makeSvp(large, "", "#Strativ37 Project File"), large, ""},
        {"svp marker 39", findSvpImage, makeSvp(large, "", "#Strativ39 Project File"), large, ""},
        {"svp marker 36", findSvpImage, makeSvp(large, "", "#Strativ36 Project File"), "", "unsupported format"},
        {"svp marker 31", findSvpImage, makeSvp(large, "", "#Strativ31 Project File"), "", "unsupported format"},
        {"svp marker 3", findSvpImage, makeSvp(large, "", "#Strativ3 Project File"), "", "unsupported format"},
        {"svp bare word", findSvpImage, makeSvp(large, "", "#Strativ Project File"), "", "unsupported format"},
        {"svp no zero in the marker", findSvpImage, makeSvp(large, "", std::string(64, '~').c_str()), large, ""},
        {"svp shorter than its header", findSvpImage, makeSvp(large, "").substr(0, 75), "", "out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome out = extract(row.find, row.file);
        // A row without a BMP expects a failure, so there is no picture to compare.
        if (row.expectedBmp.empty()) {
            EXPECT_EQ(out.error, row.expectedError);
            continue;
        }
        ASSERT_EQ(out.error, "");
        // Byte 28 of a BMP is the low byte of its bits per pixel: 32 must be reported with alpha,
        // 24 without.
        EXPECT_EQ(out.alpha, row.expectedBmp[28] == 32 ? WTSAT_ARGB : WTSAT_RGB);
        EXPECT_EQ(out.image, qtDecoding(row.expectedBmp));
    }
}

// The header, both BMP headers and the first pixels come from one block; the rest of the 80 by 60
// preview's 19,200 pixel bytes go straight from the stream into the section.
TEST(PreviewExtractors, ReadTheHeadersBufferedAndThePixelsDirectly) {
    const Outcome out = extract(findGxImage, makeGx(small, large));
    ASSERT_EQ(out.error, "");
    // 58 + 78 + 54 = 190, the offset in the file of the large preview's first pixel byte.
    const ULONG pixelStart = static_cast<ULONG>(58 + small.size() + 54);
    // The first block already holds 4096 - 190 = 3906 pixel bytes, so the second read asks for the
    // other 15,294 in one go.
    EXPECT_EQ(out.reads, std::vector<ULONG>({4096, 80 * 60 * 4 - (4096 - pixelStart)}));
}

// BMPs that other programs wrote decode as Qt decodes them: ImageMagick at 24 and 32 bits, PIL at 24.
TEST(PreviewExtractors, BmpsOfOtherWritersDecodeAsQtDecodesThem) {
    testkit::TempDir dir;
    const std::string base = dir.path().string() + "/";
    struct Source {
        const char* name;
        std::string command;
        std::string file;
    };
    // The 24-bit widths are odd so that rows need padding: 37 pixels take 111 bytes and are stored
    // in 112, and 29 pixels take 87 and are stored in 88.
    const Source sources[] = {
        {"ImageMagick 24", "/usr/bin/convert -size 37x23 gradient:red-blue -type TrueColor BMP3:" + base + "m24.bmp",
         base + "m24.bmp"},
        {"ImageMagick 32", "/usr/bin/convert -size 41x19 gradient:green-yellow -type TrueColorAlpha -alpha on "
                           "-define bmp:format=bmp3 -define bmp3:alpha=true BMP3:" + base + "m32.bmp",
         base + "m32.bmp"},
        {"PIL 24", "/usr/bin/python3 -c \"from PIL import Image; im=Image.linear_gradient('L').resize((29,17)).convert('RGB');"
                   " im.putpixel((0,0),(255,10,20)); im.save('" + base + "p24.bmp')\"",
         base + "p24.bmp"},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string bmp = bmpFromCommand(source.command, source.file);
        ASSERT_FALSE(bmp.empty()) << source.command;
        // Byte 30 is the low byte of the compression field. Checking it here tells a tool that
        // wrote another kind of BMP apart from a finder that failed.
        ASSERT_EQ(static_cast<unsigned char>(bmp[30]), 0) << "compressed";
        // The same BMP goes through the three finders, as the second preview for gx and as the
        // first for svgx and svp.
        for (const auto& [finder, file] : {std::pair<Finder, std::string>{findGxImage, makeGx("", bmp)},
                                           {findSvgxImage, makeSvgx(bmp, "")},
                                           {findSvpImage, makeSvp(bmp, "")}}) {
            const Outcome out = extract(finder, file);
            ASSERT_EQ(out.error, "");
            EXPECT_EQ(out.image, qtDecoding(bmp));
        }
    }
}

// 16 bits per pixel: 5-5-5 without bit fields, each channel widened to eight bits; ImageMagick
// writes bit fields, which count as compressed.
TEST(PreviewExtractors, SixteenBitPreviewsAreFiveBitsPerChannel) {
    // The 24-bit header is reused and the pixel data cut from 24 to 16 bytes; the bit count, file
    // size and image size are then patched to match.
    std::string bmp = makeBmp(3, 2, 24).substr(0, 54 + 16);  // rows of 3 pixels take 8 bytes at 16 bits
    putU16(bmp, 28, 16);
    putU32(bmp, 2, 54 + 16);
    putU32(bmp, 34, 16);
    // Red, green, blue, white, a grey with 16 in each channel, and black. Widening repeats the top
    // bits at the bottom, so 16 becomes 16 * 8 + 16 / 4 = 132 and 31 becomes 255.
    const std::uint16_t colours[] = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x4210, 0x0000};
    // Pixel 4 is the second one of the second stored row: 54 + 8 + 2 = 64.
    for (int i = 0; i < 6; ++i) putU16(bmp, 54 + (i / 3) * 8 + (i % 3) * 2, colours[i]);
    const Outcome out = extract(findGxImage, makeGx("", bmp));
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.alpha, WTSAT_RGB);
    const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                             qRgb(255, 255, 255), qRgb(132, 132, 132), qRgb(0, 0, 0)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out.image.pixel(i % 3, 1 - i / 3), expected[i]) << i;  // bottom row first

    testkit::TempDir dir;
    const std::string magick = bmpFromCommand(
        "/usr/bin/convert -size 13x7 gradient:red-blue -define bmp:subtype=RGB555 BMP3:" + dir.file("m16.bmp"),
        dir.file("m16.bmp"));
    // Without this check a failed command would pass on an empty preview, and the next line would
    // complain of "find no image" instead.
    ASSERT_FALSE(magick.empty());
    EXPECT_EQ(extract(findGxImage, makeGx("", magick)).error, "unsupported format");
}

}  // namespace
