#pragma once
// The program's folders, and the small path helpers used all over the user interface.
#include <QString>
#include <QStringList>

#include <memory>

namespace base {
class FreshPrivateFolder;
}

enum PathId {
    AdDir = 0,
    ConfigDir = 1,
    ProfileDir = 2,
    DataDir = 3,
    DocDir = 4,
    EngineDir = 5,
    ExampleDir = 6,
    FirmwareDir = 7,
    FirmwareCacheDir = 8,
    HomeDir = 9,
    TempDir = 10,
    AppDir = 11,
    DocumentsDir = 12,
};

// Built once, on first use, in the GUI thread before any other thread starts; read-only afterwards.
// On Linux the per-user settings folder lies in the XDG config home, the temp work folder is a
// private folder in the XDG cache home, and the program's own folders lie beside the program.
// The first use also tells the printer library where its link logs go (the temp work folder).
//
// The temp work folder is always private: one that others could have prepared (a link in its
// place, another user's, one that its group or anybody may write in) is left exactly as it is, and
// the run works in a folder made for it alone in the system's temp folder instead (TMPDIR's, else
// /tmp: see base::tempFolders), removed with the table. When not even that can be made, the table throws std::runtime_error with the reason.
class PathTable {
public:
    static QString path(PathId id);
    // Why the run does not work in the usual temp work folder; empty when it does.
    static QString tempFolderNote();

    // The table for a given home, config home, cache home and program folder (creating the per-user
    // folders as the real table does); instance() passes what Qt and the environment say.
    PathTable(const QString& home, const QString& configHome, const QString& cacheHome, const QString& appDir);
    PathTable(PathTable&&) noexcept;
    ~PathTable();
    QString at(PathId id) const { return paths_[id]; }
    QString note() const { return tempNote_; }

    static constexpr int kCount = 13;

private:
    static const PathTable& instance();
    void useFreshTempFolder(const std::string& why);

    QString paths_[kCount];
    QString tempNote_;
    std::unique_ptr<base::FreshPrivateFolder> ownTemp_;
};

// first + separator + second; no separator when first already ends with '/' or '\\'.
QString joinPath(const QString& first, const QString& second);
QString joinPath3(const QString& first, const QString& second, const QString& third);
// Appends each UTF-8 string of the null-terminated list.
QString joinPathList(const QString& first, const char* const* names);

// The best translated variant of prefix + language + suffix in a folder (absolute path), or empty.
QString findLocalizedFile(const QString& folder, const QString& prefix, const QString& language,
                          const QString& suffix);
// The same choice over a list of names (compared by their last path component), returned unchanged.
QString pickLocalizedName(const QStringList& names, const QString& prefix, const QString& language,
                          const QString& suffix);
