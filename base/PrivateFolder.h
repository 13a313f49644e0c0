#pragma once
// Folders private to the user, such as the program's temp work folder where the log files go. On a
// shared machine such a folder must be a real directory (not a symbolic link), owned by the user,
// mode 0700.
#include <string>

namespace base {

// True when path is such a folder; otherwise false with the reason in error (when given).
bool isPrivateFolder(const std::string& path, std::string* error = nullptr);
// Creates path (mode 0700) when missing, sets an existing real folder of the user's own to 0700,
// then checks it as isPrivateFolder does. A link, a folder of another user, or one that anybody
// may write in is never changed: it fails the check.
bool makePrivateFolder(const std::string& path, std::string* error = nullptr);

}  // namespace base
