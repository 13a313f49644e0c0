#pragma once
// Making an OpenGL context as the scene library needs it: a compatibility profile (fixed function,
// display lists) with depth and 8 stencil bits, optionally sharing objects with another context.
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <dlfcn.h>
#include <link.h>

#include <memory>

namespace testkit {

inline std::unique_ptr<QOpenGLContext> createCompatibilityContext(QOpenGLContext* share) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (share) context->setShareContext(share);
    if (!context->create()) return nullptr;
    return context;
}

// Closing the display unloads Mesa's driver and the libraries it pulled in, before LeakSanitizer
// looks at the process: memory the driver's globals still point to then looks leaked. Keeping every
// library loaded so far mapped until exit leaves that memory reachable, as it really is.
inline void keepLoadedLibrariesMapped() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace testkit
