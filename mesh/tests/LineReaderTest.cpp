/*
 * Checks how a stream is cut into lines under a length limit, and the small helpers that split,
 * trim and match the words of a line.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "mesh/LineReader.h"

using namespace tvmesh;

TEST(LineReader, LinesEndsAndOverlongLines) {
    std::string text = "first\r\nsecond\n\n" + std::string(3000, 'x') + "\nafter\nlast";
    std::istringstream in(text);
    LineReader r(in, 1023);
    std::string_view line;
    std::vector<std::string> got;
    // The text is copied before the next call, as line is only a view.
    for (LineReader::Status st; (st = r.next(line)) != LineReader::Status::End;)
        got.push_back(st == LineReader::Status::TooLong ? "<long>" : std::string(line));
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second", "", "<long>", "after", "last"}));
    // A long line shows its first characters, wherever the reader's chunks happen to end.
    for (const size_t length : {size_t{1024}, size_t{5000}, size_t{3u << 20}}) {
        std::istringstream longIn("solid " + std::string(length, 'n') + "\r\nfacet\n" + std::string(length, 'z'));
        LineReader lr(longIn, 1023);
        ASSERT_EQ(lr.next(line), LineReader::Status::TooLong) << length;
        // The limit of 1023 leaves room for the 6 characters of "solid " and 1017 of the name. The
        // rest of the line is skipped, so the next call gives facet.
        EXPECT_EQ(line, "solid " + std::string(1017, 'n'));
        ASSERT_EQ(lr.next(line), LineReader::Status::Line);
        EXPECT_EQ(line, "facet");
        ASSERT_EQ(lr.next(line), LineReader::Status::TooLong);
        EXPECT_EQ(line, std::string(1023, 'z'));
        EXPECT_EQ(lr.next(line), LineReader::Status::End);
    }
    // The reader has already met the end of the stream, so rewind must undo that state before
    // lines can be read again.
    ASSERT_TRUE(r.rewind());
    ASSERT_EQ(r.next(line), LineReader::Status::Line);
    EXPECT_EQ(line, "first");

    std::string_view words[4];
    EXPECT_EQ(splitWords(" \tvertex 1\t2  3\r", words, 4), 4u);
    EXPECT_EQ(words[3], "3");
    EXPECT_EQ(trimBlanks("\t x \r"), "x");
    EXPECT_TRUE(startsWithKeyword("facet normal", "FACET"));
    EXPECT_FALSE(startsWithKeyword("fac", "FACET"));
}
