// The part of the settings store that keeps the user's copies of the catalogue's slicing presets,
// each stored as its text form in the groups "solution" and "solutionExpert".
#include "ConfigMgr.h"

#include <algorithm>

#include "MachineTable.h"

namespace {

// Machine 9, material 2 and index 0 give "single9_2_0". Presets are looked up by this exact text,
// so another format would leave those already stored unread.
QString singleKey(int machineId, int materialId, int index) {
    return QStringLiteral("single%1_%2_%3").arg(machineId).arg(materialId).arg(index);
}

// Puts the two ids in as given, without sorting them: callers must pass the smaller first, or the
// same pair gets a second key.
QString mixedKey(int machineId, int lower, int higher, int index) {
    return QStringLiteral("mixed%1_%2.%3_%4").arg(machineId).arg(lower).arg(higher).arg(index);
}

// Both values go into one arg() call, because with chained calls a "%2" inside the name would be
// taken for the place of the index.
QString expertKey(const QString& name, int index) { return QStringLiteral("%1_%2").arg(name, QString::number(index)); }

// The stored preset when its text parses, else the catalogue's: a rejected text may have filled
// part of the record before the parser gave up, so the whole catalogue preset replaces it. Without
// settings (no file) the catalogue's.
template <typename Preset, typename Parse, typename KeyOf>
QVector<Preset> readList(const QSettings* s, const QVector<Preset>& catalogue, Parse parse, KeyOf keyOf) {
    // The catalogue sets the length: a stored preset beyond its last index is not read, and an
    // index with no stored text keeps the catalogue's preset.
    QVector<Preset> result = catalogue;
    for (int i = 0; s && i < result.size(); ++i) {
        const QVariant stored = s->value(keyOf(i));
        if (stored.isValid() && !parse(stored.toString(), result[i])) result[i] = catalogue[i];
    }
    return result;
}

}  // namespace

// Materials 5 and 3 give 3 * 65536 + 5 = 196613 in either order. Keys stay distinct for ids from 0
// to 65535, and the sum fits a 32-bit int while the lower id is below 32768.
int materialPairKey(int materialA, int materialB) {
    return std::min(materialA, materialB) * 65536 + std::max(materialA, materialB);
}

// Only the hashes grow on access. The index must already lie within the list, so a machine or
// material that the catalogue lacks has no valid index.
Solution& ConfigMgr::solution(int machineId, int materialId, int index) {
    return solutions[machineId][materialId][index];
}

Solution& ConfigMgr::mixedSolution(int machineId, int materialA, int materialB, int index) {
    return mixedSolutions[machineId][materialPairKey(materialA, materialB)][index];
}

SolutionExpert& ConfigMgr::solutionExpert(int machineId, const QString& name, int index) {
    return solutionExperts[machineId][name][index];
}

// Walks the catalogue rather than the file, so stored presets of machines or materials it does not
// list are not loaded. The walk also runs with null settings, which fills the lists from the
// catalogue.
void ConfigMgr::readSolutions() {
    readFrom("solution", [this](const QSettings* s) {
        for (const MachineDef& m : MachineTable::instance().machines) {
            for (const MaterialSolutions& entry : m.solutions) {
                solutions[m.id][entry.materialId] = readList(s, entry.solutions, parseSolution, [&](int i) {
                    return singleKey(m.id, entry.materialId, i);
                });
            }
        }
    });
}

void ConfigMgr::readMixedSolutions() {
    readFrom("solution", [this](const QSettings* s) {
        for (const MachineDef& m : MachineTable::instance().machines) {
            for (const MixedSolutions& entry : m.mixedSolutions) {
                // The map key sorts the two ids but the file key does not, so the catalogue's
                // lowerId has to be the smaller for saved presets to be found again.
                mixedSolutions[m.id][materialPairKey(entry.lowerId, entry.higherId)] =
                    readList(s, entry.solutions, parseSolution,
                             [&](int i) { return mixedKey(m.id, entry.lowerId, entry.higherId, i); });
            }
        }
    });
}

void ConfigMgr::readSolutionExperts() {
    readFrom("solutionExpert", [this](const QSettings* s) {
        for (const MachineDef& m : MachineTable::instance().machines) {
            for (const NamedSolutionExperts& entry : m.solutionExperts) {
                solutionExperts[m.id][entry.name] = readList(s, entry.solutions, parseSolutionExpert,
                                                             [&](int i) { return expertKey(entry.name, i); });
            }
        }
    });
}

void ConfigMgr::saveSolutions(int machineId, int materialId, int index) {
    writeTo("solution", [&](QSettings& s) {
        s.setValue(singleKey(machineId, materialId, index), solution(machineId, materialId, index).toString());
    });
}

void ConfigMgr::saveMixedSolutions(int machineId, int materialA, int materialB, int index) {
    // Sorted here because mixedKey keeps the order it is given: materials 7 and 3 must be written
    // under "3.7", where reading looks.
    const int lower = std::min(materialA, materialB);
    const int higher = std::max(materialA, materialB);
    writeTo("solution", [&](QSettings& s) {
        s.setValue(mixedKey(machineId, lower, higher, index), mixedSolution(machineId, lower, higher, index).toString());
    });
}

void ConfigMgr::saveSolutionExperts(int machineId, const QString& name) {
    // Writes the whole list under the name, not one index. A name not held yet gets an empty list
    // here, and no preset is written.
    const QVector<SolutionExpert>& list = solutionExperts[machineId][name];
    writeTo("solutionExpert", [&](QSettings& s) {
        for (int i = 0; i < list.size(); ++i) s.setValue(expertKey(name, i), list[i].toString());
    });
}
