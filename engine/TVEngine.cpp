#include "TVEngine.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "TVConverter.h"
#include "TempFileMgr.h"
#include "graph/GraphFactory.h"
#include "graph/SceneManager.h"
#include "graph/edit/EditManager.h"
#include "graph/io/ModelManager.h"

namespace engine {
namespace {

// The estimate for the print file's header, through a model manager of its own.
bool estimateWithModelManager(const QString& path, float toolChangeSeconds, TVConverter::Estimate& out) {
    graph::GraphFactory factory;
    graph::ModelManager* mgr = factory.createModelManager();
    TVConverter::Estimate estimate;
    const int result = mgr->estimateGcode(path, toolChangeSeconds, estimate.minutes, estimate.filament1, estimate.filament2);
    factory.releaseModelManager(mgr);
    if (result != 0) return false;
    out = estimate;
    return true;
}

}  // namespace

int TVEngine::run(const QString& outPath, const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1,
                  const QImage* image2) {
    aborted_ = false;
    filament_ = !outPath.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive);
    x3g_ = job.x3gOutput;
    try {
        prepare(models, job, image1, image2);
        if (!pollProgress(1, 98)) return 1;
        if (!caller_.succeeded()) return -1;
        report(99);
        convertOutput(outPath, job);
        report(100);
        return 0;
    } catch (const Exception& e) {
        std::printf("%s\n", e.message.c_str());
        return e.code;
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        return -1;
    } catch (...) {
        std::printf("Unknown Exception While Slicing!\n");
        return -1;
    }
}

void TVEngine::prepare(const graph::ModelPtrs& models, const SliceJob& job, const QImage* image1, const QImage* image2) {
    TempFileMgr::instance()->setDir(job.tempDir);
    makeTempNames();
    saveModels(models, job);
    SliceJob engineJob = job;
    engineJob.configPath = configPath_;
    const int supportType = editMgr_->supportType();
    if (caller_.start(engineOutput_, files_, engineJob, supportType) != 0) {
        removeTempFiles();
        throw Exception{4, "tvslicer Caller Start Fail!"};
    }
    // The engine does not read the pictures, so they are written while it works.
    if (!image1 || !image1->save(thumb1_)) thumb1_.clear();
    if (!image2 || !image2->save(thumb2_)) thumb2_.clear();
}

void TVEngine::makeTempNames() {
    TempFileMgr* temp = TempFileMgr::instance();
    temp->purgeStale(QStringLiteral("TVTemp"));
    engineOutput_ = temp->tempName(!filament_ ? "TVTemp.svg" : x3g_ ? "TVTemp.x3g" : "TVTemp.gcode");
    thumb1_ = temp->tempName("TVTempThumb0.bmp");
    thumb2_ = temp->tempName("TVTempThumb1.bmp");
    configPath_ = temp->tempName("TVTempConf.cfg");
}

void TVEngine::saveModels(const graph::ModelPtrs& models, const SliceJob& job) {
    TempFileMgr* temp = TempFileMgr::instance();
    files_.clear();
    graph::ModelPtrs byExtruder[2];
    int slcCount[2] = {0, 0};
    for (const graph::ModelPtr& model : models) {
        const int extruder = modelMgr_->modelExtruder(model) == 1 ? 1 : 0;
        if (!modelMgr_->isSlcModel(model)) {
            byExtruder[extruder].push_back(model);
            continue;
        }
        const QString path = temp->tempName(QString(extruder ? "TVTempSlcL%1.slc" : "TVTempSlcR%1.slc").arg(slcCount[extruder]++));
        if (modelMgr_->saveSlcModel(path, model, nullptr, nullptr) != 0) throw Exception{3, "Fail to save slc support\n"};
        files_.push_back({path, ModelFile::SliceContours, extruder});
    }
    for (int extruder = 0; extruder < 2; ++extruder) {
        if (byExtruder[extruder].empty()) continue;
        const QString path = temp->tempName(extruder ? "TVTemp1.tvm" : "TVTemp0.tvm");
        if (modelMgr_->saveModels(path, byExtruder[extruder], false, true, nullptr, nullptr) != 0)
            throw Exception{3, "Fail To Save Right Extruder Mesh!\n"};
        files_.push_back({path, ModelFile::Mesh, extruder});
    }
    const bool anySupports = std::any_of(models.begin(), models.end(),
                                         [this](const graph::ModelPtr& m) { return modelMgr_->supportCount(m) > 0; });
    if (!anySupports || job.supportExtruder == 0) return;
    const int extruder = job.supportExtruder == 3 ? 1 : 0;
    const QString path = temp->tempName(extruder ? "TVTempSup1.tvm" : "TVTempSup0.tvm");
    if (modelMgr_->saveSupports(path, models, true, nullptr, nullptr) != 0)
        throw Exception{3, "Fail To Save Right Extruder Support Mesh!\n"};
    files_.push_back({path, ModelFile::SupportMesh, extruder});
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

void TVEngine::convertOutput(const QString& outPath, const SliceJob& job) {
    uint8_t flags[6] = {};
    for (const ModelFile& file : files_) {
        flags[file.extruder == 1 ? 1 : 0] = 1;
        if (file.type == ModelFile::SupportMesh) flags[3] = 1;
    }
    flags[2] = job.params.raft.enable ? 1 : 0;
    const int mode = sceneMgr_->extruderMode();
    flags[4] = mode == 1;
    flags[5] = mode == 2;
    const bool converted = TVConverter(estimateWithModelManager).convert(outPath, engineOutput_, flags, job, thumb1_, thumb2_);
    removeTempFiles();
    if (!converted) throw Exception{2, "TVConverter Fail!"};
}

void TVEngine::removeTempFiles() {
    for (const ModelFile& file : files_)
        if (!file.path.isEmpty()) QFile::remove(file.path);
    for (const QString& path : {engineOutput_, thumb1_, thumb2_, configPath_})
        if (!path.isEmpty()) QFile::remove(path);
}

}  // namespace engine
