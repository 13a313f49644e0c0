#include "PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    // rather than refused; one that anybody could write in may hold what others planted there, and
    // stays refused. Opened without following a link and changed through that handle, so nothing
    // swapped in between is touched.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 07777) != 0700 &&
            !(st.st_mode & S_IWOTH))
            fchmod(fd, 0700);
        close(fd);
    }
    return isPrivateFolder(path, error);
}

}  // namespace base
