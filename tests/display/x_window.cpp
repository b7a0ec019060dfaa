#include "tests/display/x_window.h"

#include <X11/Xlib.h>

#include <cstring>
#include <memory>
#include <thread>

namespace x_window {
namespace {

// The first window below `w` (itself included) titled `title`; 0 when there is none.
Window FindTitled(Display* display, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, w, &name) != 0 && name != nullptr) {
        bool match = title == name;
        XFree(name);
        if (match) {
            return w;
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = FindTitled(display, children[i], title);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

}  // namespace

bool CloseWhenShown(const std::string& title, std::chrono::milliseconds limit, std::string* why) {
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (display == nullptr) {
        *why = "cannot open the X display (is DISPLAY set?)";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Window window = 0;
    while ((window = FindTitled(display.get(), DefaultRootWindow(display.get()), title)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            *why = "no window titled '" + title + "' was shown";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] =
        static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(display.get(), window, False, NoEventMask, &close) == 0) {
        *why = "the close request could not be sent";
        return false;
    }
    XSync(display.get(), False);
    return true;
}

}  // namespace x_window
