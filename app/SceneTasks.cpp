/*
 * Runs the long scene operations as jobs. Each job is a single instance whose parameters are
 * stored by a setter first; its run() then reads them, calls the scene gateway and turns a
 * non-zero result into an error report with the job's own code. Progress comes back through static
 * functions that receive the job as an untyped pointer. Where no gateway is registered, the result
 * stays at a failure code, so the user gets an error instead of silence.
 */
#include "SceneTasks.h"

#include <QFileInfo>

#include <cstdio>

#include "FileNameCodec.h"
#include "SceneGateway.h"
#include "SupportParamsFill.h"
#include "UiStateMgr.h"
#include "UiTextTable.h"

namespace {
constexpr int kOutOfMemory = 2;
constexpr int kNoGateway = 1;
constexpr int kNotAFile = 1;

// Thrown through the scene library by a load's progress function: every load there is undone by
// an exception on its way out, and hands nothing to the scene.
struct LoadAborted {};

// Only the part after the last dot counts: "part.v2.STL" gives "stl", which can then match the
// gateway's lower-case lists.
QString lowerSuffix(const QString& file) { return QFileInfo(file).suffix().toLower(); }
}  // namespace

// The pointer is the `this` that a run handed to the gateway as user data. Casting it straight to
// SceneTask relies on that base lying at the start of every job, as it does with single
// inheritance.
void SceneTask::onProgress(unsigned percent, void* job) {
    auto* self = static_cast<SceneTask*>(job);
    self->reportProgressChange(static_cast<int>(percent), self->progressText());
}

// Success is silent. With result 2 the message gets a second line, text 508; other failures show
// the message alone.
void SceneTask::reportResult(int result, int code, const QString& message) {
    if (result == 0) return;
    reportError(code, result == kOutOfMemory ? message + QLatin1Char('\n') + UiTextTable::text(508) : message);
}

// Made on the first call and never deleted, so no destructor runs at program exit; the other jobs
// here do the same.
TaskLoadFile& TaskLoadFile::instance() {
    static TaskLoadFile* const job = new TaskLoadFile;
    return *job;
}

QString TaskLoadFile::name() const { return UiTextTable::text(189); }

QString TaskLoadFile::progressText() const { return name() + QLatin1Char(' ') + shownName(currentFile_); }

// Must be passed with a TaskLoadFile as user data, because the abort flag lives there. The flag is
// tested before reporting, so an aborted load shows no further progress.
void TaskLoadFile::onLoadProgress(unsigned percent, void* job) {
    if (static_cast<TaskLoadFile*>(job)->abortRequested_) throw LoadAborted();
    SceneTask::onProgress(percent, job);
}

// The order decides when a suffix stands in several lists: project first, then model, then print
// file.
int TaskLoadFile::loadOne(SceneGateway& gateway, const QString& file) {
    const QString suffix = lowerSuffix(file);
    const bool project = gateway.projectSuffixes().contains(suffix);
    const bool model = gateway.modelSuffixes().contains(suffix) || gateway.slcSuffixes().contains(suffix);
    const bool print = gateway.gcodeSuffixes().contains(suffix) || gateway.gxSuffixes().contains(suffix) ||
                       gateway.x3gSuffixes().contains(suffix);
    if (!project && !model && !print) return 0;  // not a file this program loads: skipped without a word
    // A fifo blocks in its open, a device may never end, and a folder is no file. A missing file is
    // the reader's to report.
    const QFileInfo info(file);
    // QFileInfo follows symbolic links: a link to a regular file passes, and a dangling one counts
    // as missing.
    if (info.exists() && !info.isFile()) {
        std::printf("[%s, %d]: not a regular file: %s\n", __FILE__, __LINE__, qUtf8Printable(shownName(file)));
        return kNotAFile;
    }
    if (project) return gateway.loadProject(file, &TaskLoadFile::onLoadProgress, this);
    if (model) return gateway.loadModels(file, &TaskLoadFile::onLoadProgress, this);
    const int result = gateway.loadGcode(file, &TaskLoadFile::onLoadProgress, this);
    // Queued to the GUI thread: the preview shows the print file.
    if (result == 0) UiStateMgr::instance().setUiMode(1, this);
    return result;
}

// A failed file does not stop the rest: if the second of three fails, the third is still loaded
// and one error with code 5 names the second. An abort replaces that report: the failures gathered
// so far are dropped and only aborted() is emitted.
void TaskLoadFile::run() {
    SceneGateway* gateway = SceneGateway::instance();
    QStringList failures;
    for (const QString& file : files_) {
        if (abortRequested_) break;
        currentFile_ = file;
        reportProgress(-1, progressText());
        // Preset to failure, so that without a gateway each file is listed as failed.
        int result = kNoGateway;
        try {
            if (gateway) result = loadOne(*gateway, file);
        } catch (const LoadAborted&) {
            break;
        }
        // An abort that a layer below caught surfaces as a failed load.
        if (abortRequested_) break;
        if (result == 0) continue;
        QString line = UiTextTable::text(492) + QLatin1Char(' ') + shownName(file);
        if (result == kOutOfMemory) line += QLatin1Char('\n') + UiTextTable::text(508);
        failures << line;
    }
    if (abortRequested_) {
        emit aborted();
        return;
    }
    // One error that names every file that failed, one line each.
    if (!failures.isEmpty()) reportError(5, failures.join(QLatin1Char('\n')));
}

TaskSaveFile& TaskSaveFile::instance() {
    static TaskSaveFile* const job = new TaskSaveFile;
    return *job;
}

void TaskSaveFile::setParams(QImage& preview, const QString& fileName, bool saveAs) {
    // Emptied before the swap, so the caller gets a null image back and not the preview of the
    // save before.
    preview_ = QImage();
    preview_.swap(preview);
    fileName_ = fileName;
    saveAs_ = saveAs;
}

QString TaskSaveFile::name() const { return UiTextTable::text(191); }

QString TaskSaveFile::progressText() const { return name() + QLatin1Char(' ') + shownName(fileName_); }

void TaskSaveFile::run() {
    reportProgress(-1, progressText());
    SceneGateway* gateway = SceneGateway::instance();
    const QString failed = UiTextTable::text(523) + QLatin1Char(' ');
    if (!saveAs_) {
        // A plain save names no target: the gateway knows the project's file, and fileName_ serves
        // only for the texts.
        if (!gateway || gateway->saveProject(preview_) != 0)
            reportError(7, failed + shownName(gateway ? gateway->projectName() : fileName_));
        return;
    }
    const QString suffix = lowerSuffix(fileName_);
    int result = kNoGateway;
    // Models are tested first here, unlike in loading: a suffix in both lists would be written as
    // models, without the preview.
    if (gateway && gateway->modelSuffixes().contains(suffix)) result = gateway->saveModels(fileName_);
    else if (gateway && gateway->projectSuffixes().contains(suffix)) result = gateway->saveProjectAs(fileName_, preview_);
    // Any other suffix saved nothing: the user must not believe the file was written.
    if (result != 0) reportError(7, failed + shownName(fileName_));
}

TaskRepairModel& TaskRepairModel::instance() {
    static TaskRepairModel* const job = new TaskRepairModel;
    return *job;
}

QString TaskRepairModel::name() const { return UiTextTable::text(195); }

void TaskRepairModel::run() {
    reportProgress(0, name());
    SceneGateway* gateway = SceneGateway::instance();
    reportResult(gateway ? gateway->repairModels(models_, &SceneTask::onProgress, this) : kNoGateway, 10,
                 UiTextTable::text(520));
}

TaskCut& TaskCut::instance() {
    static TaskCut* const job = new TaskCut;
    return *job;
}

void TaskCut::setParams(const graph::CutSnapshot& snapshot, bool keepPartsPos) {
    // Kept after the run too, until the next cut's parameters replace it.
    snapshot_ = snapshot;
    keepPartsPos_ = keepPartsPos;
}

QString TaskCut::name() const { return UiTextTable::text(187); }

void TaskCut::run() {
    reportProgress(0, name());
    SceneGateway* gateway = SceneGateway::instance();
    reportResult(gateway ? gateway->cutModels(snapshot_, keepPartsPos_, &SceneTask::onProgress, this) : kNoGateway, 11,
                 UiTextTable::text(486));
}

TaskGenSupport& TaskGenSupport::instance() {
    static TaskGenSupport* const job = new TaskGenSupport;
    return *job;
}

void TaskGenSupport::setParams(const SupportSettings& settings, bool pickedOnly) {
    settings_ = settings;
    pickedOnly_ = pickedOnly;
}

QString TaskGenSupport::name() const { return UiTextTable::text(188); }

void TaskGenSupport::run() {
    reportProgress(0, name());
    SceneGateway* gateway = SceneGateway::instance();
    // Converted when the job runs, into a local that lives only as long as the call to the
    // gateway.
    const SupportParams params = supportParamsFromSettings(settings_);
    int result = kNoGateway;
    if (gateway && pickedOnly_) result = gateway->generatePickedSupports(params, &SceneTask::onProgress, this);
    else if (gateway) result = gateway->generateSupports(params, &SceneTask::onProgress, this);
    reportResult(result, 4, UiTextTable::text(466));
}

TaskLoadAnaglyph& TaskLoadAnaglyph::instance() {
    static TaskLoadAnaglyph* const job = new TaskLoadAnaglyph;
    return *job;
}

void TaskLoadAnaglyph::setParams(QImage& image, const QString& fileName, const ReliefParams& params) {
    // A new holder for each request, so hasImage() turns true even when the image given is null.
    image_ = std::make_unique<QImage>();
    image_->swap(image);
    fileName_ = fileName;
    params_ = params;
}

QString TaskLoadAnaglyph::name() const { return UiTextTable::text(186); }

void TaskLoadAnaglyph::run() {
    SceneGateway* gateway = SceneGateway::instance();
    int result = kNoGateway;
    // Without an image the result stays at failure: a second run with no new setParams() reports
    // error 6.
    if (gateway && image_) result = gateway->loadRelief(*image_, fileName_, params_);
    // Released before the result is reported, on success and failure alike, so hasImage() is
    // already false when the error goes out.
    image_.reset();
    reportResult(result, 6, UiTextTable::text(485));
}
