#pragma once
// What the scene needs of a loaded print file's preview: its extent, and for tool-path previews a
// way to draw the layers shown. The scene owns the preview it is given and deletes it when the
// preview mode ends.
#include <QMetaType>

#include <cstdint>
#include <string>

#include "mesh/Geometry.h"

namespace graph {

// The slicing values of a G-code file's header comments; -1 (or empty) for a value the file lacks.
struct GcodeInfo {
    int32_t perimeterShells = -1;
    int32_t topSolidLayers = -1;
    int32_t bottomSolidLayers = -1;
    int32_t basePrintSpeed = -1;
    int32_t travelSpeed = -1;
    int32_t rightExtruderTemperature = -1;
    int32_t leftExtruderTemperature = -1;
    int32_t platformTemperature = -1;
    float layerHeight = -1.0f;  // mm
    float fillDensity = -1.0f;  // fraction: the header's percentage x 0.01
    std::string fillPattern;
};

class PrintPreview {
public:
    virtual ~PrintPreview() = default;
    // In millimetres; a preview without heights (resin slices) leaves its z range empty.
    virtual tvmesh::BBox boundingBox() const = 0;
    // Draws the layers shown with the given opacity. Colour extruder 0 gives every extruder its own
    // colours; 1 or 2 draws every path in that extruder's colours.
    virtual void render(float alpha, int colorExtruder) = 0;
    // The header values of a tool-path preview; a preview without them has none set.
    virtual GcodeInfo gcodeInfo() const { return {}; }
};

// A loaded preview on its way to the scene.
struct GcodeId {
    // Kinds of preview.
    static constexpr int KIND_GCODE = 0;
    static constexpr int KIND_SLICES = 1;

    PrintPreview* object() const { return preview; }

    PrintPreview* preview = nullptr;
    int kind = KIND_GCODE;
    int extruderMode = 0;  // the copy mode the print file was made for
};

}  // namespace graph

Q_DECLARE_METATYPE(graph::GcodeId)
