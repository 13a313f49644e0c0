/*
 * Checks buffered reading from a stream and the BMP decoder built on top of it. MemoryStream
 * records the reads and seeks that reach it and can be told to fail, so the tests see both the
 * bytes delivered and the calls made for them. The decoder tests take a valid BMP from makeBmp,
 * patch single header fields or cut it short, and compare the resulting section or the error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "BmpDecoder.h"
#include "DibSection.h"
#include "Fixtures.h"
#include "MemoryStream.h"
#include "StreamReader.h"

using namespace thumb;
using namespace thumbtest;

namespace {

// An empty result means nothing was thrown, so it never matches an expected error text. Exceptions
// other than ThumbError pass through and fail the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ThumbError& e) {
        return e.what();
    }
    return "";
}

TEST(StreamReader, SmallReadsComeFromOneBlockAndLargeOnesGoStraightToTheDestination) {
    MemoryStream stream(std::string(10000, 'x'));
    StreamReader reader(&stream, 4096, 2048);
    char buf[3000];
    reader.read(buf, 100);
    // The request was for 100 bytes, but a whole block of 4096 is fetched to serve the reads that
    // follow.
    EXPECT_EQ(stream.reads, std::vector<ULONG>({4096}));
    reader.read(buf, 50);  // still buffered
    EXPECT_EQ(stream.reads.size(), 1u);
    reader.seek(10);  // back inside the buffered range: no stream call
    EXPECT_TRUE(stream.seeks.empty());
    // Position 5000 lies outside the buffered bytes 0 to 4095, so this time the stream has to be
    // moved.
    reader.seek(5000);
    reader.read(buf, 3000);  // remainder above the threshold: one direct read
    EXPECT_EQ(stream.seeks, std::vector<std::uint64_t>({5000}));
    EXPECT_EQ(stream.reads, std::vector<ULONG>({4096, 3000}));
    EXPECT_EQ(reader.position(), 8000);
}

TEST(StreamReader, ReadPastTheEndIsOutOfRange) {
    MemoryStream stream(std::string(40, 'x'));
    StreamReader reader(&stream, 4096, 2048);
    char buf[58];
    EXPECT_EQ(errorOf([&] { reader.read(buf, 58); }), "out of range");
}

TEST(StreamReader, StreamFailuresCarryTheirTexts) {
    struct Row {
        const char* name;
        // A pointer to member lets each row name the MemoryStream flag to switch on.
        bool MemoryStream::*fail;
        const char* text;
    };
    for (const Row& row : {Row{"stat", &MemoryStream::failStat, "IStream::Stat"},
                           Row{"seek", &MemoryStream::failSeek, "IStream::Seek"},
                           Row{"read", &MemoryStream::failRead, "IStream::Read"}}) {
        SCOPED_TRACE(row.name);
        MemoryStream stream(std::string(100000, 'x'));
        stream.*row.fail = true;
        char buf[4000];
        EXPECT_EQ(errorOf([&] {
                      // Built inside the lambda so that an error thrown by the constructor is
                      // caught as well. The stream is long enough for the read, so the text can
                      // only come from the failure switched on.
                      StreamReader reader(&stream, 4096, 2048);
                      reader.seek(100);
                      reader.read(buf, sizeof buf);
                  }),
                  row.text);
    }
}

TEST(StreamReader, LinesEndAtLineFeedsAtTheEndOfTheStreamOrAfter4095Characters) {
    MemoryStream stream("abc\nde" + std::string());
    // With blocks of 4 bytes, "abc" and its line feed fill the first one exactly, and the second
    // line needs another.
    StreamReader reader(&stream, 4, 2);
    EXPECT_EQ(reader.readLine(), 3);
    EXPECT_STREQ(reader.line(), "abc");
    EXPECT_EQ(reader.readLine(), 2);
    EXPECT_STREQ(reader.line(), "de");
    EXPECT_TRUE(reader.atEnd());

    MemoryStream crlf("solid x\r\n" + std::string(5000, 'y'));
    StreamReader longLines(&crlf, 262144, 131072);
    EXPECT_EQ(longLines.readLine(), 8);
    EXPECT_STREQ(longLines.line(), "solid x\r");  // carriage returns are kept
    // The 5000 characters come back as 4095 and 905; nothing is lost at the split.
    EXPECT_EQ(longLines.readLine(), 4095);
    EXPECT_EQ(longLines.readLine(), 905);
    EXPECT_EQ(longLines.readLine(), 0);
}

struct FreeDib {
    // The section is released with free, not delete, and its pixels are not freed separately.
    void operator()(DibSection* d) const { std::free(d); }
};
using Dib = std::unique_ptr<DibSection, FreeDib>;

TEST(DecodeBmp, KeepsThePixelsAndTellsTheAlphaByDepth) {
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const std::string bmp = makeBmp(5, 3, bits);
        // The three bytes in front make the BMP start at offset 3, so offsets in its header must
        // be counted from there and not from the start of the stream.
        MemoryStream stream("pad" + bmp);
        StreamReader reader(&stream, 4096, 2048);
        WTS_ALPHATYPE alpha{};
        Dib dib(decodeBmp(reader, 3, &alpha));
        EXPECT_EQ(alpha, bits == 32 ? WTSAT_ARGB : WTSAT_RGB);
        EXPECT_EQ(dib->width, 5);
        EXPECT_EQ(dib->height, 3);
        // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride
        // of 16, and at 32 bits the stride is 20.
        EXPECT_EQ(dib->stride, dibStride(5, bits));
        // The pixels follow 14 bytes of file header and 40 of info header, and are compared with
        // their row padding.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(dib->pixels), dibBytes(*dib)), bmp.substr(54));
    }
}

TEST(DecodeBmp, ZeroImageSizeGivesAnEmptySectionOfTheBmpsSize) {
    std::string bmp = makeBmp(4, 2, 24);
    // Offset 34 holds the image size. With 0 there no pixel is copied, although the file has them,
    // and the section stays all zero.
    putU32(bmp, 34, 0);
    MemoryStream stream(bmp);
    StreamReader reader(&stream, 4096, 2048);
    WTS_ALPHATYPE alpha{};
    Dib dib(decodeBmp(reader, 0, &alpha));
    EXPECT_EQ(dib->width, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dib->pixels), dibBytes(*dib)), std::string(dibBytes(*dib), '\0'));
}

// Hostile or broken headers fail with their text before anything large is allocated.
TEST(DecodeBmp, RefusesWhatNoSectionCanHoldOrTheStreamDoesNotHave) {
    struct Row {
        const char* name;
        std::size_t at;
        std::uint32_t value;
        bool word;
        const char* text;
    };
    // Each row damages one header field: 10 is the pixel offset, 18 the width, 22 the height, 28
    // the bit depth, 30 the compression and 34 the image size. Depths 1 and 8 are refused as a
    // format, while 48 gets past that check and fails when the section is created. The texts are
    // compared letter by letter, spelling included.
    const Row rows[] = {
        {"bit fields", 30, 3, false, "unsupported format"},
        {"run length", 30, 1, false, "unsupported format"},
        {"8 bits", 28, 8, true, "unsupported format"},
        {"1 bit", 28, 1, true, "unsupported format"},
        {"48 bits", 28, 48, true, "CreateDIBSection falied"},
        {"zero width", 18, 0, false, "CreateDIBSection falied"},
        {"negative width", 18, 0xFFFFFFF0u, false, "CreateDIBSection falied"},
        {"zero height", 22, 0, false, "CreateDIBSection falied"},
        {"huge width", 18, 0x7FFFFFFF, false, "CreateDIBSection falied"},
        {"huge height", 22, 0x80000000u, false, "CreateDIBSection falied"},
        {"image size beyond the stream", 34, 0xFFFFFFF0u, false, "out of range"},
        {"pixel offset beyond the stream", 10, 0x7FFFFFF0u, false, "out of range"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bmp = makeBmp(8, 8, 32);
        // The bit depth has only 16 bits; a 32-bit write at 28 would also overwrite half of the
        // compression field at 30.
        if (row.word) putU16(bmp, row.at, static_cast<std::uint16_t>(row.value));
        else putU32(bmp, row.at, row.value);
        MemoryStream stream(bmp);
        StreamReader reader(&stream, 4096, 2048);
        WTS_ALPHATYPE alpha{};
        // The Dib wrapper frees the section should the decoder succeed against expectation.
        EXPECT_EQ(errorOf([&] { Dib(decodeBmp(reader, 0, &alpha)); }), row.text);
    }
    // Of the 256 pixel bytes, only 46 are left after the 54 header bytes.
    MemoryStream truncated(makeBmp(8, 8, 32).substr(0, 100));
    StreamReader reader(&truncated, 4096, 2048);
    WTS_ALPHATYPE alpha{};
    EXPECT_EQ(errorOf([&] { Dib(decodeBmp(reader, 0, &alpha)); }), "out of range");
}

// An image size larger than the section copies only what the section holds.
TEST(DecodeBmp, CopiesAtMostTheSectionsBytes) {
    std::string bmp = makeBmp(2, 2, 24) + std::string(64, '\x55');
    // A 2 by 2 image at 24 bits has a stride of 8 and needs 16 bytes, but the header now claims
    // 80. The stream really holds them, so copying the claimed size would write 64 bytes past the
    // section.
    putU32(bmp, 34, 16 + 64);
    MemoryStream stream(bmp);
    StreamReader reader(&stream, 4096, 2048);
    WTS_ALPHATYPE alpha{};
    Dib dib(decodeBmp(reader, 0, &alpha));
    EXPECT_EQ(dibBytes(*dib), 16u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dib->pixels), 16), bmp.substr(54, 16));
}

}  // namespace
