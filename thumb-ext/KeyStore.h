#pragma once
// A small file-backed stand-in for the shell's class registry (HKEY_CLASSES_ROOT): keys are
// backslash-separated paths whose names compare without regard to ASCII case, each holding string
// values by name (the empty name is the default value). Every change reads the file, changes it and
// writes it under a temporary name that replaces the file only when complete, under a file lock.
// The store's file is named by MONDREL_THUMB_REGISTRY, by default
// "$XDG_DATA_HOME/Mondrel/thumbnail-registry" (~/.local/share when XDG_DATA_HOME is unset); the
// shell notifications are appended to "thumbnail-registry.log" beside it.
#include <cstdint>
#include <string>

namespace thumb {

// Win32 error codes: 0 success, 2 key or value missing, 5 the file cannot be written, 234 value
// longer than the caller's buffer, 1009 the file is damaged (left as it is).
using RegError = std::uint32_t;

std::string keyStorePath();

// Length of UTF-8 text in the wide (UTF-16) characters by which the registry measures names.
std::size_t wideLength(const std::string& utf8);

// Creates the key and its parents; sets the value when one is given.
RegError regSetString(const std::string& key, const std::string* name, const std::string* data);
// Reads a value of at most maxChars characters including the terminating zero.
RegError regQueryString(const std::string& key, const std::string& name, std::size_t maxChars, std::string* out);
// Deletes the key with all its sub-keys and values.
RegError regDeleteTree(const std::string& key);
// Appends the shell's change notification to the log beside the store.
void notifyAssociationChanged();

}  // namespace thumb
