#pragma once
// File names at and near the file system's limit of 255 bytes, which every save must still take.
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

struct LongName {
    std::string label;
    std::string name;  // UTF-8
};

// Names of 200, 250 and 255 bytes ending in the suffix, in ASCII and in two- and three-byte UTF-8
// characters; the multi-byte ones begin with up to five ASCII letters, so that a name cut short at
// any byte count would split a character in one of them.
inline std::vector<LongName> longFileNames(const std::string& suffix) {
    const struct {
        const char* label;
        const char* character;
    } fills[] = {{"ASCII", "a"}, {"2-byte UTF-8", "\xC3\xA4"}, {"3-byte UTF-8", "\xE2\x82\xAC"}};
    std::vector<LongName> names;
    for (const size_t bytes : {200, 250, 255}) {
        for (const auto& fill : fills) {
            const size_t width = std::string(fill.character).size();
            for (size_t lead = 0; lead < (width == 1 ? 1 : 6); ++lead) {
                std::string stem(lead, 'x');
                while (stem.size() + width + suffix.size() <= bytes) stem += fill.character;
                stem.insert(0, bytes - suffix.size() - stem.size(), 'y');
                names.push_back({std::to_string(bytes) + " bytes, " + fill.label + ", lead " + std::to_string(lead),
                                 stem + suffix});
            }
        }
    }
    return names;
}

// The names in a folder, for the check that a save left nothing but its file.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace testkit
