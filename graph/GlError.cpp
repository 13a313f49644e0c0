/*
 * Sends error queries through one replaceable function pointer, initially the real glGetError.
 */
#include "GlError.h"

#include <GL/gl.h>

namespace graph {

namespace {

unsigned driverError() { return glGetError(); }

// Never null, so glErrorCode calls it unchecked.
GlErrorFunction g_errorFunction = driverError;

}  // namespace

unsigned glErrorCode() { return g_errorFunction(); }

GlErrorFunction setGlErrorFunction(GlErrorFunction f) {
    const GlErrorFunction previous = g_errorFunction;
    g_errorFunction = f ? f : driverError;
    return previous;
}

}  // namespace graph
