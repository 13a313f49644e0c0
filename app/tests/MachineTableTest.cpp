/*
 * Pins the built-in catalogue of machines, materials, languages and support defaults to literal
 * values, so that an accidental change of an entry shows up as a failure. The tests read the
 * shared table through MachineTable::instance() and the static lookups by id or code. Expected
 * rows are matched to catalogue entries by position, so the order of the lists is checked together
 * with their content.
 */
#include "app/MachineTable.h"

#include <gtest/gtest.h>


namespace {

TEST(MachineTableTest, MachinesInOrderWithTheirLimits) {
    // Rows stand in catalogue order, which is not the order of the ids: 12, 9, 10.
    const struct {
        int id;
        const char* name;
        int usb;
        float maxPlat, maxExtruder, highTemp, base, addition, travel, x, y, z, distance;
    } rows[] = {
        {12, "Mondrel 57", 230, 130, 300, 300, 200, 120, 250, 300, 250, 205, 34},
        {9, "Mondrel UNO", 235, 100, 240, 245, 100, 100, 150, 150, 150, 150, 0},
        {10, "Mondrel GORSK", 217, 120, 300, 245, 200, 120, 200, 280, 250, 300, 0},
    };
    const auto& machines = MachineTable::instance().machines;
    // This has to stop the test on a mismatch, because the loop below indexes the list up to 2.
    ASSERT_EQ(machines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& r = rows[i];
        const MachineDef& m = machines[i];
        SCOPED_TRACE(r.name);
        // The addresses are compared because the lookup must return the catalogue's own entry and
        // not a copy.
        EXPECT_EQ(&MachineTable::machine(r.id), &m);
        EXPECT_EQ(m.name, r.name);
        EXPECT_EQ(m.usbProductId, r.usb);
        EXPECT_EQ(m.maxPlatTemp, r.maxPlat);
        EXPECT_EQ(m.maxExtruderTemp, r.maxExtruder);
        EXPECT_EQ(m.highTempThreshold, r.highTemp);
        EXPECT_EQ(m.maxBaseSpeed, r.base);
        EXPECT_EQ(m.maxAdditionSpeed, r.addition);
        EXPECT_EQ(m.maxTravelSpeed, r.travel);
        EXPECT_EQ(m.sizeX, r.x);
        EXPECT_EQ(m.sizeY, r.y);
        EXPECT_EQ(m.sizeZ, r.z);
        EXPECT_EQ(m.extruderDistance, r.distance);
        EXPECT_TRUE(m.firmwareNames.isEmpty());
    }
}

TEST(MachineTableTest, CapabilityFlags) {
    // Columns: 57, UNO, GORSK.
    const struct {
        // A pointer to member lets one loop check flags of different names. The expression
        // machines[m].*rows[row].flag reads the flag named in the row from machine m.
        bool MachineDef::*flag;
        bool values[3];
    } rows[] = {
        {&MachineDef::dualExtruder, {1, 0, 0}},   {&MachineDef::separatedExtruder, {1, 0, 0}},
        {&MachineDef::heatedPlatform, {1, 1, 1}}, {&MachineDef::filamentDetect, {1, 1, 1}},
        {&MachineDef::servo, {0, 0, 1}},          {&MachineDef::coolingFan, {0, 1, 1}},
        {&MachineDef::backFan, {1, 1, 1}},        {&MachineDef::limitSwitch, {0, 1, 1}},
        {&MachineDef::zMinSwitch, {1, 0, 0}},     {&MachineDef::usbLink, {0, 0, 1}},
        {&MachineDef::wifiLink, {1, 1, 1}},       {&MachineDef::ethernetLink, {1, 1, 1}},
        {&MachineDef::pauseAtHeights, {1, 1, 1}}, {&MachineDef::lineNumbers, {0, 0, 1}},
        {&MachineDef::ledColor, {0, 0, 0}},       {&MachineDef::highTempNozzle, {0, 0, 1}},
    };
    const auto& machines = MachineTable::instance().machines;
    // A failure names the flag by its row counted from 0 and the machine by its column, so "flag 4
    // machine 2" is servo on the GORSK.
    for (size_t row = 0; row < std::size(rows); ++row)
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(machines[m].*rows[row].flag, rows[row].values[m]) << "flag " << row << " machine " << m;
}

TEST(MachineTableTest, MaterialsLanguagesAndSupportDefaults) {
    const auto& t = MachineTable::instance();
    ASSERT_EQ(t.materials.size(), 9);
    // The position in these three arrays is the material id, so id 1 is PLA, with a fan and not
    // soluble. Reordering the catalogue would change what stored ids mean.
    const char* names[] = {"ABS", "PLA", "HIPS", "Conductive PLA", "Flexible Filament", "PC", "PA", "PETG", "PVA"};
    const bool fan[] = {0, 1, 0, 1, 1, 1, 1, 1, 1};
    const bool soluble[] = {0, 0, 1, 0, 0, 0, 0, 0, 1};
    for (int id = 0; id < 9; ++id) {
        EXPECT_EQ(MachineTable::material(id).name, names[id]);
        EXPECT_EQ(MachineTable::material(id).coolingFan, fan[id]) << id;
        EXPECT_EQ(MachineTable::material(id).soluble, soluble[id]) << id;
    }
    ASSERT_EQ(t.languages.size(), 13);
    EXPECT_EQ(t.languages.front().code, "ar_AE");
    EXPECT_EQ(t.languages.back().code, "zh_TW");
    EXPECT_TRUE(MachineTable::language("ar_AE").noColon);
    // The no-break spaces on both sides belong to the name and must survive.
    EXPECT_EQ(MachineTable::language("ar_AE").name, QString::fromUtf8(u8"\u00a0عربي\u00a0"));
    // The flag is tested in both directions: set for ar_AE and clear for the other languages.
    for (const LanguageDef& l : t.languages) EXPECT_EQ(l.noColon, l.code == "ar_AE") << l.code.toStdString();
    EXPECT_EQ(MachineTable::language("tr_TR").name, QString::fromUtf8(u8"Türk dili"));

    // Exact comparison works for these numbers, since whole numbers and 1.5 have exact binary
    // forms.
    const SupportSettings& s = t.supportDefaults;
    EXPECT_EQ(s.type, 0);
    EXPECT_EQ(s.overhangThresh, 55.0);
    EXPECT_EQ(s.treePostSize, 3.0);
    EXPECT_EQ(s.treeBaseSize, 6.0);
    EXPECT_EQ(s.treeBaseHeight, 6.0);
    EXPECT_EQ(s.linePillarSize, 1.5);
    EXPECT_FALSE(s.touchPlatOnly);
}

}  // namespace
