/*
 * Turns the layers of an svgx file into print statistics, a flat box and index lists, all worked
 * out once in the constructor. The statistics step has to run first: it moves the layers out of
 * the caller's data into this object, where the box and tessellation steps read them. Afterwards
 * only the current layer number can be changed.
 */
#include "SvgxPreview.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>

#include "graph/edit/Tessellator.h"

namespace graph {

SvgxPreview::SvgxPreview(std::string fileName, SvgxData& data) : fileName_(std::move(fileName)) {
    computeStatistics(data);
    computeBox();
    tessellate();
}

SvgxPreview::~SvgxPreview() {
    if (displayListBase_ != 0 && QOpenGLContext::currentContext())
        glDeleteLists(displayListBase_, static_cast<GLsizei>(layerCount_));
}

void SvgxPreview::computeStatistics(SvgxData& data) {
    const double n = static_cast<double>(data.layers.size());
    const double attach = data.attachLayers, attachTime = data.attachTime, baseTime = data.baseTime;
    const double rampLayers = data.buildInLayers;
    double seconds = n * LAYER_OVERHEAD_SECONDS;
    // Also covers a file with no layers, which gives zero seconds, and keeps the rest below from
    // going negative.
    if (attach >= n) {
        seconds += n * attachTime;
    } else {
        seconds += attach * attachTime;
        const double rest = n - attach;
        if (rampLayers <= 0) {
            // No ramp: the remaining layers at the base time.
            seconds += rest * baseTime;
        } else {
            // The exposure falls in equal steps from the attach time to the base time.
            const double step = (attachTime - baseTime) / rampLayers;
            const double ramp = rest > rampLayers ? rampLayers : rest;
            // The first ramp layer still gets the full attach time, so the excess over the base
            // time is step * (1 + ... + ramp). With times 30 and 10 and 4 ramp layers, step is 5
            // and the excess 20 + 15 + 10 + 5 = 50 seconds.
            seconds += (ramp + 1) * step * ramp * 0.5 + rest * baseTime;
        }
    }
    printMinutes_ = static_cast<float>(seconds / 60);
    double area = 0;
    for (const SvgxLayer& layer : data.layers) area += layer.area;
    resin_ = static_cast<float>(area * 0.1 * data.layerHeight);
    currentLayer_ = 0;
    // Counted before the move below empties the caller's list.
    layerCount_ = data.layers.size();
    layerHeight_ = data.layerHeight;
    layers_ = std::move(data.layers);
}

void SvgxPreview::computeBox() {
    // Without a single outline point the box stays empty.
    box_ = tvmesh::BBox::EMPTY;
    for (const SvgxLayer& layer : layers_)
        for (const SvgxPath& path : layer.paths)
            for (const auto& p : path.points) {
                box_.min.x = std::min(box_.min.x, p.first);
                box_.max.x = std::max(box_.max.x, p.first);
                box_.min.y = std::min(box_.min.y, p.second);
                box_.max.y = std::max(box_.max.y, p.second);
            }
}

void SvgxPreview::tessellate() {
    // One tessellator for every outline; it is freed also when GLU or memory fails half-way.
    Tessellator tessellator;
    const size_t layers = layers_.size();
    triangles_.assign(layers, {});
    fans_.assign(layers, {});
    strips_.assign(layers, {});
    std::vector<double> vertices;
    for (size_t l = 0; l < layers; ++l) {
        const std::vector<SvgxPath>& paths = layers_[l].paths;
        // Sized like the layer's paths, so that [l][k] in each list belongs to path k of layer l.
        triangles_[l].assign(paths.size(), {});
        fans_[l].assign(paths.size(), {});
        strips_[l].assign(paths.size(), {});
        for (size_t k = 0; k < paths.size(); ++k) {
            // Starting afresh for each path makes the indices count from that path's first point.
            vertices.clear();
            for (const auto& p : paths[k].points) vertices.insert(vertices.end(), {p.first, p.second, 0.0});
            tessellator.tessellate(vertices.data(), static_cast<int>(paths[k].points.size()), paths[k].contourEnds,
                                   triangles_[l][k], fans_[l][k], strips_[l][k]);
        }
    }
}

}  // namespace graph
