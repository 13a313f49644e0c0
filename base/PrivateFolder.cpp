#include "PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}
}  // namespace

bool isPrivateFolder(const std::string& path, std::string* error) {
    struct stat st;
    if (path.empty()) return fail(error, "no folder given");
    if (lstat(path.c_str(), &st) != 0) return fail(error, path + ": " + std::strerror(errno));
    if (S_ISLNK(st.st_mode)) return fail(error, path + ": is a symbolic link");
    if (!S_ISDIR(st.st_mode)) return fail(error, path + ": is not a folder");
    if (st.st_uid != geteuid()) return fail(error, path + ": belongs to another user");
    if ((st.st_mode & 07777) != 0700) return fail(error, path + ": is open to other users (mode is not 0700)");
    return true;
}

bool makePrivateFolder(const std::string& path, std::string* error) {
    if (!path.empty() && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(error, path + ": " + std::strerror(errno));
    // A folder of the user's own that others may read (made by hand, or by an umask) is closed
    // rather than refused; one that its group or anybody could write in may hold what others
    // planted there, and stays refused. Opened without following a link and changed through that handle, so nothing
    // swapped in between is touched.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) != 0700 &&
            !(st.st_mode & (S_IWGRP | S_IWOTH)))
            fchmod(fd, 0700);
        close(fd);
    }
    return isPrivateFolder(path, error);
}

std::vector<std::string> tempFolders() {
    // Not Qt's temp path: where TMPDIR names a missing folder that path is empty, and a folder made
    // "in" it lands at the root of the file system.
    const std::string system = "/tmp";
    const char* const given = std::getenv("TMPDIR");
    std::string named = given ? given : "";
    while (!named.empty() && named.back() == '/') named.pop_back();
    // The root is never taken: a TMPDIR of "/" is far likelier a slip (an empty name joined to a
    // slash) than a wish for folders there.
    if (named.empty() || named.front() != '/' || named == system) return {system};
    return {named, system};
}

FreshPrivateFolder::FreshPrivateFolder(const std::vector<std::string>& parents, const std::string& prefix) {
    if (parents.empty()) error_ = "no folder to make it in";
    for (const std::string& parent : parents) {
        std::string name = parent + "/" + prefix + "XXXXXX";
        if (mkdtemp(name.data())) {
            path_ = std::move(name);
            error_.clear();
            return;
        }
        error_ += (error_.empty() ? "" : "; ") + name + ": " + std::strerror(errno);
    }
}

FreshPrivateFolder::~FreshPrivateFolder() {
    if (path_.empty()) return;
    // remove_all takes links as they are: nothing outside the folder is touched.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

int createNewFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace base
