#pragma once
// Folders private to the user, such as the program's temp work folder where the log files go. On a
// shared machine such a folder must be a real directory (not a symbolic link), owned by the user,
// mode 0700.
#include <string>

namespace base {

// True when path is such a folder; otherwise false with the reason in error (when given).
bool isPrivateFolder(const std::string& path, std::string* error = nullptr);
// Creates path (mode 0700) when missing, then checks it as isPrivateFolder does. An existing
// folder is never loosened or re-owned: a folder that fails the check is an error.
bool makePrivateFolder(const std::string& path, std::string* error = nullptr);

}  // namespace base
