#pragma once
// The private home folder of this test process (made on first call, removed by the test main).
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::filesystem::path& testHome() {
    static const std::filesystem::path home = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "mondrel-app-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        const std::filesystem::path path = std::filesystem::path(templ) / "home";
        std::filesystem::create_directories(path / "Documents");
        return path;
    }();
    return home;
}

// Points HOME and the XDG folders at the private home folder, before the application reads them.
inline const std::filesystem::path& useTestHome() {
    const std::filesystem::path& home = testHome();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    return home;
}
