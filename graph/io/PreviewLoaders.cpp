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

// True when some move goes somewhere or feeds filament: a file without one (a text with no moves,
// blank lines) is no print file, however it is named.
bool movesAnything(const std::vector<MoveLayer>& layers) {
    GcodeMove before;
    for (const MoveLayer& layer : layers) {
        for (const MoveRun& run : layer) {
            for (const GcodeMove& m : run.moves) {
                if (m.x != before.x || m.y != before.y || m.z != before.z || m.extrusion != before.extrusion)
                    return true;
                before = m;
            }
        }
    }
    return false;
}

bool refuseWithoutMoves(const std::vector<MoveLayer>& layers, const std::string& path) {
    if (movesAnything(layers)) return false;
    std::printf("No Move In Print File(%s)!\n", path.c_str());
    return true;
}

}  // namespace

GcodePreview* loadGcodePreview(const std::string& path, ProgressCallback progress, void* user, const int& estimateMode,
                               int& extruderMode, const std::atomic<bool>* cancel) {
    std::vector<MoveLayer> layers;
    GcodeReader reader;
    if (readGcodeFile(reader, path, layers, progress, user, cancel) != 0 || refuseWithoutMoves(layers, path)) return nullptr;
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
    extruderMode = reader.extruderMode();
    return preview.release();
}

GcodePreview* loadX3gPreview(const std::string& path, ProgressCallback progress, void* user) {
    std::vector<MoveLayer> layers;
    X3gReader reader;
    if (readX3gFile(reader, path, layers, progress, user) != 0 || refuseWithoutMoves(layers, path)) return nullptr;
    // The reader opens an empty layer before the first run's. Without it, a file without layer texts
    // (as gpx writes them) is one layer of one run, which the preview splits where the height changes.
    layers.erase(std::remove_if(layers.begin(), layers.end(), [](const MoveLayer& l) { return l.empty(); }),
                 layers.end());
    auto preview = std::make_unique<GcodePreview>(path);
    preview->build(layers, true, 0, 0, 0);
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
