#pragma once
// Small path builders shared by the support tests (micrometres).
#include <polyclipping/clipper.hpp>

namespace support_test {

// Counter-clockwise axis-aligned square with its lower-left corner at (x, y).
inline ClipperLib::Path square(ClipperLib::cInt x, ClipperLib::cInt y, ClipperLib::cInt side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

inline ClipperLib::Path reversed(ClipperLib::Path p) {
    ClipperLib::ReversePath(p);
    return p;
}

inline ClipperLib::Path rectangle(ClipperLib::cInt x0, ClipperLib::cInt y0, ClipperLib::cInt x1,
                                  ClipperLib::cInt y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace support_test
