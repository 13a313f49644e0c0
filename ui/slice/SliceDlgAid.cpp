/*
 * Carries a slicing request from an empty job to the finished print. The job is filled from the
 * engine folder and the machine, the output name is settled, and startSlice submits the task and
 * records what should follow. From then on the signals of the task manager drive the work: a
 * finished slice loads the preview or prints at once, and a finished load prints. followUpActive_
 * guards this chain, and there is one set of follow-up fields, so one request is tracked at a
 * time. The free functions at the end are questions whose answer decides whether slicing goes on.
 */
#include "SliceDlgAid.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "JobRules.h"
#include "app/FileFilters.h"
#include "app/MsgBox.h"
#include "app/PathTable.h"
#include "app/SceneTasks.h"
#include "app/TaskMgr.h"
#include "app/TaskSlice.h"
#include "app/UiStateMgr.h"
#include "app/UiTextTable.h"
#include "engine/DiskFile.h"
#include "engine/SliceParamFile.h"
#include "ui/main/GraphMgr.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/StartPrint.h"

namespace {

int utf8Bytes(const QString& text) { return text.toUtf8().size(); }

// The longest start of text, ending on a character boundary, of at most room UTF-8 bytes.
QString fitStart(const QString& text, int room) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int best = 0;
    // The finder returns -1 after the last boundary, which ends the loop. With room for 2 bytes,
    // "aé" needs 3 and is cut to "a"; if not even the first character fits, the result is empty.
    for (int end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (utf8Bytes(text.left(end)) > room) break;
        best = end;
    }
    return text.left(best);
}

QMessageBox::StandardButton ask(TextId title, const QString& text) {
    return MsgBox::show(QMessageBox::Question, UiTextTable::text(title), text, QMessageBox::Yes | QMessageBox::No);
}

// An existing file that the finished slice could not put its file over.
bool cannotReplace(const QFileInfo& file) {
    // The folder's permission is tested rather than the file's, since putting a new file in place
    // of an old one changes the folder.
    return file.exists() && (file.isDir() || !QFileInfo(file.absolutePath()).isWritable());
}

// A new file in a folder where the finished slice could not create it: tried, not read from the
// permission bits, which say nothing about a read-only mount or the administrator's rights.
bool cannotCreate(const QFileInfo& file) {
    if (file.exists()) return false;
    // The pattern's X's become a unique name, so no existing file is touched, and the probe is
    // deleted when it goes out of scope.
    QTemporaryFile probe(file.absolutePath() + QStringLiteral("/.mondrel-XXXXXX"));
    return !probe.open();
}

// Only the second value of a pair is compared. A value equal to the limit passes, and an empty
// list is never above it.
bool aboveLimit(const PairList& list, float limit) {
    return std::any_of(list.begin(), list.end(), [limit](const QPair<float, float>& p) { return p.second > limit; });
}

const MachineDef& currentMachine() { return *UiStateMgr::instance().machine(); }

}  // namespace

// These signals arrive for other tasks too, so the slots must sort out which ones matter. An error
// ends the follow-up just as an abort does.
SliceDlgAid::SliceDlgAid() {
    TaskMgr& tasks = TaskMgr::instance();
    connect(&tasks, &TaskMgr::taskAborted, this, &SliceDlgAid::onTaskAborted);
    connect(&tasks, &TaskMgr::taskErrored, this, &SliceDlgAid::onTaskAborted);
    connect(&tasks, &TaskMgr::taskFinished, this, &SliceDlgAid::onTaskFinished);
}

// An empty reason means success; failure may be null when the caller does not need the text.
bool SliceDlgAid::buildJob(SliceJob& job, QString* failure) const {
    const QString reason = fillJob(job, PathTable::path(EngineDir));
    if (failure) *failure = reason;
    return reason.isEmpty();
}

// Checks the folder, the program and the parameter file in that order and returns the message for
// the first that fails, or an empty string. After a failure the job may be partly filled and must
// not be used.
QString SliceDlgAid::fillJob(SliceJob& job, const QString& engineDir) {
    const auto shown = [](const QString& path) { return QDir::toNativeSeparators(path); };
    if (!QFileInfo(engineDir).isDir()) {
        std::printf("Engine folder missing: %s\n", qUtf8Printable(engineDir));
        return UiTextTable::text(681).arg(shown(engineDir));
    }
    static const char* const engine[] = {"tvslicer", nullptr};
    const QString enginePath = joinPathList(engineDir, engine);
    const QFileInfo program(enginePath);
    if (!program.isFile() || !program.isExecutable()) {
        std::printf("Engine program missing or not executable: %s\n", qUtf8Printable(enginePath));
        return UiTextTable::text(682).arg(shown(enginePath));
    }
    const QString configPath = joinPath(engineDir, QStringLiteral("default-fdm.cfg"));
    // Exceptions from opening or parsing stop here and become a message, so callers only have to
    // look at the returned text.
    try {
        auto file = std::make_shared<tvslicer::DiskFile>(QFile::encodeName(configPath).toStdString());
        initSliceParamEnums();
        readSliceParams(file, job.params);
    } catch (const std::exception& e) {
        std::printf("Engine parameter file unreadable: %s: %s\n", qUtf8Printable(configPath), e.what());
        return UiTextTable::text(683).arg(shown(configPath));
    }
    // Runs after the parameter file is read, so what it sets for the machine replaces the file's
    // values.
    fillMachineJob(job, currentMachine(), GraphMgr::instance().extruderMode());
    job.tempDir = PathTable::path(TempDir);
    job.configPath = configPath;
    job.enginePath = enginePath;
    return QString();
}

void SliceDlgAid::showCannotSlice(const QString& reason) {
    MsgBox::show(QMessageBox::Critical, UiTextTable::text(35), TaskSlice::withCause(reason), QMessageBox::Ok);
}

// Machines that take x3g are offered that format alone; the others get the gx suffixes followed by
// the gcode ones. The array of further lists ends with a null pointer.
QString SliceDlgAid::outputFilter(bool x3g) {
    const GraphMgr& graph = GraphMgr::instance();
    if (x3g) return joinFilters(graph.x3gSuffixes(), nullptr);
    const QStringList gcode = graph.gcodeSuffixes();
    const QStringList* const further[] = {&gcode, nullptr};
    return joinFilters(graph.gxSuffixes(), further);
}

// The suffix is kept and the base name gives way. With a limit of 36, ".gcode" takes 6 bytes and
// leaves 30 for the base; in "part.v2.gx" only ".gx" counts as suffix.
QString SliceDlgAid::fitFileName(const QFileInfo& file, int limitBytes) {
    const QString suffix = QStringLiteral(".") + file.suffix();
    const QString base = file.completeBaseName();
    // A suffix that leaves no room for a character is cut like the rest of the name.
    const int room = limitBytes - utf8Bytes(suffix);
    if (room <= 0) return fitStart(base + suffix, limitBytes);
    return fitStart(base, room) + suffix;
}

// Returns true only for a name that fits and a place that passed both write tests. After false,
// path may still hold the rejected choice, so callers must go by the result.
bool SliceDlgAid::chooseOutputFile(QString& path, QWidget* parent) const {
    const MachineDef& machine = currentMachine();
    const bool x3g = machine.id == kX3gMachineId;
    // Counted in UTF-8 bytes, not characters: twelve characters of three bytes each already fill
    // 36.
    const int limit = x3g ? 30 : 36;
    const QString filter = outputFilter(x3g);
    LoadDlgMgr& loader = LoadDlgMgr::instance();
    path = loader.getSaveFileName(filter, parent);
    // Repeats until the name fits, the shortened one is accepted, or the file dialog is cancelled
    // and gives an empty path.
    while (!path.isEmpty() && utf8Bytes(QFileInfo(path).fileName()) > limit) {
        const QFileInfo chosen(path);
        const QString shortName = fitFileName(chosen, limit);
        const QString question = x3g ? UiTextTable::text(544).arg(machine.name, shortName)
                                     : UiTextTable::text(526).arg(shortName);
        if (ask(14, question) == QMessageBox::Yes) {
            const QString shortPath = chosen.dir().filePath(shortName);
            // The file dialog only saw the long name, so overwriting a file with the shortened
            // name needs its own question. A No here reopens the file dialog, as refusing the
            // short name does.
            if (!QFileInfo::exists(shortPath) ||
                ask(35, UiTextTable::text(476).arg(QDir::toNativeSeparators(shortPath))) == QMessageBox::Yes) {
                path = shortPath;
                break;
            }
        }
        path = loader.getSaveFileName(filter, parent);
    }
    if (path.isEmpty()) return false;
    // Tested before slicing, so that a place that cannot be written to is not discovered only when
    // the result is ready.
    if (cannotReplace(QFileInfo(path))) {
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(10), UiTextTable::text(519).arg(path), QMessageBox::Ok);
        return false;
    }
    if (cannotCreate(QFileInfo(path))) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        MsgBox::show(QMessageBox::Warning, UiTextTable::text(10), UiTextTable::text(687).arg(folder), QMessageBox::Ok);
        return false;
    }
    return true;
}

bool SliceDlgAid::startSlice(const QString& path, const SliceJob& job, bool preview, bool print, PrintCheck check,
                             void* user) {
    GraphMgr& graph = GraphMgr::instance();
    TaskSlice& task = TaskSlice::instance();
    // Only the gx formats get a thumbnail, 80 by 60, with supports drawn when the job prints them.
    // The suffix is compared in lower case.
    if (graph.gxSuffixes().contains(QFileInfo(path).suffix().toLower())) {
        graph::ImageOptions options;
        options.withSupports = job.supportExtruder != 0;
        options.zoom = 0.1f;
        QImage thumbnail;
        graph.renderImage(&thumbnail, 80, 60, options);
        task.setJob(job, path, &thumbnail);
    } else {
        task.setJob(job, path, nullptr);
    }
    // Set before the task is added, so that the follow-up state is complete whenever its first
    // signal arrives. The check and its user pointer must stay valid until the print step.
    followUpActive_ = true;
    previewAfterSlice_ = preview;
    printAfterSlice_ = print;
    printCheck_ = check;
    printCheckUser_ = user;
    outputPath_ = path;
    if (TaskMgr::instance().addTask(&task)) return true;
    // Refused while another job runs: nothing was submitted, so nothing may follow later.
    followUpActive_ = false;
    MsgBox::show(QMessageBox::Information, UiTextTable::text(14), UiTextTable::text(534), QMessageBox::Ok);
    return false;
}

// Passes once or twice per request. Without a preview the finished slice goes straight to
// printOutput; with one, the slice only starts the load, and the end of that load brings control
// back here to print.
void SliceDlgAid::onTaskFinished(TaskBase* task) {
    if (!followUpActive_) return;
    if (task == &TaskSlice::instance() && TaskSlice::instance().hasJob()) {
        if (previewAfterSlice_) {
            // A load that does not start must not let a later load start the print.
            followUpActive_ = LoadDlgMgr::instance().loadFile(outputPath_) && printAfterSlice_;
            return;
        }
    } else if (task != &TaskLoadFile::instance()) {
        return;
    }
    printOutput();
    // The follow-up is spent, so a file loaded by hand later does not start another print.
    followUpActive_ = false;
}

// Also reached when no print was asked for, and then returns before connecting. Connecting comes
// before the check because the check judges the connected printer's extruders; without a check the
// print goes ahead.
void SliceDlgAid::printOutput() {
    if (!printAfterSlice_ || !ConnectMgr::instance()->doConnect()) return;
    if (!printCheck_ || printCheck_(printCheckUser_)) {
        startPrint(outputPath_);
        return;
    }
    MsgBox::show(QMessageBox::Warning, UiTextTable::text(35), UiTextTable::text(539), QMessageBox::Ok);
}

// Whichever task stopped, the pending preview and print are dropped, so a failed slice or load is
// not followed by a print.
void SliceDlgAid::onTaskAborted() { followUpActive_ = false; }

bool confirmHighTemperature(float limit) {
    // The 'g' format drops trailing zeros, so a limit of 240 is shown as 240, followed by text 0.
    const QString text = UiTextTable::text(currentMachine().highTempNozzle ? 475 : 474)
                             .arg(QString::number(limit, 'g', 6) + UiTextTable::text(0));
    return ask(14, text) == QMessageBox::Yes;
}

// True means slicing may go on. With a limit of 240, a used extruder at 245, or one with such a
// value in its list, leads to the question; 240 itself does not, nor does an unused extruder. Both
// being too hot still gives one question.
bool checkTemperatureLimit(bool rightUsed, bool leftUsed, float rightTemp, float leftTemp, const PairList& rightList,
                           const PairList& leftList) {
    const float limit = currentMachine().highTempThreshold;
    const bool rightHigh = rightUsed && (rightTemp > limit || aboveLimit(rightList, limit));
    const bool leftHigh = leftUsed && (leftTemp > limit || aboveLimit(leftList, limit));
    return !(rightHigh || leftHigh) || confirmHighTemperature(limit);
}

// A nonzero mode alone is not enough; on a machine without separatedExtruder it is the case
// confirmSingleExtruder asks about.
bool isDualExtruderPrint() {
    return currentMachine().separatedExtruder && GraphMgr::instance().extruderMode() != 0;
}

// No leaves the models unchanged and the caller must stop; Yes resets their extruders before the
// job is filled from the controls.
bool confirmSingleExtruder() {
    if (currentMachine().separatedExtruder || GraphMgr::instance().extruderMode() == 0) return true;
    if (ask(14, UiTextTable::text(514)) != QMessageBox::Yes) return false;
    GraphMgr::instance().resetModelExtruder();
    return true;
}

// Standard button codes are borrowed and given their own labels; the answer is translated back so
// that callers deal only in RaftOrBrim.
RaftOrBrim askRaftOrBrim(TextId question) {
    // No button of the reject role: Escape and the close button then do nothing.
    const std::vector<MsgBox::Label> labels = {{kAddRaftButton, UiTextTable::text(150)},
                                               {kAddBrimButton, UiTextTable::text(151)},
                                               {QMessageBox::Ignore, UiTextTable::text(136)}};
    const QMessageBox::StandardButton answer =
        MsgBox::show(QMessageBox::Question, UiTextTable::text(14), UiTextTable::text(question),
                     kAddRaftButton | kAddBrimButton | QMessageBox::Ignore, kAddRaftButton, labels,
                     QMessageBox::NoButton);
    if (answer == kAddRaftButton) return RaftOrBrim::Raft;
    if (answer == kAddBrimButton) return RaftOrBrim::Brim;
    return RaftOrBrim::Neither;
}
