/*
 * Checks the 13-value text form of a print settings record and the merging of two such records. A
 * sample text and the record read from it serve as the common starting point, which tests change
 * or compare against. The parse tests separate two kinds of refusal: a wrong number of pieces
 * leaves the record alone, while a bad piece leaves the fields before it overwritten.
 */
#include <gtest/gtest.h>

#include "GermanLocale.h"
#include "engine/Solution.h"

namespace {

const QString kSample = QStringLiteral("0.3 0.3 2 3 3 10 1 1 80 100 220 220 50");

// EXPECT is used because the ASSERT macros return without a value and do not compile in a function
// that returns one. After a failed parse the record is still handed back and the test goes on.
Solution sample() {
    Solution s;
    EXPECT_TRUE(parseSolution(kSample, s));
    return s;
}

}  // namespace

TEST(Solution, SampleReadsIntoTheFields) {
    const Solution s = sample();
    EXPECT_EQ(s.layerHeight, 0.3f);
    EXPECT_EQ(s.firstHeight, 0.3f);
    EXPECT_EQ(s.shellCnt, 2);
    EXPECT_EQ(s.topSolidCnt, 3);
    EXPECT_EQ(s.bottomSolidCnt, 3);
    EXPECT_EQ(s.infillDensity, 10);
    EXPECT_EQ(s.infillPattern, 1);
    EXPECT_EQ(s.infillCombineCnt, 1);
    EXPECT_EQ(s.baseSpeed, 80);
    EXPECT_EQ(s.travelSpeed, 100);
    EXPECT_EQ(s.rightTemp, 220);
    EXPECT_EQ(s.leftTemp, 220);
    EXPECT_EQ(s.platTemp, 50);
    EXPECT_EQ(s.toString(), kSample);
}

TEST(Solution, TextForms) {
    // Floats are written with six significant digits, so 2e-1 comes back as 0.2. The infill
    // pattern must be 0, 1 or 2; other integers may be negative and reach 2147483647, and one more
    // is refused. The written text is read only for accepted rows, so it may be null in the
    // others.
    struct Row {
        const char* text;
        bool ok;
        const char* written;  // toString after a successful parse
    } rows[] = {
        {"0.2 0.18 2 3 3 10 1 1 80 100 220 220 50", true, "0.2 0.18 2 3 3 10 1 1 80 100 220 220 50"},
        {"2e-1 0.18 2 3 3 10 1 1 80 100 220 220 50", true, "0.2 0.18 2 3 3 10 1 1 80 100 220 220 50"},
        {"0.123456789 1e-05 -2 3 3 10 0 1 80 100 -220 2147483647 50", true,
         "0.123457 1e-05 -2 3 3 10 0 1 80 100 -220 2147483647 50"},
        {"0.2 0.18 2 3 3 10 2 1 80 100 220 220 50", true, "0.2 0.18 2 3 3 10 2 1 80 100 220 220 50"},
        {"0.3 0.3 2 3 3 10 1 1 80 100 220 220 50 ", false, nullptr},   // trailing blank: 14 pieces
        {"0.3 0.3 2 3 3 10 1 1 80 100 220 220", false, nullptr},       // 12 values
        {"0.3 0.3 2 3 3 10 1 1 80 100 220 220 50 7", false, nullptr},  // 14 values
        {" 0.3 0.3 2 3 3 10 1 1 80 100 220 220", false, nullptr},      // leading blank
        {"0.3 0.3 2 3 3 10 3 1 80 100 220 220 50", false, nullptr},    // pattern 3
        {"0.3 0.3 2 3 3 10 -1 1 80 100 220 220 50", false, nullptr},   // pattern -1
        {"0.3 0.3 2.0 3 3 10 1 1 80 100 220 220 50", false, nullptr},  // an int as 2.0
        {"nan 0.3 2 3 3 10 1 1 80 100 220 220 50", false, nullptr},
        {"0.3 inf 2 3 3 10 1 1 80 100 220 220 50", false, nullptr},
        {"0.3 0.3 2 3 3 10 1 1 80 100 220 220 2147483648", false, nullptr},
        {"0,3 0.3 2 3 3 10 1 1 80 100 220 220 50", false, nullptr},
        {"", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Solution s;
        EXPECT_EQ(parseSolution(QString::fromLatin1(row.text), s), row.ok);
        if (row.ok) {
            EXPECT_EQ(s.toString(), QString::fromLatin1(row.written));
        }
    }
}

TEST(Solution, RefusedCountLeavesTheRecordAlone) {
    Solution s = sample();
    // Twelve pieces, each valid in its place and different from the sample, so a single stored
    // value would break the comparison.
    EXPECT_FALSE(parseSolution(QStringLiteral("0.1 0.1 9 9 9 9 0 9 9 9 9 9"), s));
    EXPECT_EQ(s, sample());
}

TEST(Solution, FailedPieceKeepsTheFieldsBeforeIt) {
    // Two blanks in a row stand for a missing value: 13 pieces, the 5th empty.
    Solution s = sample();
    EXPECT_FALSE(parseSolution(QStringLiteral("0.2 0.2 4 5  30 2 2 60 90 200 210 60"), s));
    EXPECT_EQ(s.layerHeight, 0.2f);
    EXPECT_EQ(s.shellCnt, 4);
    EXPECT_EQ(s.topSolidCnt, 5);
    // Reading stops at the empty fifth piece: this field and platTemp keep the sample's values,
    // although the pieces after the gap are valid.
    EXPECT_EQ(s.bottomSolidCnt, 3);
    EXPECT_EQ(s.platTemp, 50);
}

TEST(Solution, Merge) {
    const Solution a = sample();
    Solution self = a;
    self.leftTemp = 1;
    const Solution same = self.merge(self);
    Solution expectedSame = self;
    // The merged left temperature comes from the right temperature of the second operand. Merging
    // the record with itself therefore turns the 1 into 220.
    expectedSame.leftTemp = self.rightTemp;
    EXPECT_EQ(same, expectedSame);

    Solution b;
    ASSERT_TRUE(parseSolution(QStringLiteral("0.2 0.4 3 2 4 20 2 2 60 120 240 250 100"), b));
    const Solution m = a.merge(b);
    // Heights, counts, density and plate temperature take the larger value; the combine count and
    // both speeds take the smaller. The pattern and the right temperature come from the record
    // merge is called on, so swapping the operands changes the pattern from 1 to 2 and exchanges
    // 220 and 240.
    EXPECT_EQ(m.toString(), QStringLiteral("0.3 0.4 3 3 4 20 1 1 60 100 220 240 100"));
    EXPECT_EQ(b.merge(a).toString(), QStringLiteral("0.3 0.4 3 3 4 20 2 1 60 100 240 220 100"));
    EXPECT_EQ(a, sample());  // neither operand changes
}

TEST(Solution, TextIgnoresTheProcessLocale) {
    // Set up before the first parse, so that reading and writing both run under it. The point must
    // still be accepted and the comma still refused.
    engine_test::GermanLocale german;
    Solution s;
    ASSERT_TRUE(parseSolution(QStringLiteral("0.25 0.3 2 3 3 10 1 1 80 100 220 220 50"), s));
    EXPECT_EQ(s.layerHeight, 0.25f);
    EXPECT_EQ(s.toString(), QStringLiteral("0.25 0.3 2 3 3 10 1 1 80 100 220 220 50"));
    EXPECT_FALSE(parseSolution(QStringLiteral("0,25 0.3 2 3 3 10 1 1 80 100 220 220 50"), s));
}
