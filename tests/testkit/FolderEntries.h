#pragma once
// What a folder holds, as a test compares it before and after the code under test ran.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "testkit/TempDir.h"

namespace testkit {

// Every entry of a folder, sorted by name, looked at without following links: a link as
// "-> target", anything else as its owner, type and mode, and a file's contents.
inline std::map<std::string, std::string> entriesIn(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        struct stat st {};
        lstat(path.c_str(), &st);
        entries[entry.path().filename().string()] =
            S_ISLNK(st.st_mode) ? "-> " + std::filesystem::read_symlink(entry.path()).string()
                                : "uid " + std::to_string(st.st_uid) + " mode " + std::to_string(st.st_mode) + ": " +
                                      (S_ISREG(st.st_mode) ? readFile(path) : std::string());
    }
    return entries;
}

}  // namespace testkit
