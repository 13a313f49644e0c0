#pragma once
// TMPDIR values that name no folder a run can make anything in, and what lies at the root of the
// file system, where Qt's temp path of a missing TMPDIR would put a run's own folders.
#include <string>
#include <vector>

#include <QDir>
#include <QStringList>

#include "testkit/TempDir.h"

namespace testkit {

struct UnusableTmpdir {
    const char* name;
    std::string tmpdir;
};

// A missing folder, a plain file (written in dir as "plain") and one where not even root may make
// anything.
inline std::vector<UnusableTmpdir> unusableTmpdirs(const TempDir& dir) {
    writeFile(dir.file("plain"), "x");
    return {{"a missing folder", dir.file("missing")},
            {"a plain file", dir.file("plain")},
            {"a folder nobody can make anything in", "/proc"}};
}

inline std::string rootEntries() {
    return QDir("/").entryList(QDir::AllEntries | QDir::Hidden | QDir::System).join(' ').toStdString();
}

}  // namespace testkit
