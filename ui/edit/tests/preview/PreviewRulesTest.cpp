// The pure rules of the preview tools: the clip range, the print time text, the filament weight,
// the layer height ramp, its colours and the scene's stops.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "ui/edit/EstimateWeightDlg.h"
#include "ui/edit/GinfoDlg.h"
#include "ui/edit/HideHeightWgt.h"
#include "ui/edit/LHeightEditDlg.h"
#include "ui/edit/VarLayerHeights.h"

namespace {

// Checks the calculations behind the preview tools without opening a window, mostly as tables of
// named rows whose name is traced when a check fails. Heights are in millimetres, and a height
// table holds pairs of height and percent. The percent ramp feeds both the colours and the stops,
// so the same tolerance at the model's top recurs in those tests. The tests that write to the
// shared table leave it empty again.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(ClipRange, RoundsToHundredthsThenOutwardToTenths) {
    struct Row {
        const char* name;
        float low, high;
        int bottom, top;
    };
    // Rounding to hundredths comes first: 25.347 becomes 25.35, and outward to tenths that is 254.
    // 2.0004 becomes 2.00 and stays at 20, where rounding up directly would give 21. Below zero
    // outward means down, so -1.25 gives -13. A limit that is not finite, or an empty box, gives 0
    // to 0.
    const Row rows[] = {
        {"models from 0 to 25.347 mm", 0, 25.347F, 0, 254},
        {"a hundredth rounding keeps a whole tenth", 1.001F, 2.0004F, 10, 20},
        {"below the plate", -1.25F, 3.01F, -13, 31},
        {"no models: the empty box", FLT_MAX, -FLT_MAX, 0, 0},
        {"top not finite", 0, kInf, 0, 0},
        {"bottom not a number", kNan, 5, 0, 0},
        {"far beyond any volume is clamped, not overflowed", -1e30F, 1e30F, -10000000, 10000000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ClipRange range = clipRangeTenths(row.low, row.high);
        EXPECT_EQ(row.bottom, range.bottom);
        EXPECT_EQ(row.top, range.top);
    }
}

TEST(PrintTime, MinutesUpToAnHourThenHoursAndMinutes) {
    struct Row {
        const char* name;
        double minutes;
        const char* text;
    };
    // The choice of form comes before rounding: 60.4 is above 60 and so reads as hours, though it
    // rounds to 60 minutes. 125.6 rounds to 126, which is 2 hours and 6 minutes. For 6e10 the
    // minutes exceed an int, but the 1000000000 hours still fit.
    const Row rows[] = {
        {"45 minutes", 45, "45 Minutes"},
        {"exactly an hour", 60, "60 Minutes"},
        {"just over an hour", 60.4, "1 Hours 0 Minutes"},
        {"rounded to the nearest minute", 125.6, "2 Hours 6 Minutes"},
        {"negative", -5, "0 Minutes"},
        {"not a number", std::nan(""), "0 Minutes"},
        {"infinite", HUGE_VAL, "0 Minutes"},
        {"beyond the int range", 6e10, "1000000000 Hours 0 Minutes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QString::fromLatin1(row.text), printTimeText(row.minutes, "Hours", "Minutes"));
    }
}

TEST(FilamentWeight, OneMetreOfFilamentHoldsItsCrossSection) {
    // At density 1 five metres weigh 12.03 g, so one metre holds about 2.405 cubic centimetres,
    // the volume of a round 1.75 mm filament. Times 1.24 that gives 14.91 g.
    EXPECT_EQ("14.91", QString::number(filamentWeightGrams(5, 1.24), 'f', 2));
    EXPECT_EQ("12.03", QString::number(filamentWeightGrams(5, 1.0), 'f', 2));
    EXPECT_DOUBLE_EQ(0, filamentWeightGrams(0, 1.24));
}

TEST(LayerPercent, RampsFromThePlateThroughTheStopsBackToTheTop) {
    const HeightTable one{{10, 50}};
    struct Row {
        const char* name;
        HeightTable table;
        double z, top, percent;
    };
    // Between stops the percent is linear, with 100 at the plate and at the top. The stop at
    // 20.004 counts, so z 10 gives 100 - 60 * 10/20 = 70. The one at 20.006 does not, so 12.5 lies
    // halfway between 50 at 5 mm and 100 at 20 mm, which is 75.
    const Row rows[] = {
        {"plate", one, 0, 20, 100},
        {"halfway up to the stop", one, 5, 20, 75},
        {"at the stop", one, 10, 20, 50},
        {"halfway to the top", one, 15, 20, 75},
        {"a stop 0.004 above the top still counts", {{20.004, 40}}, 10, 20, 70},
        {"a stop 0.006 above the top is ignored", {{5, 50}, {20.006, 20}}, 12.5, 20, 75},
        {"the first stop beyond the top: 100", {{30, 20}}, 10, 20, 100},
        {"stops 0.0005 apart step at the lower", {{10, 40}, {10.0005, 80}}, 10.0002, 20, 40},
        {"a step whose lower percent is 100 takes the upper", {{10, 100}, {10.0005, 80}}, 10.0002, 20, 80},
        {"never above 100", {{10, 150}}, 10, 20, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.percent, layerPercentAt(row.table, row.z, row.top), 0.01);
    }
}

TEST(LayerColour, RampBlendAndClamps) {
    struct Row {
        const char* name;
        HeightTable table;
        double z;
        QColor colour;
    };
    // The colour index is the percent divided by ten: 50 is colour 5, and 55 is 5.5, an even blend
    // of colours 5 and 6. Indexes below 0 or above 10 are clamped, so -40 percent ends at colour
    // 0.
    const Row rows[] = {
        {"empty table", {}, 5, QColor(14, 117, 254)},
        {"50 percent is colour 5", {{10, 50}}, 10, QColor(220, 203, 39)},
        {"55 percent blends colours 5 and 6", {{10, 55}}, 10, QColor(200, 220, 60)},
        {"a negative percent clamps to colour 0", {{10, -40}}, 10, QColor(180, 0, 0)},
        {"a percent that is not a number counts as 100", {{10, std::nan("")}}, 10, QColor(14, 117, 254)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.colour, layerColorAt(row.table, row.z, 20));
    }
    EXPECT_EQ(QColor(180, 0, 0), layerHeightColor(-3));
    EXPECT_EQ(QColor(14, 117, 254), layerHeightColor(42));
}

TEST(LayerStops, PositionsFromPlateToTop) {
    using Stops = FloatPairs;
    struct Row {
        const char* name;
        HeightTable sorted;
        double top;
        Stops stops;
    };
    // Each stop pairs the share of the layer height with the position between plate and top, so 50
    // % at 10 of 20 mm is 0.5 at 0.5. Full-height ends at 0 and 1 are added only where no stop
    // already sits.
    const Row rows[] = {
        {"empty table", {}, 20, {}},
        {"one stop in the middle", {{10, 50}}, 20, {{1, 0}, {0.5F, 0.5F}, {1, 1}}},
        {"a stop at the plate is not preceded", {{0, 50}}, 20, {{0.5F, 0}, {1, 1}}},
        {"a stop at the top is not followed", {{20, 50}}, 20, {{1, 0}, {0.5F, 1}}},
        {"0.004 above the top is passed at the top", {{20.004, 50}}, 20, {{1, 0}, {0.5F, 1}}},
        {"0.006 above the top is ignored", {{20.006, 50}}, 20, {{1, 0}, {1, 1}}},
        {"no top: no stops", {{10, 50}}, 0.001, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Stops stops = layerHeightStops(row.sorted, row.top);
        // Must stop the test on a mismatch, since the loop indexes both lists by the actual count.
        ASSERT_EQ(row.stops.size(), stops.size());
        for (size_t i = 0; i < stops.size(); ++i) {
            EXPECT_FLOAT_EQ(row.stops[i].first, stops[i].first) << i;
            EXPECT_FLOAT_EQ(row.stops[i].second, stops[i].second) << i;
        }
    }
}

TEST(LayerStops, AStoredUnsortedTableIsShownSortedAndKeepsItsOrder) {
    varLayerHeights() = {{15, 40}, {5, 60}};
    const FloatPairs stops = layerHeightStops(sortedByHeight(varLayerHeights()), 20);
    // Two stored stops plus the two ends, at positions 0, 0.25, 0.75 and 1. The sorting works on a
    // copy, so the store still begins with 15.
    ASSERT_EQ(4U, stops.size());
    for (size_t i = 1; i < stops.size(); ++i) EXPECT_LT(stops[i - 1].second, stops[i].second) << i;
    EXPECT_EQ(15, varLayerHeights().front().x());
    varLayerHeights().clear();
}

TEST(HeightTableStore, StoreAndLoadKeepOrderAndSayWhenTheCountChanged) {
    varLayerHeights().clear();
    EXPECT_TRUE(storeHeightTable({{15, 40}, {5, 60}}));
    // Both entries' count is what matters: 12 mm and 30 % replace 15 mm and 40 %, but two stops
    // stay two, so the answer is false.
    EXPECT_FALSE(storeHeightTable({{12, 30}, {5, 60}}));
    // Filled with three entries beforehand to prove that loading replaces the old content instead
    // of appending to it.
    FloatPairs loaded{{1, 1}, {2, 2}, {3, 3}};
    loadHeightTable(loaded);
    EXPECT_EQ((FloatPairs{{12, 30}, {5, 60}}), loaded);
    EXPECT_TRUE(storeHeightTable({}));
}

TEST(HeightTableStore, FuzzyGreaterAllowsFiveMicrometres) {
    // The first value must exceed the second by more than the tolerance, so 0.004 mm above still
    // counts as equal. This is the margin that the ramp and stop rows at the model's top rely on.
    EXPECT_FALSE(fuzzyGreater(20.004F, 20));
    EXPECT_TRUE(fuzzyGreater(20.006F, 20));
}

// The height is padded to two decimals and the percent has none. The dialog's rows show this same
// text.
TEST(LayerHeightRow, Text) { EXPECT_EQ("12.50mm,60%", LHeightEditDlg::formatItem({12.5, 60})); }

}  // namespace
