/*
 * Finds another program's window by its title, polls until the pixel at its centre has the wanted
 * colour, and then sends it a close request. Each poll walks the window tree again from the root,
 * so a window that appears late or is replaced meanwhile is still picked up. Errors from Xlib are
 * ignored during this, because a window can vanish between being found and being asked about.
 */
#include "tests/display/x_window.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>

#include <cstdlib>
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
        // The search goes depth first and stops at the first match. XQueryTree lists children from
        // the bottom of the stack to the top, so of two siblings with the same title the lower one
        // is returned.
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = FindTitled(display, children[i], title);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

// The channel of `pixel` that `mask` selects, as 0..255.
int Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    // A zero mask has returned above, as this loop would find no set bit in it. For the mask
    // 0xF800 the shift is 11 and `top` is 31, so a full channel gives 31 * 255 / 31 = 255.
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    unsigned long top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}

// Whether the window is shown with `colour` at its centre. Not yet shown is no error.
bool ShowsAtCentre(Display* display, Window window, Rgb colour) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return false;
    }
    // XGetImage fails on a window that is not viewable, hence the check of the map state before
    // it.
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    bool match = std::abs(Channel(pixel, image->red_mask) - colour.r) <= 2 &&
                 std::abs(Channel(pixel, image->green_mask) - colour.g) <= 2 &&
                 std::abs(Channel(pixel, image->blue_mask) - colour.b) <= 2;
    XDestroyImage(image);
    return match;
}

// Errors about a window that went away meanwhile are answered by the next look.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool CloseWhenShowing(const std::string& title, Rgb colour, std::chrono::milliseconds limit,
                      std::string* why) {
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (display == nullptr) {
        *why = "cannot open the X display (is DISPLAY set?)";
        return false;
    }
    // The handler is process-wide, so the old one is remembered. Xlib's default handler would end
    // the test process on an error about a closed window.
    XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Window window = 0;
    while ((window = FindTitled(display.get(), DefaultRootWindow(display.get()), title)) == 0 ||
           !ShowsAtCentre(display.get(), window, colour)) {
        // The time is checked after a failed look, so even a limit of zero looks once.
        if (std::chrono::steady_clock::now() > deadline) {
            XSetErrorHandler(previous);
            *why = window == 0 ? "no window titled '" + title + "' was shown"
                               : "the window '" + title + "' never showed the colour";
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
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    if (XSendEvent(display.get(), window, False, NoEventMask, &close) == 0) {
        *why = "the close request could not be sent";
        return false;
    }
    // Waits until the server has handled the requests, so that late errors still meet
    // IgnoreErrors.
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    return true;
}

}  // namespace x_window
