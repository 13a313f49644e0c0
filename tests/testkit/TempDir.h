#pragma once
// A private temporary folder for one test, removed with everything in it afterwards.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testkit {

class TempDir {
public:
    TempDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "mondrel-test-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        path_ = templ;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A device that reads as endless zeros, for tests of readers that must never read it (a link to it
// in a file's place). As root it is a node of its own in the folder, like /dev/zero: a writer that
// wrongly replaces what the link names then replaces only that node, never the system's /dev/zero
// (which root could). Elsewhere it is /dev/zero itself, which nobody else can replace.
inline std::string zeroDevice(const TempDir& dir) {
    const std::string node = dir.file("zero-device");
    if (geteuid() == 0 && mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) return node;
    return "/dev/zero";
}

inline std::string dataFile(const std::string& relative) { return std::string(MONDREL_TEST_DATA) + "/" + relative; }

}  // namespace testkit
