#include "TVEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <unistd.h>

#include "AirRefusal.h"
#include "EngineExit.h"
#include "PrintVolume.h"
#include "TVConverter.h"
#include "TempFileMgr.h"
#include "base/NumberText.h"
#include "base/PrivateFolder.h"
#include "graph/GraphFactory.h"
#include "graph/MeshModel.h"
#include "graph/SceneManager.h"
#include "graph/SlcModel.h"
#include "graph/edit/EditManager.h"
#include "graph/io/ModelManager.h"

namespace engine {
namespace {

// Unwinds a run that was asked to stop.
struct RunAborted {};

// What the engine printed on its error output last: enough for the log, bounded whatever it wrote.
constexpr qint64 kErrorTailBytes = 4096;

// The estimate for the print file's header, through a model manager of its own.
bool estimateWithModelManager(const QString& path, float toolChangeSeconds, const std::atomic<bool>* cancel,
                              TVConverter::Estimate& out) {
    graph::GraphFactory factory;
    graph::ModelManager* mgr = factory.createModelManager();
    TVConverter::Estimate estimate;
    const int result =
        mgr->estimateGcode(path, toolChangeSeconds, estimate.minutes, estimate.filament1, estimate.filament2, cancel);
    factory.releaseModelManager(mgr);
    if (result != 0) return false;
    out = estimate;
    return true;
}

QByteArray errorTail(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return {};
    file.seek(std::max<qint64>(0, file.size() - kErrorTailBytes));
    return file.readAll();
}

// Which of the files the engine names (without its folder, as it names them); files.size() for none.
size_t fileNamed(const std::vector<ModelFile>& files, const std::string& name) {
    size_t k = 0;
    while (k < files.size() && QFile::encodeName(QFileInfo(files[k].path).fileName()).toStdString() != name) ++k;
    return k;
}

// Millimetres as the engine wrote them, whatever the locale.
std::string mm(double value) { return base::formatGeneral(value); }

// Whether the models lie within the build volume of the job, centred on the plate as the scene
// and the engine place it.
bool modelsWithinVolume(const graph::ModelPtrs& models, const SliceJob& job) {
    tvmesh::BBox box = tvmesh::BBox::EMPTY;
    for (const graph::ModelPtr& model : models)
        if (model) box.merge(model->worldBoundingBox());
    return box.isEmpty() ||
           (withinVolume(box.min.x, box.min.y, box.min.z, job) && withinVolume(box.max.x, box.max.y, box.max.z, job));
}

// The picture as a BMP file made anew at path, never written through a link of that name.
bool saveThumbnail(const QImage* image, const QString& path) {
    if (!image) return false;
    const int fd = base::createNewFile(QFile::encodeName(path).toStdString());
    if (fd < 0) return false;
    QFile file;
    return file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) && image->save(&file, "BMP");
}

}  // namespace

int TVEngine::run(const QString& outPath, const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
                  const QImage* image2) {
    // The abort flag is not cleared here: each run has an engine of its own, and an abort that
    // arrives before the run begins must still stop it.
    filament_ = !outPath.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive);
    x3g_ = job.x3gOutput;
    struct Cleanup {
        TVEngine* engine;
        ~Cleanup() { engine->removeTempFiles(); }
    } cleanup{this};
    try {
        prepare(models, job, image1, image2);
        if (!pollProgress(1, 98)) return kAborted;
        if (!caller_.succeeded()) return engineFailure(models, job);
        report(99);
        checkOutputVolume(job);
        const std::unique_ptr<base::ReplacingFile> printFile = convertOutput(outPath, job);
        putInPlace(*printFile);
        report(100);
        return kDone;
    } catch (const RunAborted&) {
        std::printf("Slicing aborted\n");
        return kAborted;
    } catch (const Exception& e) {
        std::printf("%s\n", e.message.c_str());
        return aborted_ ? kAborted : e.code;
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return aborted_ ? kAborted : kFailed;
    } catch (...) {
        std::printf("Unknown Exception While Slicing!\n");
        return aborted_ ? kAborted : kFailed;
    }
}

void TVEngine::checkAborted() const {
    if (aborted_) throw RunAborted{};
}

void TVEngine::abortPoint(unsigned, void* engine) { static_cast<const TVEngine*>(engine)->checkAborted(); }

int TVEngine::engineFailure(const graph::ModelPtrs& models, const SliceJob& job) {
    const QByteArray errors = errorTail(engineErrors_);
    if (!errors.isEmpty()) std::printf("tvslicer error output:\n%s\n", errors.constData());
    if (caller_.crashed()) {
        std::printf("tvslicer crashed\n");
        return kEngineCrashed;
    }
    std::printf("tvslicer exit code %d\n", caller_.exitCode());
    if (caller_.exitCode() == kExitNothingToPrint) return kNothingToPrint;
    if (caller_.exitCode() == kExitBeginsInAir) return beginsInAir(errors.toStdString(), models, job);
    // The engine refuses models outside the volume it is given: that is the failure to name then.
    return modelsWithinVolume(models, job) ? kEngineFailed : kModelsOutsideVolume;
}

int TVEngine::beginsInAir(const std::string& errorOutput, const graph::ModelPtrs& models, const SliceJob& job) {
    const std::optional<AirRefusal> refusal = readAirRefusal(errorOutput);
    if (!refusal) return kBeginsInAir;
    failureDetail_.heightMm = refusal->z;
    const size_t named = fileNamed(files_, refusal->file);
    bool supports = refusal->supports || (named < files_.size() && files_[named].type == ModelFile::SupportMesh);
    std::string what = "the supports";
    if (!supports) {
        // The part's underside is a layer's; the model's face under it may lie up to a layer higher.
        const double slack = std::max(job.params.firstLayerHeight, job.params.layerHeight);
        const graph::ModelPtrs& candidates = named < files_.size() ? modelsInFile_[named] : models;
        const graph::ModelPtr model = modelHolding(candidates, *refusal, slack);
        // Scaffold slabs and columns go to the engine with the models, but they hold models up as
        // supports do: the user loaded none of them.
        supports = model && !dynamic_cast<const graph::MeshModel*>(model.get()) &&
                   !dynamic_cast<const graph::SlcModel*>(model.get());
        const std::string name = model ? model->shownName() : std::string();
        if (!supports) {
            what = name.empty() ? "a model that came from no file" : name;
            failureDetail_.model = name;
        }
    }
    std::string where = "z " + mm(refusal->z) + " mm";
    if (refusal->x && refusal->y) where += " (x " + mm(*refusal->x) + ", y " + mm(*refusal->y) + " mm)";
    std::printf("The print would begin in the air at %s: a part of %s begins there with nothing under it\n",
                where.c_str(), what.c_str());
    return supports ? kSupportsBeginInAir : kBeginsInAir;
}

void TVEngine::checkOutputVolume(const SliceJob& job) {
    // Only G-code is read back: resin slices and x3g have no moves of their own to check here.
    if (!filament_ || x3g_) return;
    switch (gcodeWithinVolume(engineOutput_, job, &aborted_)) {
    case VolumeCheck::Inside:
        return;
    case VolumeCheck::Cancelled:
        throw RunAborted{};
    case VolumeCheck::Outside:
        throw Exception{kOutputOutsideVolume, "Print File Out Of The Machine's Volume!"};
    case VolumeCheck::Unreadable:
        // The conversion reports a missing or unreadable output.
        return;
    }
}

void TVEngine::prepare(const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1, const QImage* image2) {
    TempFileMgr::instance()->setDir(job.tempDir);
    makeTempNames();
    checkAborted();
    saveModels(models, job);
    checkAborted();
    SliceJob engineJob = job;
    engineJob.configPath = configPath_;
    const int supportType = editMgr_->supportType();
    // The engine's process opens its error file by name (truncating it): made here first, so
    // that it is a file of ours and no link that had the name.
    const int errors = base::createNewFile(QFile::encodeName(engineErrors_).toStdString());
    if (errors >= 0) ::close(errors);
    caller_.setErrorFile(errors >= 0 ? engineErrors_ : QString());
    try {
        if (caller_.start(engineOutput_, files_, engineJob, supportType) != 0)
            throw Exception{kStartFailed, "tvslicer Caller Start Fail!"};
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        throw Exception{kParamsFailed, "Fail To Write The Engine Parameter File!"};
    }
    // The engine does not read the pictures, so they are written while it works.
    if (!saveThumbnail(image1, thumb1_)) thumb1_.clear();
    if (!saveThumbnail(image2, thumb2_)) thumb2_.clear();
}

void TVEngine::makeTempNames() {
    TempFileMgr* temp = TempFileMgr::instance();
    temp->purgeStale(QStringLiteral("TVTemp"));
    engineOutput_ = temp->tempName(!filament_ ? "TVTemp.svg" : x3g_ ? "TVTemp.x3g" : "TVTemp.gcode");
    thumb1_ = temp->tempName("TVTempThumb0.bmp");
    thumb2_ = temp->tempName("TVTempThumb1.bmp");
    configPath_ = temp->tempName("TVTempConf.cfg");
    engineErrors_ = temp->tempName("TVTempErr.log");
}

void TVEngine::saveModels(const graph::ModelPtrs& models, const SliceJob& job) {
    TempFileMgr* temp = TempFileMgr::instance();
    files_.clear();
    modelsInFile_.clear();
    graph::ModelPtrs byExtruder[2];
    int slcCount[2] = {0, 0};
    for (const graph::ModelPtr& model : models) {
        const int extruder = modelMgr_->modelExtruder(model) == 1 ? 1 : 0;
        if (!modelMgr_->isSlcModel(model)) {
            byExtruder[extruder].push_back(model);
            continue;
        }
        const QString path = temp->tempName(QString(extruder ? "TVTempSlcL%1.slc" : "TVTempSlcR%1.slc").arg(slcCount[extruder]++));
        if (modelMgr_->saveSlcModel(path, model, &TVEngine::abortPoint, this) != 0)
            throw Exception{3, "Fail to save slc support\n"};
        files_.push_back({path, ModelFile::SliceContours, extruder});
        modelsInFile_.push_back({model});
    }
    for (int extruder = 0; extruder < 2; ++extruder) {
        if (byExtruder[extruder].empty()) continue;
        const QString path = temp->tempName(extruder ? "TVTemp1.tvm" : "TVTemp0.tvm");
        if (modelMgr_->saveModels(path, byExtruder[extruder], false, true, &TVEngine::abortPoint, this) != 0)
            throw Exception{3, "Fail To Save Right Extruder Mesh!\n"};
        files_.push_back({path, ModelFile::Mesh, extruder});
        modelsInFile_.push_back(byExtruder[extruder]);
    }
    const bool anySupports = std::any_of(models.begin(), models.end(),
                                         [this](const graph::ModelPtr& m) { return modelMgr_->supportCount(m) > 0; });
    if (!anySupports || job.supportExtruder == 0) return;
    const int extruder = job.supportExtruder == 3 ? 1 : 0;
    const QString path = temp->tempName(extruder ? "TVTempSup1.tvm" : "TVTempSup0.tvm");
    if (modelMgr_->saveSupports(path, models, true, &TVEngine::abortPoint, this) != 0)
        throw Exception{3, "Fail To Save Right Extruder Support Mesh!\n"};
    files_.push_back({path, ModelFile::SupportMesh, extruder});
    modelsInFile_.push_back(models);
}

bool TVEngine::pollProgress(int base, int span) {
    float progress = 0;
    int last = 0;
    if (!caller_.poll(progress)) return true;
    for (;;) {
        if (aborted_) {
            caller_.kill();
            return false;
        }
        if (callback_) {
            // Out-of-range or garbage fractions from the engine never leave the range of the run.
            const float fraction = progress >= 0.0f ? std::min(progress, 1.0f) : 0.0f;
            const int value = static_cast<int>(float(span) * fraction + float(base));
            if (value > last) {
                callback_(value, userData_);
                last = value;
            }
        }
        QThread::msleep(1);
        if (!caller_.poll(progress)) return true;
    }
}

std::unique_ptr<base::ReplacingFile> TVEngine::convertOutput(const QString& outPath, const SliceJob& job) {
    uint8_t flags[6] = {};
    for (const ModelFile& file : files_) {
        flags[file.extruder == 1 ? 1 : 0] = 1;
        if (file.type == ModelFile::SupportMesh) flags[3] = 1;
    }
    flags[2] = job.params.raft.enable ? 1 : 0;
    const int mode = sceneMgr_->extruderMode();
    flags[4] = mode == 1;
    flags[5] = mode == 2;
    std::unique_ptr<base::ReplacingFile> printFile =
        TVConverter(estimateWithModelManager, &aborted_).write(outPath, engineOutput_, flags, job, thumb1_, thumb2_);
    checkAborted();
    if (!printFile) throw Exception{kConversionFailed, "TVConverter Fail!"};
    return printFile;
}

void TVEngine::putInPlace(base::ReplacingFile& printFile) {
    // The last moment an abort counts: until the file takes its name the folder the user chose is
    // as it was, an earlier print of the name included. After it the slice has finished.
    if (finishCheck_ && !finishCheck_(userData_)) throw RunAborted{};
    checkAborted();
    if (!printFile.commit()) throw Exception{kConversionFailed, "TVConverter Fail!"};
}

void TVEngine::removeTempFiles() {
    // The engine must be gone first: it may still be writing its output.
    caller_.kill();
    for (const ModelFile& file : files_)
        if (!file.path.isEmpty()) QFile::remove(file.path);
    for (const QString& path : {engineOutput_, thumb1_, thumb2_, configPath_, engineErrors_})
        if (!path.isEmpty()) QFile::remove(path);
    // And whatever else this process left under the run's names, such as the part of its output an
    // engine that was stopped had written under a name of its own.
    TempFileMgr::instance()->removeOwn(QStringLiteral("TVTemp"));
}

}  // namespace engine
