#include <gtest/gtest.h>

#include "base/FileNameText.h"

using namespace base;

namespace {

// Names as Linux may hold them, with the text the program carries them in and what people read.
TEST(FileNameText, EveryNameComesBackAsTheSameBytes) {
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
        std::string shown;
    } rows[] = {
        {"ASCII", "model.stl", u"model.stl", "model.stl"},
        {"UTF-8 of every length", "\xC3\xA4 \xE6\xA8\xA1 \xF0\x9F\x98\x80.stl", u"\u00E4 \u6A21 \U0001F600.stl",
         "\xC3\xA4 \xE6\xA8\xA1 \xF0\x9F\x98\x80.stl"},
        {"a byte no UTF-8 holds", "bad\xFF" "byte.stl", u"bad\xDCFF" "byte.stl", "bad\\xffbyte.stl"},
        {"Latin-1", "M\xF6hre.gx", u"M\xDCF6hre.gx", "M\\xf6hre.gx"},
        {"a lone continuation byte", "a\x80" "b", u"a\xDC80" "b", "a\\x80b"},
        {"a character cut short", "a\xE6\xA8.stl", u"a\xDCE6\xDCA8.stl", "a\\xe6\\xa8.stl"},
        {"a character cut short at the end", "a\xF0\x9F\x98", u"a\xDCF0\xDC9F\xDC98", "a\\xf0\\x9f\\x98"},
        {"an overlong slash", "a\xC0\xAF" "b", u"a\xDCC0\xDCAF" "b", "a\\xc0\\xafb"},
        {"an overlong three-byte form", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF", "\\xe0\\x80\\xaf"},
        {"an encoded surrogate", "\xED\xB3\xBF", u"\xDCED\xDCB3\xDCBF", "\\xed\\xb3\\xbf"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", "\\xf4\\x90\\x80\\x80"},
        {"the highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"an escape after a pair", "\xF0\x9F\x98\x80\xFF", u"\U0001F600\xDCFF", "\xF0\x9F\x98\x80\\xff"},
        {"a line end and a tab", "two\nlines\t.stl", u"two\nlines\t.stl", "two\\x0alines\\x09.stl"},
        {"a C1 control", "a\xC2\x85" "b", u"a\u0085b", "a\\xc2\\x85b"},
        {"a backslash", "a\\xffb", u"a\\xffb", "a\\xffb"},
        {"empty", "", u"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeFileName(row.bytes), row.text);
        EXPECT_EQ(encodeFileName(row.text), row.bytes);
        EXPECT_EQ(shownFileName(row.bytes), row.shown);
    }
}

// Every byte string of up to two bytes comes back as it was, and UTF-8 decodes as UTF-8.
TEST(FileNameText, AllShortByteStringsRoundTrip) {
    for (int first = 0; first < 256; ++first) {
        for (int second = -1; second < 256; ++second) {
            std::string bytes(1, static_cast<char>(first));
            if (second >= 0) bytes += static_cast<char>(second);
            ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes) << first << " " << second;
        }
    }
}

// A surrogate that no name decodes to has no bytes of its own: it becomes '?'.
TEST(FileNameText, SurrogatesNoNameGivesBecomeQuestionMarks) {
    EXPECT_EQ(encodeFileName(u"a\xD83D" "b"), "a?b");
    EXPECT_EQ(encodeFileName(u"a\xDC7F" "b"), "a?b");
    EXPECT_EQ(encodeFileName(u"a\xD83D"), "a?");
}

}  // namespace
