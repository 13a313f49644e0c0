#include "ConfigMgr.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>

#include <cstdio>

#include "MachineTable.h"
#include "PathTable.h"
#include "StartUp.h"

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

// The old version goes into a file name: anything but a plain version text is replaced.
QString versionForFileName(const QString& version) {
    QString safe;
    for (const QChar c : version) safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('-') ? c : QLatin1Char('_');
    return safe.isEmpty() || safe.contains(QStringLiteral("..")) ? QStringLiteral("unknown") : safe;
}

// A copy of the settings file before a version reset empties it, so edited presets can be recovered.
void backUpSettingsFile(const QString& path, const QString& oldVersion) {
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) return;
    const QString backup = joinPath(QFileInfo(path).absolutePath(),
                                    QStringLiteral("config.%1.bak").arg(versionForFileName(oldVersion)));
    QSaveFile target(backup);
    const bool ok = target.open(QIODevice::WriteOnly) && target.write(source.readAll()) >= 0 && target.commit();
    std::printf("settings of version %s %s %s\n", qUtf8Printable(oldVersion), ok ? "saved as" : "could not be saved as",
                qUtf8Printable(backup));
}

}  // namespace

ConfigMgr& ConfigMgr::instance() {
    static ConfigMgr* store = new ConfigMgr(joinPath(PathTable::path(ConfigDir), QStringLiteral("config")));
    return *store;
}

ConfigMgr::ConfigMgr(const QString& filePath)
    : version(appVersion()), settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    firstRun = !QFile::exists(settings_->fileName());
    const QString storedVersion = settings_->value(QStringLiteral("version"), QString()).toString();
    versionChanged = storedVersion != version;
    readGeneral();
    readHistory();
    validate();
    if (versionChanged) {
        if (!firstRun) backUpSettingsFile(settings_->fileName(), storedVersion);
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

void ConfigMgr::readGeneral() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("general_"));
    general.imaginaryVer = s.value(QStringLiteral("imaginaryVer"), version).toString();
    general.language = s.value(QStringLiteral("language"), defaultLanguage()).toString();
    general.autoLayout = s.value(QStringLiteral("autoLayout"), false).toBool();
    general.defExtruder = s.value(QStringLiteral("defExtruder"), 0).toInt();
    general.expertMode = s.value(QStringLiteral("expertMode"), false).toBool();
    general.autoCheckUpdate = s.value(QStringLiteral("autoCheckUpdate"), true).toBool();
    general.showOpenGLExcept = s.value(QStringLiteral("showOpenGLExcept"), true).toBool();
    general.overhangThresh = s.value(QStringLiteral("overhangThresh"), 45.0f).toFloat();
    general.fontSize = s.value(QStringLiteral("fontSize"), defaultFontSize()).toInt();
    general.disabledAds = s.value(QStringLiteral("disabledAds"), QStringList()).toStringList();
    s.endGroup();
}

void ConfigMgr::saveGeneral() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("general_"));
    s.setValue(QStringLiteral("imaginaryVer"), general.imaginaryVer);
    s.setValue(QStringLiteral("language"), general.language);
    s.setValue(QStringLiteral("autoLayout"), general.autoLayout);
    s.setValue(QStringLiteral("defExtruder"), general.defExtruder);
    s.setValue(QStringLiteral("expertMode"), general.expertMode);
    s.setValue(QStringLiteral("autoCheckUpdate"), general.autoCheckUpdate);
    s.setValue(QStringLiteral("showOpenGLExcept"), general.showOpenGLExcept);
    s.setValue(QStringLiteral("overhangThresh"), general.overhangThresh);
    s.setValue(QStringLiteral("fontSize"), general.fontSize);
    s.setValue(QStringLiteral("disabledAds"), general.disabledAds);
    s.endGroup();
    flush("general_");
}

void ConfigMgr::readHistory() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("history"));
    history.windowRect = s.value(QStringLiteral("windowRect"), defaultWindowRect()).toRect();
    history.loadFileDir = s.value(QStringLiteral("loadFileDir"), PathTable::path(DocumentsDir)).toString();
    history.recentFile = s.value(QStringLiteral("recentFile"), QStringList()).toStringList();
    history.recentIpPort = s.value(QStringLiteral("recentIpPort"), QStringList()).toStringList();
    history.connectMode = s.value(QStringLiteral("connectMode"), 0).toInt();
    history.connectUsb = s.value(QStringLiteral("connectUsb"), QStringLiteral("UNO 3D Printer")).toString();
    history.machineId = s.value(QStringLiteral("machineId"), 9).toInt();
    history.orthographicView = s.value(QStringLiteral("orthographicView"), false).toBool();
    history.showOutline = s.value(QStringLiteral("showOutline"), false).toBool();
    history.showSliceOutline = s.value(QStringLiteral("showSliceOutline"), false).toBool();
    history.showSteepOverhang = s.value(QStringLiteral("showSteepOverhang"), false).toBool();
    s.endGroup();
}

void ConfigMgr::saveHistory() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("history"));
    s.setValue(QStringLiteral("windowRect"), history.windowRect);
    s.setValue(QStringLiteral("loadFileDir"), history.loadFileDir);
    s.setValue(QStringLiteral("recentFile"), history.recentFile);
    s.setValue(QStringLiteral("recentIpPort"), history.recentIpPort);
    s.setValue(QStringLiteral("connectMode"), history.connectMode);
    s.setValue(QStringLiteral("connectUsb"), history.connectUsb);
    s.setValue(QStringLiteral("machineId"), history.machineId);
    s.setValue(QStringLiteral("orthographicView"), history.orthographicView);
    s.setValue(QStringLiteral("showOutline"), history.showOutline);
    s.setValue(QStringLiteral("showSliceOutline"), history.showSliceOutline);
    s.setValue(QStringLiteral("showSteepOverhang"), history.showSteepOverhang);
    s.endGroup();
    flush("history");
}

void ConfigMgr::readSlice() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("slice"));
    slice.previewAfterSlice = s.value(QStringLiteral("previewAfterSlice"), true).toBool();
    slice.printAfterSlice = s.value(QStringLiteral("printAfterSlice"), false).toBool();
    slice.materialR = s.value(QStringLiteral("materialR"), 0).toInt();
    slice.materialL = s.value(QStringLiteral("materialL"), 0).toInt();
    slice.support = s.value(QStringLiteral("support"), 0).toInt();
    slice.raft = s.value(QStringLiteral("raft"), 1).toInt();
    slice.solution = s.value(QStringLiteral("solution"), 1).toInt();
    slice.wall = s.value(QStringLiteral("wall"), false).toBool();
    slice.brim = s.value(QStringLiteral("brim"), false).toBool();
    slice.fan = s.value(QStringLiteral("fan"), 0).toInt();
    slice.fanOnHeight = s.value(QStringLiteral("fanOnHeight"), 0.0).toDouble();
    slice.pauseHeights = stringsToDoubles(s.value(QStringLiteral("pauseHeights"), QStringList()).toStringList());
    s.endGroup();
}

void ConfigMgr::saveSlice() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("slice"));
    s.setValue(QStringLiteral("previewAfterSlice"), slice.previewAfterSlice);
    s.setValue(QStringLiteral("printAfterSlice"), slice.printAfterSlice);
    s.setValue(QStringLiteral("materialR"), slice.materialR);
    s.setValue(QStringLiteral("materialL"), slice.materialL);
    s.setValue(QStringLiteral("support"), slice.support);
    s.setValue(QStringLiteral("raft"), slice.raft);
    s.setValue(QStringLiteral("solution"), slice.solution);
    s.setValue(QStringLiteral("wall"), slice.wall);
    s.setValue(QStringLiteral("brim"), slice.brim);
    s.setValue(QStringLiteral("fan"), slice.fan);
    s.setValue(QStringLiteral("fanOnHeight"), slice.fanOnHeight);
    s.setValue(QStringLiteral("pauseHeights"), doublesToStrings(slice.pauseHeights));
    s.endGroup();
    flush("slice");
}

void ConfigMgr::readSliceExpert() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("sliceExpert"));
    sliceExpert.previewAfterSlice = s.value(QStringLiteral("previewAfterSlice"), true).toBool();
    sliceExpert.printAfterSlice = s.value(QStringLiteral("printAfterSlice"), false).toBool();
    sliceExpert.choices.clear();
    for (const auto& row : kExpertChoiceDefaults) {
        ExpertChoice& choice = sliceExpert.choices[row.machineId];
        choice.prefName = s.value(QStringLiteral("prefName_%1").arg(row.machineId), QString::fromLatin1(row.prefName)).toString();
        choice.prefSln = s.value(QStringLiteral("prefSln_%1").arg(row.machineId), 1).toInt();
    }
    s.endGroup();
}

void ConfigMgr::saveSliceExpert() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("sliceExpert"));
    s.setValue(QStringLiteral("previewAfterSlice"), sliceExpert.previewAfterSlice);
    s.setValue(QStringLiteral("printAfterSlice"), sliceExpert.printAfterSlice);
    for (auto it = sliceExpert.choices.cbegin(); it != sliceExpert.choices.cend(); ++it) {
        s.setValue(QStringLiteral("prefName_%1").arg(it.key()), it.value().prefName);
        s.setValue(QStringLiteral("prefSln_%1").arg(it.key()), it.value().prefSln);
    }
    s.endGroup();
    flush("sliceExpert");
}

void ConfigMgr::readSupport() {
    const SupportSettings& d = MachineTable::instance().supportDefaults;
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("support"));
    support.type = s.value(QStringLiteral("type"), d.type).toInt();
    // The key is spelled without the n: files of earlier versions use it so.
    support.overhangThresh = s.value(QStringLiteral("overhagThresh"), d.overhangThresh).toDouble();
    support.treePostSize = s.value(QStringLiteral("treePostSize"), d.treePostSize).toDouble();
    support.treeBaseSize = s.value(QStringLiteral("treeBaseSize"), d.treeBaseSize).toDouble();
    support.treeBaseHeight = s.value(QStringLiteral("treeBaseHeight"), d.treeBaseHeight).toDouble();
    support.linePillarSize = s.value(QStringLiteral("linePillarSize"), d.linePillarSize).toDouble();
    support.touchPlatOnly = s.value(QStringLiteral("touchPlatOnly"), d.touchPlatOnly).toBool();
    s.endGroup();
}

void ConfigMgr::saveSupport() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("support"));
    s.setValue(QStringLiteral("type"), support.type);
    s.setValue(QStringLiteral("overhagThresh"), support.overhangThresh);
    s.setValue(QStringLiteral("treePostSize"), support.treePostSize);
    s.setValue(QStringLiteral("treeBaseSize"), support.treeBaseSize);
    s.setValue(QStringLiteral("treeBaseHeight"), support.treeBaseHeight);
    s.setValue(QStringLiteral("linePillarSize"), support.linePillarSize);
    s.setValue(QStringLiteral("touchPlatOnly"), support.touchPlatOnly);
    s.endGroup();
    flush("support");
}

void ConfigMgr::readImg2stl() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("img2stl"));
    img2stl.shape = s.value(QStringLiteral("shape"), 0).toInt();
    img2stl.baseThickness = s.value(QStringLiteral("baseThickness"), 0.6).toDouble();
    img2stl.maxThickness = s.value(QStringLiteral("maxThickness"), 4.0).toDouble();
    img2stl.patternThickness = s.value(QStringLiteral("patternThickness"), 1.5).toDouble();
    img2stl.topThickness = s.value(QStringLiteral("topThickness"), 2.0).toDouble();
    img2stl.bottomThickness = s.value(QStringLiteral("bottomThickness"), 2.0).toDouble();
    img2stl.darkBulge = s.value(QStringLiteral("darkBulge"), true).toBool();
    img2stl.enableEllipsoid = s.value(QStringLiteral("enableEllipsoid"), false).toBool();
    s.endGroup();
}

void ConfigMgr::saveImg2stl() {
    QSettings& s = *settings_;
    s.beginGroup(QStringLiteral("img2stl"));
    s.setValue(QStringLiteral("shape"), img2stl.shape);
    s.setValue(QStringLiteral("baseThickness"), img2stl.baseThickness);
    s.setValue(QStringLiteral("maxThickness"), img2stl.maxThickness);
    s.setValue(QStringLiteral("patternThickness"), img2stl.patternThickness);
    s.setValue(QStringLiteral("topThickness"), img2stl.topThickness);
    s.setValue(QStringLiteral("bottomThickness"), img2stl.bottomThickness);
    s.setValue(QStringLiteral("darkBulge"), img2stl.darkBulge);
    s.setValue(QStringLiteral("enableEllipsoid"), img2stl.enableEllipsoid);
    s.endGroup();
    flush("img2stl");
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

void ConfigMgr::resetOnVersionChange() {
    general.showOpenGLExcept = true;
    history.windowRect = defaultWindowRect();
    settings_->clear();
    settings_->setValue(QStringLiteral("version"), version);
    saveGeneral();
    saveHistory();
}

void ConfigMgr::flush(const char* group) {
    settings_->sync();
    if (settings_->status() != QSettings::NoError) {
        std::printf("[%s, %d]: settings group %s not written to %s\n", __FILE__, __LINE__, group,
                    qUtf8Printable(settings_->fileName()));
    }
}

int fontSizeForDpi(double dpi) { return dpi > 144 ? 2 : dpi > 96 ? 1 : 0; }

int defaultFontSize() {
    // Without a screen (no GUI application, or none attached) the usual 96 DPI are assumed.
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const QList<QScreen*> screens = gui ? QGuiApplication::screens() : QList<QScreen*>();
    return fontSizeForDpi(screens.isEmpty() ? 96.0 : screens.first()->logicalDotsPerInch());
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
    const QSize cap = kCaps[fontSizeLevel];
    const int w = std::min(available.width() - 16, cap.width());
    const int h = std::min(available.height() - 2 * titleBarHeight, cap.height());
    return QRect((available.width() - w) / 2, (available.height() - h) / 2, w, h);
}

QRect defaultWindowRect() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return QRect(QPoint(0, 0), QSize(960, 720));
    return windowRectFor(screen->availableGeometry().size(), QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight),
                         defaultFontSize());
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
