#pragma once
// What the scene needs of a loaded print file's preview: its extent, and for tool-path previews a
// way to draw the layers shown. The scene owns the preview it is given and deletes it when the
// preview mode ends.
#include <QMetaType>

#include "mesh/Geometry.h"

namespace graph {

class PrintPreview {
public:
    virtual ~PrintPreview() = default;
    // In millimetres; a preview without heights (resin slices) leaves its z range empty.
    virtual tvmesh::BBox boundingBox() const = 0;
    // Draws the layers shown with the given opacity. Colour extruder 0 gives every extruder its own
    // colours; 1 or 2 draws every path in that extruder's colours.
    virtual void render(float alpha, int colorExtruder) = 0;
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
