#include "SliceProfileMgr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace {

// Longest file name the file systems we run on accept is 255 bytes; the settings library writes
// through a lock file named after the profile's file with ".lock" appended.
constexpr int kMaxFileNameBytes = 255 - 5;

// A value the settings library split at unquoted commas (a list text typed by hand) is joined back.
QString valueText(const QVariant& value) {
    if (value.type() == QVariant::StringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

template <typename T>
void readField(const QSettings& settings, const ExpertFieldInfo& info, T& field) {
    const QString key = QLatin1String(info.name);
    if constexpr (std::is_same_v<T, FloatList>) {
        field = loadFloatList(valueText(settings.value(key)));
    } else if constexpr (std::is_same_v<T, PairList>) {
        field = loadPairList(valueText(settings.value(key)));
    } else {
        const QVariant value = settings.value(key, QVariant(field));
        if constexpr (std::is_same_v<T, bool>) {
            field = value.toBool();
        } else if constexpr (std::is_same_v<T, int>) {
            field = value.toInt();
        } else {
            const float f = value.toFloat();
            if (std::isfinite(f)) field = f;
        }
    }
}

template <typename T>
QVariant storedValue(const T& field) {
    if constexpr (std::is_same_v<T, FloatList>) return formatFloatList(field);
    else if constexpr (std::is_same_v<T, PairList>) return formatPairList(field);
    else return QVariant(field);
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

SliceProfileMgr& SliceProfileMgr::store() {
    static SliceProfileMgr mgr;
    return mgr;
}

SliceProfileMgr& SliceProfileMgr::instance() {
    SliceProfileMgr& mgr = store();
    if (!mgr.loaded_) {
        // Set first: reading the files records their paths through the public operations.
        mgr.loaded_ = true;
        mgr.load();
    }
    return mgr;
}

void SliceProfileMgr::setFolder(const QString& folder) {
    SliceProfileMgr& mgr = store();
    mgr.folder_ = folder;
    mgr.profilePaths_.clear();
    mgr.profileRecords_.clear();
    mgr.loaded_ = false;
}

void SliceProfileMgr::load() {
    profilePaths_.clear();
    profileRecords_.clear();
    if (folder_.isEmpty()) return;
    const QDir dir(folder_);
    const QStringList entries =
        dir.entryList({QStringLiteral("*.profile")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        int machineId = 0;
        QString name;
        SolutionExpert record;
        readProfileFile(dir.filePath(entry), machineId, name, record);
        profileRecords_[machineId][name] = record;
    }
}

SliceProfileMgr::Profiles& SliceProfileMgr::profiles(int machineId) { return instance().profileRecords_[machineId]; }

SolutionExpert& SliceProfileMgr::profile(int machineId, const QString& name) {
    Profiles& machine = profiles(machineId);
    const auto it = machine.find(name);
    if (it == machine.end()) throw std::runtime_error("invalid profile name");
    return it->second;
}

bool SliceProfileMgr::addProfile(int machineId, const QString& name, const SolutionExpert& record) {
    SliceProfileMgr& mgr = instance();
    Profiles& machine = mgr.profileRecords_[machineId];
    if (machine.find(name) == machine.end()) {
        const QString fileName = fileNameOf(profileFileName(machineId, name));
        if (fileName.toUtf8().size() > kMaxFileNameBytes || mgr.fileNameTaken(machineId, name, fileName)) return false;
    }
    machine[name] = record;
    return writeProfileFile(machineId, name, record);
}

bool SliceProfileMgr::saveProfile(int machineId, const QString& name) {
    const SolutionExpert& record = profile(machineId, name);
    return writeProfileFile(machineId, name, record);
}

int SliceProfileMgr::removeProfile(int machineId, const QString& name) {
    SliceProfileMgr& mgr = instance();
    auto& paths = mgr.profilePaths_[machineId];
    const auto path = paths.find(name);
    if (path != paths.end()) {
        QFile::remove(path->second);
        paths.erase(path);
    }
    return static_cast<int>(mgr.profileRecords_[machineId].erase(name));
}

// Another profile whose file (the one it was read from, or the one it would be saved to) has this
// file name, ignoring letter case: writing would replace that profile's file.
bool SliceProfileMgr::fileNameTaken(int machineId, const QString& name, const QString& fileName) const {
    const auto same = [&fileName](const QString& other) { return other.compare(fileName, Qt::CaseInsensitive) == 0; };
    for (const auto& [id, paths] : profilePaths_)
        for (const auto& [otherName, path] : paths)
            if (!(id == machineId && otherName == name) && same(fileNameOf(path))) return true;
    const auto machine = profileRecords_.find(machineId);
    if (machine == profileRecords_.end()) return false;
    for (const auto& entry : machine->second)
        if (entry.first != name && same(fileNameOf(profileFileName(machineId, entry.first)))) return true;
    return false;
}

void SliceProfileMgr::readProfileFile(const QString& path, int& machineId, QString& name, SolutionExpert& record) {
    const QSettings settings(path, QSettings::IniFormat);
    machineId = settings.value(QStringLiteral("machineId"), 0).toInt();
    name = settings.contains(QStringLiteral("profileName")) ? valueText(settings.value(QStringLiteral("profileName")))
                                                            : QFileInfo(path).completeBaseName();
    instance().profilePaths_[machineId][name] = path;
    visitSolutionExpert(
        [&settings](const ExpertFieldInfo& info, auto& field) {
            if (info.inProfile) readField(settings, info, field);
        },
        record);
}

namespace {

// The profile's keys into the file at path (other keys stay); true when the file was written.
bool writeProfileKeys(const QString& path, int machineId, const QString& name, const SolutionExpert& record) {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("machineId"), machineId);
    settings.setValue(QStringLiteral("profileName"), name);
    visitSolutionExpert(
        [&settings](const ExpertFieldInfo& info, const auto& field) {
            if (info.inProfile) settings.setValue(QLatin1String(info.name), storedValue(field));
        },
        record);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

bool SliceProfileMgr::writeProfileFile(int machineId, const QString& name, const SolutionExpert& record) {
    // Without a folder there is nowhere to write (and no path to delete later).
    if (instance().folder_.isEmpty()) return false;
    const QString path = profileFileName(machineId, name);
    QString& recorded = instance().profilePaths_[machineId][name];
    // A profile read from a file of another name (copied or renamed by hand) moves to its own
    // file, taking the keys it does not know along.
    const QString readFrom = recorded != path && QFile::exists(recorded) ? recorded : QString();
    if (!readFrom.isEmpty() && !QFile::exists(path)) QFile::copy(readFrom, path);
    recorded = path;
    if (!writeProfileKeys(path, machineId, name, record)) return false;
    // Left behind, the old file would be read again at the next start, bringing back old values or
    // a profile removed meanwhile.
    if (!readFrom.isEmpty() && QFileInfo(readFrom).canonicalFilePath() != QFileInfo(path).canonicalFilePath())
        QFile::remove(readFrom);
    return true;
}

QString SliceProfileMgr::profileFileName(int machineId, const QString& name) {
    static const struct {
        QChar character;
        const char* code;
    } kEscapes[] = {{QLatin1Char('\\'), "92"}, {QLatin1Char('/'), "47"}, {QLatin1Char(':'), "58"},
                    {QLatin1Char('*'), "42"},  {QLatin1Char('?'), "63"}, {QLatin1Char('"'), "34"},
                    {QLatin1Char('<'), "60"},  {QLatin1Char('>'), "62"}, {QLatin1Char('|'), "124"},
                    {QChar(0), "0"}};
    QString escaped = name;
    for (const auto& e : kEscapes) escaped.replace(e.character, QLatin1String(e.code));
    const QString fileName = QStringLiteral("%1_%2.profile").arg(QString::number(machineId), escaped);
    const QString& folder = instance().folder_;
    const bool hasSeparator = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    return hasSeparator ? folder + fileName : folder + QLatin1Char('/') + fileName;
}
