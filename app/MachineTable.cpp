/*
 * Builds the catalogue once and answers lookups in it. The constructor takes languages and
 * materials from literal lists, makes each machine from a flag string and a row of limits, then
 * has the presets added to it. The static lookups reach that one table through instance() and,
 * apart from hasPreference, search it with findFirst, which returns a reference into the table or
 * throws. Preset lookups find the machine first, so an unknown machine id is reported before a
 * material or name is looked at.
 */
#include "MachineTable.h"

#include <algorithm>
#include <stdexcept>

#include "CatalogPresets.h"

namespace {

// The third value is noColon, which only Arabic sets.
QVector<LanguageDef> builtInLanguages() {
    // Arabic is padded with no-break spaces in the language list.
    return {
        {QStringLiteral("ar_AE"), QString::fromUtf8(u8"\u00a0عربي\u00a0"), true},
        {QStringLiteral("cs_CZ"), QString::fromUtf8(u8"česky"), false},
        {QStringLiteral("de_DE"), QStringLiteral("Deutsch"), false},
        {QStringLiteral("en_US"), QStringLiteral("English"), false},
        {QStringLiteral("es_CL"), QString::fromUtf8(u8"Español"), false},
        {QStringLiteral("fr_FR"), QString::fromUtf8(u8"Français"), false},
        {QStringLiteral("ja_JP"), QString::fromUtf8(u8"日本語"), false},
        {QStringLiteral("ko_KR"), QString::fromUtf8(u8"한국어"), false},
        {QStringLiteral("pl_PL"), QStringLiteral("Polski"), false},
        {QStringLiteral("pt_BR"), QString::fromUtf8(u8"Português"), false},
        {QStringLiteral("tr_TR"), QString::fromUtf8(u8"Türk dili"), false},
        {QStringLiteral("zh_CN"), QString::fromUtf8(u8"简体中文"), false},
        {QStringLiteral("zh_TW"), QString::fromUtf8(u8"繁體中文"), false},
    };
}

QVector<MaterialDef> builtInMaterials() {
    // After id and name come coolingFan and soluble: ABS and HIPS go without the fan, HIPS and PVA
    // are soluble.
    return {
        {0, QStringLiteral("ABS"), false, false},
        {1, QStringLiteral("PLA"), true, false},
        {2, QStringLiteral("HIPS"), false, true},
        {3, QStringLiteral("Conductive PLA"), true, false},
        {4, QStringLiteral("Flexible Filament"), true, false},
        {5, QStringLiteral("PC"), true, false},
        {6, QStringLiteral("PA"), true, false},
        {7, QStringLiteral("PETG"), true, false},
        {8, QStringLiteral("PVA"), true, true},
    };
}

// The sixteen capability flags in their declared order, as one string of '1' and '0'.
void setFlags(MachineDef& m, const char (&flags)[17]) {
    // The order here gives each character its meaning, so it must match the strings in the
    // constructor: in "1111001010111000" the character at index 6 is '1' and turns backFan on. A
    // literal of another length does not compile, since the parameter takes exactly 16 characters
    // and the terminating null.
    bool* const fields[16] = {&m.dualExtruder, &m.separatedExtruder, &m.heatedPlatform, &m.filamentDetect,
                              &m.servo,        &m.coolingFan,        &m.backFan,        &m.limitSwitch,
                              &m.zMinSwitch,   &m.usbLink,           &m.wifiLink,       &m.ethernetLink,
                              &m.pauseAtHeights, &m.lineNumbers,     &m.ledColor,       &m.highTempNozzle};
    for (int i = 0; i < 16; ++i) *fields[i] = flags[i] == '1';
}

// Filled by position from the constructor's brace lists, so reordering the fields silently moves
// values: the UNO's closing 0 is its extruderDistance.
struct Limits {
    float maxPlatTemp, maxExtruderTemp, highTempThreshold, maxBaseSpeed, maxAdditionSpeed, maxTravelSpeed;
    float sizeX, sizeY, sizeZ, extruderDistance;
};

MachineDef makeMachine(int id, const char* name, int usbProductId, const char (&flags)[17], const Limits& l) {
    MachineDef m;
    m.id = id;
    m.name = QString::fromLatin1(name);
    m.usbProductId = usbProductId;
    setFlags(m, flags);
    m.maxPlatTemp = l.maxPlatTemp;
    m.maxExtruderTemp = l.maxExtruderTemp;
    m.highTempThreshold = l.highTempThreshold;
    m.maxBaseSpeed = l.maxBaseSpeed;
    m.maxAdditionSpeed = l.maxAdditionSpeed;
    m.maxTravelSpeed = l.maxTravelSpeed;
    m.sizeX = l.sizeX;
    m.sizeY = l.sizeY;
    m.sizeZ = l.sizeZ;
    m.extruderDistance = l.extruderDistance;
    return m;
}

// Linear search; the first match wins if an entry occurs twice. The result refers into list, so
// list must outlive it, as the vectors of the table do.
template <typename T, typename Match>
const T& findFirst(const QVector<T>& list, Match match, const char* message) {
    for (const T& entry : list)
        if (match(entry)) return entry;
    throw std::runtime_error(message);
}

}  // namespace

MachineTable::MachineTable() : languages(builtInLanguages()), materials(builtInMaterials()) {
    machines = {
        makeMachine(12, "Mondrel 57", 230, "1111001010111000", {130, 300, 300, 200, 120, 250, 300, 250, 205, 34}),
        makeMachine(9, "Mondrel UNO", 235, "0011011100111000", {100, 240, 245, 100, 100, 150, 150, 150, 150, 0}),
        makeMachine(10, "Mondrel GORSK", 217, "0011111101111101", {120, 300, 245, 200, 120, 200, 280, 250, 300, 0}),
    };
    // By reference, so that the presets land in the table's own entries and not in copies.
    for (MachineDef& m : machines) addBuiltInPresets(m);
}

const MachineTable& MachineTable::instance() {
    // The pointer is never deleted, so references handed out stay valid even while other static
    // objects are destroyed at exit. The initialization runs once even when several threads race
    // to it.
    static const MachineTable* table = new MachineTable;
    return *table;
}

const LanguageDef& MachineTable::language(const QString& code) {
    return findFirst(instance().languages, [&](const LanguageDef& l) { return l.code == code; }, "invalid language");
}

const MachineDef& MachineTable::machine(int id) {
    return findFirst(instance().machines, [&](const MachineDef& m) { return m.id == id; }, "invalid machine id");
}

const MaterialDef& MachineTable::material(int id) {
    return findFirst(instance().materials, [&](const MaterialDef& m) { return m.id == id; }, "invalid material id");
}

const QVector<Solution>& MachineTable::materialPresets(int machineId, int materialId) {
    // Also throws for a material that the catalogue knows but this machine has no presets for.
    return findFirst(machine(machineId).solutions, [&](const MaterialSolutions& s) { return s.materialId == materialId; },
                     "invalid material id")
        .solutions;
}

const QVector<Solution>& MachineTable::pairPresets(int machineId, int materialA, int materialB) {
    // Pairs are filed lower id first, so materials 8 and 1 are looked up as 1 and 8.
    const int lower = std::min(materialA, materialB);
    const int higher = std::max(materialA, materialB);
    return findFirst(machine(machineId).mixedSolutions,
                     [&](const MixedSolutions& s) { return s.lowerId == lower && s.higherId == higher; },
                     "invalid material id")
        .solutions;
}

const QVector<SolutionExpert>& MachineTable::preference(int machineId, const QString& name) {
    return findFirst(machine(machineId).solutionExperts, [&](const NamedSolutionExperts& s) { return s.name == name; },
                     "invalid prefrence name")
        .solutions;
}

bool MachineTable::hasPreference(int machineId, const QString& name) {
    // An unknown machine id still throws here; only a missing name gives false.
    const auto& experts = machine(machineId).solutionExperts;
    return std::any_of(experts.begin(), experts.end(), [&](const NamedSolutionExperts& s) { return s.name == name; });
}

const DissolubleSupport& MachineTable::dissoluble(int machineId, int materialId) {
    return findFirst(machine(machineId).dissolubles, [&](const DissolubleDef& d) { return d.materialId == materialId; },
                     "invalid dissoluble material id")
        .support;
}
