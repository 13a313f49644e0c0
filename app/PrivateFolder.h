#pragma once
// A folder that only this user can enter: a real directory (no symbolic link), owned by the
// effective user, with no permission bits for group or others.
#include <QString>

// Creates the folder with mode 0700 when missing (its parents with the usual mode) and tightens the
// mode of an existing folder of ours. False, with the reason in *why, when the folder is not ours to use.
bool makePrivateFolder(const QString& path, QString* why);
bool isPrivateFolder(const QString& path, QString* why);
