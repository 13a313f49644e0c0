#include "GlContext.h"

#include <GL/glew.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace thumb {

namespace {

struct EglState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
} egl;

struct GlxState {
    Display* display = nullptr;
    GLXPbuffer surface = 0;
    GLXContext context = nullptr;
} glx;

bool allowed(const char* way) {
    const char* only = std::getenv("MONDREL_STLPEEK_GL");
    return !only || !*only || std::strcmp(only, way) == 0;
}

// GLEW loads the entry points. Debian's GLEW is built for GLX; under EGL it loads them and then
// answers that there is no GLX display, which is the one failure accepted there.
bool loadEntryPoints(bool underEgl) {
    const GLenum result = glewInit();
    return result == GLEW_OK || (underEgl && result == GLEW_ERROR_NO_GLX_DISPLAY);
}

void destroyEgl() {
    if (egl.display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (egl.context != EGL_NO_CONTEXT) eglDestroyContext(egl.display, egl.context);
    if (egl.surface != EGL_NO_SURFACE) eglDestroySurface(egl.display, egl.surface);
    eglTerminate(egl.display);
    eglReleaseThread();
    egl = EglState{};
}

bool createEgl() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    egl.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (egl.display == EGL_NO_DISPLAY) return false;
    EGLint major = 0, minor = 0;
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_NONE};
    const EGLint surfaceAttributes[] = {EGL_WIDTH, GL_TARGET_SIZE, EGL_HEIGHT, GL_TARGET_SIZE, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    bool ok = eglInitialize(egl.display, &major, &minor) && eglBindAPI(EGL_OPENGL_API) &&
              eglChooseConfig(egl.display, configAttributes, &config, 1, &configs) && configs == 1;
    if (ok) egl.surface = eglCreatePbufferSurface(egl.display, config, surfaceAttributes);
    if (ok && egl.surface != EGL_NO_SURFACE) egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, nullptr);
    ok = ok && egl.context != EGL_NO_CONTEXT && eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context) &&
         loadEntryPoints(true);
    if (!ok) destroyEgl();
    return ok;
}

void destroyGlx() {
    if (!glx.display) return;
    glXMakeContextCurrent(glx.display, None, None, nullptr);
    if (glx.context) glXDestroyContext(glx.display, glx.context);
    if (glx.surface) glXDestroyPbuffer(glx.display, glx.surface);
    XCloseDisplay(glx.display);
    glx = GlxState{};
}

bool createGlx() {
    glx.display = XOpenDisplay(nullptr);
    if (!glx.display) return false;
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                              GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, GL_TARGET_SIZE, GLX_PBUFFER_HEIGHT, GL_TARGET_SIZE, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(glx.display, DefaultScreen(glx.display), attributes, &count);
    if (configs && count > 0) {
        glx.surface = glXCreatePbuffer(glx.display, configs[0], pbufferAttributes);
        glx.context = glXCreateNewContext(glx.display, configs[0], GLX_RGBA_TYPE, nullptr, True);
    }
    if (configs) XFree(configs);
    const bool ok = glx.surface && glx.context &&
                    glXMakeContextCurrent(glx.display, glx.surface, glx.surface, glx.context) && loadEntryPoints(false);
    if (!ok) destroyGlx();
    return ok;
}

}  // namespace

bool createGlContext() {
    if (egl.context != EGL_NO_CONTEXT || glx.context) return true;
    const bool made = (allowed("egl") && createEgl()) || (allowed("glx") && createGlx());
    if (made) releaseGlCurrent();
    return made;
}

void destroyGlContext() {
    destroyEgl();
    destroyGlx();
}

bool makeGlCurrent() {
    if (egl.context != EGL_NO_CONTEXT) return eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context);
    return glx.context && glXMakeContextCurrent(glx.display, glx.surface, glx.surface, glx.context);
}

void releaseGlCurrent() {
    if (egl.context != EGL_NO_CONTEXT) eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    else if (glx.context) glXMakeContextCurrent(glx.display, None, None, nullptr);
}

}  // namespace thumb
