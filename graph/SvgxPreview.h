#pragma once
// The resin slice preview of an svgx file: the layers' outlines with the layer count, the print
// time worked out from the exposure times, the resin amount and the outlines' box, and per layer
// the outlines as triangle, fan and strip index lists. The scene uses its box and the model manager
// its counts; nothing draws the layers.
#include <cstdint>
#include <string>
#include <vector>

#include "PrintPreview.h"
#include "graph/io/SvgxReader.h"

namespace graph {

class SvgxPreview : public PrintPreview {
public:
    // Seconds every layer takes besides its exposure (moving the platform, resin settling).
    static constexpr float LAYER_OVERHEAD_SECONDS = 10.7f;

    // Takes the data's layers over.
    SvgxPreview(std::string fileName, SvgxData& data);
    ~SvgxPreview() override;
    SvgxPreview(const SvgxPreview&) = delete;
    SvgxPreview& operator=(const SvgxPreview&) = delete;

    // x and y of every outline point; the z range stays empty.
    tvmesh::BBox boundingBox() const override { return box_; }
    // Resin slices are not drawn in the scene.
    void render(float, int) override {}

    const std::string& fileName() const { return fileName_; }
    uint64_t currentLayer() const { return currentLayer_; }
    // Stored as given.
    void setCurrentLayer(uint64_t layer) { currentLayer_ = layer; }
    uint64_t layerCount() const { return layerCount_; }
    float layerHeight() const { return layerHeight_; }
    float printTime() const { return printMinutes_; }  // minutes
    float resinAmount() const { return resin_; }
    const std::vector<SvgxLayer>& layers() const { return layers_; }
    // Per layer, per path: vertex indices into the path's points.
    const std::vector<std::vector<std::vector<int>>>& triangles() const { return triangles_; }
    const std::vector<std::vector<std::vector<int>>>& fans() const { return fans_; }
    const std::vector<std::vector<std::vector<int>>>& strips() const { return strips_; }

private:
    void computeStatistics(SvgxData& data);
    void computeBox();
    void tessellate();

    std::string fileName_;
    uint64_t currentLayer_ = 0;
    uint64_t layerCount_ = 0;
    float layerHeight_ = 0;
    float printMinutes_ = 0;
    float resin_ = 0;
    std::vector<SvgxLayer> layers_;
    tvmesh::BBox box_ = tvmesh::BBox::EMPTY;
    std::vector<std::vector<std::vector<int>>> triangles_;
    std::vector<std::vector<std::vector<int>>> fans_;
    std::vector<std::vector<std::vector<int>>> strips_;
    uint32_t displayListBase_ = 0;  // first of layer-count display lists, 0 while there are none
};

}  // namespace graph
