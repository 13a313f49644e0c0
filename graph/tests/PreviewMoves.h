#pragma once
// Moves for the G-code preview's OpenGL tests: hatched areas per extruder and
// path kind.
#include <vector>

#include "graph/GcodePath.h"
#include "graph/io/tests/Moves.h"

namespace graph_test {

// Lines along y 1 mm apart, each 1 mm wide at 0.2 mm thickness, filling x0..x1, y0..y1 at height z.
inline std::vector<graph::GcodeMove> hatch(float x0, float x1, float y0, float y1, float z, double& e, uint8_t extruder,
                                           uint8_t model = 1) {
    std::vector<graph::GcodeMove> m;
    const double perMm = 1.0 * 0.2 / graph::FILAMENT_SECTION;  // filament for 1 mm of a 1 x 0.2 line
    for (float x = x0; x <= x1; x += 1) {
        const float from = (static_cast<int>(x - x0) % 2) ? y1 : y0, to = from == y0 ? y1 : y0;
        m.push_back(makeMove(x, from, z, e, extruder, model));
        e += perMm * (y1 - y0);
        m.push_back(makeMove(x, to, z, e, extruder, model));
    }
    return m;
}

// Layer 0: extruder 2 on the left, extruder 1 on the right, extruder 2's support at the back.
// Layer 1: an extruder-2 strip at the front, over nothing else.
inline std::vector<graph::MoveLayer> twoLayers() {
    double e2 = 0, e1 = 0, s2 = 1000;
    return {{graph::MoveRun{0.2f, hatch(-40, -10, -20, 20, 0.2f, e2, 2)},
             graph::MoveRun{0.2f, hatch(10, 40, -20, 20, 0.2f, e1, 1)},
             graph::MoveRun{0.2f, hatch(-40, 40, 30, 45, 0.2f, s2, 2, 0)}},
            {graph::MoveRun{0.2f, hatch(-40, 40, -45, -30, 0.4f, e2, 2)}}};
}

}  // namespace graph_test
