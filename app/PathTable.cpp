/*
 * Works out the program's folders, creates the per-user ones and offers helpers for joining paths
 * and choosing translated files. The constructor fills paths_ from four base folders, then makes
 * the folders; if the temp work folder cannot be made private, useFreshTempFolder puts another in
 * its place or throws. instance() builds the shared table on first use and passes its final temp
 * folder to the link log. findLocalizedFile and pickLocalizedName share one ranking,
 * bestLocalizedIndex, over bare file names.
 */
#include "PathTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <stdexcept>

#include "base/PrivateFolder.h"
#include "com/ComLog.h"

namespace {

const QString kSeparator = QDir::separator();

// Accepts both kinds of slash whatever the platform. An empty text has none, so joinPath("", "a")
// gives "/a" on Linux.
bool endsWithSeparator(const QString& text) {
    return !text.isEmpty() && (text.back() == QLatin1Char('/') || text.back() == QLatin1Char('\\'));
}

// One level only: a folder whose parent is missing stays missing.
void makeFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) QDir(info.absolutePath()).mkdir(info.fileName());
}

// Steps 2 to 5 of the localized search over file names, in the given order; -1 when none matches.
int bestLocalizedIndex(const QStringList& fileNames, const QString& prefix, const QString& language,
                       const QString& suffix) {
    const QString two = language.left(2);
    const QString exact = prefix + language + suffix;
    const QString sameCountry = prefix + two + QLatin1Char('_') + two.toUpper() + suffix;
    const QString anyCountry = prefix + two + QLatin1Char('_');
    const QString english = prefix + QStringLiteral("en_US") + suffix;
    auto first = [&](auto accept) {
        for (int i = 0; i < fileNames.size(); ++i)
            if (accept(fileNames[i])) return i;
        return -1;
    };
    // The order of the tries is the ranking: with prefix "help_", language "de_AT" and suffix
    // ".html", help_de_AT.html wins, then help_de_DE.html, then the first name starting with
    // help_de_, such as help_de_CH.html, and last help_en_US.html.
    int found = first([&](const QString& n) { return n == exact; });
    if (found < 0) found = first([&](const QString& n) { return n == sameCountry; });
    if (found < 0) {
        found = first([&](const QString& n) {
            const int dot = n.lastIndexOf(QLatin1Char('.'));
            return (dot < 0 ? n : n.left(dot)).startsWith(anyCountry);
        });
    }
    if (found < 0) found = first([&](const QString& n) { return n == english; });
    return found;
}

QString lastComponent(const QString& path) {
    // lastIndexOf gives -1 when there is no separator, and mid(0) then keeps the whole name;
    // "a/b.txt" is cut after index 1 and gives "b.txt".
    const int cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

}  // namespace

PathTable::PathTable(const QString& home, const QString& configHome, const QString& cacheHome,
                     const QString& appDir) {
    const QString settings = joinPath(configHome, QStringLiteral("Mondrel"));
    paths_[AdDir] = joinPath(settings, QStringLiteral("ad"));
    paths_[ConfigDir] = settings;
    paths_[ProfileDir] = joinPath(settings, QStringLiteral("slice_profile"));
    paths_[DataDir] = joinPath(appDir, QStringLiteral("data"));
    paths_[DocDir] = joinPath(appDir, QStringLiteral("doc"));
    paths_[EngineDir] = joinPath(appDir, QStringLiteral("engine"));
    paths_[ExampleDir] = joinPath(appDir, QStringLiteral("example"));
    paths_[FirmwareDir] = joinPath(appDir, QStringLiteral("firmware"));
    // The cache of downloaded firmware is keyed by the version of the firmware information format.
    paths_[FirmwareCacheDir] = joinPath(settings, QStringLiteral("firmware2.00"));
    paths_[HomeDir] = home;
    paths_[TempDir] = joinPath(cacheHome, QStringLiteral("Mondrel"));
    paths_[AppDir] = appDir;
    paths_[DocumentsDir] = joinPath3(home, QStringLiteral("Documents"), QStringLiteral("Mondrel"));

    // The config home itself may be missing in a fresh home folder.
    QDir().mkpath(settings);
    // The next three lie directly in settings, which must exist first because makeFolder creates
    // one level only.
    makeFolder(paths_[AdDir]);
    makeFolder(paths_[ProfileDir]);
    makeFolder(paths_[FirmwareCacheDir]);
    // Logs and slicing temp files go here: other users must not read them or plant files or links.
    QDir().mkpath(cacheHome);
    std::string why;
    // On failure this replaces paths_[TempDir], so nothing may use or copy that path before this
    // point.
    if (!base::makePrivateFolder(QFile::encodeName(paths_[TempDir]).toStdString(), &why)) useFreshTempFolder(why);
    // Stays missing when the home folder has no Documents folder.
    makeFolder(paths_[DocumentsDir]);
}

// Defaulted here because the header only declares FreshPrivateFolder, and unique_ptr needs the
// complete type to delete it.
PathTable::PathTable(PathTable&&) noexcept = default;
PathTable::~PathTable() = default;

void PathTable::useFreshTempFolder(const std::string& why) {
    // mkdtemp in the system's temp folder: nobody can have prepared a folder of a name not yet
    // chosen, and that folder's sticky bit keeps others from swapping it away.
    ownTemp_ = std::make_unique<base::FreshPrivateFolder>(base::tempFolders(), "Mondrel-");
    // An empty path means that creation failed. The exception leaves the constructor, so no table
    // comes into being.
    if (ownTemp_->path().empty())
        throw std::runtime_error("temp work folder not private (" + why + ") and no private one could be made: " +
                                 ownTemp_->error());
    paths_[TempDir] = QFile::decodeName(ownTemp_->path().c_str());
    tempNote_ = QStringLiteral("temp work folder not private (%1), left as it is: this run works in %2")
                    .arg(QFile::decodeName(why.c_str()), paths_[TempDir]);
    // Also said where the program was started, for a user who never reads a log that goes with the run.
    std::fprintf(stderr, "%s\n", qUtf8Printable(tempNote_));
}

const PathTable& PathTable::instance() {
    // If the constructor throws, the static stays uninitialized and the next call tries again. The
    // lambda sets the log folder once, before a caller gets the table.
    static const PathTable table = [] {
        PathTable built(QDir::homePath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                        QCoreApplication::applicationDirPath());
        // Read from the built table, since its temp folder may be the replacement.
        com::setLogFolder(QFile::encodeName(built.at(TempDir)).toStdString());
        return built;
    }();
    return table;
}

QString PathTable::path(PathId id) { return instance().at(id); }

QString PathTable::tempFolderNote() { return instance().note(); }

QString joinPath(const QString& first, const QString& second) {
    return endsWithSeparator(first) ? first + second : first + kSeparator + second;
}

QString joinPath3(const QString& first, const QString& second, const QString& third) {
    // Only first is checked for a trailing separator; second is taken to have none.
    return joinPath(first, second) + kSeparator + third;
}

QString joinPathList(const QString& first, const char* const* names) {
    QString result = first;
    for (int i = 0; names[i]; ++i) {
        const QString name = QString::fromUtf8(names[i]);
        // Only the first join looks for a trailing separator: "/a/" with "b" and "c" gives
        // "/a/b/c". An empty list returns first unchanged.
        result = i == 0 ? joinPath(result, name) : result + kSeparator + name;
    }
    return result;
}

QString findLocalizedFile(const QString& folder, const QString& prefix, const QString& language,
                          const QString& suffix) {
    const QDir dir(folder);
    if (!dir.exists()) return QString();
    // Sorting by name settles which country wins when several variants of the language fit.
    // Folders count as well as files.
    const QFileInfoList entries = dir.entryInfoList(QStringList{prefix + QLatin1Char('*') + suffix},
                                                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo& entry : entries) names << entry.fileName();
    const int found = bestLocalizedIndex(names, prefix, language, suffix);
    return found < 0 ? QString() : entries[found].absoluteFilePath();
}

QString pickLocalizedName(const QStringList& names, const QString& prefix, const QString& language,
                          const QString& suffix) {
    QStringList fileNames;
    // One file name per entry, in the same order, so the index found also fits names.
    for (const QString& name : names) fileNames << lastComponent(name);
    const int found = bestLocalizedIndex(fileNames, prefix, language, suffix);
    return found < 0 ? QString() : names[found];
}
