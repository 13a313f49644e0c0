#pragma once
// The off-screen OpenGL context of StlPeek: a 256 by 256 pbuffer with alpha and depth, made with
// Mesa's surfaceless EGL platform (no display needed), or a GLX pbuffer on the X display as the
// fallback (drawing into a framebuffer object there). MONDREL_STLPEEK_GL=egl or =glx restricts the
// choice to one of them.
namespace thumb {

constexpr int GL_TARGET_SIZE = 256;

// Makes the context once; false when neither way works. Not thread-safe: callers hold the lock.
bool createGlContext();
void destroyGlContext();
// Makes the context current on the calling thread, or no context current.
bool makeGlCurrent();
void releaseGlCurrent();

}  // namespace thumb
