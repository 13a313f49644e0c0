#pragma once
// Where the camera stands for an STL thumbnail: looking down at 60 degrees from the front and 30
// degrees round, with the projection scaled so that the model's outline is centred and touches the
// border in its wider direction. Pure arithmetic, in OpenGL's column-major order.
#include <array>
#include <vector>

#include "StlParser.h"

namespace thumb {

using Matrix = std::array<float, 16>;

struct StlView {
    Matrix projection;
    Matrix modelView;
};

// Raises "stl error." when the bounds are not finite or all vertices project to one point.
StlView fitStlView(const std::vector<StlTriangle>& triangles);

Matrix multiply(const Matrix& a, const Matrix& b);

}  // namespace thumb
