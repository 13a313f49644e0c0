#include "ConfigMgr.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "MachineTable.h"
#include "PathTable.h"
#include "StartUp.h"
#include "WindowFrame.h"

namespace {

// Machine ids whose expert choice is read back, in reading order, with their default preset names.
const struct {
    int machineId;
    const char* prefName;
} kExpertChoiceDefaults[] = {
    {9, "UNO PLA"},     {5, "Halvex Pro PLA"}, {12, "57 PLA"},        {0, "Volent PLA"},
    {11, "Volent NX PLA"}, {2, "Tarsel PLA"},  {3, "Quenby PLA"},     {6, "Quenby II PLA"},
    {10, "GORSK PLA"},  {7, "Ostrel PLA"},     {8, "Ostrel II PLA"},
};

// The groups the store reads and writes; the version reset empties them.
const char* const kOwnedGroups[] = {"general_", "history", "slice",    "sliceExpert",
                                    "img2stl",  "support", "solution", "solutionExpert"};

// The old version goes into a file name: anything but a plain version text is replaced.
QString versionForFileName(const QString& version) {
    QString safe;
    for (const QChar c : version) safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-') ? c : QLatin1Char('_');
    return safe.isEmpty() || safe.contains(QStringLiteral("..")) ? QStringLiteral("unknown") : safe;
}

// A copy of the settings file beside it under the given name; false when it could not be made.
bool copyBeside(const QString& path, const QString& name, QString* copy) {
    QFile source(path);
    *copy = joinPath(QFileInfo(path).absolutePath(), name);
    if (!source.open(QIODevice::ReadOnly)) return false;
    QSaveFile target(*copy);
    return target.open(QIODevice::WriteOnly) && target.write(source.readAll()) >= 0 && target.commit();
}

// A copy of the settings file before a version reset empties it, so edited presets can be recovered.
void backUpSettingsFile(const QString& path, const QString& oldVersion) {
    QString backup;
    const bool ok = copyBeside(path, QStringLiteral("config.%1.bak").arg(versionForFileName(oldVersion)), &backup);
    std::printf("settings of version %s %s %s\n", qUtf8Printable(oldVersion), ok ? "saved as" : "could not be saved as",
                qUtf8Printable(backup));
}

// A line as QSettings reads it: a backslash escapes the character after it (the line end too),
// quotes hide what they enclose, and an unquoted semicolon starts a comment that runs to the line end.
struct LineScan {
    bool swallowsNext = false;  // a quote left open at its end, or a backslash escaping the line end
    bool hasKey = false;        // an '=' neither quoted, escaped nor in a comment
};

LineScan scanLine(const QByteArray& line) {
    LineScan scan;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\') {
            if (++i == line.size()) {
                scan.swallowsNext = true;
                return scan;
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            return scan;
        } else if (c == '=' && !quoted) {
            scan.hasKey = true;
        }
    }
    scan.swallowsNext = quoted;
    return scan;
}

// The program writes printable ASCII only (QSettings escapes the rest); a tab or text in UTF-8
// typed by hand is kept.
bool hasControlCharacters(const QByteArray& line) {
    for (const char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return true;
    return false;
}

// QSettings passes over a line that is neither blank, a comment nor a section and holds no key: its
// text is gone from the file at the next write.
bool passedOver(const QByteArray& line, const LineScan& scan) {
    const QByteArray text = line.trimmed();
    return !text.isEmpty() && !text.startsWith(';') && !text.startsWith('[') && !scan.hasKey;
}

bool readsAsWritten(const QByteArray& line) {
    const QByteArray text = line.trimmed();
    return !text.startsWith('[') || text.endsWith(']');
}

}  // namespace

SettingsText readableSettingsText(const QByteArray& data) {
    SettingsText text;
    int number = 0;
    for (int start = 0; start < data.size();) {
        int end = data.indexOf('\n', start);
        const bool terminated = end >= 0;
        if (!terminated) end = data.size();
        QByteArray line = data.mid(start, end - start);
        start = end + 1;
        ++number;
        if (line.endsWith('\r')) line.chop(1);
        const LineScan scan = scanLine(line);
        if (!terminated || scan.swallowsNext || hasControlCharacters(line) || passedOver(line, scan)) {
            text.leftOut << number;
            text.clean = false;
            continue;
        }
        text.clean = text.clean && readsAsWritten(line);
        text.readable += line + '\n';
    }
    return text;
}

ConfigMgr& ConfigMgr::instance() {
    static ConfigMgr* store = [] {
        auto* made = new ConfigMgr(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")));
        // The store outlives main for the threads that end after it, but a file of its own standing
        // in for the settings file goes with the run, as the private work folder does.
        if (made->standIn_) std::atexit([] { instance().standIn_.reset(); });
        return made;
    }();
    return *store;
}

ConfigMgr::ConfigMgr(const QString& filePath, const std::vector<std::string>& tempFolders)
    : version(appVersion()), tempFolders_(tempFolders) {
    // A device, fifo or folder in the file's place (or a link to one) would feed the reader without
    // end or block it for good, and a write would go through it: the store then keeps to a file of
    // its own that goes with the run, and starts from its defaults.
    const QFileInfo file(filePath);
    const QString storePath = file.exists() && !file.isFile() ? makeStandIn(filePath) : filePath;
    if (!storePath.isEmpty()) settings_ = std::make_unique<QSettings>(storePath, QSettings::IniFormat);
    firstRun = !settings_ || !QFile::exists(settings_->fileName());
    const bool keptDamaged = !firstRun && keepWhatReads();
    const QString storedVersion = settings_ ? settings_->value(QStringLiteral("version")).toString() : QString();
    versionChanged = storedVersion != version;
    readGeneral();
    readHistory();
    validate();
    if (versionChanged) {
        if (!firstRun && !keptDamaged) backUpSettingsFile(settings_->fileName(), storedVersion);
        resetOnVersionChange();
    }
    readSlice();
    readSliceExpert();
    readSupport();
    readImg2stl();
    readSolutions();
    readMixedSolutions();
    readSolutionExperts();
}

QString ConfigMgr::makeStandIn(const QString& filePath) {
    standIn_ = std::make_unique<base::FreshPrivateFolder>(tempFolders_, "mondrel-");
    const char* const told = "[%s, %d]: settings file %s is no regular file: nothing is read from it or written to it, "
                             "the program starts with its defaults and keeps this run's settings in %s\n";
    if (standIn_->path().empty()) {
        const QString why = QStringLiteral("memory only (no folder for a file of them could be made: %1)")
                                .arg(QFile::decodeName(standIn_->error().c_str()));
        standIn_.reset();
        std::printf(told, __FILE__, __LINE__, qUtf8Printable(filePath), qUtf8Printable(why));
        return QString();
    }
    const QString path = joinPath(QFile::decodeName(standIn_->path().c_str()), QStringLiteral("config"));
    std::printf(told, __FILE__, __LINE__, qUtf8Printable(filePath), qUtf8Printable(path));
    return path;
}

namespace {

// Reader and writer walk the same key list of a group, so both use one key order by construction.
class GroupReader {
public:
    // Without settings (no file) every key is missing.
    explicit GroupReader(const QSettings* settings) : s_(settings) {}
    // The default applies only to a missing key; a present value that does not convert gives the
    // type's zero value, as QVariant's conversion does.
    template <typename T>
    void operator()(const char* key, T& field, const T& byDefault) {
        field = s_ ? s_->value(QLatin1String(key), QVariant::fromValue(byDefault)).template value<T>() : byDefault;
    }
    void operator()(const char* key, QVector<double>& field, const QVector<double>&) {
        field = stringsToDoubles(s_ ? s_->value(QLatin1String(key)).toStringList() : QStringList());
    }

private:
    const QSettings* s_;
};

class GroupWriter {
public:
    explicit GroupWriter(QSettings& settings) : s_(settings) {}
    template <typename T>
    void operator()(const char* key, T& field, const T&) {
        s_.setValue(QLatin1String(key), QVariant::fromValue(field));
    }
    void operator()(const char* key, QVector<double>& field, const QVector<double>&) {
        s_.setValue(QLatin1String(key), doublesToStrings(field));
    }

private:
    QSettings& s_;
};

template <typename Io>
void generalKeys(Io& io, GeneralConfig& g, const QString& version) {
    io("imaginaryVer", g.imaginaryVer, version);
    io("language", g.language, defaultLanguage());
    io("autoLayout", g.autoLayout, false);
    io("defExtruder", g.defExtruder, 0);
    io("expertMode", g.expertMode, false);
    io("autoCheckUpdate", g.autoCheckUpdate, true);
    io("showOpenGLExcept", g.showOpenGLExcept, true);
    io("overhangThresh", g.overhangThresh, 45.0f);
    io("fontSize", g.fontSize, defaultFontSize());
    io("disabledAds", g.disabledAds, QStringList());
}

template <typename Io>
void historyKeys(Io& io, HistoryConfig& h) {
    io("windowRect", h.windowRect, defaultWindowRect());
    io("loadFileDir", h.loadFileDir, PathTable::path(DocumentsDir));
    io("recentFile", h.recentFile, QStringList());
    io("recentIpPort", h.recentIpPort, QStringList());
    io("connectMode", h.connectMode, 0);
    io("connectUsb", h.connectUsb, QStringLiteral("UNO 3D Printer"));
    io("machineId", h.machineId, 9);
    io("orthographicView", h.orthographicView, false);
    io("showOutline", h.showOutline, false);
    io("showSliceOutline", h.showSliceOutline, false);
    io("showSteepOverhang", h.showSteepOverhang, false);
}

template <typename Io>
void sliceKeys(Io& io, SliceConfig& c) {
    io("previewAfterSlice", c.previewAfterSlice, true);
    io("printAfterSlice", c.printAfterSlice, false);
    io("materialR", c.materialR, 0);
    io("materialL", c.materialL, 0);
    io("support", c.support, 0);
    io("raft", c.raft, 1);
    io("solution", c.solution, 1);
    io("wall", c.wall, false);
    io("brim", c.brim, false);
    io("fan", c.fan, 0);
    io("fanOnHeight", c.fanOnHeight, 0.0);
    io("pauseHeights", c.pauseHeights, QVector<double>());
}

template <typename Io>
void supportKeys(Io& io, SupportSettings& c) {
    const SupportSettings& d = MachineTable::instance().supportDefaults;
    io("type", c.type, d.type);
    // The key is spelled without the n: files of earlier versions use it so.
    io("overhagThresh", c.overhangThresh, d.overhangThresh);
    io("treePostSize", c.treePostSize, d.treePostSize);
    io("treeBaseSize", c.treeBaseSize, d.treeBaseSize);
    io("treeBaseHeight", c.treeBaseHeight, d.treeBaseHeight);
    io("linePillarSize", c.linePillarSize, d.linePillarSize);
    io("touchPlatOnly", c.touchPlatOnly, d.touchPlatOnly);
}

template <typename Io>
void img2stlKeys(Io& io, Img2stlConfig& c) {
    io("shape", c.shape, 0);
    io("baseThickness", c.baseThickness, 0.6);
    io("maxThickness", c.maxThickness, 4.0);
    io("patternThickness", c.patternThickness, 1.5);
    io("topThickness", c.topThickness, 2.0);
    io("bottomThickness", c.bottomThickness, 2.0);
    io("darkBulge", c.darkBulge, true);
    io("enableEllipsoid", c.enableEllipsoid, false);
}

QString joinSettingsKey(const QString& group, const QString& name) {
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

// The names a group's key list walks.
class KeyNames {
public:
    template <typename T>
    void operator()(const char* key, T&, const T&) {
        names << QLatin1String(key);
    }
    QStringList names;
};

// Every group a key name belongs to. General (the file's top) holds the version only; "feedback"
// is the mail account that whoever installs the program puts there (ui/online reads it).
QStringList groupsOfKey(const QString& name) {
    static const QHash<QString, QStringList> byName = [] {
        QHash<QString, QStringList> groups;
        const auto add = [&groups](const char* group, const QStringList& names) {
            for (const QString& name : names) groups[name] << QLatin1String(group);
        };
        KeyNames general, history, slice, support, img2stl;
        GeneralConfig g;
        HistoryConfig h;
        SliceConfig c;
        SupportSettings t;
        Img2stlConfig i;
        generalKeys(general, g, QString());
        historyKeys(history, h);
        sliceKeys(slice, c);
        supportKeys(support, t);
        img2stlKeys(img2stl, i);
        add("", {QStringLiteral("version")});
        add("general_", general.names);
        add("history", history.names);
        add("slice", slice.names);
        add("support", support.names);
        add("img2stl", img2stl.names);
        add("sliceExpert", {QStringLiteral("previewAfterSlice"), QStringLiteral("printAfterSlice")});
        add("feedback",
            {QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("mailbox"), QStringLiteral("password")});
        for (const MachineDef& m : MachineTable::instance().machines)
            for (const NamedSolutionExperts& entry : m.solutionExperts)
                for (int index = 0; index < entry.solutions.size(); ++index)
                    add("solutionExpert", {QStringLiteral("%1_%2").arg(entry.name).arg(index)});
        return groups;
    }();
    static const QRegularExpression expertChoice(QStringLiteral("^pref(Name|Sln)_\\d+$"));
    static const QRegularExpression preset(QStringLiteral("^(single\\d+_\\d+|mixed\\d+_\\d+\\.\\d+)_\\d+$"));
    QStringList groups = byName.value(name);
    if (expertChoice.match(name).hasMatch()) groups << QStringLiteral("sliceExpert");
    if (preset.match(name).hasMatch()) groups << QStringLiteral("solution");
    return groups;
}

}  // namespace

QMap<QString, QString> strayKeyHomes(const QStringList& keys) {
    QStringList knownGroups = {QString(), QStringLiteral("feedback")};
    for (const char* group : kOwnedGroups) knownGroups << QLatin1String(group);
    const QSet<QString> present(keys.begin(), keys.end());
    QMap<QString, QString> homes;
    QHash<QString, int> claims;
    for (const QString& key : keys) {
        const int slash = key.indexOf(QLatin1Char('/'));
        const QString group = slash < 0 ? QString() : key.left(slash);
        const QString name = key.mid(slash + 1);
        if (name.contains(QLatin1Char('/')) || !knownGroups.contains(group)) continue;
        const QStringList groups = groupsOfKey(name);
        if (groups.isEmpty() || groups.contains(group)) continue;
        const QString home = groups.size() == 1 ? joinSettingsKey(groups.first(), name) : QString();
        homes.insert(key, present.contains(home) ? QString() : home);
        ++claims[home];
    }
    // Two stray keys of one home: which of them the user meant is not clear.
    for (auto it = homes.begin(); it != homes.end(); ++it)
        if (claims.value(it.value()) > 1) it.value().clear();
    return homes;
}

void ConfigMgr::readFrom(const char* group, const std::function<void(const QSettings*)>& read) {
    if (!settings_) return read(nullptr);
    settings_->beginGroup(QLatin1String(group));
    read(settings_.get());
    settings_->endGroup();
}

void ConfigMgr::writeTo(const char* group, const std::function<void(QSettings&)>& write) {
    if (!settings_) return;
    settings_->beginGroup(QLatin1String(group));
    write(*settings_);
    settings_->endGroup();
    flush(group);
}

template <typename Keys>
void ConfigMgr::readGroup(const char* group, Keys keys) {
    readFrom(group, [&keys](const QSettings* settings) {
        GroupReader reader(settings);
        keys(reader);
    });
}

template <typename Keys>
void ConfigMgr::saveGroup(const char* group, Keys keys) {
    writeTo(group, [&keys](QSettings& settings) {
        GroupWriter writer(settings);
        keys(writer);
    });
}

void ConfigMgr::readGeneral() {
    readGroup("general_", [this](auto& io) { generalKeys(io, general, version); });
}
void ConfigMgr::saveGeneral() {
    saveGroup("general_", [this](auto& io) { generalKeys(io, general, version); });
}
void ConfigMgr::readHistory() {
    readGroup("history", [this](auto& io) { historyKeys(io, history); });
}
void ConfigMgr::saveHistory() {
    saveGroup("history", [this](auto& io) { historyKeys(io, history); });
}
void ConfigMgr::readSlice() {
    readGroup("slice", [this](auto& io) { sliceKeys(io, slice); });
}
void ConfigMgr::saveSlice() {
    saveGroup("slice", [this](auto& io) { sliceKeys(io, slice); });
}
void ConfigMgr::readSupport() {
    readGroup("support", [this](auto& io) { supportKeys(io, support); });
}
void ConfigMgr::saveSupport() {
    saveGroup("support", [this](auto& io) { supportKeys(io, support); });
}
void ConfigMgr::readImg2stl() {
    readGroup("img2stl", [this](auto& io) { img2stlKeys(io, img2stl); });
}
void ConfigMgr::saveImg2stl() {
    saveGroup("img2stl", [this](auto& io) { img2stlKeys(io, img2stl); });
}

// The expert choices are read for a fixed list of machine ids but written for every entry.
void ConfigMgr::readSliceExpert() {
    readGroup("sliceExpert", [this](GroupReader& io) {
        io("previewAfterSlice", sliceExpert.previewAfterSlice, true);
        io("printAfterSlice", sliceExpert.printAfterSlice, false);
        sliceExpert.choices.clear();
        for (const auto& row : kExpertChoiceDefaults) {
            ExpertChoice& choice = sliceExpert.choices[row.machineId];
            io(qPrintable(QStringLiteral("prefName_%1").arg(row.machineId)), choice.prefName,
               QString::fromLatin1(row.prefName));
            io(qPrintable(QStringLiteral("prefSln_%1").arg(row.machineId)), choice.prefSln, 1);
        }
    });
}

void ConfigMgr::saveSliceExpert() {
    saveGroup("sliceExpert", [this](GroupWriter& io) {
        io("previewAfterSlice", sliceExpert.previewAfterSlice, true);
        io("printAfterSlice", sliceExpert.printAfterSlice, false);
        for (auto it = sliceExpert.choices.begin(); it != sliceExpert.choices.end(); ++it) {
            io(qPrintable(QStringLiteral("prefName_%1").arg(it.key())), it.value().prefName, QString());
            io(qPrintable(QStringLiteral("prefSln_%1").arg(it.key())), it.value().prefSln, 1);
        }
    });
}

void ConfigMgr::validate() {
    bool knownLanguage = false;
    for (const LanguageDef& l : MachineTable::instance().languages) knownLanguage |= l.code == general.language;
    if (!knownLanguage) general.language = defaultLanguage();
    if (general.defExtruder != 0 && general.defExtruder != 1) general.defExtruder = 0;
    if (general.overhangThresh < 30 || general.overhangThresh > 60) general.overhangThresh = 45;
    if (general.fontSize < 0 || general.fontSize > 2) general.fontSize = defaultFontSize();
    if (history.connectMode != 0 && history.connectMode != 1) history.connectMode = 0;
    bool knownMachine = false;
    for (const MachineDef& m : MachineTable::instance().machines) knownMachine |= m.id == history.machineId;
    if (!knownMachine) history.machineId = 9;
}

bool ConfigMgr::keepWhatReads() {
    const QString path = settings_->fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const SettingsText text = readableSettingsText(file.readAll());
    if (!text.clean) keepReadableLines(text.readable);
    const QMap<QString, QString> strays = strayKeyHomes(settings_->allKeys());
    // A stray key without a home alone is no damage: it stays in the file as it is, and so the file
    // that the first write leaves reads cleanly.
    const QStringList homes = strays.values();
    const bool straysGoHome =
        std::any_of(homes.begin(), homes.end(), [](const QString& home) { return !home.isEmpty(); });
    if (text.clean && !straysGoHome) return false;
    QString backup;
    const bool saved = copyBeside(path, QStringLiteral("config.damaged.bak"), &backup);
    QStringList lines;
    for (const int line : text.leftOut) lines << QString::number(line);
    std::printf("[%s, %d]: settings file %s did not read cleanly (lines left out: %s); %s %s\n", __FILE__, __LINE__,
                qUtf8Printable(path), lines.isEmpty() ? "none" : qUtf8Printable(lines.join(QStringLiteral(", "))),
                saved ? "kept as" : "could not be kept as", qUtf8Printable(backup));
    if (straysGoHome) putStrayKeysHome(strays);
    return true;
}

void ConfigMgr::keepReadableLines(const QByteArray& readableText) {
    // What QSettings made of the whole file gives way to what the readable lines alone say; the
    // first write puts that into the file. QSettings reads files only: the lines go into one in a
    // folder of the run's own (Qt's temp path, the default of a temporary file, is empty where
    // TMPDIR names a missing folder, and so the root of the file system).
    const base::FreshPrivateFolder folder(tempFolders_, "mondrel-");
    if (folder.path().empty()) return;
    const QString path = joinPath(QFile::decodeName(folder.path().c_str()), QStringLiteral("readable"));
    QFile readableFile(path);
    if (!readableFile.open(QIODevice::WriteOnly) || readableFile.write(readableText) != readableText.size() ||
        !readableFile.flush())
        return;
    const QSettings readable(path, QSettings::IniFormat);
    for (const QString& key : settings_->allKeys())
        if (!readable.contains(key)) settings_->remove(key);
    for (const QString& key : readable.allKeys()) settings_->setValue(key, readable.value(key));
}

void ConfigMgr::putStrayKeysHome(const QMap<QString, QString>& homes) {
    QStringList told;
    // All values are taken first and put back afresh: removing a key removes the group of that
    // name with it ("support" is a key of the slice group and a group).
    QMap<QString, QVariant> values;
    for (const QString& key : settings_->allKeys()) values.insert(key, settings_->value(key));
    for (auto it = homes.begin(); it != homes.end(); ++it) {
        if (it.value().isEmpty()) {
            told << it.key() + QStringLiteral(" left as it was");
            continue;
        }
        values.insert(it.value(), values.take(it.key()));
        told << it.key() + QStringLiteral(" read as ") + it.value();
    }
    settings_->clear();
    for (auto it = values.begin(); it != values.end(); ++it) settings_->setValue(it.key(), it.value());
    std::printf("[%s, %d]: keys outside their groups: %s\n", __FILE__, __LINE__,
                qUtf8Printable(told.join(QStringLiteral(", "))));
}

void ConfigMgr::resetOnVersionChange() {
    general.showOpenGLExcept = true;
    history.windowRect = defaultWindowRect();
    // Only what the store owns goes: a group the installer put there, such as the feedback mail
    // account, is no setting of a program version and stays as it was.
    if (settings_) {
        for (const char* group : kOwnedGroups) settings_->remove(QLatin1String(group));
        settings_->setValue(QStringLiteral("version"), version);
    }
    saveGeneral();
    saveHistory();
}

void ConfigMgr::flush(const char* group) {
    // QSettings keeps the first error it met, such as the parse error of a malformed file read at
    // start; that must not pass for a failure of this write.
    const bool earlierError = settings_->status() != QSettings::NoError;
    settings_->sync();
    bool written = settings_->status() == QSettings::NoError;
    if (!written && earlierError) {
        // The file itself tells: it holds the group and parses cleanly when the write landed. The
        // settings then go on over a fresh reader, free of the old error.
        auto reread = std::make_unique<QSettings>(settings_->fileName(), QSettings::IniFormat);
        written = reread->childGroups().contains(QLatin1String(group)) && reread->status() == QSettings::NoError;
        if (written) settings_ = std::move(reread);
    }
    if (!written) {
        std::printf("[%s, %d]: settings group %s not written to %s\n", __FILE__, __LINE__, group,
                    qUtf8Printable(settings_->fileName()));
    }
}

int fontSizeForDpi(double dpi) { return dpi > 144 ? 2 : dpi > 96 ? 1 : 0; }

QSize usableWindowSize(const QSize& available, int titleBarHeight) {
    return {available.width() - 16, available.height() - 2 * titleBarHeight};
}

QSize windowMinimumFor(int fontSizeLevel) {
    static const QSize kMinimums[3] = {{800, 600}, {1200, 900}, {1600, 1200}};
    return kMinimums[std::clamp(fontSizeLevel, 0, 2)];
}

int fontSizeForScreen(double dpi, const QSize& available, int titleBarHeight) {
    const QSize usable = usableWindowSize(available, titleBarHeight);
    int level = fontSizeForDpi(dpi);
    while (level > 0 && windowMinimumFor(level).boundedTo(usable) != windowMinimumFor(level)) --level;
    return level;
}

int defaultFontSize() {
    // Without a screen (no GUI application, or none attached) the usual 96 DPI are assumed. The
    // level's window must fit the screen: the middle level's does not fit a laptop screen of 768
    // pixels, whose dots per inch ask for it.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const QList<QScreen*> screens = gui ? QGuiApplication::screens() : QList<QScreen*>();
    if (screens.isEmpty()) return fontSizeForDpi(96.0);
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const int titleBar = widgets ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    const QScreen* first = screens.first();
    return fontSizeForScreen(first->logicalDotsPerInch(), first->availableGeometry().size(), titleBar);
}

QString languageForLocale(const QStringList& codes, const QString& localeName) {
    return pickLocalizedName(codes, QString(), localeName, QString());
}

QString defaultLanguage() {
    QStringList codes;
    for (const LanguageDef& l : MachineTable::instance().languages) codes << l.code;
    return languageForLocale(codes, QLocale::system().name());
}

QRect windowRectFor(const QSize& available, int titleBarHeight, int fontSizeLevel) {
    static const QSize kCaps[3] = {{960, 720}, {1440, 1080}, {1920, 1440}};
    const QSize size = usableWindowSize(available, titleBarHeight).boundedTo(kCaps[fontSizeLevel]);
    const int w = size.width();
    const int h = size.height();
    return QRect((available.width() - w) / 2, (available.height() - h) / 2, w, h);
}

QRect defaultWindowRect() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return QRect(QPoint(0, 0), QSize(960, 720));
    return windowRectFor(screen->availableGeometry().size(), QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight),
                         defaultFontSize());
}

QRect fitWindowRect(const QRect& stored, const QVector<QRect>& availableAreas, int titleBarHeight) {
    if (!stored.isValid()) return QRect();
    QRect best;
    qint64 bestOverlap = 0;
    for (const QRect& available : availableAreas) {
        const QRect overlap = available.adjusted(0, titleBarHeight, 0, 0).intersected(stored);
        const qint64 size = overlap.isValid() ? qint64(overlap.width()) * overlap.height() : 0;
        if (size > bestOverlap) bestOverlap = size, best = available;
    }
    if (bestOverlap == 0) return QRect();
    return holdFrameWithin(stored, QMargins(0, titleBarHeight, 0, 0), QSize(), best);
}

QRect windowRectOnScreen(const QRect& stored) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return defaultWindowRect();
    QVector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    const QRect fitted = fitWindowRect(stored, areas, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return fitted.isNull() ? defaultWindowRect() : fitted;
}

QStringList doublesToStrings(const QVector<double>& values) {
    QStringList texts;
    for (const double v : values) texts << QString::number(v, 'g', 6);
    return texts;
}

QVector<double> stringsToDoubles(const QStringList& texts) {
    QVector<double> values;
    for (const QString& t : texts) {
        bool ok = false;
        const float v = t.toFloat(&ok);
        values << (ok ? static_cast<double>(v) : 0.0);
    }
    return values;
}
