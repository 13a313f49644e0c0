// StlPeek: the thumbnail of an ".stl" file is the model drawn shaded, fitted to a square of at most
// 256 pixels on a transparent background.
#include <GL/glew.h>

#include <cmath>
#include <mutex>

#include "DibSection.h"
#include "GlContext.h"
#include "Module.h"
#include "StlParser.h"
#include "StlView.h"

namespace thumb {

const ProviderInfo THIS_PROVIDER{{0x69D1CD14, 0x748A, 0x4A73, {0xB9, 0x09, 0x57, 0x2F, 0xA3, 0xDA, 0xCA, 0xA2}},
                                 "{69D1CD14-748A-4A73-B909-572FA3DACAA2}",
                                 "StlPeekThumbnailHandler.ThumbnailProvider Class",
                                 ".stl",
                                 262144,
                                 131072};

namespace {

// One context for the whole module, used by one thumbnail at a time from any thread.
std::mutex glMutex;

void setupGlState() {
    glClearColor(0, 0, 0, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();  // the light below stays fixed relative to the viewer
    const GLfloat position[] = {1, 1, 1, 0}, diffuse[] = {1, 1, 1, 1}, ambient[] = {0.3f, 0.3f, 0.3f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

void renderStl(const std::vector<StlTriangle>& triangles, int size) {
    const StlView view = fitStlView(triangles);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(view.projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.modelView.data());
    const float* n = triangles.front().v;
    const bool storedNormals = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) > 1e-6f;
    if (!storedNormals) glEnable(GL_NORMALIZE);
    glBegin(GL_TRIANGLES);
    for (const StlTriangle& t : triangles) {
        const float* a = t.v + 3;
        const float* b = t.v + 6;
        const float* c = t.v + 9;
        if (storedNormals) {
            glNormal3fv(t.v);
        } else {
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            glNormal3f(u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]);
        }
        glVertex3fv(a);
        glVertex3fv(b);
        glVertex3fv(c);
    }
    glEnd();
    if (!storedNormals) glDisable(GL_NORMALIZE);
    glFinish();
}

// The rendered square as a bottom-up 32-bit section; R, G, B, A bytes as OpenGL gives them, which
// for the grey model and the clear background are the same as B, G, R, A.
HBITMAP readBackImage(int size) {
    DibSection* dib = createDibSection(size, size, 32);
    if (!dib) return nullptr;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, dib->pixels);
    return dib;
}

}  // namespace

bool prepareProvider() {
    std::lock_guard<std::mutex> lock(glMutex);
    return createGlContext();
}

void releaseProvider() {
    std::lock_guard<std::mutex> lock(glMutex);
    destroyGlContext();
}

HBITMAP makeThumbnail(StreamReader& reader, std::uint32_t requestedSize, WTS_ALPHATYPE* alpha) {
    const int size = static_cast<int>(requestedSize < GL_TARGET_SIZE ? requestedSize : GL_TARGET_SIZE);
    if (size <= 0) throw ThumbError("CreateDIBSection falied");
    const std::vector<StlTriangle> triangles = parseStl(reader);
    std::lock_guard<std::mutex> lock(glMutex);
    if (!makeGlCurrent()) throw ThumbError("no OpenGL context");
    setupGlState();
    renderStl(triangles, size);
    HBITMAP bitmap = readBackImage(size);
    releaseGlCurrent();
    if (!bitmap) throw ThumbError("CreateDIBSection falied");
    *alpha = WTSAT_ARGB;
    return bitmap;
}

}  // namespace thumb
