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

    SupportSettings supportDefaults;
    QVector<LanguageDef> languages;
    QVector<MachineDef> machines;
    QVector<MaterialDef> materials;

private:
    MachineTable();
};
