#pragma once
// The one place the scene library asks OpenGL for its error code, so that a test can stand in for
// the driver and force errors such as GL_OUT_OF_MEMORY, which a software renderer never reports.

namespace graph {

using GlErrorFunction = unsigned (*)();

// The current error code, as glGetError returns it unless a replacement is installed.
unsigned glErrorCode();
// Installs a replacement (null restores glGetError); returns the one it replaces.
GlErrorFunction setGlErrorFunction(GlErrorFunction f);

}  // namespace graph
