// The model manager's print-file previews: loading one for the scene, the queries about the one
// shown, and the estimate the slicing engine bridge writes into a print file's header.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "GcodeReader.h"
#include "LoadStatus.h"
#include "ModelManagerImpl.h"
#include "NativePath.h"
#include "PreviewLoaders.h"
#include "PrintEstimate.h"
#include "base/FileNameText.h"
#include "base/FileUtil.h"
#include "graph/GcodePreview.h"
#include "graph/Scene.h"
#include "graph/SvgxPreview.h"

namespace graph {

namespace {

bool isGcodeSuffix(const std::string& suffix) { return suffix == "gcode" || suffix == "g" || suffix == "gx"; }

// Both lookups ask the scene afresh on each call, so no pointer outlives a change of preview. The
// cast gives null when the scene's preview is absent or of another class, which the queries below
// take as a cue to try the next kind.
GcodePreview* shownGcode() { return dynamic_cast<GcodePreview*>(Scene::instance()->gcodePreview()); }
SvgxPreview* shownSlices() { return dynamic_cast<SvgxPreview*>(Scene::instance()->slicePreview()); }

// A gx file's header time already holds its tool changes.
float minutesWithToolChanges(float minutes, uint32_t toolChanges, const std::string& file, float secondsPerChange) {
    // Seconds become minutes here: 10 changes at 30 s add 10 * 30 / 60 = 5 minutes, while a gx
    // time passes through as it is.
    if (base::fileSuffix(file) != "gx") minutes += static_cast<float>(toolChanges) * secondsPerChange / 60.0f;
    return minutes;
}

// Taking the file name from the preview itself keeps the gx rule the same for the shown preview as
// for estimateGcode.
float minutesWithToolChanges(const GcodePreview& preview, float secondsPerChange) {
    return minutesWithToolChanges(preview.printTime(), preview.toolChangeCount(), preview.fileName(),
                                  secondsPerChange);
}

}  // namespace

// The preview and kind in `id` are written only as the last steps, so a failed load leaves both as
// they were. The extruder mode in `id` is input and must be set before the call.
int ModelManagerImpl::loadGcode(GcodeId& id, const QString& path, ProgressCallback cb, void* user) {
    const std::string file = nativePath(path);
    const std::string suffix = base::fileSuffix(file);
    return guardedStatus(OtherException::Unknown, [&] {
        PrintPreview* preview = nullptr;
        int kind = GcodeId::KIND_GCODE;
        const char* failure = nullptr;
        if (isGcodeSuffix(suffix)) {
            preview = loadGcodePreview(file, cb, user, ESTIMATE_UNLESS_GX, id.extruderMode);
            failure = "Fail To Load Gcode Model(%s)!\n";
        } else if (suffix == "svgx") {
            preview = loadSvgxPreview(file, cb, user);
            kind = GcodeId::KIND_SLICES;
            failure = "Fail To Load Svg Model(%s)!\n";
        } else if (suffix == "x3g") {
            // The kind stays KIND_GCODE here; only svgx files are marked as slices.
            preview = loadX3gPreview(file, cb, user);
            failure = "Fail To Load X3G Model(%s)!\n";
        } else {
            std::printf("Unknown File Type(%s)\n", suffix.c_str());
            return LOAD_UNSUPPORTED;
        }
        // Each branch that gets this far has set `failure`, so the format is never null and takes
        // exactly one string.
        if (!preview) {
            std::printf(failure, base::shownFileName(file).c_str());
            return LOAD_FAILED;
        }
        // Owned from here because preparing the drawing may throw: the preview is then deleted
        // before guardedStatus turns the exception into a status.
        std::unique_ptr<PrintPreview> owned(preview);
        // On the task thread, whose context shares with the view's: the view's first frame then
        // only draws.
        if (auto* g = dynamic_cast<GcodePreview*>(preview)) g->prepareDrawing();
        id.preview = owned.release();
        id.kind = kind;
        return LOAD_OK;
    });
}

// A refused suffix or a failed read returns before any of the three results is written.
int ModelManagerImpl::estimateGcode(const QString& path, float toolChangeSeconds, float& minutes, float& filamentA,
                                    float& filamentB, const std::atomic<bool>* cancel) {
    const std::string file = nativePath(path);
    const std::string suffix = base::fileSuffix(file);
    return guardedStatus(OtherException::Unknown, [&] {
        if (!isGcodeSuffix(suffix)) {
            std::printf("Unknown File Type(%s)\n", suffix.c_str());
            return LOAD_UNSUPPORTED;
        }
        // The moves are planned as they are read and not kept: the file may be many gigabytes.
        GcodeReader reader;
        PrintEstimator estimator;
        // A file that reads well but holds no moves counts as a failure too, so no estimate of
        // zero is reported as a success.
        if (readGcodeFile(reader, file, estimator, nullptr, nullptr, cancel) != 0 || estimator.moveCount() == 0) {
            std::printf("Fail To Load Model(%s)!\n", base::shownFileName(file).c_str());
            return LOAD_FAILED;
        }
        // Only after the whole file has been read, since the reader feeds the estimator move by
        // move.
        const PrintEstimate estimate = estimator.finish();
        // Clamped before the cast, as a count of -1 would otherwise become 4294967295 tool
        // changes.
        const uint32_t toolChanges = static_cast<uint32_t>(std::max(reader.toolChangeCount(), 0));
        minutes = minutesWithToolChanges(estimate.time(), toolChanges, file, toolChangeSeconds);
        // The numbering runs backwards: A takes filament 2 and B filament 1. Whether B repeats A
        // depends on the scene's current extruder mode, not on the file.
        filamentA = estimate.filament(2);
        // Copy modes print the same on both heads.
        filamentB = Scene::instance()->extruderMode() != 0 ? filamentA : estimate.filament(1);
        return LOAD_OK;
    });
}

// A G-code preview wins when the scene holds both kinds, here and in the other queries.
int ModelManagerImpl::previewLayerCount() const {
    if (const GcodePreview* g = shownGcode()) return static_cast<int>(g->layerCount());
    if (const SvgxPreview* s = shownSlices()) return static_cast<int>(s->layerCount());
    return 0;
}

int ModelManagerImpl::previewCurrentLayer() const {
    // A count becomes a zero-based index: 5 shown layers give 4, and none shown gives -1, the same
    // as no preview at all.
    if (const GcodePreview* g = shownGcode()) return static_cast<int>(g->shownLayers()) - 1;
    if (const SvgxPreview* s = shownSlices()) return static_cast<int>(s->currentLayer());
    return -1;
}

void ModelManagerImpl::setPreviewLayer(int layer) {
    // This takes a number of layers to show, where previewCurrentLayer answers with one less.
    // Unlike the queries, the setter does not stop at the first kind: both previews get the value
    // if both exist.
    if (GcodePreview* g = shownGcode()) g->setShownLayers(layer);
    // Stored as given: the resin preview's layer is only read back.
    if (SvgxPreview* s = shownSlices()) s->setCurrentLayer(static_cast<uint64_t>(layer));
}

float ModelManagerImpl::previewPrintTime(float toolChangeSeconds) const {
    if (const GcodePreview* g = shownGcode()) return minutesWithToolChanges(*g, toolChangeSeconds);
    if (const SvgxPreview* s = shownSlices()) return s->printTime();
    return 0.0f;
}

float ModelManagerImpl::previewFilament(const int& extruder) const {
    // Every extruder number but 1 reads filament 2, including 0, the default extruder. Slices
    // below have one resin amount, whatever the extruder.
    if (const GcodePreview* g = shownGcode()) return g->filament(extruder == 1 ? 1 : 2);
    if (const SvgxPreview* s = shownSlices()) return s->resinAmount();
    return 0.0f;
}

}  // namespace graph
