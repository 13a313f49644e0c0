#include "OwnWindowManager.h"

#include "OwnXServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Xlib in a file of its own: its macros (None, Bool, Status) clash with Qt's and GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testkit {

namespace {

// Whether the window has a property of that name holding at least four numbers.
bool hasNumbers(Display* display, Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool set = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4, False, XA_CARDINAL,
                                        &type, &format, &count, &after, &data) == Success &&
                     count >= 4;
    if (data) XFree(data);
    return set;
}

// Whether the window manager has taken the screen: it owns the screen's manager selection and has
// published the free area (the last of what it sets up before it manages windows), which the
// program reads as its screen's available area.
bool managing(Display* display) {
    return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != 0 &&
           hasNumbers(display, DefaultRootWindow(display), "_NET_WORKAREA");
}

}  // namespace

OwnWindowManager::OwnWindowManager(const std::string& program) : program_(program) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    pid_ = fork();
    if (pid_ == 0) {
        becomeQuietChild();
        // No session manager runs for openbox to ask.
        if (program == "openbox") execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        else execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Started on a loaded machine it may take seconds; one that ended never takes the screen.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (pid_ > 0 && !running_ && std::chrono::steady_clock::now() < end && waitpid(pid_, &status, WNOHANG) == 0) {
        running_ = managing(display);
        if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
}

OwnWindowManager::~OwnWindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
}

bool windowManagerRoundTrip() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window root = DefaultRootWindow(display);
    const Window asking = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = asking;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!(answered = hasNumbers(display, asking, "_NET_FRAME_EXTENTS")) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    XDestroyWindow(display, asking);
    XCloseDisplay(display);
    return answered;
}

unsigned long markWindow(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const Atom mark = XInternAtom(display, "_MONDREL_TEST_MARK", False);
    const long value = 1;
    XChangeProperty(display, window, mark, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display, False);
    XCloseDisplay(display);
    return mark;
}

ShownFrame shownFrame(unsigned long window) {
    ShownFrame shown;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return shown;
    const Window root = DefaultRootWindow(display);
    Window outer = window;
    for (;;) {
        Window rootOfTree = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, outer, &rootOfTree, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        outer = parent;
    }
    XWindowAttributes attributes;
    Window child = 0;
    if (XGetWindowAttributes(display, outer, &attributes)) {
        shown.viewable = attributes.map_state == IsViewable;
        shown.x = attributes.x;
        shown.y = attributes.y;
        shown.width = attributes.width + 2 * attributes.border_width;
        shown.height = attributes.height + 2 * attributes.border_width;
    }
    XTranslateCoordinates(display, window, root, 0, 0, &shown.insideX, &shown.insideY, &child);
    XCloseDisplay(display);
    return shown;
}

}  // namespace testkit
