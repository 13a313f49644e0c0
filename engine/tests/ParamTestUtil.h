#pragma once
// Test helpers: parameter fields by dotted key, and the transcription of the parameter tables
// (tests/data/engine/engine-parameters.txt), which the tests hold the code against.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/SliceParams.h"
#include "testkit/TempDir.h"

namespace param_test {

struct TableRow {
    std::string section;  // "" at the top level
    std::string key;      // dotted
    std::string type;     // "float", "int", "bool" or "enum (...)"
    std::string def;      // as the table writes it
    std::string min, max;
};

inline std::vector<std::string> splitBar(const std::string& line) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, '|')) parts.push_back(part);
    while (parts.size() < 5) parts.emplace_back();
    return parts;
}

inline std::vector<TableRow> transcription() {
    std::ifstream in(testkit::dataFile("engine/engine-parameters.txt"));
    std::vector<TableRow> rows;
    std::string section, line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const auto p = splitBar(line);
        rows.push_back({section, p[0], p[1], p[2], p[3], p[4]});
    }
    return rows;
}

// The field's value as text: numbers in full, bools as 0 or 1, enums as their value.
inline std::string fieldText(const SliceParams& params, const std::string& key) {
    std::string text = "<no such key>";
    visitSliceParams(
        [&](const SliceParamInfo& info, const auto& field) {
            if (info.dottedKey() != key) return;
            std::ostringstream out;
            out.imbue(std::locale::classic());
            out << +field;
            text = out.str();
        },
        params);
    return text;
}

inline void setField(SliceParams& params, const std::string& key, double value) {
    visitSliceParams(
        [&](const SliceParamInfo& info, auto& field) {
            using T = std::decay_t<decltype(field)>;
            if (info.dottedKey() == key) field = static_cast<T>(value);
        },
        params);
}

inline SliceParams defaults() {
    SliceParams p;
    defaultSliceParams(p);
    return p;
}

}  // namespace param_test
