#pragma once
// The layer preview of a G-code, gx, g or x3g print file: the read moves cut into layers of drawn
// bars, coloured by extruder with model and support paths told apart, with the print time, the
// filament per extruder and the slicing values of the file's header. Built on the task thread,
// its bars put into buffers there when that thread has a context sharing with the view's (or else
// on the first draw), then owned and drawn by the scene in preview mode.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GcodePath.h"
#include "PreviewBars.h"
#include "PrintPreview.h"
#include "graph/io/PrintEstimate.h"

namespace graph {

class GcodePreview : public PrintPreview {
public:
    // The box comes from the drawn segments.
    explicit GcodePreview(std::string fileName);
    // The box of an M118 machine box: (-bx, -by, 0) to (bx, by, bz), whatever the paths.
    GcodePreview(std::string fileName, float bx, float by, float bz);
    GcodePreview(const GcodePreview&) = delete;
    GcodePreview& operator=(const GcodePreview&) = delete;

    // With estimate false, the time and filaments given (from a gx header) are kept instead of
    // planning the moves. On an exception nothing built is kept. Returns 0.
    int build(const std::vector<MoveLayer>& layers, bool estimate, float minutes, float filament2, float filament1);

    // Puts the layers' bars into buffers of the current OpenGL context's share group and lets go of
    // the segments (the layers keep their runs, empty). False without a current context or when
    // done before. Throws std::bad_alloc when OpenGL runs out of memory; the preview then draws
    // nothing.
    bool prepareDrawing();
    // Bytes of the bars' buffers; 0 before prepareDrawing.
    size_t drawingBytes() const { return bars_.bytes(); }

    tvmesh::BBox boundingBox() const override { return box_; }
    // Prepares the drawing first when that has not been done.
    void render(float alpha, int colorExtruder) override;

    const std::string& fileName() const { return fileName_; }
    GcodeInfo gcodeInfo() const override { return info_; }
    void setInfo(const GcodeInfo& info) { info_ = info; }
    // Minutes; 0 before the preview is built.
    float printTime() const { return estimate_ ? estimate_->time() : 0.0f; }
    // Extruder 1 for 1, extruder 2 for any other value.
    float filament(const int& extruder) const { return estimate_ ? estimate_->filament(extruder) : 0.0f; }
    uint32_t toolChangeCount() const { return toolChanges_; }
    void setToolChangeCount(int count) { toolChanges_ = static_cast<uint32_t>(count < 0 ? 0 : count); }
    // Clamped to 0 .. layer count.
    void setShownLayers(int n);
    uint64_t shownLayers() const { return shownLayers_; }
    size_t layerCount() const { return layers_.size(); }
    const std::vector<PathLayer>& layers() const { return layers_; }

private:
    void buildLayers(const std::vector<MoveLayer>& layers);
    // A file without layer markers: layers where the height changes.
    void splitByHeight(const std::vector<GcodeMove>& moves);
    // Drops layers without a drawn segment at both ends; sets the shown layers to the count.
    void trimTravelLayers();
    void updateBox();

    std::string fileName_;
    uint64_t shownLayers_ = 0;
    std::unique_ptr<PrintEstimate> estimate_;
    tvmesh::BBox box_ = tvmesh::BBox::EMPTY;
    bool boxFromPaths_ = true;
    uint32_t toolChanges_ = 0;
    std::vector<PathLayer> layers_;
    PreviewBars bars_;
    bool prepared_ = false;
    GcodeInfo info_;
};

}  // namespace graph
