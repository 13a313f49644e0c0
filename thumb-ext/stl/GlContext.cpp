/*
 * Owns the single OpenGL context of the module, held in either egl or glx but never in both.
 * createGlContext tries EGL first and GLX second, and each attempt tears down its own partial
 * state on failure. The finished context is left current on no thread; drawing code then brackets
 * its work with makeGlCurrent and releaseGlCurrent. Both state structs and the X error counter are
 * plain globals, so calls must be serialised by the caller.
 */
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

// Under GLX the context draws into a framebuffer object of its own: Mesa's software GLX copies a
// pbuffer with alpha to the X server with a depth the screen lacks (BadMatch), so the pbuffer has
// no alpha and serves only to make the context current.
struct GlxState {
    Display* display = nullptr;
    GLXPbuffer surface = 0;
    GLXContext context = nullptr;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
} glx;

// Xlib's default error handler ends the process; the host must survive a failing X request.
int xErrors = 0;
int countXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}
// Traps may nest, as when createGlx fails and calls destroyGlx: each puts back the handler it
// found, but the counter is shared and starts again at 0 with the inner one.
class XErrorTrap {
public:
    XErrorTrap() : previous_(XSetErrorHandler(countXError)) { xErrors = 0; }
    ~XErrorTrap() { XSetErrorHandler(previous_); }
    bool failed(Display* display) {
        // X requests are asynchronous, so an error may still be on its way; the sync waits until
        // the server has answered everything sent so far.
        XSync(display, False);
        return xErrors != 0;
    }

private:
    int (*previous_)(Display*, XErrorEvent*);
};

// Needs a current context and loaded entry points. Renderbuffer 0 holds colour with the alpha that
// the pbuffer lacks, renderbuffer 1 holds depth, and the framebuffer is left bound.
bool makeGlxFramebuffer() {
    if (!GLEW_EXT_framebuffer_object) return false;
    glGenFramebuffersEXT(1, &glx.framebuffer);
    glGenRenderbuffersEXT(2, glx.renderbuffers);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, glx.framebuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, glx.renderbuffers[0]);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, GL_TARGET_SIZE, GL_TARGET_SIZE);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, glx.renderbuffers[0]);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, glx.renderbuffers[1]);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, GL_TARGET_SIZE, GL_TARGET_SIZE);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, glx.renderbuffers[1]);
    return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

// Unset or empty allows both ways. With "glx" the EGL attempt is skipped, and a value that matches
// neither name makes createGlContext return false.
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
    // A context that is still current would only be marked for deletion, so it is released before
    // it is destroyed.
    eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (egl.context != EGL_NO_CONTEXT) eglDestroyContext(egl.display, egl.context);
    if (egl.surface != EGL_NO_SURFACE) eglDestroySurface(egl.display, egl.surface);
    eglTerminate(egl.display);
    eglReleaseThread();
    // The null handles make a second call do nothing and let createGlContext start afresh.
    egl = EglState{};
}

bool createEgl() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // The lookup gives null where EGL lacks the platform extension, which leaves GLX as the
    // remaining way.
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
    // The order matters: the display must be initialised before it is queried, and the OpenGL API
    // bound before eglCreateContext, since EGL otherwise creates OpenGL ES contexts.
    bool ok = eglInitialize(egl.display, &major, &minor) && eglBindAPI(EGL_OPENGL_API) &&
              eglChooseConfig(egl.display, configAttributes, &config, 1, &configs) && configs == 1;
    if (ok) egl.surface = eglCreatePbufferSurface(egl.display, config, surfaceAttributes);
    if (ok && egl.surface != EGL_NO_SURFACE) egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, nullptr);
    ok = ok && egl.context != EGL_NO_CONTEXT && eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context) &&
         loadEntryPoints(true);
    // Handles not reached yet still hold their null values, so destroyEgl can undo a setup that
    // stopped at any step.
    if (!ok) destroyEgl();
    return ok;
}

void destroyGlx() {
    if (!glx.display) return;
    XErrorTrap trap;
    // OpenGL objects can be deleted only while their context is current. If that fails, they are
    // left to go with the context.
    if (glx.framebuffer && glXMakeContextCurrent(glx.display, glx.surface, glx.surface, glx.context)) {
        glDeleteFramebuffersEXT(1, &glx.framebuffer);
        glDeleteRenderbuffersEXT(2, glx.renderbuffers);
    }
    glXMakeContextCurrent(glx.display, None, None, nullptr);
    if (glx.context) glXDestroyContext(glx.display, glx.context);
    if (glx.surface) glXDestroyPbuffer(glx.display, glx.surface);
    XCloseDisplay(glx.display);
    glx = GlxState{};
}

bool createGlx() {
    glx.display = XOpenDisplay(nullptr);
    if (!glx.display) return false;
    XErrorTrap trap;
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, None};
    const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(glx.display, DefaultScreen(glx.display), attributes, &count);
    GLXFBConfig chosen = nullptr;
    for (int i = 0; i < count && !chosen; ++i) {
        // Starts at 1 so that a config whose query fails is not taken for one without alpha.
        int alpha = 1;
        glXGetFBConfigAttrib(glx.display, configs[i], GLX_ALPHA_SIZE, &alpha);
        if (alpha == 0) chosen = configs[i];
    }
    if (chosen) {
        glx.surface = glXCreatePbuffer(glx.display, chosen, pbufferAttributes);
        glx.context = glXCreateNewContext(glx.display, chosen, GLX_RGBA_TYPE, nullptr, True);
    }
    // Frees only the array; the chosen handle stays valid for the display.
    if (configs) XFree(configs);
    // Each step relies on the one before: the entry points need a current context, and the
    // framebuffer needs the entry points. The trap is asked last so that it catches errors from
    // all the requests above. If no config was chosen, surface and context are null and the chain
    // stops at once.
    const bool ok = glx.surface && glx.context &&
                    glXMakeContextCurrent(glx.display, glx.surface, glx.surface, glx.context) &&
                    loadEntryPoints(false) && makeGlxFramebuffer() && !trap.failed(glx.display);
    if (!ok) destroyGlx();
    return ok;
}

}  // namespace

bool createGlContext() {
    if (egl.context != EGL_NO_CONTEXT || glx.context) return true;
    const bool made = (allowed("egl") && createEgl()) || (allowed("glx") && createGlx());
    // A context can be current on only one thread at a time, so it is let go here for whichever
    // thread draws next.
    if (made) releaseGlCurrent();
    return made;
}

void destroyGlContext() {
    destroyEgl();
    destroyGlx();
}

bool makeGlCurrent() {
    if (egl.context != EGL_NO_CONTEXT) return eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context);
    if (!glx.context) return false;
    XErrorTrap trap;
    if (!glXMakeContextCurrent(glx.display, glx.surface, glx.surface, glx.context)) return false;
    // Without this binding, drawing could land in the 1 by 1 pbuffer instead of the 256 by 256
    // renderbuffers.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, glx.framebuffer);
    return !trap.failed(glx.display);
}

void releaseGlCurrent() {
    if (egl.context != EGL_NO_CONTEXT) eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    else if (glx.context) {
        XErrorTrap trap;
        glXMakeContextCurrent(glx.display, None, None, nullptr);
        // Called for its sync alone: late errors then arrive while the trap is still installed,
        // not at the previous handler.
        trap.failed(glx.display);
    }
}

}  // namespace thumb
