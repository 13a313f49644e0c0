#pragma once
// The built-in catalogue: machines, materials, languages and the default support settings.
// Built on first use, never changed, never destroyed; so callers may keep references into it.
#include "MachineDef.h"

class MachineTable {
public:
    static const MachineTable& instance();

    // Each throws std::runtime_error when nothing matches (see the messages in the .cpp).
    static const LanguageDef& language(const QString& code);
    static const MachineDef& machine(int id);
    static const MaterialDef& material(int id);
    static const QVector<Solution>& materialPresets(int machineId, int materialId);
    // The materials in either order.
    static const QVector<Solution>& pairPresets(int machineId, int materialA, int materialB);
    static const QVector<SolutionExpert>& preference(int machineId, const QString& name);
    static bool hasPreference(int machineId, const QString& name);
    static const DissolubleSupport& dissoluble(int machineId, int materialId);

    SupportSettings supportDefaults;
    QVector<LanguageDef> languages;
    QVector<MachineDef> machines;
    QVector<MaterialDef> materials;

private:
    MachineTable();
};
