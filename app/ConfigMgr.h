#pragma once
// The settings store: plain fields for every setting that outlives a run, over the INI file
// "config" in the settings folder. Callers assign fields and then call the writer of the group.
#include <QHash>
#include <QMap>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MachineDef.h"
#include "base/PrivateFolder.h"

struct GeneralConfig {
    QString imaginaryVer;
    QString language;
    bool autoCheckUpdate = true;
    bool autoLayout = false;
    int defExtruder = 0;
    bool expertMode = false;
    bool showOpenGLExcept = true;
    float overhangThresh = 45.0f;  // degrees
    int fontSize = 0;  // level 0, 1 or 2
    QStringList disabledAds;
};

struct HistoryConfig {
    QRect windowRect;
    QString loadFileDir;
    QStringList recentFile;
    QStringList recentIpPort;  // ip:port
    int connectMode = 0;  // 0 USB, 1 Wi-Fi
    QString connectUsb;
    int machineId = 9;
    bool orthographicView = false;
    bool showOutline = false;
    bool showSliceOutline = false;
    bool showSteepOverhang = false;
};

struct SliceConfig {
    bool previewAfterSlice = true;
    bool printAfterSlice = false;
    int materialR = 0;
    int materialL = 0;
    int support = 0;
    int raft = 1;
    int solution = 1;
    bool brim = false;
    bool wall = false;
    int fan = 0;  // 4 enables fanOnHeight
    double fanOnHeight = 0.0;  // mm
    QVector<double> pauseHeights;  // mm
};

struct ExpertChoice {
    QString prefName;
    int prefSln = 1;
};

struct SliceExpertConfig {
    bool previewAfterSlice = true;
    bool printAfterSlice = false;
    QMap<int, ExpertChoice> choices;  // by machine id
};

struct Img2stlConfig {
    int shape = 0;
    double baseThickness = 0.6;     // mm
    double maxThickness = 4.0;      // mm
    double patternThickness = 1.5;  // mm
    double topThickness = 2.0;      // mm
    double bottomThickness = 2.0;   // mm
    bool darkBulge = true;
    bool enableEllipsoid = false;
};

class ConfigMgr {
public:
    // Built on first use in the GUI thread, before any other thread starts; never destroyed.
    static ConfigMgr& instance();

    // A store over the given file (instance() passes "config" in the settings folder). Where that
    // is no regular file, a file of its own stands in for it, in a folder made in the first of
    // tempFolders that can hold one; where none can, the run keeps its settings in memory only.
    explicit ConfigMgr(const QString& filePath, const std::vector<std::string>& tempFolders = base::tempFolders());
    ConfigMgr(const ConfigMgr&) = delete;
    ConfigMgr& operator=(const ConfigMgr&) = delete;

    void saveGeneral();
    void saveHistory();
    void saveSlice();
    void saveSliceExpert();
    void saveImg2stl();
    void saveSupport();

    // The user's copies of the catalogue's presets; the accessors create an empty list for what
    // the tables do not hold, like a hash map's index operator.
    Solution& solution(int machineId, int materialId, int index);
    Solution& mixedSolution(int machineId, int materialA, int materialB, int index);
    SolutionExpert& solutionExpert(int machineId, const QString& name, int index);
    // Each writes its presets and flushes the file.
    void saveSolutions(int machineId, int materialId, int index);
    void saveMixedSolutions(int machineId, int materialA, int materialB, int index);
    void saveSolutionExperts(int machineId, const QString& name);

    bool firstRun = false;
    bool versionChanged = false;
    QString version;
    GeneralConfig general;
    HistoryConfig history;
    SliceConfig slice;
    SliceExpertConfig sliceExpert;
    SupportSettings support;
    Img2stlConfig img2stl;
    QHash<int, QHash<int, QVector<Solution>>> solutions;        // machine -> material -> by index
    QHash<int, QHash<int, QVector<Solution>>> mixedSolutions;   // machine -> pair key -> by index
    QHash<int, QHash<QString, QVector<SolutionExpert>>> solutionExperts;  // machine -> name -> by index

private:
    void readGeneral();
    void readHistory();
    void readSlice();
    void readSliceExpert();
    void readSupport();
    void readImg2stl();
    void readSolutions();
    void readMixedSolutions();
    void readSolutionExperts();
    void validate();
    void resetOnVersionChange();
    // When the file does not read cleanly: keeps it beside as it is, and starts the store from what
    // of it reads, with keys found outside their groups read in them. True when it did so.
    bool keepWhatReads();
    void keepReadableLines(const QByteArray& readableText);
    // Moves each stray key to its home (strayKeyHomes) where it has one, and tells the log.
    void putStrayKeysHome(const QMap<QString, QString>& homes);
    template <typename Keys>
    void readGroup(const char* group, Keys keys);
    template <typename Keys>
    void saveGroup(const char* group, Keys keys);
    // Reads with the group entered; null in place of the settings where there is no file.
    void readFrom(const char* group, const std::function<void(const QSettings*)>& read);
    // Writes with the group entered and flushes; nothing where there is no file.
    void writeTo(const char* group, const std::function<void(QSettings&)>& write);
    void flush(const char* group);
    // The path of the file that stands in for one that is no regular file, or empty (memory only).
    QString makeStandIn(const QString& filePath);

    // Where the folders for a file standing in for the settings file and for a damaged file's
    // readable lines are made, in the order to try them.
    const std::vector<std::string> tempFolders_;
    // The folder of the file that stands in for one that is no regular file.
    std::unique_ptr<base::FreshPrivateFolder> standIn_;
    // Null where the run keeps its settings in memory only: the fields alone hold them.
    std::unique_ptr<QSettings> settings_;
};

// What of a settings file reads as the program wrote it. QSettings takes a line with an unclosed
// quote or an escaped line end on into the lines after it, up to the end of the file: such lines are
// left out, as are lines with control characters (junk), an unterminated last line (a file cut
// short) and lines QSettings passes over (no key: no '=' outside quotes, escapes and comments).
// `clean` is false also when a line is kept that the program does not write (a section without its
// closing bracket).
struct SettingsText {
    QByteArray readable;
    QVector<int> leftOut;  // line numbers, from 1
    bool clean = true;
};
SettingsText readableSettingsText(const QByteArray& data);

// The keys (as QSettings lists them: "group/key", a key of General without a group) that lie in a
// group of the program's where it does not put them, as a hand edit that lost the [group] lines
// leaves them: each with its key in the one group it belongs to, or empty where it belongs to
// several, or another key has the same home, or that home holds the key already. Groups that the
// program does not know, and keys that it does not know, are left alone.
QMap<QString, QString> strayKeyHomes(const QStringList& keys);

// The key of an unordered pair of material ids: lower * 65536 + higher.
int materialPairKey(int materialA, int materialB);

int defaultFontSize();
QString defaultLanguage();
QRect defaultWindowRect();
// The default rectangle on an available screen area of the given size.
QRect windowRectFor(const QSize& available, int titleBarHeight, int fontSizeLevel);
// What of an available screen area a main window may take: room for the frame at the sides and for
// the title bar above and as much again below.
QSize usableWindowSize(const QSize& available, int titleBarHeight);
// The main window's least size at a font size level, before any screen holds it smaller.
QSize windowMinimumFor(int fontSizeLevel);
// The level for a screen of the given logical dots per inch, lowered until the level's least window
// size fits the usable part of the available area (the small level when none does).
int fontSizeForScreen(double dpi, const QSize& available, int titleBarHeight);
// The stored window rectangle fitted to the screens' available areas (the desktops less task bars)
// with room for the title bar above it: on the area it overlaps most, shrunk to that area and moved
// into it. A null rectangle when it overlaps none (a screen that is gone) or is empty.
QRect fitWindowRect(const QRect& stored, const QVector<QRect>& availableAreas, int titleBarHeight);
// The stored rectangle fitted to this machine's screens, else the default.
QRect windowRectOnScreen(const QRect& stored);
// The font size level for a screen of the given logical dots per inch.
int fontSizeForDpi(double dpi);
// The default language for a system locale name among the given codes.
QString languageForLocale(const QStringList& codes, const QString& localeName);

QStringList doublesToStrings(const QVector<double>& values);
QVector<double> stringsToDoubles(const QStringList& texts);
