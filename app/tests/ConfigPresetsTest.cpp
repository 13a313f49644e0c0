/*
 * Checks how ConfigMgr combines the presets stored in a settings file with the catalogue in
 * MachineTable. A test writes the file text first, opens a manager on its path, and then looks at
 * the manager's tables or at the file it saved. Stored entries that parse replace catalogue
 * presets one by one, and the others leave the catalogue values standing. Edits go through the
 * references the accessors return and reach the file through the save calls.
 */
#include "app/ConfigMgr.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

#include "app/MachineTable.h"
#include "testkit/TempDir.h"

namespace {

// QSettings gives keys of the [General] group no group prefix, so this one reads back as plain
// "version".
constexpr char kCurrent[] = "[General]\nversion=3.26.3\n";

class ConfigPresetsTest : public testing::Test {
protected:
    QString path() const { return QString::fromStdString(dir_.file("config")); }
    // The text must be on disk before the manager is built, since the constructor gets nothing but
    // the path.
    std::unique_ptr<ConfigMgr> open(const std::string& text) {
        testkit::writeFile(dir_.file("config"), text);
        return std::make_unique<ConfigMgr>(path());
    }
    testkit::TempDir dir_;
};

TEST_F(ConfigPresetsTest, WithoutStoredPresetsTheTablesEqualTheCatalogue) {
    const auto config = open(kCurrent);
    for (const MachineDef& m : MachineTable::instance().machines) {
        for (const MaterialSolutions& e : m.solutions) EXPECT_EQ(config->solutions[m.id][e.materialId], e.solutions);
        for (const MixedSolutions& e : m.mixedSolutions)
            EXPECT_EQ(config->mixedSolutions[m.id][materialPairKey(e.lowerId, e.higherId)], e.solutions);
        for (const NamedSolutionExperts& e : m.solutionExperts)
            EXPECT_EQ(config->solutionExperts[m.id][e.name], e.solutions);
    }
    // Fixed counts keep the loops above from passing on an empty catalogue. Nine materials give 9
    // * 8 / 2 = 36 unordered pairs.
    EXPECT_EQ(config->solutions[12].size(), 9);
    EXPECT_EQ(config->mixedSolutions[12].size(), 36);
    EXPECT_EQ(config->solutionExperts[10].size(), 4);
}

TEST_F(ConfigPresetsTest, StoredTextsReplaceTheCatalogueOnlyWhenTheyParse) {
    const std::string good = "0.3 0.3 2 3 3 10 1 1 80 100 215 215 55";
    // A single key holds machine, material and index, so single9_1_2 is solution(9, 1, 2). A mixed
    // key holds the machine, the two material ids with the lower first, and the index.
    const auto config = open(std::string(kCurrent) + "[solution]\n" +
                             "single9_1_2=" + good + "\n" +
                             "single9_0_1=" + good + " 7\n" +                          // one value too many
                             "single9_0_0=0.3 0.3 2 3 3 10 9 1 80 100 215 215 55\n" +  // pattern out of range
                             "single9_1_9=" + good + "\n" +                            // index beyond the list
                             "single3_1_0=" + good + "\n" +                            // no such machine
                             "mixed12_1.5_0=" + good + "\n");
    EXPECT_EQ(config->solution(9, 1, 2).toString(), QString::fromStdString(good));
    EXPECT_EQ(config->solution(9, 0, 1), MachineTable::materialPresets(9, 0)[1]);
    EXPECT_EQ(config->solution(9, 0, 0), MachineTable::materialPresets(9, 0)[0]);
    // Index 9 lies beyond the four presets, and the list must not grow to take it in.
    EXPECT_EQ(config->solutions[9][1].size(), 4);
    // contains() looks without inserting, whereas operator[] would itself create the entry for
    // machine 3.
    EXPECT_FALSE(config->solutions.contains(3));
    EXPECT_EQ(config->mixedSolution(12, 5, 1, 0).toString(), QString::fromStdString(good));
    // Comparing addresses shows that both material orders reach one stored preset, so an edit made
    // through either is seen through both.
    EXPECT_EQ(&config->mixedSolution(12, 1, 5, 0), &config->mixedSolution(12, 5, 1, 0));
}

TEST_F(ConfigPresetsTest, EditedPresetsRoundTripAsTheirTextForms) {
    {
        const auto config = open(kCurrent);
        config->solution(12, 6, 1).baseSpeed = 45;
        config->saveSolutions(12, 6, 1);
        config->mixedSolution(12, 5, 1, 2).leftTemp = 199;
        config->saveMixedSolutions(12, 5, 1, 2);
        // Editing all four presets but saving once shows that this save writes the whole list,
        // while the two saves above write one index each.
        for (SolutionExpert& e : config->solutionExperts[9]["UNO PLA"]) e.retractLen = 2.5f;
        config->saveSolutionExperts(9, "UNO PLA");
    }
    QSettings file(path(), QSettings::IniFormat);
    QStringList keys = file.allKeys();
    keys.removeAll("version");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (QStringList{"solution/mixed12_1.5_2", "solution/single12_6_1", "solutionExpert/UNO PLA_0",
                                 "solutionExpert/UNO PLA_1", "solutionExpert/UNO PLA_2", "solutionExpert/UNO PLA_3"}));
    // A catalogue copy with the same single edit proves that the other values were saved
    // unchanged.
    Solution expected = MachineTable::materialPresets(12, 6)[1];
    expected.baseSpeed = 45;
    EXPECT_EQ(file.value("solution/single12_6_1").toString(), expected.toString());

    const auto config = std::make_unique<ConfigMgr>(path());
    EXPECT_EQ(config->solution(12, 6, 1), expected);
    EXPECT_EQ(config->mixedSolution(12, 1, 5, 2).leftTemp, 199);
    EXPECT_EQ(config->solutionExpert(9, "UNO PLA", 3).retractLen, 2.5f);
    EXPECT_EQ(config->solutionExpert(9, "UNO ABS", 0), MachineTable::preference(9, "UNO ABS")[0]);
}

TEST_F(ConfigPresetsTest, AccessorsCreateEntriesForUnknownKeys) {
    const auto config = open(kCurrent);
    // The lookup of an unknown name creates an empty list, which needs one element before index 0
    // may be used.
    config->solutionExperts[9]["mine"].resize(1);
    config->solutionExpert(9, "mine", 0).platTemp = 77;
    EXPECT_EQ(config->solutionExperts[9]["mine"].front().platTemp, 77);
}

}  // namespace
