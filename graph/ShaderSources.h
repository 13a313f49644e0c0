#pragma once
// GLSL 1.10 texts of the four programs of the 3D view. They use the fixed-function inputs of
// OpenGL 2.1 (vertex, normal, colour, material, light 0, light model, ftransform). Heights are mm
// above the model's level floor, z is up.

namespace graph::shaders {

extern const char* const GRID_FLOOR_VERTEX;
extern const char* const GRID_FLOOR_FRAGMENT;
extern const char* const MODEL_VERTEX;
extern const char* const MODEL_FRAGMENT;
extern const char* const MODEL_IMAGE_VERTEX;
extern const char* const MODEL_IMAGE_FRAGMENT;
extern const char* const GRADUAL_COLOR_VERTEX;
extern const char* const GRADUAL_COLOR_FRAGMENT;

}  // namespace graph::shaders
