/*
 * Checks the one-line text form of the expert settings: 110 pieces joined by single blanks, where
 * an empty list is an empty piece. The table of default pieces is both the expected default text
 * and the raw material for inputs, so a test can change one field and leave the others valid. From
 * there the tests go through writing, strict parsing, what a failed parse leaves in its target,
 * the list readers and writers on their own, and independence from the process locale.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

#include "GermanLocale.h"
#include "engine/SolutionExpert.h"

namespace {

// The defaults of the 110 fields, ten per line, read off the field table (empty lists are empty).
const char* const kDefaultTokens[] = {
    "0", "0.18", "0.27", "", "60", "80", "5", "20", "70", "220",
    "220", "50", "1.3", "30", "2", "30", "50", "40", "70", "100",
    "1", "-10000", "-100", "1", "3", "3", "15", "1", "45", "90",
    "15", "0", "70", "100", "1", "2", "500", "0", "1", "1",
    "0", "0", "3", "3", "60", "0.2", "3", "1", "100", "0.35",
    "0.2", "0.15", "2", "45", "65", "0", "0", "0", "2", "5",
    "0.2", "0.4", "2", "50", "10", "0.2", "1", "60", "0.2", "90",
    "2", "60", "1", "5", "120", "20", "0", "2", "2.5", "60",
    "0", "0", "2", "5", "1", "60", "0", "50", "0", "1.5",
    "3", "0", "0", "", "", "100", "100", "40", "100", "100",
    "109", "0.4", "0.1", "0", "0", "0.1", "", "1", "15", "80",
};

// Builds a new list on each call, so a test may overwrite entries without changing the table for
// the others.
QStringList defaultTokens() {
    QStringList tokens;
    for (const char* t : kDefaultTokens) tokens << QString::fromLatin1(t);
    return tokens;
}

// Fields count from 1 and list entries from 0: withToken(4, ...) replaces tokens[3], the first
// empty list. The number must lie in 1 to 110, as nothing checks it here, and a token with a blank
// in it would add a piece.
QString withToken(int field, const QString& token) {
    QStringList tokens = defaultTokens();
    tokens[field - 1] = token;
    return tokens.join(QLatin1Char(' '));
}

}  // namespace

TEST(SolutionExpert, DefaultTextIsExact) {
    ASSERT_EQ(defaultTokens().size(), kSolutionExpertFieldCount);
    const QString text = SolutionExpert().toString();
    EXPECT_EQ(text, defaultTokens().join(QLatin1Char(' ')));
    // The two blanks after 0.27 enclose the empty fourth piece. If empty pieces were dropped, each
    // later value would move up one field.
    EXPECT_TRUE(text.startsWith(QStringLiteral("0 0.18 0.27  60 ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" 0   100 ")));  // fanHeight, two empty lists, voltageX
    EXPECT_TRUE(text.endsWith(QStringLiteral(" 1 15 80")));
}

TEST(SolutionExpert, RoundTrip) {
    SolutionExpert back;
    // A value unlike the default shows that the parse writes the field; a fresh record would
    // compare equal even if nothing were read.
    back.layerHeight = 9;
    ASSERT_TRUE(parseSolutionExpert(SolutionExpert().toString(), back));
    EXPECT_EQ(back, SolutionExpert());

    SolutionExpert e;
    e.varLHeightEnable = true;
    e.varZHeights = {{0.5f, 120}, {10, 80}};
    e.heightTempsL = {{3, 210}};
    e.pauseHeights = {10, 20.5f};
    // More digits than the text keeps: floats are written with six significant digits, so this one
    // comes back as 0.123457.
    e.layerHeight = 0.123456789f;
    e.fanMode = 5;
    e.fanExtraState = 1;
    e.supportExtruder = 3;
    e.wallExcludeInterior = true;
    const QString text = e.toString();
    // Each pair ends in a semicolon and each single number in a comma, the last one included.
    EXPECT_TRUE(text.contains(QStringLiteral(" 0.5,120;10,80; ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" 3,210; ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" 10,20.5, ")));
    SolutionExpert r;
    ASSERT_TRUE(parseSolutionExpert(text, r));
    EXPECT_EQ(r.layerHeight, 0.123457f);
    // The rounded field gets its full value back, so that the comparison of the whole records
    // tests the remaining fields for an exact return.
    r.layerHeight = e.layerHeight;
    EXPECT_EQ(r, e);
}

TEST(SolutionExpert, PieceCountsAndTokens) {
    // A row alters one thing in the default text, so a refusal can be traced to that change. A
    // trailing blank counts as a 111th, empty piece. Whole-number fields with a fixed set of
    // choices refuse values outside it, while a bool takes integers such as 2 and -1 as true but
    // no words.
    struct Row {
        const char* name;
        QString text;
        bool ok;
    } rows[] = {
        {"109 pieces", QStringList(defaultTokens().mid(0, 109)).join(QLatin1Char(' ')), false},
        {"111 pieces", defaultTokens().join(QLatin1Char(' ')) + QStringLiteral(" 80"), false},
        {"trailing blank", defaultTokens().join(QLatin1Char(' ')) + QStringLiteral(" "), false},
        {"bool 2 is true", withToken(1, QStringLiteral("2")), true},
        {"bool word", withToken(1, QStringLiteral("true")), false},
        {"bool -1 is true", withToken(24, QStringLiteral("-1")), true},
        {"fanMode 5", withToken(91, QStringLiteral("5")), true},
        {"fanMode 6", withToken(91, QStringLiteral("6")), false},
        {"fanMode -1", withToken(91, QStringLiteral("-1")), false},
        {"fanExtraState 1", withToken(92, QStringLiteral("1")), true},
        {"fanExtraState 2", withToken(92, QStringLiteral("2")), false},
        {"supportExtruder 3", withToken(41, QStringLiteral("3")), true},
        {"supportExtruder 4", withToken(41, QStringLiteral("4")), false},
        {"perimeterStartMode 3", withToken(21, QStringLiteral("3")), false},
        {"float nan", withToken(2, QStringLiteral("nan")), false},
        {"float inf", withToken(2, QStringLiteral("-inf")), false},
        {"float comma", withToken(2, QStringLiteral("0,2")), false},
        {"int as float", withToken(28, QStringLiteral("1.0")), false},
        {"pairs without trailing ;", withToken(4, QStringLiteral("1,50;2,80")), true},
        {"pairs with empty rows", withToken(4, QStringLiteral("1,50;;2,80;")), true},
        {"pair of three", withToken(4, QStringLiteral("1,50,3;")), false},
        {"pair of one", withToken(4, QStringLiteral("1;")), false},
        {"pair with empty item", withToken(4, QStringLiteral("1,;")), false},
        {"pair with nan", withToken(94, QStringLiteral("1,nan;")), false},
        {"float list gap", withToken(107, QStringLiteral("10,,20")), true},
        {"float list junk", withToken(107, QStringLiteral("10,x")), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh record for each row, because a failed parse can leave fields overwritten.
        SolutionExpert e;
        EXPECT_EQ(parseSolutionExpert(row.text, e), row.ok);
    }
}

TEST(SolutionExpert, WhatAParseLeavesBehind) {
    SolutionExpert e;
    // 0.3 is none of the defaults, so a reset of the record would be noticed as well as a partial
    // read.
    e.layerHeight = 0.3f;
    EXPECT_FALSE(parseSolutionExpert(QStringLiteral("1 0.1"), e));
    EXPECT_EQ(e.layerHeight, 0.3f);  // wrong count: untouched

    // Fields 1, 4 and 109 get valid values that differ from their defaults, and field 110 gets a
    // piece that is no number. Fields are written from left to right as they are read, so the
    // failure at the very end finds 109 of them stored, and bridgeSpeed still has its default of
    // 80.
    QStringList tokens = defaultTokens();
    tokens[0] = QStringLiteral("1");
    tokens[3] = QStringLiteral("1,50;2,80;");
    tokens[108] = QStringLiteral("16");
    tokens[109] = QStringLiteral("x");
    SolutionExpert f;
    EXPECT_FALSE(parseSolutionExpert(tokens.join(QLatin1Char(' ')), f));
    EXPECT_TRUE(f.varLHeightEnable);  // fields 1 to 109 already overwritten
    EXPECT_EQ(f.varZHeights, (PairList{{1, 50}, {2, 80}}));
    EXPECT_EQ(f.bridgeAreaThreshold, 16.0f);
    EXPECT_EQ(f.bridgeSpeed, 80.0f);

    SolutionExpert g;
    // Empty rows and empty items are skipped, not read as zeros: the doubled semicolon gives two
    // pairs, and the doubled comma two numbers.
    ASSERT_TRUE(parseSolutionExpert(withToken(4, QStringLiteral("1,50;;2,80;")), g));
    EXPECT_EQ(g.varZHeights, (PairList{{1, 50}, {2, 80}}));
    ASSERT_TRUE(parseSolutionExpert(withToken(107, QStringLiteral("10,,20")), g));
    EXPECT_EQ(g.pauseHeights, (FloatList{10, 20}));
    ASSERT_TRUE(parseSolutionExpert(withToken(1, QStringLiteral("2")), g));
    EXPECT_TRUE(g.varLHeightEnable);
}

TEST(SolutionExpert, ListTexts) {
    EXPECT_EQ(formatFloatList({10, 20.5f}), QStringLiteral("10,20.5,"));
    EXPECT_EQ(formatFloatList({}), QString());
    EXPECT_EQ(formatPairList({{5, 150}, {12.5f, 80}}), QStringLiteral("5,150;12.5,80;"));
    EXPECT_EQ(formatPairList({{0.5f, 120}}), QStringLiteral("0.5,120;"));
    EXPECT_EQ(formatPairList({}), QString());

    // Both lists start with an entry, to show that the strict readers replace the content and do
    // not append to it. They report bad input by throwing, whereas parseSolutionExpert returns
    // false.
    PairList rows{{9, 9}};
    parsePairList(u"0.5,120;", rows);
    EXPECT_EQ(rows, (PairList{{0.5f, 120}}));
    EXPECT_THROW(parsePairList(u"1,2,3;", rows), std::invalid_argument);
    FloatList values{1};
    parseFloatList(u"", values);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_THROW(parseFloatList(u"1,inf", values), std::invalid_argument);
}

// These readers never throw here but give up at different levels. A row with the wrong number of
// items is dropped alone, so 1,50;2;3,60; keeps its first and last pair. An item that is no finite
// number empties the whole list, even if good entries came before it.
TEST(SolutionExpert, LenientListReaders) {
    EXPECT_EQ(loadFloatList(QStringLiteral("10,20.5,")), (FloatList{10, 20.5f}));
    EXPECT_EQ(loadFloatList(QStringLiteral("10,x,20")), FloatList());
    EXPECT_EQ(loadFloatList(QStringLiteral("10,nan")), FloatList());
    EXPECT_EQ(loadPairList(QStringLiteral("1,50;2;3,60;")), (PairList{{1, 50}, {3, 60}}));
    EXPECT_EQ(loadPairList(QStringLiteral("1,50;1,2,3;3,60")), (PairList{{1, 50}, {3, 60}}));
    EXPECT_EQ(loadPairList(QStringLiteral("1,50;x,60;")), PairList());
    EXPECT_EQ(loadPairList(QString()), PairList());
}

TEST(SolutionExpert, TextIgnoresTheProcessLocale) {
    SolutionExpert e;
    e.retractLen = 2.75f;
    e.varZHeights = {{0.5f, 120}};
    // The reference text is taken before the German locale is set up. With a decimal comma the
    // pair 0.5,120 would turn into three numbers, so writing and reading must both keep to the
    // point.
    const QString english = e.toString();
    engine_test::GermanLocale german;
    EXPECT_EQ(e.toString(), english);
    SolutionExpert back;
    ASSERT_TRUE(parseSolutionExpert(english, back));
    EXPECT_EQ(back, e);
}
