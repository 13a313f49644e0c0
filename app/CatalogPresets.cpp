/*
 * Builds the factory slicing presets for three machine ids and stores them in the given
 * MachineDef. Each preset starts from a baseline for its quality number, takes the material's
 * temperatures, and then passes through an optional tweak function that has the last word. Simple
 * presets come from basicPresets and expert ones from expertPresets, both driven by small
 * definition tables in addBuiltInPresets. Two-material presets are not written by hand:
 * pairPresets merges them from the finished simple ones. The position of a solution in its list is
 * its quality number, so the order matters.
 */
#include "CatalogPresets.h"

#include <algorithm>

namespace {

// Unscoped on purpose of use: the values go straight into int materialId fields, and pairPresets
// compares them to decide which material of a pair comes first.
enum Material { ABS = 0, PLA = 1, HIPS = 2, ConductivePLA = 3, Flexible = 4, PC = 5, PA = 6, PETG = 7, PVA = 8 };

// Only PLA and Conductive PLA have the fourth quality, "Hyper".
int qualityCount(int materialId) { return materialId == PLA || materialId == ConductivePLA ? 4 : 3; }

// Returns a copy, so a caller may change the result without touching the shared rows. The quality
// must be 0 to 3, as nothing checks the index; qualityCount keeps the loops within that.
Solution basicQuality(int quality) {
    static const Solution kRows[4] = {
        {0.3f, 0.3f, 2, 3, 3, 10, 1, 1, 80, 100, 0, 0, 0},
        {0.18f, 0.27f, 2, 3, 3, 15, 1, 2, 60, 80, 0, 0, 0},
        {0.12f, 0.2f, 3, 4, 4, 15, 1, 2, 50, 70, 0, 0, 0},
        {0.08f, 0.2f, 3, 6, 6, 15, 1, 2, 50, 70, 0, 0, 0},
    };
    return kRows[quality];
}

using BasicTweak = void (*)(Solution&, int quality);

struct BasicDef {
    int materialId;
    int nozzleLow;  // nozzle temperature in quality 0
    int nozzle;     // in the other qualities
    int plat;
    // May be null, in which case the baseline and temperatures stand as they are.
    BasicTweak tweak;
};

void denserWhenHigh(Solution& s, int q) {
    if (q == 2) s.infillDensity = 20;
}
void slowFlexible(Solution& s, int) {
    s.baseSpeed = 20;
    s.travelSpeed = 70;
}
// Gives 4 for qualities 0 and 1 and 5 for quality 2; quality 3 keeps the count of its baseline
// row.
void unoTop(Solution& s, int q) { s.topSolidCnt = q == 2 ? 5 : q < 2 ? 4 : s.topSolidCnt; }
void unoAbs(Solution& s, int q) {
    unoTop(s, q);
    if (q == 2) {
        s.baseSpeed = 40;
        s.infillDensity = 20;
    }
}
// PLA has a quality 3, so the slower speed covers both 2 and 3, while unoAbs needs to name only 2.
void unoPla(Solution& s, int q) {
    unoTop(s, q);
    if (q >= 2) s.baseSpeed = 40;
}

QVector<MaterialSolutions> basicPresets(const QVector<BasicDef>& defs) {
    QVector<MaterialSolutions> result;
    for (const BasicDef& d : defs) {
        MaterialSolutions entry{d.materialId, {}};
        for (int q = 0; q < qualityCount(d.materialId); ++q) {
            Solution s = basicQuality(q);
            // For ABS on machine 12 (230, 220) this gives 230 in quality 0 and 220 in qualities 1
            // and 2, on both nozzles.
            s.rightTemp = s.leftTemp = q == 0 ? d.nozzleLow : d.nozzle;
            s.platTemp = d.plat;
            // Runs last, so a tweak can override the baseline as well as the temperatures set
            // above.
            if (d.tweak) d.tweak(s, q);
            entry.solutions.append(s);
        }
        result.append(entry);
    }
    return result;
}

// One entry per pair of positions of the material list; rightTemp is the lower id's nozzle.
QVector<MixedSolutions> pairPresets(const QVector<MaterialSolutions>& singles) {
    QVector<MixedSolutions> result;
    for (int i = 0; i < singles.size(); ++i) {
        for (int j = i + 1; j < singles.size(); ++j) {
            // The list need not be sorted by id. On machine 12 PA (6) stands before PC (5), yet
            // the entry is stored as 5, 6 and PC's solutions do the merging.
            const bool iLower = singles[i].materialId < singles[j].materialId;
            const MaterialSolutions& lower = iLower ? singles[i] : singles[j];
            const MaterialSolutions& higher = iLower ? singles[j] : singles[i];
            MixedSolutions entry{lower.materialId, higher.materialId, {}};
            // A pair has only the qualities both materials offer: PLA (4) with ABS (3) gives 3,
            // PLA with Conductive PLA gives 4.
            const int count = std::min(lower.solutions.size(), higher.solutions.size());
            for (int k = 0; k < count; ++k) entry.solutions.append(lower.solutions[k].merge(higher.solutions[k]));
            result.append(entry);
        }
    }
    return result;
}

// Sets only what differs from a default-constructed SolutionExpert. Quality 1 has no case of its
// own and is that default unchanged.
SolutionExpert expertQuality(int quality) {
    SolutionExpert e;
    switch (quality) {
    case 0:
        e.layerHeight = 0.3f;
        e.firstHeight = 0.3f;
        e.baseSpeed = 80;
        e.travelSpeed = 100;
        e.infillDensity = 10;
        e.infillSparseCombineCnt = 1;
        break;
    // Qualities 2 and 3 share their speeds and shells; 3 has thinner layers (0.08 against 0.12)
    // and so more solid ones, 6 against 4.
    case 2:
    case 3:
        e.layerHeight = quality == 2 ? 0.12f : 0.08f;
        e.firstHeight = 0.2f;
        e.baseSpeed = 50;
        e.travelSpeed = 70;
        e.perimeterShellCnt = 3;
        e.infillTopSolidCnt = e.infillBottomSolidCnt = quality == 2 ? 4 : 6;
        if (quality == 3) e.infillSolidCombineCnt = 2;
        break;
    default:
        break;
    }
    return e;
}

using ExpertTweak = void (*)(SolutionExpert&, int quality);

struct ExpertDef {
    const char* name;
    int materialId;  // decides the number of qualities
    // Must not be null: unlike basicPresets, expertPresets calls it without a check.
    ExpertTweak tweak;
};

void nozzles(SolutionExpert& e, float temp) { e.rightTemp = e.leftTemp = temp; }

void e57Abs(SolutionExpert& e, int q) {
    e.platTemp = 120;
    e.supportLineSpeed = 50;
    e.supportLineThickness = 90;
    e.raftEnable = true;
    e.raftAboveLift = 0.25f;
    e.raftBottomSpeed = 20;
    e.wallExcludeInterior = true;
    e.delayAreaThreshold = 25;
    e.delayMaxTime = 3;
    e.fanMode = 1;
    e.fanExtraState = 1;
    // Only quality 0 gets 230; the others keep the default nozzle temperatures.
    if (q == 0) nozzles(e, 230);
    if (q == 2) e.infillDensity = 20;
}
void e57Pa(SolutionExpert& e, int) {
    nozzles(e, 240);
    e.platTemp = 120;
    e.infillMinCombineLayerArea = 150;
    e.supportLineSpeed = 50;
    e.supportLineThickness = 90;
    e.raftEnable = true;
    e.raftBottomSpeed = 20;
    e.wallExcludeInterior = true;
    e.fanMode = 1;
}
void e57Pc(SolutionExpert& e, int q) {
    // Has to come first: the lines below replace its 240 and 120 with 230 and 100. A change in
    // e57Pa therefore reaches PC and also PETG, which uses this tweak too.
    e57Pa(e, q);
    nozzles(e, 230);
    e.platTemp = 100;
}
void e57ConductivePla(SolutionExpert& e, int) {
    e.platTemp = 70;
    e.infillMinCombineLayerArea = 150;
    e.supportLineThickness = 55;
    e.raftEnable = true;
    e.raftBottomSpeed = 20;
    e.wallExcludeInterior = true;
    e.fanMode = 1;
    e.voltageA = 80;
    e.voltageB = 80;
}
void e57Pla(SolutionExpert& e, int q) {
    // Shares all settings but the nozzle temperature, which e57ConductivePla leaves at its
    // default.
    e57ConductivePla(e, q);
    nozzles(e, 200);
}
void e57Flexible(SolutionExpert& e, int) {
    // Replaces the speeds of expertQuality, so all qualities print at the same pace and differ in
    // their other values.
    e.baseSpeed = 20;
    e.travelSpeed = 70;
    e.platTemp = 60;
    e.perimeterOuterSpeed = 70;
    e.infillMinCombineLayerArea = 50;
    e.supportLineThickness = 90;
    e.raftEnable = true;
    e.raftBottomSpeed = 20;
    e.wallExcludeInterior = true;
    e.fanMode = 1;
}
void unoCommon(SolutionExpert& e) {
    e.retractLen = 5;
    e.retractSpeed = 25;
    e.perimeterStartClosestX = 10000;
    e.infillSolidSpeed = 50;
    e.raftMargin = 4;
    e.raftBottomPathWidth = 1.5f;
    e.raftBottomSpeed = 5;
}
void eUnoAbs(SolutionExpert& e, int q) {
    unoCommon(e);
    nozzles(e, 225);
    e.platTemp = 100;
    e.raftEnable = true;
    e.raftAboveLift = 0.1f;
    e.delayAreaThreshold = 25;
    e.delayMaxTime = 3;
    e.fanExtraState = 1;
    if (q < 2) e.infillTopSolidCnt = 4;
    if (q == 2) {
        e.baseSpeed = 40;
        e.infillTopSolidCnt = 5;
        e.infillDensity = 20;
    }
}
void eUnoPla(SolutionExpert& e, int q) {
    unoCommon(e);
    nozzles(e, 210);
    e.infillMinCombineLayerArea = 150;
    e.supportLineThickness = 55;
    e.raftAboveLift = 0.25f;
    e.fanMode = 1;
    if (q < 2) e.infillTopSolidCnt = 4;
    // Quality 3 is left out here and keeps the 6 from expertQuality.
    if (q == 2) e.infillTopSolidCnt = 5;
    if (q >= 2) e.baseSpeed = 40;
}
void gorskVoltages(SolutionExpert& e) {
    e.voltageX = 125;
    e.voltageY = 125;
    e.voltageZ = 80;
}
void eGorskAbs(SolutionExpert& e, int q) {
    e.platTemp = 105;
    e.raftAboveLift = 0.25f;
    e.delayAreaThreshold = 25;
    e.delayMaxTime = 3;
    e.fanMode = 5;
    gorskVoltages(e);
    if (q == 0) nozzles(e, 230);
    if (q == 2) e.infillDensity = 20;
}
void eGorskPla(SolutionExpert& e, int) {
    e.platTemp = 30;
    e.infillMinCombineLayerArea = 150;
    e.supportLineThickness = 55;
    e.fanExtraState = 1;
    gorskVoltages(e);
}
void eGorskConductivePla(SolutionExpert& e, int) {
    nozzles(e, 230);
    e.platTemp = 30;
    e.infillMinCombineLayerArea = 150;
    e.supportLineThickness = 55;
    gorskVoltages(e);
}
void eGorskFlexible(SolutionExpert& e, int) {
    e.baseSpeed = 20;
    e.travelSpeed = 70;
    nozzles(e, 230);
    e.perimeterOuterSpeed = 70;
    e.infillMinCombineLayerArea = 50;
    gorskVoltages(e);
    e.voltageA = 120;
    e.voltageB = 120;
}

QVector<NamedSolutionExperts> expertPresets(const QVector<ExpertDef>& defs) {
    QVector<NamedSolutionExperts> result;
    for (const ExpertDef& d : defs) {
        NamedSolutionExperts entry{QString::fromLatin1(d.name), {}};
        for (int q = 0; q < qualityCount(d.materialId); ++q) {
            SolutionExpert e = expertQuality(q);
            d.tweak(e, q);
            entry.solutions.append(e);
        }
        result.append(entry);
    }
    return result;
}

}  // namespace

// Assigns whole lists, so presets already in them are replaced; for any other id the machine is
// left untouched.
void addBuiltInPresets(MachineDef& machine) {
    switch (machine.id) {
    case 12:
        machine.solutions = basicPresets({
            {ABS, 230, 220, 120, denserWhenHigh},
            {PA, 240, 240, 120, nullptr},
            {PC, 230, 230, 100, nullptr},
            {PETG, 230, 230, 100, nullptr},
            {PLA, 200, 200, 70, nullptr},
            {PVA, 200, 200, 60, nullptr},
            {HIPS, 240, 240, 105, nullptr},
            {ConductivePLA, 220, 220, 70, nullptr},
            {Flexible, 220, 220, 60, slowFlexible},
        });
        // Needs machine.solutions filled just before. Its nine materials yield 36 pairs.
        machine.mixedSolutions = pairPresets(machine.solutions);
        // ConfigMgr forms settings keys from these names and the quality index, such as "57
        // PLA_3", and names "57 PLA" as this machine's default choice. Renaming an entry must be
        // matched there.
        machine.solutionExperts = expertPresets({
            {"57 ABS", ABS, e57Abs},
            {"57 PA", PA, e57Pa},
            {"57 PC", PC, e57Pc},
            {"57 PETG", PETG, e57Pc},
            {"57 PLA", PLA, e57Pla},
            {"57 Conductive PLA", ConductivePLA, e57ConductivePla},
            {"57 Flexible Filament", Flexible, e57Flexible},
        });
        machine.dissolubles = {
            {HIPS, {100, 0.35f, 0, 0, 2, 45, 100, 2, true}},
            {PVA, {50, 0.1f, 0, 0, 0.8f, 45, 100, 3, true}},
        };
        break;
    case 9:
        machine.solutions = basicPresets({
            {ABS, 225, 225, 100, unoAbs},
            {PLA, 210, 210, 50, unoPla},
        });
        machine.solutionExperts = expertPresets({
            {"UNO ABS", ABS, eUnoAbs},
            {"UNO PLA", PLA, eUnoPla},
        });
        break;
    case 10:
        machine.solutions = basicPresets({
            {ABS, 230, 220, 105, denserWhenHigh},
            {PLA, 220, 220, 30, nullptr},
            {ConductivePLA, 230, 230, 30, nullptr},
            {Flexible, 230, 230, 50, slowFlexible},
        });
        machine.solutionExperts = expertPresets({
            {"GORSK ABS", ABS, eGorskAbs},
            {"GORSK PLA", PLA, eGorskPla},
            {"GORSK Conductive PLA", ConductivePLA, eGorskConductivePla},
            {"GORSK Flexible Filament", Flexible, eGorskFlexible},
        });
        break;
    default:
        break;
    }
}
