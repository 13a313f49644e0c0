/*
 * Checks the table of parameter descriptions and the rules that clampSliceParams applies with it.
 * The first test compares the table with transcription(), and the clamp test then takes its limits
 * from that same table, so a wrong limit shows up in the first and a wrongly applied one in the
 * second. Tests change fields by dotted key through setField, clamp the record and compare the
 * result as text through fieldText. Corrections that link several fields and the enum names have
 * tests of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include "ParamTestUtil.h"

using namespace param_test;

namespace {

// The visitor receives each description along with the field itself, which is ignored here; the
// record only has to exist for the visit. The vector keeps the visiting order, on which the
// row-by-row comparison relies.
std::vector<SliceParamInfo> table() {
    std::vector<SliceParamInfo> infos;
    SliceParams p{};
    visitSliceParams([&](const SliceParamInfo& info, const auto&) { infos.push_back(info); }, p);
    return infos;
}

// The strings must match the type column of the transcription exactly. The switch has no default
// label, so compilers that check enum switches can point out a new kind.
std::string kindName(SliceParamKind kind) {
    switch (kind) {
    case SliceParamKind::Int: return "int";
    case SliceParamKind::Float: return "float";
    case SliceParamKind::Bool: return "bool";
    case SliceParamKind::StopPos: return "enum (stopPosNames)";
    case SliceParamKind::StartMode: return "enum (startModeNames)";
    case SliceParamKind::InfillShape: return "enum (infillShapeNames)";
    case SliceParamKind::FanState: return "enum (fanStateNames)";
    case SliceParamKind::FanExtraState: return "enum (fanExtraStateNames)";
    case SliceParamKind::TravelLift: return "enum (travelLiftNames)";
    }
    return "?";
}

// std::stof would read 1/3 as 1, so the fraction is computed instead.
float tableFloat(const std::string& text) { return text.rfind("1/3", 0) == 0 ? 1.0f / 3 : std::stof(text); }

}  // namespace

TEST(SliceParams, TableMatchesTheTranscriptionRowByRow) {
    const auto infos = table();
    const auto rows = transcription();
    // These two checks stop the test on failure, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(infos.size(), size_t(kSliceParamCount));
    ASSERT_EQ(rows.size(), infos.size());
    std::set<std::string> sections, keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SliceParamInfo& info = infos[i];
        const TableRow& row = rows[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(info.dottedKey(), row.key);
        EXPECT_EQ(info.section, row.section);
        EXPECT_EQ(kindName(info.kind), row.type);
        // Top-level keys have an empty section string, which must not count as a section.
        if (*info.section) sections.insert(info.section);
        keys.insert(info.dottedKey());
        if (info.kind == SliceParamKind::Float) {
            // Both sides are narrowed to float, so that a limit such as 0.1 is rounded the same
            // way on each.
            EXPECT_EQ(static_cast<float>(info.defaultValue), tableFloat(row.def));
            EXPECT_EQ(static_cast<float>(info.minValue), tableFloat(row.min));
            EXPECT_EQ(static_cast<float>(info.maxValue), tableFloat(row.max));
        } else if (info.kind == SliceParamKind::Int) {
            EXPECT_EQ(info.defaultValue, std::stoi(row.def));
            EXPECT_EQ(info.minValue, std::stoi(row.min));
            EXPECT_EQ(info.maxValue, std::stoi(row.max));
        } else if (info.kind == SliceParamKind::Bool) {
            EXPECT_EQ(info.defaultValue != 0, row.def == "true");
            EXPECT_TRUE(row.min.empty() && row.max.empty());
        } else {
            // "homing" (1): the name and the value of the default.
            EXPECT_EQ("\"" + sliceParamEnumName(info.kind, int(info.defaultValue)) + "\" (" +
                          std::to_string(int(info.defaultValue)) + ")",
                      row.def);
        }
    }
    // A set drops duplicates, so reaching the full count also proves that no dotted key occurs
    // twice.
    EXPECT_EQ(sections.size(), size_t(kSliceParamSectionCount));
    EXPECT_EQ(keys.size(), size_t(kSliceParamCount));
}

TEST(SliceParams, DefaultsLieInsideTheLimits) {
    SliceParams p = defaults();
    // The corrections run in clampSliceParams too, so the defaults must satisfy these as well as
    // the plain limits.
    const SliceParams before = p;
    clampSliceParams(p);
    EXPECT_EQ(p, before);
    EXPECT_EQ(p.waxWallClip.fastRatio, 1.0f / 3);
    EXPECT_EQ(p.stopPos, 1);
    EXPECT_EQ(p.infill.shape, 1);
}

TEST(SliceParams, ClampBringsEachNumberIntoItsLimits) {
    // Every field on its own: just below min becomes min, just above max becomes max. The two
    // fields that the corrections cap lower are checked in the correction test.
    for (const SliceParamInfo& info : table()) {
        if (!info.hasLimits()) continue;
        const std::string key = info.dottedKey();
        SCOPED_TRACE(key);
        // An int field needs a whole step: 10 + 0.5 would be cut back to 10 and never pass the
        // maximum.
        const double step = info.kind == SliceParamKind::Float ? 0.5 : 1;
        SliceParams low = defaults();
        setField(low, key, info.minValue - step);
        clampSliceParams(low);
        // The expected value goes through setField as well, so both sides are rounded alike. Only
        // the field under test is compared, since a correction may change another one, as a low
        // layerHeight does with lineSupport.deltaZ.
        SliceParams expectLow = defaults();
        setField(expectLow, key, info.minValue);
        EXPECT_EQ(fieldText(low, key), fieldText(expectLow, key));
        // The lower limit of these two has been checked by now; only the upper half is skipped.
        if (key == "primeTower.innerSize" || key == "lineSupport.deltaZ") continue;
        SliceParams high = defaults();
        setField(high, key, info.maxValue + step);
        clampSliceParams(high);
        SliceParams expectHigh = defaults();
        setField(expectHigh, key, info.maxValue);
        EXPECT_EQ(fieldText(high, key), fieldText(expectHigh, key));
    }
}

TEST(SliceParams, ClampCases) {
    // Comparisons with NaN are false, so a plain test against min and max would let it through and
    // it needs a case of its own. Infinity compares normally and ends at a limit, 2 or 0.2 for
    // pathWidth.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* key;
        double value;
        const char* expected;
    } rows[] = {
        {"precision", 0, "0.01"},
        {"precision", 5, "0.4"},
        {"precision", 0.2, "0.2"},
        {"shell.startClosestX", -20000, "-10000"},
        {"shell.count", -3, "0"},
        {"delay.maxDelayMsec", 7000, "6000"},
        {"layerHeight", nan, "0.18"},  // a NaN never survives: the default takes its place
        {"pathWidth", inf, "2"},
        {"pathWidth", -inf, "0.2"},
        {"raft.enable", 1, "1"},       // bools and enums are not checked
        {"fan.state", 9, "9"},
        {"infill.shape", -1, "-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + std::to_string(row.value));
        SliceParams p = defaults();
        setField(p, row.key, row.value);
        clampSliceParams(p);
        EXPECT_EQ(fieldText(p, row.key), row.expected);
    }
}

TEST(SliceParams, Corrections) {
    // Each row sets some fields on top of the defaults. An outer size of 20 caps the inner size at
    // 19.6, so 19.8 and 150 are lowered and 16 stays. Vase mode overrides shell count, infill
    // density and combine count together, and the last row shows that they are left alone without
    // it.
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, double>> set;
        std::vector<std::pair<const char*, const char*>> expected;
    } rows[] = {
        {"thin prime tower wall", {{"primeTower.outerSize", 20}, {"primeTower.innerSize", 19.8}},
         {{"primeTower.innerSize", "19.6"}}},
        {"prime tower kept", {{"primeTower.outerSize", 20}, {"primeTower.innerSize", 16}},
         {{"primeTower.innerSize", "16"}}},
        {"inner size over its max", {{"primeTower.innerSize", 150}}, {{"primeTower.innerSize", "19.6"}}},
        {"support gap capped by layer height", {{"layerHeight", 0.1}, {"lineSupport.deltaZ", 0.2}},
         {{"lineSupport.deltaZ", "0.15"}}},
        {"support gap within", {{"layerHeight", 0.2}, {"lineSupport.deltaZ", 0.2}}, {{"lineSupport.deltaZ", "0.2"}}},
        {"vase mode",
         {{"spiralize.vaseMode", 1}, {"shell.count", 3}, {"infill.density", 0.15}, {"infill.sparseCombineCnt", 2}},
         {{"shell.count", "1"}, {"infill.density", "0"}, {"infill.sparseCombineCnt", "1"}}},
        {"no vase mode", {{"shell.count", 3}}, {{"shell.count", "3"}, {"infill.sparseCombineCnt", "2"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SliceParams p = defaults();
        // All fields of a row are set before the single clamp, because the corrections depend on
        // their combination.
        for (const auto& [key, value] : row.set) setField(p, key, value);
        clampSliceParams(p);
        for (const auto& [key, text] : row.expected) EXPECT_EQ(fieldText(p, key), text) << key;
    }
}

TEST(SliceParams, EnumNamesBothWays) {
    initSliceParamEnums();
    // The second call checks that repeated initialization does no harm to the names.
    initSliceParamEnums();
    // A name's position in its list is its number, so the order matters as much as the spelling.
    struct Row {
        SliceParamKind kind;
        std::vector<const char*> names;
    } rows[] = {
        {SliceParamKind::FanState, {"alwaysOn", "alwaysOff", "raftBasePrinted", "toPresetHeight", "printingRaftTop"}},
        {SliceParamKind::FanExtraState, {"alwaysOn", "alwaysOff"}},
        {SliceParamKind::TravelLift, {"alwaysOn", "alwaysOff", "whenCrossOutline"}},
        {SliceParamKind::InfillShape, {"line", "hexagon", "triangle"}},
        {SliceParamKind::StopPos, {"center", "homing"}},
        {SliceParamKind::StartMode, {"closestPoint", "concaveAngle", "concaveOrConvex", "random"}},
    };
    for (const Row& row : rows) {
        for (size_t v = 0; v < row.names.size(); ++v) {
            EXPECT_EQ(sliceParamEnumName(row.kind, int(v)), row.names[v]);
            EXPECT_EQ(sliceParamEnumValue(row.kind, row.names[v]), int(v));
        }
        try {
            // The size of the list is the first number without a name, for example 2 for
            // FanExtraState. This also proves that the real table holds no further entry right
            // after the listed ones.
            sliceParamEnumName(row.kind, int(row.names.size()));
            ADD_FAILURE() << "no error for a value past the table";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "bimap<>: invalid key");
        }
        // Names are case-sensitive: hexagon is an infill shape, Hexagon is not.
        EXPECT_THROW(sliceParamEnumValue(row.kind, "Hexagon"), std::out_of_range);
    }
    // A number kind has no names at all and must fail with the same exception type.
    EXPECT_THROW(sliceParamEnumName(SliceParamKind::Int, 0), std::out_of_range);
}
