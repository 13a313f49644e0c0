#pragma once
// A real window manager on the X server that DISPLAY names, for tests of where windows open when
// something other than the program places them: it frames each window, places the ones that do not
// say where they go, and may move them once they are shown. It ends with the object.
#include <sys/types.h>

#include <string>

namespace testkit {

class OwnWindowManager {
public:
    // Starts the window manager of that program name (openbox, or icewm, which frames, places and
    // leaves room for its task bar otherwise) and waits (a minute at most) until it manages the screen.
    explicit OwnWindowManager(const std::string& program = "openbox");
    ~OwnWindowManager();
    OwnWindowManager(const OwnWindowManager&) = delete;
    OwnWindowManager& operator=(const OwnWindowManager&) = delete;

    // False when the program could not be started or did not take the screen.
    bool running() const { return running_; }
    const std::string& program() const { return program_; }

private:
    std::string program_;
    pid_t pid_ = -1;
    bool running_ = false;
};

// Returns once the window manager has handled every request that reached the X server before the
// call: it answers a request for the frame of a window of this call's own in turn. False when it
// did not answer within a minute.
bool windowManagerRoundTrip();

// Changes a property of the X window, so that its program hears of it after everything the X server
// sent it before (a test waits for it among the program's own events); the property's atom.
unsigned long markWindow(unsigned long window);

// Where the X server shows a window's frame: the outermost window around it below the root (the
// window manager's frame, or the window itself where none frames it), in root coordinates, and
// where the window's own inside lies.
struct ShownFrame {
    bool viewable = false;
    int x = 0, y = 0, width = 0, height = 0;
    int insideX = 0, insideY = 0;
};
ShownFrame shownFrame(unsigned long window);

}  // namespace testkit
