#pragma once
// Folders private to the user, such as the program's temp work folder where the log files go. On a
// shared machine such a folder must be a real directory (not a symbolic link), owned by the user,
// mode 0700.
#include <string>
#include <vector>

namespace base {

// True when path is such a folder; otherwise false with the reason in error (when given).
bool isPrivateFolder(const std::string& path, std::string* error = nullptr);
// Creates path (mode 0700) when missing, sets an existing real folder of the user's own that nobody
// else could write in to 0700, then checks it as isPrivateFolder does. A link, a folder of another
// user, or one that its group or anybody may write in is never changed: it fails the check.
bool makePrivateFolder(const std::string& path, std::string* error = nullptr);

// The folders to make a run's own folders in, in the order to try them: the one TMPDIR names (by an
// absolute path other than the root; a relative one would depend on where the program was
// started), then the system's, /tmp. Whether TMPDIR's can hold anything only making it tells.
std::vector<std::string> tempFolders();

// A folder made anew under the first of parents where it can be, as mkdtemp makes it (prefix + six
// random characters, mode 0700 from its first moment), so that nobody can have prepared it; removed
// with all it holds when the object goes.
class FreshPrivateFolder {
public:
    FreshPrivateFolder(const std::vector<std::string>& parents, const std::string& prefix);
    ~FreshPrivateFolder();
    FreshPrivateFolder(const FreshPrivateFolder&) = delete;
    FreshPrivateFolder& operator=(const FreshPrivateFolder&) = delete;

    // Empty when the folder could not be made; error() then says why for each parent.
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

// Creates the file at path anew for writing (mode 0600) and returns its descriptor, or -1 with errno
// set. Whatever had the name before (an earlier run's file, a link) is unlinked, never followed, and
// the file is made with O_EXCL | O_NOFOLLOW: nothing written through it can land elsewhere.
int createNewFile(const std::string& path);

}  // namespace base
