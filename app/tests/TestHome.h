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
