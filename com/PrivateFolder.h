#pragma once
// The program's temp work folder, where the links keep their logs. On a shared machine it must be
// private to the user: a real directory (not a symbolic link), owned by the user, mode 0700.
#include <string>

namespace com {

// True when path is such a folder; otherwise false with the reason in error (when given).
bool isPrivateFolder(const std::string& path, std::string* error = nullptr);
// Creates path (mode 0700) when missing, then checks it as isPrivateFolder does. An existing
// folder is never loosened or re-owned: a folder that fails the check is an error.
bool makePrivateFolder(const std::string& path, std::string* error = nullptr);

// The folder that a link created with an empty log folder writes to. Set once at start-up, before
// any link exists, by whoever owns the program's folders.
void setLogFolder(std::string folder);
const std::string& logFolder();

}  // namespace com
