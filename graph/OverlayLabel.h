#pragma once
// A text label that the edit tool fills and the 3D view draws over the scene: window position in
// pixels, the text and its colour (components 0 to 1).
#include <QString>

#include <cstdint>

namespace graph {

struct OverlayLabel {
    int32_t x = 0, y = 0;
    QString text;
    float r = 0, g = 0, b = 0;
};

}  // namespace graph
