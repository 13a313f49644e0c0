/*
 * Fills, limits, compares and names the engine parameters, mostly by running a small visitor over
 * the parameter table, so a new row of a known kind needs no code here. clampSliceParams runs
 * fixSliceParams last, because the rules between fields count on values already in range. The enum
 * name tables are built once and serve lookups in both directions.
 */
#include "SliceParams.h"

#include <boost/bimap.hpp>

#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace {

using NameTable = boost::bimap<int, std::string>;

// A name's place in the list is its number, so "line", "hexagon", "triangle" makes hexagon 1.
// Reordering names changes what stored ints and the parameter table's defaults mean.
NameTable makeTable(std::initializer_list<const char*> names) {
    NameTable table;
    int value = 0;
    for (const char* name : names) table.insert(NameTable::value_type(value++, name));
    return table;
}

struct EnumTables {
    NameTable stopPos = makeTable({"center", "homing"});
    NameTable startMode = makeTable({"closestPoint", "concaveAngle", "concaveOrConvex", "random"});
    NameTable infillShape = makeTable({"line", "hexagon", "triangle"});
    NameTable fanState = makeTable({"alwaysOn", "alwaysOff", "raftBasePrinted", "toPresetHeight", "printingRaftTop"});
    NameTable fanExtraState = makeTable({"alwaysOn", "alwaysOff"});
    NameTable travelLift = makeTable({"alwaysOn", "alwaysOff", "whenCrossOutline"});
};

// Built on first use (thread-safe), so a caller that forgot initSliceParamEnums still gets the tables.
const EnumTables& enumTables() {
    static const EnumTables tables;
    return tables;
}

const NameTable& tableOf(SliceParamKind kind) {
    const EnumTables& t = enumTables();
    switch (kind) {
    case SliceParamKind::StopPos: return t.stopPos;
    case SliceParamKind::StartMode: return t.startMode;
    case SliceParamKind::InfillShape: return t.infillShape;
    case SliceParamKind::FanState: return t.fanState;
    case SliceParamKind::FanExtraState: return t.fanExtraState;
    case SliceParamKind::TravelLift: return t.travelLift;
    default: throw std::out_of_range("bimap<>: invalid key");
    }
}

}  // namespace

void defaultSliceParams(SliceParams& out) {
    visitSliceParams(
        [](const SliceParamInfo& info, auto& field) {
            using T = std::decay_t<decltype(field)>;
            field = static_cast<T>(info.defaultValue);
        },
        out);
}

void clampSliceParams(SliceParams& p) {
    visitSliceParams(
        [](const SliceParamInfo& info, auto& field) {
            using T = std::decay_t<decltype(field)>;
            if (!info.hasLimits()) return;
            // Limits compare in the field's own type, so float limits are single precision.
            const T lo = static_cast<T>(info.minValue);
            const T hi = static_cast<T>(info.maxValue);
            if constexpr (std::is_floating_point_v<T>) {
                // A NaN would slip through both comparisons below, since each is false for it.
                if (std::isnan(field)) field = static_cast<T>(info.defaultValue);
            }
            if (field < lo) field = lo;
            else if (field > hi) field = hi;
        },
        p);
    fixSliceParams(p);
}

void fixSliceParams(SliceParams& p) {
    // Outer 20 with inner 19.8 leaves 0.2, so inner becomes 19.6. Once clamped, outer is at least
    // 10, which keeps a corrected inner above its own minimum of 5.
    const float towerWall = p.primeTower.outerSize - p.primeTower.innerSize;
    if (towerWall < 0.4f) p.primeTower.innerSize = p.primeTower.outerSize - 0.4f;
    // At layerHeight 0.1 the cap is 0.15, so the default deltaZ of 0.2 drops to 0.15.
    const float maxDeltaZ = p.layerHeight * 1.5f;
    if (p.lineSupport.deltaZ > maxDeltaZ) p.lineSupport.deltaZ = maxDeltaZ;
    if (p.spiralize.vaseMode) {
        p.shell.count = 1;
        p.infill.density = 0;
        p.infill.sparseCombineCnt = 1;
    }
}

bool operator==(const SliceParams& a, const SliceParams& b) {
    // The visit cannot stop early, so this remembers a difference already found. Floats compare
    // exactly, and a record holding a NaN is not equal even to itself.
    bool equal = true;
    visitSliceParams([&equal](const SliceParamInfo&, const auto& x, const auto& y) { equal = equal && x == y; }, a, b);
    return equal;
}

void initSliceParamEnums() { enumTables(); }

const std::string& sliceParamEnumName(SliceParamKind kind, int value) { return tableOf(kind).left.at(value); }

int sliceParamEnumValue(SliceParamKind kind, const std::string& name) { return tableOf(kind).right.at(name); }
