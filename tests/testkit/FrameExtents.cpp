/*
 * Sets X window properties over a connection opened for each call. Both public functions pass
 * withDisplay a lambda, which must capture nothing to convert to its plain function pointer, so
 * the window and values travel as arguments. The properties belong to the windows and outlast the
 * connection.
 */
#include "FrameExtents.h"

// Xlib in a file of its own: its macros (None, Bool, Status) clash with Qt's and GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testkit {

namespace {
bool withDisplay(void (*act)(Display*, unsigned long, const long*), unsigned long window, const long* values) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    act(display, window, values);
    // Waits until the server has processed the change, so it is in place on return.
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
}  // namespace

bool announceFrameExtents() {
    return withDisplay(
        [](Display* display, unsigned long, const long*) {
            Atom supported[] = {XInternAtom(display, "_NET_FRAME_EXTENTS", False)};
            XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(supported), 1);
        },
        0, nullptr);
}

bool setFrameExtents(unsigned long window, int left, int right, int top, int bottom) {
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the ints are
    // widened.
    const long extents[] = {left, right, top, bottom};
    return withDisplay(
        [](Display* display, unsigned long target, const long* values) {
            XChangeProperty(display, target, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(values), 4);
        },
        window, extents);
}

}  // namespace testkit
