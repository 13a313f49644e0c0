#pragma once
// Resin output: the print parameters and one group of filled outlines per layer, as SVG.
#include <ostream>
#include <string>

#include <polyclipping/clipper.hpp>

#include "engine/SliceParams.h"

namespace tvslicer {

class SvgWriter {
public:
    SvgWriter(std::ostream& out, const SliceParams& params) : out_(out), p_(params) {}
    void begin(size_t layerCount, double widthMm, double depthMm, const std::string& material);
    // All outlines of one layer in one path; nesting (even-odd) tells holes from islands.
    void layer(const ClipperLib::Paths& area);
    void end();

private:
    std::ostream& out_;
    SliceParams p_;
    size_t index_ = 0;
};

}  // namespace tvslicer
