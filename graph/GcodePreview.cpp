#include "GcodePreview.h"

#include <QOpenGLContext>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <exception>

#include "ColorTable.h"

namespace graph {

namespace {

// Heights closer than this are one height, mm.
constexpr float SAME_HEIGHT = 0.001f;
// A height step above this from the last layer is no layer of the print (a lift, a park move), mm.
constexpr float MAX_LAYER_STEP = 1.0f;
// Thickness of a slice that lies below the layer before it, mm.
constexpr float FALLBACK_THICKNESS = 0.2f;

}  // namespace

GcodePreview::GcodePreview(std::string fileName) : fileName_(std::move(fileName)) {}

GcodePreview::GcodePreview(std::string fileName, float bx, float by, float bz)
    : fileName_(std::move(fileName)), box_{{-bx, -by, 0}, {bx, by, bz}}, boxFromPaths_(false) {}

int GcodePreview::build(const std::vector<MoveLayer>& layers, bool estimate, float minutes, float filament2,
                        float filament1) {
    try {
        // Planned before the segments exist, so that the planner's blocks and the segments are
        // never held at the same time.
        if (estimate) {
            estimate_ = std::make_unique<PrintEstimate>(estimatePrintTime(layers));
        } else {
            estimate_ = std::make_unique<PrintEstimate>();
            estimate_->minutes = minutes;
            estimate_->filament1 = filament1;
            estimate_->filament2 = filament2;
        }
        buildLayers(layers);
        if (boxFromPaths_) updateBox();
    } catch (...) {
        layers_.clear();
        estimate_.reset();
        throw;
    }
    return 0;
}

void GcodePreview::setShownLayers(int n) {
    if (n < 0)
        shownLayers_ = 0;
    else
        shownLayers_ = static_cast<uint64_t>(n) >= layers_.size() ? layers_.size() : static_cast<uint64_t>(n);
}

void GcodePreview::buildLayers(const std::vector<MoveLayer>& layers) {
    if (layers.empty()) return;
    if (layers.size() == 1 && layers[0].size() == 1) {
        splitByHeight(layers[0][0].moves);
        return;
    }
    for (const MoveLayer& layer : layers) {
        if (layer.empty()) continue;
        layers_.emplace_back();
        layers_.back().build(layer);
    }
    trimTravelLayers();
}

void GcodePreview::splitByHeight(const std::vector<GcodeMove>& m) {
    const size_t n = m.size();
    // Start at the move before the first one that extrudes.
    size_t a = n == 0 ? 0 : n - 1;
    for (size_t i = 0; i < n; ++i) {
        if (std::fabs(static_cast<float>(m[i].extrusion)) > 0.001f) {
            a = i == 0 ? 0 : i - 1;
            break;
        }
    }
    // Layers of runs over ranges of the moves, which are not copied.
    struct Slice {
        float thickness;
        size_t begin, end;
    };
    std::vector<std::vector<Slice>> slices;
    float base = 0;
    bool merge = false;  // the slice before dropped below the last layer: it joins that layer
    for (size_t i = a + 1; i < n; ++i) {
        const float z = m[a].z;
        if (std::fabs(z - m[i].z) <= SAME_HEIGHT) continue;
        if (merge && !slices.empty()) {
            std::vector<Slice>& last = slices.back();
            last.push_back({z - base + last.back().thickness, a, i});
            base = z;
        } else {
            float t = z - base;
            if (t < 0) t = FALLBACK_THICKNESS;
            if (t != 0 && t <= MAX_LAYER_STEP) {
                slices.push_back({{t, a, i}});
                base = z;
            }
        }
        merge = m[i].z - base < -SAME_HEIGHT;
        a = i;
    }
    // A second layer whose thickness differs from the third's belongs to the first: a first layer
    // printed in two heights.
    if (slices.size() > 3 && std::fabs(slices[2].back().thickness - slices[1].back().thickness) > SAME_HEIGHT) {
        Slice joined = slices[1].back();
        joined.thickness += slices[0].front().thickness;
        slices[0].push_back(joined);
        slices.erase(slices.begin() + 1);
    }
    for (const std::vector<Slice>& layer : slices) {
        layers_.emplace_back();
        for (const Slice& s : layer) layers_.back().addRun(m.data() + s.begin, m.data() + s.end, s.thickness);
    }
    if (n > a + 1) {
        layers_.emplace_back();
        layers_.back().buildFromMoves(m.data() + a, m.data() + n, base);
    }
    trimTravelLayers();
}

void GcodePreview::trimTravelLayers() {
    size_t front = 0;
    while (front < layers_.size() && layers_[front].isTravelOnly()) ++front;
    layers_.erase(layers_.begin(), layers_.begin() + static_cast<std::ptrdiff_t>(front));
    while (!layers_.empty() && layers_.back().isTravelOnly()) layers_.pop_back();
    shownLayers_ = layers_.size();
}

void GcodePreview::updateBox() {
    box_ = tvmesh::BBox::EMPTY;
    for (const PathLayer& layer : layers_) box_.merge(layer.boundingBox());
}

bool GcodePreview::prepareDrawing() {
    if (prepared_ || !QOpenGLContext::currentContext()) return false;
    // Set first: a build that fails has let go of some segments and is not tried again.
    prepared_ = true;
    // Layer by layer, so that the segments and their bars are held at once for one layer only.
    try {
        for (PathLayer& layer : layers_) {
            bars_.addLayer(layer);
            layer.releaseSegments();
        }
    } catch (...) {
        bars_ = PreviewBars();
        throw;
    }
    // The buffers are complete before another context (the view's, on another thread) draws them.
    glFinish();
    keepFreedDrawingMemory();
    return true;
}

void GcodePreview::render(float alpha, int colorExtruder) {
    if (!prepared_) {
        // Drawing happens inside the view's passes: a failed build leaves the preview empty
        // instead of unwinding through the pass.
        try {
            prepareDrawing();
        } catch (const std::exception& e) {
            std::printf("[%s, %d]: Preview Bars Not Built, %s\n", __FILE__, __LINE__, e.what());
        }
    }
    const bool translucent = std::fabs(1.0f - alpha) > 0.001f;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The bars' corners are lit with the normal of the side they end: one colour per triangle.
    glShadeModel(GL_FLAT);
    if (translucent) {
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDepthMask(GL_TRUE);
    }
    ColorTable* colors = ColorTable::instance();
    const auto pass = [&](const Rgba& color, int index) {
        const float material[4] = {color[0], color[1], color[2], alpha};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
        bars_.draw(index, shownLayers_);
    };
    // Colour extruder 0: each extruder in its own colours; 1 or 2: every path in that one's.
    const auto pick = [colorExtruder](int own) { return colorExtruder != 0 ? colorExtruder : own; };
    pass(colors->extruderColor(pick(2)), 0);
    pass(colors->extruderColor(pick(1)), 1);
    pass(colors->extruderSecondColor(pick(2)), 2);
    pass(colors->extruderSecondColor(pick(1)), 3);
    glPopAttrib();
}

}  // namespace graph
