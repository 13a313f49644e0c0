#include "PrivateFolder.h"

#include <cerrno>
#include <cstring>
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
    return isPrivateFolder(path, error);
}

}  // namespace base
