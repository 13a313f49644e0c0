#include "PreviewLoaders.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "GcodeReader.h"
#include "X3gReader.h"
#include "base/FileUtil.h"
#include "graph/GcodePreview.h"
#include "graph/SvgxPreview.h"

namespace graph {

namespace {

// A file that leaves nothing to draw (no move at all, only travel, filament only drawn back) is no
// print file, however it is named: shown, it would be a preview of no layers that could be printed.
bool refuseWithoutLayers(const GcodePreview& preview, const std::string& path) {
    if (preview.layerCount() > 0) return false;
    std::printf("No Move In Print File(%s)!\n", path.c_str());
    return true;
}

}  // namespace

GcodePreview* loadGcodePreview(const std::string& path, ProgressCallback progress, void* user, const int& estimateMode,
                               int& extruderMode, const std::atomic<bool>* cancel) {
    std::vector<MoveLayer> layers;
    GcodeReader reader;
    if (readGcodeFile(reader, path, layers, progress, user, cancel) != 0) return nullptr;
    const bool estimate =
        estimateMode == ESTIMATE_FROM_MOVES || (estimateMode == ESTIMATE_UNLESS_GX && base::fileSuffix(path) != "gx");
    float box[3];
    std::unique_ptr<GcodePreview> preview = reader.machineBox(box)
                                                ? std::make_unique<GcodePreview>(path, box[0], box[1], box[2])
                                                : std::make_unique<GcodePreview>(path);
    preview->build(layers, estimate, reader.headerMinutes(), static_cast<float>(reader.headerFilament(2)),
                   static_cast<float>(reader.headerFilament(1)));
    preview->setToolChangeCount(reader.toolChangeCount());
    preview->setInfo(reader.headerValues());
    if (refuseWithoutLayers(*preview, path)) return nullptr;
    extruderMode = reader.extruderMode();
    return preview.release();
}

GcodePreview* loadX3gPreview(const std::string& path, ProgressCallback progress, void* user) {
    std::vector<MoveLayer> layers;
    X3gReader reader;
    if (readX3gFile(reader, path, layers, progress, user) != 0) return nullptr;
    // The reader opens an empty layer before the first run's. Without it, a file without layer texts
    // (as gpx writes them) is one layer of one run, which the preview splits where the height changes.
    layers.erase(std::remove_if(layers.begin(), layers.end(), [](const MoveLayer& l) { return l.empty(); }),
                 layers.end());
    auto preview = std::make_unique<GcodePreview>(path);
    preview->build(layers, true, 0, 0, 0);
    if (refuseWithoutLayers(*preview, path)) return nullptr;
    return preview.release();
}

SvgxPreview* loadSvgxPreview(const std::string& path, ProgressCallback progress, void* user) {
    SvgxData data;
    if (readSvgxFile(path, data) != 0) return nullptr;
    if (progress) progress(50, user);
    auto preview = std::make_unique<SvgxPreview>(path, data);
    if (progress) progress(100, user);
    return preview.release();
}

}  // namespace graph
