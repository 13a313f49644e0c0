/*
 * Pins the preset data that MachineTable returns for machines 9, 10 and 12: which materials each
 * offers, the values of chosen presets, and the errors of failed lookups. Preset lists are indexed
 * by quality from 0, and a list has three or four entries depending on the material. The expected
 * values are written out here by hand, so a deliberate change to the table's data needs the same
 * change in these rows.
 */
#include "app/MachineTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// The values are the material ids that the lookups take and the table stores. Their numeric order
// matters too, since a pair is stored with its lower id first.
enum { ABS = 0, PLA = 1, HIPS = 2, ConductivePLA = 3, Flexible = 4, PC = 5, PA = 6, PETG = 7, PVA = 8 };

// Turns a whole preset into one line, so that a single comparison covers all the values toString
// writes, their order and their number format.
QString text(const Solution& s) { return s.toString(); }

// Checks the material ids and expert preset names of each machine, order included. Machine 12
// offers PVA and HIPS as basic materials but has no expert presets for them, so the two lists
// differ in length.
TEST(CatalogPresetsTest, MaterialListsPerMachine) {
    const struct {
        int machine;
        QVector<int> basic;
        QStringList expert;
    } rows[] = {
        {12,
         {ABS, PA, PC, PETG, PLA, PVA, HIPS, ConductivePLA, Flexible},
         {"57 ABS", "57 PA", "57 PC", "57 PETG", "57 PLA", "57 Conductive PLA", "57 Flexible Filament"}},
        {9, {ABS, PLA}, {"UNO ABS", "UNO PLA"}},
        {10, {ABS, PLA, ConductivePLA, Flexible}, {"GORSK ABS", "GORSK PLA", "GORSK Conductive PLA", "GORSK Flexible Filament"}},
    };
    for (const auto& row : rows) {
        const MachineDef& m = MachineTable::machine(row.machine);
        QVector<int> basic;
        for (const auto& e : m.solutions) {
            basic << e.materialId;
            // PLA and Conductive PLA have a fourth quality, index 3; the other materials stop at
            // index 2.
            const int expected = e.materialId == PLA || e.materialId == ConductivePLA ? 4 : 3;
            EXPECT_EQ(e.solutions.size(), expected) << row.machine << " material " << e.materialId;
        }
        EXPECT_EQ(basic, row.basic);
        QStringList expert;
        for (const auto& e : m.solutionExperts) {
            expert << e.name;
            for (const SolutionExpert& x : e.solutions) {
                // The presets in the table carry no per-height data: all four lists must be empty
                // in every quality of every expert preset.
                EXPECT_TRUE(x.varZHeights.isEmpty() && x.heightTempsR.isEmpty() && x.heightTempsL.isEmpty() &&
                            x.pauseHeights.isEmpty())
                    << e.name.toStdString();
            }
        }
        EXPECT_EQ(expert, row.expert);
    }
}

// Compares samples from each machine as text. The last number is the platform temperature: machine
// 12 with PLA ends in 70, the platTemp that the loop at the end checks for every quality of that
// material.
TEST(CatalogPresetsTest, BasicPresetsAsText) {
    const struct {
        int machine, material, quality;
        const char* text;
    } rows[] = {
        {9, ABS, 2, "0.12 0.2 3 5 4 20 1 2 40 70 225 225 100"},
        {12, PA, 1, "0.18 0.27 2 3 3 15 1 2 60 80 240 240 120"},
        {12, ABS, 0, "0.3 0.3 2 3 3 10 1 1 80 100 230 230 120"},
        {12, ABS, 1, "0.18 0.27 2 3 3 15 1 2 60 80 220 220 120"},
        {12, ABS, 2, "0.12 0.2 3 4 4 20 1 2 50 70 220 220 120"},
        {12, PLA, 3, "0.08 0.2 3 6 6 15 1 2 50 70 200 200 70"},
        {12, Flexible, 0, "0.3 0.3 2 3 3 10 1 1 20 70 220 220 60"},
        {12, HIPS, 1, "0.18 0.27 2 3 3 15 1 2 60 80 240 240 105"},
        {9, PLA, 0, "0.3 0.3 2 4 3 10 1 1 80 100 210 210 50"},
        {9, PLA, 3, "0.08 0.2 3 6 6 15 1 2 40 70 210 210 50"},
        {10, ABS, 2, "0.12 0.2 3 4 4 20 1 2 50 70 220 220 105"},
        {10, ConductivePLA, 3, "0.08 0.2 3 6 6 15 1 2 50 70 230 230 30"},
        {10, Flexible, 2, "0.12 0.2 3 4 4 15 1 2 20 70 230 230 50"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(text(MachineTable::materialPresets(r.machine, r.material)[r.quality]), r.text)
            << r.machine << " " << r.material << " " << r.quality;
    for (const Solution& s : MachineTable::materialPresets(12, PLA)) {
        EXPECT_EQ(s.rightTemp, 200);
        EXPECT_EQ(s.leftTemp, 200);
        EXPECT_EQ(s.platTemp, 70);
    }
}

// Covers the presets for two different materials used together, which only machine 12 of these
// three has. Nine materials give 9 * 8 / 2 = 36 unordered pairs, so each pair must be stored once
// and not once per order.
TEST(CatalogPresetsTest, PairPresetsOfTheTwoExtruderMachine) {
    EXPECT_EQ(MachineTable::machine(12).mixedSolutions.size(), 36);
    EXPECT_TRUE(MachineTable::machine(9).mixedSolutions.isEmpty());
    EXPECT_TRUE(MachineTable::machine(10).mixedSolutions.isEmpty());
    EXPECT_EQ(text(MachineTable::pairPresets(12, ABS, PA)[0]), "0.3 0.3 2 3 3 10 1 1 80 100 230 240 120");
    // The ids are passed higher first, yet the 240 that PA also has on its own stands second,
    // after the 230 for PC: the stored order decides, not the order of the arguments.
    EXPECT_EQ(text(MachineTable::pairPresets(12, PA, PC)[1]), "0.18 0.27 2 3 3 15 1 2 60 80 230 240 120");
    // Compares addresses, not values: both argument orders must lead to the same stored record.
    EXPECT_EQ(&MachineTable::pairPresets(12, PC, PLA), &MachineTable::pairPresets(12, PLA, PC));
    EXPECT_EQ(MachineTable::pairPresets(12, PLA, ConductivePLA).size(), 4);

    const auto& absPva = MachineTable::pairPresets(12, PVA, ABS);
    // Stops the test here on a wrong size, since the loop below indexes three entries.
    ASSERT_EQ(absPva.size(), 3);
    // The same right temperatures as ABS alone on machine 12: 230 for quality 0, then 220. ABS has
    // the lower id of the pair.
    const int right[] = {230, 220, 220};
    for (int q = 0; q < 3; ++q) {
        EXPECT_EQ(absPva[q].rightTemp, right[q]);
        EXPECT_EQ(absPva[q].leftTemp, 200);
        EXPECT_EQ(absPva[q].platTemp, 120);
    }
    for (const MixedSolutions& pair : MachineTable::machine(12).mixedSolutions) {
        EXPECT_LT(pair.lowerId, pair.higherId);
        // Only the pair of the two materials with four qualities has four itself; any pair with a
        // three-quality material has three.
        const bool hyper = pair.lowerId == PLA && pair.higherId == ConductivePLA;
        EXPECT_EQ(pair.solutions.size(), hyper ? 4 : 3);
    }
}

// Looks presets up by machine and exact name, then by quality, and samples fields from each. Float
// fields use EXPECT_FLOAT_EQ, which allows for rounding; the integers must match exactly.
TEST(CatalogPresetsTest, ExpertPresets) {
    const SolutionExpert& conductive = MachineTable::preference(12, "57 Conductive PLA")[3];
    EXPECT_FLOAT_EQ(conductive.layerHeight, 0.08f);
    EXPECT_EQ(conductive.rightTemp, 220);
    EXPECT_EQ(conductive.leftTemp, 220);
    EXPECT_EQ(conductive.platTemp, 70);
    EXPECT_EQ(conductive.infillSolidCombineCnt, 2);

    const SolutionExpert& unoAbs = MachineTable::preference(9, "UNO ABS")[2];
    EXPECT_EQ(unoAbs.baseSpeed, 40);
    EXPECT_EQ(unoAbs.infillTopSolidCnt, 5);
    EXPECT_EQ(unoAbs.infillBottomSolidCnt, 4);
    EXPECT_EQ(unoAbs.infillDensity, 20);
    EXPECT_FLOAT_EQ(unoAbs.raftAboveLift, 0.1f);
    EXPECT_EQ(unoAbs.fanExtraState, 1);
    EXPECT_TRUE(unoAbs.raftEnable);

    const SolutionExpert& abs57 = MachineTable::preference(12, "57 ABS")[0];
    EXPECT_EQ(abs57.rightTemp, 230);
    EXPECT_FLOAT_EQ(abs57.layerHeight, 0.3f);
    EXPECT_EQ(abs57.infillSparseCombineCnt, 1);
    // Temperature depends on quality as well as material: 230 for quality 0 of this preset, 220
    // for quality 1.
    EXPECT_EQ(MachineTable::preference(12, "57 ABS")[1].rightTemp, 220);
    EXPECT_TRUE(abs57.wallExcludeInterior);

    const SolutionExpert& petg = MachineTable::preference(12, "57 PETG")[1];
    EXPECT_EQ(petg.rightTemp, 230);
    EXPECT_EQ(petg.platTemp, 100);
    EXPECT_EQ(petg.supportLineSpeed, 50);
    // Compares whole records: at quality 1, PETG and PC must agree in everything operator== looks
    // at, not just in the fields sampled above.
    EXPECT_EQ(petg, MachineTable::preference(12, "57 PC")[1]);

    const SolutionExpert& flexible = MachineTable::preference(10, "GORSK Flexible Filament")[1];
    EXPECT_EQ(flexible.voltageA, 120);
    EXPECT_EQ(flexible.voltageZ, 80);
    EXPECT_EQ(flexible.rightTemp, 230);
    EXPECT_EQ(MachineTable::preference(10, "GORSK ABS")[1].fanMode, 5);

    // Quality 1 of a preset with no fields set is the record's defaults.
    SolutionExpert standard;
    // These fields are set by hand before the whole record is compared; the fields left alone must
    // hold the values of a default-constructed SolutionExpert.
    standard.platTemp = 30;
    standard.infillMinCombineLayerArea = 150;
    standard.supportLineThickness = 55;
    standard.fanExtraState = 1;
    standard.voltageX = standard.voltageY = 125;
    standard.voltageZ = 80;
    EXPECT_EQ(MachineTable::preference(10, "GORSK PLA")[1], standard);

    EXPECT_TRUE(MachineTable::hasPreference(9, "UNO PLA"));
    // Names are matched with case. An unknown name gives false here, while preference throws for
    // it.
    EXPECT_FALSE(MachineTable::hasPreference(9, "uno pla"));
    // PVA is a basic material of machine 12, but that does not give it an expert preset.
    EXPECT_FALSE(MachineTable::hasPreference(12, "57 PVA"));
}

// Machine 12 has separate support settings for PVA and HIPS, and the two differ: the line speed is
// 50 for PVA and 100 for HIPS.
TEST(CatalogPresetsTest, SolubleSupportRows) {
    const DissolubleSupport& pva = MachineTable::dissoluble(12, PVA);
    EXPECT_EQ(pva.supportLineSpeed, 50);
    EXPECT_FLOAT_EQ(pva.supportLineSpaceXy, 0.1f);
    EXPECT_FLOAT_EQ(pva.supportLinePathSpace, 0.8f);
    EXPECT_EQ(pva.supportLineTopSolidCnt, 3);
    EXPECT_TRUE(pva.supportLineOutline);
    const DissolubleSupport& hips = MachineTable::dissoluble(12, HIPS);
    EXPECT_EQ(hips.supportLineSpeed, 100);
    EXPECT_FLOAT_EQ(hips.supportLineSpaceXy, 0.35f);
    EXPECT_EQ(hips.supportLinePathAngle, 45);
    EXPECT_EQ(hips.supportLineThickness, 100);
}

// Each row holds its lookup in a lambda, so that it runs inside the try block below. The messages
// show which check fails: materialPresets(3, ABS) reports the machine although ABS is a valid id,
// and materialPresets(9, PVA) reports the material because machine 9 offers only ABS and PLA. A
// pair of PLA with itself is rejected as well.
TEST(CatalogPresetsTest, FailedLookupsThrowTheirMessages) {
    const struct {
        std::function<void()> call;
        const char* message;
    } rows[] = {
        {[] { MachineTable::machine(0); }, "invalid machine id"},
        {[] { MachineTable::material(9); }, "invalid material id"},
        {[] { MachineTable::language("xx_XX"); }, "invalid language"},
        {[] { MachineTable::language("AR_AE"); }, "invalid language"},
        {[] { MachineTable::materialPresets(9, PVA); }, "invalid material id"},
        {[] { MachineTable::materialPresets(3, ABS); }, "invalid machine id"},
        {[] { MachineTable::pairPresets(12, PLA, PLA); }, "invalid material id"},
        {[] { MachineTable::pairPresets(9, ABS, PLA); }, "invalid material id"},
        {[] { MachineTable::preference(12, "57 PVA"); }, "invalid prefrence name"},
        {[] { MachineTable::preference(12, "57 HIPS"); }, "invalid prefrence name"},
        {[] { MachineTable::preference(9, "uno pla"); }, "invalid prefrence name"},
        {[] { MachineTable::hasPreference(1, "UNO PLA"); }, "invalid machine id"},
        {[] { MachineTable::dissoluble(9, PVA); }, "invalid dissoluble material id"},
        {[] { MachineTable::dissoluble(9, HIPS); }, "invalid dissoluble material id"},
        {[] { MachineTable::dissoluble(12, PLA); }, "invalid dissoluble material id"},
    };
    for (const auto& row : rows) {
        try {
            row.call();
            // Reached only when the lookup returned normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no exception, expected " << row.message;
        } catch (const std::runtime_error& error) {
            // The text must match character for character, so any change of wording or spelling in
            // the table's messages has to be made in the rows too.
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

}  // namespace
