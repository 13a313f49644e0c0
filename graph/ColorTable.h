#pragma once
// The process-wide store of the colours the scene is drawn with, the rotation-ring width, the
// current-height line and the layer-height stops with their one-dimensional texture. Renderers read
// it directly while drawing; it is never saved, so every start begins with the defaults.
#include <array>
#include <utility>
#include <vector>

namespace graph {

using Rgba = std::array<float, 4>;

class ColorTable {
public:
    // Entry indices. A pair chosen by an extruder index takes its second entry for extruder 1 and
    // its first for every other index.
    enum Entry {
        MODEL = 0,
        PICKED = 2,
        ACTIVE = 4,
        PICKED_ACTIVE = 6,
        PREVIEW_FIRST = 8,
        PREVIEW_SECOND = 10,
        OUTLINE = 12,
        OVERHANG = 13,
        FLOOR_CONTACT = 14,
        MESH_ERROR = 15,
        CUT_PLANE = 16,
        CUT_PLANE_ACTIVE = 17,
        RESERVED = 18,
        SUPPORT = 19,
        SUPPORT_PICKED = 20,
        SUPPORT_ACTIVE = 21,
        SUPPORT_PICKED_ACTIVE = 22,
        SPARE = 23,
        SUPPORT_MARKED = 24,
        COUNT = 25
    };
    // (value, position): the layer height in mm and the normalised height where it applies.
    using LayerHeightStop = std::pair<float, float>;

    static ColorTable* instance();
    // Index of the entry of a pair for an extruder.
    static int pairEntry(int first, int extruder) { return first + (extruder == 1 ? 1 : 0); }

    Rgba& modelColor(const int& extruder) { return colors[pairEntry(MODEL, extruder)]; }
    Rgba& pickedColor(const int& extruder) { return colors[pairEntry(PICKED, extruder)]; }
    Rgba& activeColor(const int& extruder) { return colors[pairEntry(ACTIVE, extruder)]; }
    Rgba& pickedActiveColor(const int& extruder) { return colors[pairEntry(PICKED_ACTIVE, extruder)]; }
    Rgba& extruderColor(const int& extruder) { return colors[pairEntry(PREVIEW_FIRST, extruder)]; }
    Rgba& extruderSecondColor(const int& extruder) { return colors[pairEntry(PREVIEW_SECOND, extruder)]; }
    Rgba& outlineColor() { return colors[OUTLINE]; }
    Rgba& overhangColor() { return colors[OVERHANG]; }
    Rgba& floorContactColor() { return colors[FLOOR_CONTACT]; }
    Rgba& meshErrorColor() { return colors[MESH_ERROR]; }
    Rgba& defaultHeightLineColor() { return defaultLineColor_; }

    void setModelColor(const int& extruder, const Rgba& c) { modelColor(extruder) = c; }
    void setPickedColor(const int& extruder, const Rgba& c) { pickedColor(extruder) = c; }
    void setActiveColor(const int& extruder, const Rgba& c) { activeColor(extruder) = c; }
    void setPickedActiveColor(const int& extruder, const Rgba& c) { pickedActiveColor(extruder) = c; }
    void setExtruderColor(const int& extruder, const Rgba& c) { extruderColor(extruder) = c; }
    void setExtruderSecondColor(const int& extruder, const Rgba& c) { extruderSecondColor(extruder) = c; }
    void setOutlineColor(const Rgba& c) { colors[OUTLINE] = c; }
    void setOverhangColor(const Rgba& c) { colors[OVERHANG] = c; }
    void setFloorContactColor(const Rgba& c) { colors[FLOOR_CONTACT] = c; }
    void setMeshErrorColor(const Rgba& c) { colors[MESH_ERROR] = c; }
    void setDefaultHeightLineColor(const Rgba& c) { defaultLineColor_ = c; }

    // A height of -FLT_MAX hides the line.
    void heightLine(float& height, Rgba& color) const {
        height = lineHeight_;
        color = lineColor_;
    }
    void setHeightLine(float height, const Rgba& color) {
        lineHeight_ = height;
        lineColor_ = color;
    }

    // Stores the stops and uploads them as a 1D RGBA float texture (red the value, alpha the
    // position), creating the texture first when needed. Needs a current OpenGL context.
    void setLayerHeights(const std::vector<LayerHeightStop>& stops);
    void createTexture();
    unsigned texture() const { return texture_; }
    const std::vector<LayerHeightStop>& layerHeights() const { return stops_; }

    Rgba colors[COUNT];
    float materialValue = 0.2f;  // kept for the material interface only
    float ringWidth = 0.5f;      // tube radius of the rotation rings, mm

private:
    ColorTable();

    float lineHeight_;
    Rgba lineColor_{0.7f, 0.0f, 0.0f, 1.0f};
    Rgba defaultLineColor_{1.0f, 1.0f, 1.0f, 1.0f};
    unsigned texture_ = 0;
    std::vector<LayerHeightStop> stops_;
};

}  // namespace graph
