/*
 * Opens its own connection to the X server, sends one client message to the window and disconnects
 * again.
 */
#include "CloseWindow.h"

// Xlib's macros (None, Status, Bool) stay in this file.
#include <X11/Xlib.h>

bool AskWindowToClose(const std::string& display, const std::string& window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    const Window target = std::stoul(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, target, False, NoEventMask, &event);
    // Waits until the server has processed the event; true therefore does not mean that the window
    // has closed.
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}
